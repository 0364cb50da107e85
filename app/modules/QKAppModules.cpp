/*
 * Passes the application's life-cycle and notification events on to the file, transfer, statistics
 * and push code. The class tables bind handlers to event names, and the event handlers share one
 * context, which carries the application, the launch options and the current notification's data.
 * The basic and push modules come in a private and a public form: the private basic one prepares
 * debugging, style and databases, while the public one also starts the analytics. The public push
 * handlers depend on the custom configuration, which the basic set-up prepares, and ask it again
 * at each event.
 */
#include "app/modules/QKAppModules.h"

#include "analytics/QKAnalysis.h"
#include "analytics/QKOstrelTools.h"
#include "analytics/sdk/Config.h"
#include "analytics/sdk/VantorAnalytics.h"

#include "analytics/aop/QKAOPAnalysisManager.h"
#include "app/config/QKAppStyle.h"
#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/debug/QKDebug.h"
#include "app/framework/QKMContext.h"
#include "files/model/QKLocalEdit.h"
#include "foundation/util/QKUnity.h"
#include "messages/push/QKPush.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "shell/QKSetting.h"
#include "storage/QKDatabaseService.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"

// Names follow the Objective-C selector style: the trailing colon stands for the one context
// argument, so the class methods further down, bound without it, take none.
QK_CLASS(QKFileModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKFileModule::moduleSetUp)
    .method("moduleWillTerminate:", &QKFileModule::moduleWillTerminate);
QK_CLASS(QKWebModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKWebModule::moduleSetUp);
QK_CLASS(QKTransmissionModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKTransmissionModule::moduleSetUp)
    .method("moduleDidEnterBackground:", &QKTransmissionModule::moduleDidEnterBackground)
    .method("moduleWillEnterForeground:", &QKTransmissionModule::moduleWillEnterForeground)
    .method("moduleWillTerminate:", &QKTransmissionModule::moduleWillTerminate)
    .classMethod("basicModuleLevel", &QKTransmissionModule::basicModuleLevel)
    .classMethod("modulePriority", &QKTransmissionModule::modulePriority);
// Both forms name QKTransmissionModule as their parent and bind nothing themselves, so the
// transfer handlers are written once, there.
QK_CLASS(QKTransmissionModuleVersionPrivate, QKTransmissionModule);
QK_CLASS(QKTransmissionModuleVersionPublic, QKTransmissionModule);
QK_CLASS(QKBasicModuleVersionPrivate, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKBasicModuleVersionPrivate::moduleSetUp);
QK_CLASS(QKBasicModuleVersionPublic, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKBasicModuleVersionPublic::moduleSetUp)
    .method("moduleWillEnterForeground:", &QKBasicModuleVersionPublic::moduleWillEnterForeground)
    .method("moduleDidBecomeActive:", &QKBasicModuleVersionPublic::moduleDidBecomeActive)
    .method("moduleWillResignActive:", &QKBasicModuleVersionPublic::moduleWillResignActive)
    .method("moduleWillTerminate:", &QKBasicModuleVersionPublic::moduleWillTerminate)
    .method("moduleOpenURL:", &QKBasicModuleVersionPublic::moduleOpenURL)
    .classMethod("basicModuleLevel", &QKBasicModuleVersionPublic::basicModuleLevel)
    .classMethod("modulePriority", &QKBasicModuleVersionPublic::modulePriority);
