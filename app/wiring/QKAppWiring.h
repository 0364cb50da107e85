#pragma once

#include <memory>
#include <utility>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKAccountSession.h"
#include "analytics/aop/QKAOPAnalysisManager.h"
#include "app/config/QKAppStyle.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKUserContext.h"
#include "app/wiring/QKDebugScreenSources.h"
#include "app/wiring/QKFloatWindowSources.h"
#include "app/wiring/QKLoginScreenSources.h"
#include "app/wiring/QKNoteFormSources.h"
#include "app/wiring/QKPreviewSources.h"
#include "app/wiring/QKTransmissionListSources.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "commonuse/model/QKCommonUseResponses.h"
#include "files/model/QKDBTableFileModels.h"
#include "messages/push/QKPush.h"
#include "platform/ui/UIApplication.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkFileModelRequests.h"
#include "server/requests/QKReplyMakers.h"
#include "storage/QKDBHelper.h"
#include "shell/QKCustomLaunchManager.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"

// Where a lower layer reads what it needs from a higher one (a source, a
// sink, a reply maker), it declares a hook; each owner of what goes in
// installs its sources through one function, and this is the one place that
// calls those, in layer order, at launch before the modules are set up.
// Nothing else installs hooks (scripts/check-layers); QKAppWiringTest checks
// that every hook is installed. Main thread, before anything reads a hook.
class QKAppWiring {
 public:
  QKAppWiring() = delete;

  // The owners of sources, in layer order.
  enum class Owner {
    configuration,
    accountSession,
    fileModel,
    commonUse,
    facade,
    serverConfiguration,
    transferEngine,
    previews,
    settings,
    transferLists,
    loginScreens,
    launchImages,
    noteForms,
    push,
    clickTracking,
    floatWindow
  };

  // Every owner's sources: the app's launch, on what the root made for the
  // user (QKAppSession::make): its facade, its session, its login user
  // manager.
  static void installSources(const QKUserContext& context);

  // The sources of the owners named, in layer order whatever the order
  // named. A template so that a test installs what the app would without
  // linking the owners it does not name: their calls are never instantiated.
  //
  // The helpers the hooks go on are made here, each hook set as it is made,
  // and installed behind the doors the layers below call (sharedHelper(),
  // sharedInstance()...): the ones made before (none at launch) are
  // replaced, so that no hook is put into an object someone else made. The
  // login screens' and the launch images' hooks go on the login user
  // manager of the context given; with none (a test), the process's facade
  // and manager are used.
  template <Owner... Owners>
  static void installSourcesOf(const QKUserContext* context = nullptr) {
    const std::shared_ptr<QKNetWork> facade =
        context && context->facade() ? context->facade() : QKNetWork::shardstance();
    [[maybe_unused]] QKReplyMakers& replyMakers = *facade->replyMakers();
    if constexpr (named<Owner::configuration, Owners...>()) {
      // The configuration sits below the facade, which hands the transport
      // environment to every client it makes.
      facade->setTransportEnvironment(QKUtil::makeTransportEnvironment());
      QKAppStyle::installSources();
    }
    // The reply makers go into the facade's registry, which every request
    // object it makes holds.
    if constexpr (named<Owner::accountSession, Owners...>())
      QKAccountSession::installSources(replyMakers);
    // The app database's helper: its rows' reader, its schema check's
    // rebuilder.
    if constexpr (named<Owner::fileModel, Owners...>() || named<Owner::transferEngine, Owners...>()) {
      auto database = QKDBHelper::helperWithFilePath(QKDBHelper::databaseFilePath());
      if constexpr (named<Owner::fileModel, Owners...>()) QKDBTableFileModels::installSources(*database);
      if constexpr (named<Owner::transferEngine, Owners...>())
        QKDownloadTableOperation::installSources(*database);
      QKDBHelper::installShared(std::move(database));
    }
    if constexpr (named<Owner::commonUse, Owners...>())
      QKCommonUseResponses::installSources(replyMakers);
    if constexpr (named<Owner::facade, Owners...>()) {
      auto privileges = std::make_shared<QKRolePrivilegeHelper>();
      auto inspector = std::make_shared<QKSecurityLevelInspector>();
      auto fileModel = std::make_shared<QKFileModelHelper>();
      QKNetWorkFileModelSources::installSources(*privileges, *inspector, *fileModel);
      QKRolePrivilegeHelper::installShared(std::move(privileges));
      QKSecurityLevelInspector::installShared(std::move(inspector));
      QKFileModelHelper::installShared(std::move(fileModel));
      QKNetWork::installListingSources(replyMakers);
    }
    if constexpr (named<Owner::serverConfiguration, Owners...>())
      QKServerConfigHelper::installSources(replyMakers);
    if constexpr (named<Owner::transferEngine, Owners...>()) QKTransferManager::installSources();
    if constexpr (named<Owner::previews, Owners...>()) {
      auto privileges = std::make_shared<QKPriviligeHelper>();
      auto icons = std::make_shared<QKFileIconHelper>();
      QKPreviewSources::installSources(*privileges, *icons, facade->signedIn());
      QKPriviligeHelper::installShared(std::move(privileges));
      QKFileIconHelper::installShared(std::move(icons));
    }
    // The transfer facade: its lists' file sink, its notification's
    // poster. It ends with the facade's session, as the one made on first
    // use does.
    if constexpr (named<Owner::push, Owners...>() || named<Owner::transferLists, Owners...>()) {
      auto transmission = QKTransmission::make(QKTransmissionConfig::sharedConfig(),
                                               QKTransmissionNetworkChecker::StatusSource::sharedMonitor(),
                                               facade);
      if constexpr (named<Owner::push, Owners...>()) QKPush::installSources(*transmission);
      if constexpr (named<Owner::transferLists, Owners...>())
        QKTransmissionListSources::installSources(*transmission);
      QKTransmission::installShared(std::move(transmission));
    }
    // The application, before its launch: click tracking, the floating
    // window.
    if constexpr (named<Owner::clickTracking, Owners...>() || named<Owner::floatWindow, Owners...>()) {
      auto app = std::make_shared<platform::UIApplication>();
      if constexpr (named<Owner::clickTracking, Owners...>()) QKAOPAnalysisManager::installHookSources(*app);
      if constexpr (named<Owner::floatWindow, Owners...>()) QKFloatWindowSources::installSources(*app);
      platform::UIApplication::installShared(std::move(app));
    }
    if constexpr (named<Owner::settings, Owners...>()) QKDebugScreenSources::installSources();
    if constexpr (named<Owner::loginScreens, Owners...>() || named<Owner::launchImages, Owners...>()) {
      QKLoginUserManager& manager = context && context->loginUserManager() ? *context->loginUserManager()
                                                                           : QKLoginUserManager::manager();
      if constexpr (named<Owner::loginScreens, Owners...>()) QKLoginScreenSources::installSources(manager);
      if constexpr (named<Owner::launchImages, Owners...>()) QKCustomLaunchManager::installSources(manager);
    }
    if constexpr (named<Owner::noteForms, Owners...>()) {
      auto factory = std::make_shared<QKCreateItemDataSourceFactory>();
      QKNoteFormSources::installSources(*factory);
      QKCreateItemDataSourceFactory::installShared(std::move(factory));
    }
  }

 private:
  template <Owner Wanted, Owner... Owners>
  static constexpr bool named() {
    return ((Owners == Wanted) || ...);
  }
};
