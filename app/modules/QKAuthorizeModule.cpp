#include "app/modules/QKAuthorizeModule.h"

#include <algorithm>

#include "account/login/QKUserLoginViewController.h"
#include "account/manager/QKAuthorizeAction.h"
#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/web/QKDeliveryWebViewHandler.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKServerLogout.h"
#include "server/requests/QKSessionResponses.h"
#include "shell/QKSetting.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKAuthorizeModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKAuthorizeModule::moduleSetUp)
    .method("moduleOpenURL:", &QKAuthorizeModule::moduleOpenURL);
QK_CLASS(QKAuthorizeModuleVersionPrivate, QKAuthorizeModule)
    .method("moduleDidBecomeActive:", &QKAuthorizeModuleVersionPrivate::moduleDidBecomeActive);
QK_CLASS(QKAuthorizeModuleVersionPublic, QKAuthorizeModule)
    .method("moduleWillEnterForeground:", &QKAuthorizeModuleVersionPublic::moduleWillEnterForeground)
    .method("moduleContinueUserActivity:",
            &QKAuthorizeModuleVersionPublic::moduleContinueUserActivity);

using Context = std::shared_ptr<QKMContext>;

namespace {

QKMediator& mediator() {
  return QKMediator::sharedInstance();
}

std::string lastPathComponent(const std::string& text) {
  std::string trimmed = text;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string deletingLastPathComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// A text read as a flag the way the login record's texts are: a leading
// "Y", "y", "T", "t" or a non-zero digit.
bool textIsTrue(const std::optional<std::string>& text) {
  if (!text) return false;
  for (char c : *text) {
    if (c == ' ' || c == '\t' || c == '+' || c == '-') continue;
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    if (c >= '1' && c <= '9') return true;
    if (c != '0') return false;
  }
  return false;
}

// The window's root, or the first screen of a navigation controller root.
std::shared_ptr<platform::UIViewController> rootScreen() {
  auto window = mediator().navigator().appWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(root)) {
    const auto& stack = navigation->viewControllers();
    return stack.empty() ? nullptr : stack.front();
  }
  return root;
}

bool rootScreenIsA(const char* className) {
  auto screen = rootScreen();
  if (!screen) return false;
  for (auto cls = platform::Runtime::classOf(*screen); cls; cls = cls->superclass()) {
    if (cls->name() == className) return true;
  }
  return false;
}

void openFileOrFolder(const std::shared_ptr<QKFileListModel>& file) {
  if (auto service = mediator().service<QKFileServiceProtocol>()) {
    service->openFolderOrPreviewFileWithFileModel(file, true);
  }
}

}  // namespace

// Both editions ------------------------------------------------------------------------

void QKAuthorizeModule::moduleSetUp(const Context&) {
  auto& launchActions = QKAuthorizeManager::manager();
  if (userContext()) launchActions.setUserContext(userContext());
  launchActions.setDelegate(sharedAs<QKAuthorizeModule>());
  // A logout the server did not hear before the app ended is told now.
  QKServerLogout::tellPending();
}

void QKAuthorizeModule::moduleOpenURL(const Context& context) {
  if (!context || !context->openURLItem) return;
  const auto& item = *context->openURLItem;
  std::optional<std::string> source = item.sourceApplication;
  if (!source || source->empty()) {
    source = std::string();
    if (item.options) {
      auto it = item.options->find(platform::UIApplicationOpenURLOptionsSourceApplicationKey);
      if (it != item.options->end()) {
        if (auto text = it->second.get<std::string>()) source = *text;
      }
    }
  }
  (void)QKAuthorizeManager::manager().handleApplication(
      std::static_pointer_cast<platform::Object>(context->application), item.openURL, source,
      item.annotation, nullptr);
}