// Binds no handlers, unlike the public form below, which takes part in set-up, registration and
// delivery.
QK_CLASS(QKPushModuleVersionPrivate, QKMediatorObject, QKMModuleProtocol);
QK_CLASS(QKPushModuleVersionPublic, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &QKPushModuleVersionPublic::moduleSetUp)
    .method("moduleDidFailToRegisterForRemoteNotifications:",
            &QKPushModuleVersionPublic::moduleDidFailToRegisterForRemoteNotifications)
    .method("moduleDidRegisterForRemoteNotifications:",
            &QKPushModuleVersionPublic::moduleDidRegisterForRemoteNotifications)
    .method("moduleDidReceiveRemoteNotifications:",
            &QKPushModuleVersionPublic::moduleDidReceiveRemoteNotifications)
    .method("moduleWillPresentNotification:",
            &QKPushModuleVersionPublic::moduleWillPresentNotification)
    .method("moduleDidReceiveNotificationResponse:",
            &QKPushModuleVersionPublic::moduleDidReceiveNotificationResponse)
    .classMethod("basicModuleLevel", &QKPushModuleVersionPublic::basicModuleLevel)
    .classMethod("modulePriority", &QKPushModuleVersionPublic::modulePriority);

using Context = std::shared_ptr<QKMContext>;

namespace {

// The images the lists cache, under the home folder.
void createImageCacheFolder() {
  // The path is built from the home folder at the moment of the call, so the home must be chosen
  // before the modules are set up.
  QKUnity::createDir((platform::AppDirectories::home() / "Library" / "Caches" / "Images").string());
}

}  // namespace

// Files --------------------------------------------------------------------------------

void QKFileModule::moduleSetUp(const Context&) {
  QKLocalEdit::setUpWithConfig(nullptr);
}

void QKFileModule::moduleWillTerminate(const Context&) {
  QKLocalEdit::synchronize();
}

// Nothing to prepare; the empty body is there for the table above, which binds it.
void QKWebModule::moduleSetUp(const Context&) {}

// Transfers ----------------------------------------------------------------------------

bool QKTransmissionModule::transmissViaWWANEnable(QKSettingsStore& settings) {
  // The setting is worded the other way round from the transfer option: Wi-Fi only stored as true
  // gives false here, and cellular transfers are off.
  return !settings.isTransferOnlyByWIFI();
}

namespace {

// Answers a borrowed pointer that the context keeps alive, or null when there is no context or it
// holds no application. The three handlers below pass either on as it is.
platform::UIApplication* applicationOf(const Context& context) {
  return context ? context->application.get() : nullptr;
}

}  // namespace

void QKTransmissionModule::moduleSetUp(const Context&) {
  // The store outlives the process's modules and listeners.
  QKSettingsStore* settings = &userSettings();
  // The block captures the store's pointer by value, not a reference to this function's local. The
  // configuration is handed over before startUp(), so that the engine does not start without the
  // Wi-Fi choice.
  QKTransmission::configWithBlock([settings](QKTransmissionConfig& config) {
    config.setTransmissViaWWANEnable(transmissViaWWANEnable(*settings));
    config.setAutoStartUnCompletedTransmission(false);
  });
  // The settings screen's Wi-Fi switch takes effect at once, not at the
  // next launch: the running transfers wait, or go on over cellular data.
  // One listener for the process, however often the module is set up.
  static const bool listening = [settings] {
    // The address of the static serves as the observer's identity, since it is unique and stays
    // valid for the whole process. The static's initializer runs once, so the listener keeps the
    // store from the first set-up, and later set-ups add no second observer.
    platform::NSNotificationCenter::defaultCenter().addObserver(
        &listening, QKSetting::kWifiSwitchValueNotification, [settings](const auto&) {
          // The notification's own content is ignored and the switch is read from the store again,
          // so the new value must be stored before the notification is posted. Only the cellular
          // option is set here; the automatic start keeps what set-up gave it.
          QKTransmission::configWithBlock([settings](QKTransmissionConfig& config) {
            config.setTransmissViaWWANEnable(transmissViaWWANEnable(*settings));
          });
        });
    return true;
  }();
  QKTransmission::startUp();
}

void QKTransmissionModule::moduleDidEnterBackground(const Context& context) {
  QKTransmission::applicationDidEnterBackground(applicationOf(context));
}

