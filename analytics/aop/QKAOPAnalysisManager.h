#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "server/api/QKUserContextClient.h"

namespace platform {
class UIApplication;
class UIControl;
class UICollectionView;
struct NSIndexPath;
}  // namespace platform

// Click tracking: while its switch (the diagnostics screen's) is on, every
// action a control sends and every item selected in a collection view adds
// one record (the element's id and the time) to
// "Documents/AOPAnalysis/AOPAnalysis.plist"; once 100 or more wait they go
// to the click collector through the facade. Bounds: at most 1,000 records
// are kept (the oldest go first); after a failed upload the next try waits
// until 20 more records came, then 40, 80... (at most 640); a records file
// that cannot be read is moved aside, never emptied, and no empty batch is
// sent. Records added while an upload runs stay. The user, the switch and
// the facade are those of the context the app's set-up hands it. Main
// thread only.
class QKAOPAnalysisManager : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKAOPAnalysisManager)

 public:
  static constexpr size_t kUploadCount = 100;
  static constexpr size_t kMaximumRecords = 1000;
  static constexpr size_t kFirstBackOff = 20;
  static constexpr size_t kMaximumBackOff = 640;
  static constexpr const char* kFolderName = "AOPAnalysis";
  static constexpr const char* kFileName = "AOPAnalysis.plist";

  static QKAOPAnalysisManager& manager();

  // Sets the control and collection-view hooks on the application the
  // wiring makes at launch.
  static void installHookSources(platform::UIApplication& app);

  void registerDeviceInfo();
  void registerUserInfo();
  const std::optional<std::string>& deviceInfoJsonString() const { return deviceInfoJsonString_; }
  const std::optional<std::string>& userInfoJsonString() const { return userInfoJsonString_; }
  // The records as last read from or written to the file.
  const Json& featureInfoArr() const { return featureInfoArr_; }

  // One record, when the switch is on; may start an upload.
  void aopActionWith(const std::string& elementId);
  // Uploads the records waiting, unless none wait or an upload runs.
  void handleActionInfo();
  bool isUploading() const { return uploading_; }

  static bool judgeNumber(unsigned long number, unsigned long divNumber);
  // "i0" and the MD5 of the path.
  static std::string elementIdentifier(const std::string& path);
  static std::string controlPath(platform::UIControl& control, const std::string& selector);
  static std::string collectionItemPath(platform::UICollectionView& view, const platform::NSIndexPath& path);

  static std::filesystem::path recordsFile();
  // For tests: forgets the back-off and the descriptions.
  void resetForTesting();

 private:
  explicit QKAOPAnalysisManager(std::shared_ptr<const QKUserContext> context);

  // The stored records; none when the file exists but does not read as a
  // list of records.
  std::optional<Json> readRecords() const;
  bool writeRecords(const Json& records);
  void moveUnreadableFileAside();
  bool uploadDue(size_t count) const;

  std::optional<std::string> deviceInfoJsonString_;
  std::optional<std::string> userInfoJsonString_;
  Json featureInfoArr_ = Json::array();
  bool uploading_ = false;
  // After a failure: the count at which the next try is due, and the step.
  size_t retryAt_ = 0;
  size_t backOff_ = 0;
};