void QKAuthorizeModule::pushToSelectType(const std::string& localFilePath) {
  auto move = mediator().service<QKFileMoveViewControllerProtocol>();
  if (!move) return;
  auto screen = std::dynamic_pointer_cast<platform::Object>(move);
  move->setTargetFileLocalPath(localFilePath);
  move->setMoveAction(kMoveActionSaveLocalFile);
  if (userLoginRecord().role == "admin") {
    auto root = std::make_shared<QKFileListModel>();
    root->pathType = std::string("ent");
    root->filePath = std::string("/");
    root->fileName = std::string("/");
    move->setDestinationFileModel(root);
  } else if (auto files = mediator().service<QKFileServiceProtocol>()) {
    // A file handed out for editing that came back: saved into its own
    // folder, which the user cannot change.
    if (auto handedOut = files->localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(
            localFilePath)) {
      auto folder = handedOut->qk_copy();
      const std::string parent = deletingLastPathComponent(handedOut->filePath.value_or(""));
      folder->filePath = parent;
      folder->fileName = parent;
      move->setDestinationFileModel(folder);
      move->setLockedIfSetDestination(true);
    }
  }
  mediator().navigator().presentServiceWithAnimated(screen, true);
}

void QKAuthorizeModule::openFileReference(const std::string& text) {
  userFacade()->fileRefCode(
      lastPathComponent(text),
      [text](bool success, const std::shared_ptr<QKFileListModel>& file,
             const std::shared_ptr<ErrorInfo>& error) {
        if (!success || !file) {
          QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
          return;
        }
        if (text.find(QKAuthorizeManager::kLinkFileReference) != std::string::npos) {
          openFileOrFolder(file);
          return;
        }
        auto alert = platform::UIAlertController::alertControllerWithTitle(
            QKUnity::getLocalizedString(std::string("Do you want to open the path")),
            lastPathComponent(file->fileName.value_or("")),
            platform::UIAlertControllerStyle::Alert);
        alert->addAction(platform::UIAlertAction::actionWithTitle(
            QKUnity::getLocalizedString(std::string("cancel")), platform::UIAlertActionStyle::Cancel,
            nullptr));
        alert->addAction(platform::UIAlertAction::actionWithTitle(
            QKUnity::getLocalizedString(std::string("determine")),
            platform::UIAlertActionStyle::Default,
            [file](const std::shared_ptr<platform::UIAlertAction>&) { openFileOrFolder(file); }));
        mediator().navigator().presentService(alert, nullptr, true, false, nullptr);
      });
}

void QKAuthorizeModule::managerDidFinishedLaunchWithAction(QKAuthorizeManager&,
                                                           const std::shared_ptr<QKAuthorizeAction>&) {}

// The private deployment ------------------------------------------------------------

std::optional<std::string> QKAuthorizeModuleVersionPrivate::fileReferenceLinkIn(
    const std::optional<std::string>& text, const std::optional<std::string>& host) {
  if (!text || !host) return std::nullopt;
  std::string server = *host;
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (server.empty()) return std::nullopt;
  // Only a text that is the link and nothing else: the person copied it
  // to open it, not a message or document that merely mentions one.
  const std::string link = qk_trimWhiteSpaceAndNewline(*text);
  const std::string prefix = server + kFileReferencePath + "/";
  if (link.size() <= prefix.size() || link.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // A link copied from a browser is printable ASCII; a blank or any other
  // character means more text follows it.
  const auto inLink = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
  if (!std::all_of(link.begin(), link.end(), inLink)) return std::nullopt;
  return link;
}

void QKAuthorizeModuleVersionPrivate::moduleDidBecomeActive(const Context&) {
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  const std::optional<std::string> text = pasteboard.string();
  const auto link = fileReferenceLinkIn(text, userFacade()->hostUrl());
  if (!link) return;
  if (userSettings().pasteContent() == text) return;
  if (!textIsTrue(userLoginRecord().isLogin)) {
    QKAuthorizeManager::manager().handleLaunchAction(QKAuthorizeAction::actionWithType(
        QKAuthorizeAction::kActionLinkFileReference, platform::NSURL::URLWithString(*link)));
  } else {
    openFileReference(*link);
  }
  // The link was taken: it is not offered again on the next activation.
  pasteboard.setString(std::string());
}

void QKAuthorizeModuleVersionPrivate::managerDidFinishedLaunchWithAction(
    QKAuthorizeManager&, const std::shared_ptr<QKAuthorizeAction>& action) {
  if (!action) return;
  switch (action->actionType) {
    case QKAuthorizeAction::kActionOpenURL: {
      auto path = action->openURL ? action->openURL->path() : std::nullopt;
      if (path && !path->empty()) pushToSelectType(*path);
      break;
    }
    case QKAuthorizeAction::kActionLinkFileReference:
      if (action->openURL) openFileReference(action->openURL->absoluteString());
      break;
    default:
      break;
  }
}

// The public cloud ------------------------------------------------------------------

void QKAuthorizeModuleVersionPublic::moduleContinueUserActivity(const Context& context) {
  if (!context || !context->userActivityItem || !context->userActivityItem->userActivity) return;
  QKAuthorizeManager::manager().handleContinueUserActivity(
      context->userActivityItem->userActivity->webpageURL());
}

void QKAuthorizeModuleVersionPublic::moduleWillEnterForeground(const Context&) {
  if (QKSetting::settingServerAddress().empty()) return;
  if (rootScreenIsA("QKUserLoginViewController")) return;
  if (userSettings().settingSSOLoginType() ==
      std::optional<std::string>(QKLoginUserManager::kSSORedirect)) {
    return;
  }
  const auto& login = userLoginRecord();
  const bool hasSession = login.sessionId && !login.sessionId->empty();
  if (qk_userLoginManager(*this).loginState() == QKLoginUserManager::kLoginStateUser &&
      hasSession) {
    userFacade()->getUserInfoByUserInformationResult(nullptr);
  } else if (!hasSession && login.userId != std::optional<std::string>(QKUtil::UUIDOfCurrentDevice())) {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        QKLoginUserManager::kLoginOutNotification, nullptr);
  }
}

