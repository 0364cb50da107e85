#pragma once

#include "account/session/QKAccountSession.h"
#include "analytics/aop/QKAOPAnalysisManager.h"
#include "app/config/QKAppStyle.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/wiring/QKDebugScreenSources.h"
#include "app/wiring/QKFloatWindowSources.h"
#include "app/wiring/QKLoginScreenSources.h"
#include "app/wiring/QKNoteFormSources.h"
#include "app/wiring/QKPreviewSources.h"
#include "app/wiring/QKTransmissionListSources.h"
#include "commonuse/model/QKCommonUseResponses.h"
#include "files/model/QKDBTableFileModels.h"
#include "messages/push/QKPush.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKReplyMakers.h"
#include "shell/QKCustomLaunchManager.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTransferManager.h"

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

  // Every owner's sources: the app's launch.
  static void installSources();

  // The sources of the owners named, in layer order whatever the order
  // named. A template so that a test installs what the app would without
  // linking the owners it does not name: their calls are never instantiated.
  template <Owner... Owners>
  static void installSourcesOf() {
    if constexpr (named<Owner::configuration, Owners...>()) {
      // The configuration sits below the facade, which hands the transport
      // environment to every client it makes.
      QKNetWork::shardstance()->setTransportEnvironment(QKUtil::makeTransportEnvironment());
      QKAppStyle::installSources();
    }
    // The reply makers go into the facade's registry, which every request
    // object it makes holds.
    if constexpr (named<Owner::accountSession, Owners...>())
      QKAccountSession::installSources(replyMakers());
    if constexpr (named<Owner::fileModel, Owners...>()) QKDBTableFileModels::installSources();
    if constexpr (named<Owner::commonUse, Owners...>())
      QKCommonUseResponses::installSources(replyMakers());
    if constexpr (named<Owner::facade, Owners...>()) {
      QKNetWork::installSources();
      QKNetWork::installListingSources(replyMakers());
    }
    if constexpr (named<Owner::serverConfiguration, Owners...>())
      QKServerConfigHelper::installSources(replyMakers());
    if constexpr (named<Owner::transferEngine, Owners...>()) {
      QKDownloadTableOperation::installSources();
      QKTransferManager::installSources();
    }
    if constexpr (named<Owner::previews, Owners...>()) QKPreviewSources::installSources();
    if constexpr (named<Owner::push, Owners...>()) QKPush::installSources();
    if constexpr (named<Owner::clickTracking, Owners...>()) QKAOPAnalysisManager::installHookSources();
    if constexpr (named<Owner::settings, Owners...>()) QKDebugScreenSources::installSources();
    if constexpr (named<Owner::transferLists, Owners...>()) QKTransmissionListSources::installSources();
    if constexpr (named<Owner::loginScreens, Owners...>()) QKLoginScreenSources::installSources();
    if constexpr (named<Owner::launchImages, Owners...>()) QKCustomLaunchManager::installSources();
    if constexpr (named<Owner::noteForms, Owners...>()) QKNoteFormSources::installSources();
    if constexpr (named<Owner::floatWindow, Owners...>()) QKFloatWindowSources::installSources();
  }

 private:
  static QKReplyMakers& replyMakers() { return *QKNetWork::shardstance()->replyMakers(); }

  template <Owner Wanted, Owner... Owners>
  static constexpr bool named() {
    return ((Owners == Wanted) || ...);
  }
};