void QKTransmissionModule::moduleWillEnterForeground(const Context& context) {
  QKTransmission::applicationWillEnterForeground(applicationOf(context));
}

void QKTransmissionModule::moduleWillTerminate(const Context& context) {
  QKTransmission::applicationWillTerminate(applicationOf(context));
}

// Basic set-up -------------------------------------------------------------------------

void QKBasicModuleVersionPrivate::moduleSetUp(const Context&) {
  // Every reopening of a parked preview builds its viewer anew.
  QKPreviewFloatManager::shareInstance()->setCacheViewController(false);
  QKDebug::setUp();
  QKRecordLogHelper::setUp();
  QKAppStyle::setupWithDefaultStyle();
  // The version check comes before setupDatabase(), an order the public form keeps as well.
  QKDatabaseService::checkDataBaseVersion();
  createImageCacheFolder();
  QKCustomManager::manager().setup();
  QKDatabaseService::setupDatabase();
  // Called for its effect: the answer is not used. The module must have its user facade by the
  // time it is set up.
  userFacade()->isSetSeverInfo();
}

void QKBasicModuleVersionPublic::moduleSetUp(const Context& context) {
  // Asked before the databases spend the first use.
  const bool firstUse = QKUnity::isFirstUse();
  // The force flag is raised before setup(), so that this set-up already runs with it. The private
  // form calls setup() without touching the flag.
  auto& custom = QKCustomManager::manager();
  custom.setForceUpdate(true);
  custom.setup();
  userSettings().initData();
  QKDebug::setUp();
  QKAppStyle::setupWithDefaultStyle();
  // Set-up also works without a context or an application; only the clearing of the icon's badge
  // is then left out.
  if (context && context->application) context->application->setApplicationIconBadgeNumber(0);
  QKDatabaseService::checkDataBaseVersion();
  createImageCacheFolder();
  QKDatabaseService::setupDatabase();
  userFacade()->isSetSeverInfo();
  // Comes after QKDebug::setUp(), whose log switch it reads, and before the calls that report the
  // application and the installation, which need the statistics configured.
  QKAnalysis::initWithConfigUseBlock([](QKAnalysisConfig& config) { config.setLogEnable(QKDebug::logEnable()); });
  QKAnalysis::handleApplication();
  // Click tracking's device description, right after the statistics; its
  // records go with this user's facade.
  auto& clickTracking = QKAOPAnalysisManager::manager();
  // Without a user context the manager keeps what it had, and the device description is registered
  // all the same.
  if (userContext()) clickTracking.setUserContext(userContext());
  clickTracking.registerDeviceInfo();
  // Uses the answer taken at the top of the function, so the installation is reported on a first
  // use only, and after the statistics are ready.
  if (firstUse) QKAnalysis::handleInstallation();
  auto& analyticsConfig = Config::singleton();
  // The token goes into the shared configuration before the library is started with it.
  analyticsConfig.setApplicationToken(analyticsApplicationToken(userSettings()));
  VantorAnalytics::shareInstance().startWithConfigure(analyticsConfig);
  QKOstrelTools::startup(QKOstrelTools::kStartedByTap);
}

std::string QKBasicModuleVersionPublic::analyticsApplicationToken(QKSettingsStore& settings) {
  // An empty stored token counts as none: no value and "" both give the default, while "abc" is
  // returned as it is.
  auto stored = settings.analyticsApplicationToken();
  return stored && !stored->empty() ? *stored : kDefaultAnalyticsToken;
}

void QKBasicModuleVersionPublic::moduleOpenURL(const Context&) {
  // Records the start with a different cause from the one set-up gives. The URL itself is not read
  // here.
  QKOstrelTools::startup(QKOstrelTools::kOpenedByOtherApp);
}

void QKBasicModuleVersionPublic::moduleWillEnterForeground(const Context&) {
  QKCustomManager::manager().reloadData();
}