void QKAuthorizeModuleVersionPublic::managerDidFinishedLaunchWithAction(
    QKAuthorizeManager&, const std::shared_ptr<QKAuthorizeAction>& action) {
  if (!action) return;
  auto& navigator = mediator().navigator();
  switch (action->actionType) {
    case QKAuthorizeAction::kActionLogin: {
      auto login =
          mediator().serviceWithProtocolString(QKUserLoginViewControllerProtocol::kProtocolName);
      if (auto screen = std::dynamic_pointer_cast<QKUserLoginViewControllerProtocol>(login))
        screen->setShowLastLoginUser(true);
      navigator.replaceAppWindowRootViewControllerWithService(login, true, false);
      break;
    }
    case QKAuthorizeAction::kActionOpenURL: {
      auto path = action->openURL ? action->openURL->path() : std::nullopt;
      if (path && !path->empty() && !rootScreenIsA("QKValidateGesturePasswordViewController")) {
        pushToSelectType(*path);
      }
      break;
    }
    case QKAuthorizeAction::kActionDelivery: {
      auto web = mediator().service<QKWebViewControllerProtocol>();
      if (!web || !action->openURL) break;
      web->setRequestURL(platform::NSURL::URLWithString(action->openURL->absoluteString()));
      web->setNavBarStyle(0);
      web->setShareUserCookies(true);
      // The share-link page's handler.
      auto handler = std::make_shared<QKDeliveryWebViewHandler>(userContext());
      handler->setDeliveryPassword(action->linkFilePassword.value_or(""));
      handler->setDeliveryToken(action->linkToken.value_or(""));
      web->addHandler(handler);
      navigator.presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web), true);
      break;
    }
    case QKAuthorizeAction::kActionGuestLogin: {
      auto service = std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPublic>(
          mediator().service<QKAuthorizeServiceProtocol>());
      if (!service) break;
      QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString(std::string("logging in")));
      service->loginWithLoginKey(
          std::string(), std::string(), kGuestLoginType,
          [](bool success, const std::optional<std::string>&, const std::optional<std::string>&,
             long, const std::shared_ptr<SessionResponse>& response) {
            QKHUDHelper::hideHUDLoading();
            if (success) {
              auto home = mediator().serviceWithProtocolString("QKHomeViewControllerProtocol");
              mediator().navigator().replaceAppWindowRootViewControllerWithService(home, false,
                                                                                   false);
              return;
            }
            std::optional<std::string> message;
            if (response && response->errorInfo) message = response->errorInfo->message;
            QKHUDHelper::showToastWithMessage(message);
          });
      break;
    }
    default:
      break;
  }
}
