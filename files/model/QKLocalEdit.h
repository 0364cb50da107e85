#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/NSKeyedArchiver.h"

// How many files are followed, for how long, and which are never.
class QKLocalEditConfig : public platform::Object {
  QK_OBJECT(QKLocalEditConfig)

 public:
  uint64_t maxMonitorCount = 2;
  // Seconds after its registration a record can match; negative: always.
  double maxMonitorTime = -1.0;
  std::vector<std::string> ignoreFileExtensions;
};

// A server file handed to another app, as kept to recognise its edited
// copy when it comes back.
class QKLocalEditFile : public platform::Object, public platform::NSCoding {
  QK_OBJECT(QKLocalEditFile)

 public:
  using Date = std::chrono::system_clock::time_point;

  // Fields absent on either side are skipped; the date is not compared.
  bool isEqualToEditFile(const std::shared_ptr<QKLocalEditFile>& other) const;
  std::shared_ptr<QKLocalEditFile> copy() const;
  size_t hash() const;
  std::string description() const override;

  void encodeWithCoder(platform::NSCoder& coder) const override;
  bool initWithCoder(platform::NSCoder& coder) override;

  std::optional<std::string> fileName;
  std::optional<std::string> fileVersion;
  std::optional<std::string> absoluteFilePath;
  std::optional<std::string> pathType;
  std::optional<std::string> prefixNeid;
  std::optional<std::string> neid;
  std::optional<std::string> from;
  std::optional<Date> recordDate;
};

// The last files handed to other apps, so that an edited copy coming back
// is known by its name and version. Every change is stored at once under
// kMonitorFilesKey, so a process that ends without warning loses nothing.
// Does nothing (and finds nothing) until set up. Main thread.
class QKLocalEdit : public platform::Object {
  QK_OBJECT(QKLocalEdit)

 public:
  static constexpr const char* kMonitorFilesKey = QKSettingsStore::kLocalEditMonitorFilesKey;

  static std::shared_ptr<QKLocalEdit> sharedInstance();
  // No configuration keeps the one in use.
  static std::shared_ptr<QKLocalEdit> setUpWithConfig(const std::shared_ptr<QKLocalEditConfig>& config);
  static void synchronize();
  static void addMonitorWithEditFile(const std::shared_ptr<QKLocalEditFile>& file);
  static void removeMonitorWithEditFile(const std::shared_ptr<QKLocalEditFile>& file);
  static void removeAllMonitoerEditFiles();
  // A copy of the record the returned file is the edited copy of: its name
  // is the record's (or its version's local name), and the record's version
  // is a whole part of the path; nothing otherwise.
  static std::shared_ptr<QKLocalEditFile> monitorEditFileWithFilePathCopyFromOtherApp(
      const std::string& path);

  const std::shared_ptr<QKLocalEditConfig>& config() const { return config_; }
  // Oldest registration first.
  const std::vector<std::shared_ptr<QKLocalEditFile>>& monitorFiles() const { return files_; }

  // Tests: forget the set-up and read the stored list again.
  static void resetForTesting();

  QKLocalEdit();

 private:
  void trim();
  void store() const;
  void load();

  std::shared_ptr<QKLocalEditConfig> config_ = std::make_shared<QKLocalEditConfig>();
  std::vector<std::shared_ptr<QKLocalEditFile>> files_;
  bool setUp_ = false;
};
