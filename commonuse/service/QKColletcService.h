#pragma once

#include <memory>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediatorObject.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "commonuse/model/QKRecentServiceProtocol.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"

// The favourites, by edition: the public cloud asks for a favourite folder
// through the picker and takes the first file only; the private deployment
// bookmarks every file at once. Both write the new state into the records.
// Stateless; main thread only.
class QKColletcService : public QKMediatorObject,
                         public virtual QKCollectServiceProtocol,
                         public virtual QKUserContextClient {
  QK_OBJECT(QKColletcService)

 public:
  using Files = std::vector<std::shared_ptr<QKFileListModel>>;
  std::string currentVersion() const override { return "Default"; }
  void collectFileModel(const std::shared_ptr<QKFileListModel>& file, bool collectFlag, Completion completion) override;
  void collectFileModels(const Files&, bool, Completion) override {}

  // The forms callers reach by name.
  void collectFileModelByName(const platform::ObjectPtr& file, bool collectFlag,
                              std::function<void(platform::Value)> completion);
  void collectFileModelsByName(const Files& files, bool collectFlag, std::function<void(platform::Value)> completion);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKColletcServiceVersionPublic : public QKColletcService {
  QK_OBJECT(QKColletcServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void collectFileModels(const Files& files, bool collectFlag, Completion completion) override;

 public:
  explicit QKColletcServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKColletcService(context) {}
};

class QKColletcServiceVersionPrivate : public QKColletcService {
  QK_OBJECT(QKColletcServiceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void collectFileModels(const Files& files, bool collectFlag, Completion completion) override;

 public:
  explicit QKColletcServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKColletcService(context) {}
};

// Which files were viewed, told to the server per edition.
class QKRecentService : public QKMediatorObject,
                        public virtual QKRecentServiceProtocol,
                        public virtual QKUserContextClient {
  QK_OBJECT(QKRecentService)

 public:
  using Files = std::vector<std::shared_ptr<QKFileListModel>>;
  std::string currentVersion() const override { return "Default"; }
  void recordWithFileModel(const std::shared_ptr<QKFileListModel>&) override {}
  void recordWithFileModels(const Files&) override {}

  void recordWithFileModelByName(const platform::ObjectPtr& file);
  void recordWithFileModelsByName(const platform::Array& files);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKRecentServiceVersionPublic : public QKRecentService {
  QK_OBJECT(QKRecentServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) override;
  // A picture first: the whole list as one group; else the first file.
  void recordWithFileModels(const Files& files) override;

 public:
  explicit QKRecentServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKRecentService(context) {}
};

class QKRecentServiceVersionPrivate : public QKRecentService {
  QK_OBJECT(QKRecentServiceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  // An audit-log entry, no recent record.
  void recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) override;
  // Only a group of pictures is told.
  void recordWithFileModels(const Files& files) override;

 public:
  explicit QKRecentServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKRecentService(context) {}
};

class QKCommonUseServiceVersionPublic : public QKMediatorObject,
                                        public virtual QKCommonUseServiceProtocol,
                                        public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void savePreviewFileModel(const std::shared_ptr<QKFileListModel>& file) override;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// Keeps the file in the local RecentInfo table, one row per path and user.
class QKCommonUseServiceVersionPrivate : public QKMediatorObject,
                                         public virtual QKCommonUseServiceProtocol,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseServiceVersionPrivate)

 public:
  static constexpr const char* kUserIdDefaultsKey = QKSettingsStore::kLoginUserIdKey;
  std::string currentVersion() const override { return "VersionPrivate"; }
  void savePreviewFileModel(const std::shared_ptr<QKFileListModel>& file) override;

 public:
  using QKUserContextClient::QKUserContextClient;
};
