#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/manager/QKAuthorizeManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMediatorObject.h"
#include "server/api/QKUserContextClient.h"

class QKMContext;

// Connects the app's outside entry points (opened URLs, universal links,
// links of the current server copied to the pasteboard) to the launch-action
// manager, and performs the actions it hands back once someone is signed in.
// Main thread only. Handed the user's context by the app's root.
class QKAuthorizeModule : public QKMediatorObject,
                          public virtual QKMModuleProtocol,
                          public QKAuthorizeManagerDelegate,
                          public virtual QKUserContextClient {
  QK_OBJECT(QKAuthorizeModule)

 public:
  // The last text the client itself copied: never taken for a link.
  static constexpr const char* kPasteContentKey = QKSettingsStore::kPasteContentKey;
  static constexpr const char* kFileReferencePath = "/v/f";
  static constexpr long kMoveActionSaveLocalFile = 2;

  std::string currentVersion() const override { return "Default"; }

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
  void moduleOpenURL(const std::shared_ptr<QKMContext>& context);

  // The folder chooser that saves a file another app handed over.
  void pushToSelectType(const std::string& localFilePath);

  void managerDidFinishedLaunchWithAction(
      QKAuthorizeManager& manager,
      const std::shared_ptr<QKAuthorizeAction>& action) override;

 protected:
  // Resolves the reference's code and opens the file or folder, asking
  // first unless the text is a link reference.
  void openFileReference(const std::string& text);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKAuthorizeModuleVersionPrivate : public QKAuthorizeModule {
  QK_OBJECT(QKAuthorizeModuleVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

  // A link of the current server on the pasteboard.
  void moduleDidBecomeActive(const std::shared_ptr<QKMContext>& context);

  // The file-reference link of the server at `host` that the text is,
  // trimmed of surrounding blanks; none when the text holds anything else.
  static std::optional<std::string> fileReferenceLinkIn(const std::optional<std::string>& text,
                                                        const std::optional<std::string>& host);

  void managerDidFinishedLaunchWithAction(
      QKAuthorizeManager& manager,
      const std::shared_ptr<QKAuthorizeAction>& action) override;

 public:
  explicit QKAuthorizeModuleVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKAuthorizeModule(context) {}
};

class QKAuthorizeModuleVersionPublic : public QKAuthorizeModule {
  QK_OBJECT(QKAuthorizeModuleVersionPublic)

 public:
  static constexpr long kGuestLoginType = 5;

  std::string currentVersion() const override { return "VersionPublic"; }

  void moduleWillEnterForeground(const std::shared_ptr<QKMContext>& context);
  void moduleContinueUserActivity(const std::shared_ptr<QKMContext>& context);

  void managerDidFinishedLaunchWithAction(
      QKAuthorizeManager& manager,
      const std::shared_ptr<QKAuthorizeAction>& action) override;

 public:
  explicit QKAuthorizeModuleVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKAuthorizeModule(context) {}
};