void QKBasicModuleVersionPublic::moduleDidBecomeActive(const Context&) { QKAnalysis::handleApplicationDidBecomeActive(); }

void QKBasicModuleVersionPublic::moduleWillResignActive(const Context&) {
  QKAnalysis::handleApplicationWillResignActive();
}

void QKBasicModuleVersionPublic::moduleWillTerminate(const Context&) {
  QKAnalysis::handleApplicationWillTerminate();
  QKOstrelTools::logout_click(QKOstrelTools::kProgramClosed);
}

// Notifications ------------------------------------------------------------------------

bool QKPushModuleVersionPublic::isRemotePushEnable() {
  // Read anew at each call and not kept, so a configuration that changes during the run decides
  // from the next event on. No configuration means push is off.
  auto config = QKCustomManager::manager().customConfig();
  return config && config->isRemotePushEnable();
}

void QKPushModuleVersionPublic::moduleSetUp(const Context& context) {
  if (!isRemotePushEnable()) return;
  // Reached only with push enabled. A missing context gives empty launch options and does not stop
  // the initialisation.
  QKPush::initPushWithLog(QKDebug::logEnable(), context ? context->launchOptions : platform::Dictionary());
}

void QKPushModuleVersionPublic::moduleDidFailToRegisterForRemoteNotifications(const Context& context) {
  if (!isRemotePushEnable() || !context || !context->notificationsItem) return;
  // registerDevice() takes a token or an error, and a failure passes no token. The error is the
  // platform's own if the context has one, else code -1 with "No device token."
  QKPush::registerDevice(std::nullopt, context->notificationsItem->notificationError.value_or(
                                           platform::Error{"QKPush", -1, "No device token."}));
}

void QKPushModuleVersionPublic::moduleDidRegisterForRemoteNotifications(const Context& context) {
  if (!isRemotePushEnable() || !context || !context->notificationsItem) return;
  QKPush::registerDevice(context->notificationsItem->deviceToken, std::nullopt);
}

void QKPushModuleVersionPublic::moduleDidReceiveRemoteNotifications(const Context& context) {
  if (!context || !context->notificationsItem) return;
  if (isRemotePushEnable()) QKPush::didReceiveRemoteNotification(context->notificationsItem->userInfo, 1);
  // Taken out of the shared record, so that no later event calls it again.
  auto handler = std::exchange(context->notificationsItem->fetchCompletionHandler, nullptr);
  // Called whether push is on or off, because the system waits for this answer after a background
  // delivery. The result is NewData in both cases.
  if (handler) handler(platform::UIBackgroundFetchResult::NewData);
}

void QKPushModuleVersionPublic::moduleWillPresentNotification(const Context& context) {
  if (!context || !context->notificationsItem) return;
  // The handler is moved out first and then has one owner: QKPush when push is on, this function
  // when it is off. A repeated event finds null and cannot answer twice.
  auto handler = std::exchange(context->notificationsItem->willPresentCompletionHandler, nullptr);
  if (isRemotePushEnable())
    return QKPush::userNotificationCenterWillPresentNotification(context->notificationsItem->notification,
                                                                 std::move(handler));
  // With push off the system still gets its answer, with no presentation option, so the
  // notification is not shown while the app is in front.
  if (handler) handler(platform::UNNotificationPresentationOptionNone);
}

void QKPushModuleVersionPublic::moduleDidReceiveNotificationResponse(const Context& context) {
  if (!context || !context->notificationsItem) return;
  // Same handing over as for presentation, but this handler takes no argument: it only tells the
  // system that the response has been dealt with.
  auto handler = std::exchange(context->notificationsItem->completionHandler, nullptr);
  if (isRemotePushEnable())
    return QKPush::userNotificationCenterDidReceiveNotificationResponse(
        context->notificationsItem->notificationResponse, std::move(handler));
  // With push off the response is acknowledged and nothing else is done with it.
  if (handler) handler();
}
