/*
 * Registers module classes, keeps their instances in order and delivers app events to them as
 * selector calls. Registration makes the instance, sorts the list and records which events the
 * instance answers; delivery looks up the event's selector and calls the receivers with a copy of
 * the launch context. The order of modules_ is the delivery order, reversed for teardown. The
 * manager must be owned by a shared_ptr, because queued blocks refer to it weakly.
 */
#include "app/framework/QKMModuleManager.h"

#include <algorithm>

#include "app/framework/QKMClassMaker.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMLog.h"
#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorPerform.h"
#include "platform/foundation/Dispatch.h"

namespace {

constexpr const char* kInitSelector = "moduleInit:";
constexpr const char* kTearDownSelector = "moduleTearDown:";

// The callback names are used exactly as written ("Waring" included).
const std::map<int64_t, std::string>& eventSelectors() {
  static const auto* selectors = new std::map<int64_t, std::string>{
      {QKMModuleEventSetUp, "moduleSetUp:"},
      {QKMModuleEventInit, kInitSelector},
      {QKMModuleEventTearDown, kTearDownSelector},
      {QKMModuleEventSplash, "moduleSplash:"},
      {QKMModuleEventQuickAction, "moduleQuickAction:"},
      {QKMModuleEventWillResignActive, "moduleWillResignActive:"},
      {QKMModuleEventDidEnterBackground, "moduleDidEnterBackground:"},
      {QKMModuleEventWillEnterForeground, "moduleWillEnterForeground:"},
      {QKMModuleEventDidBecomeActive, "moduleDidBecomeActive:"},
      {QKMModuleEventWillTerminate, "moduleWillTerminate:"},
      {QKMModuleEventUnmount, "moduleUnmount:"},
      {QKMModuleEventOpenURL, "moduleOpenURL:"},
      {QKMModuleEventDidReceiveMemoryWarning, "moduleDidReceiveMemoryWaring:"},
      {QKMModuleEventDidFailToRegisterForRemoteNotifications,
       "moduleDidFailToRegisterForRemoteNotifications:"},
      {QKMModuleEventDidRegisterForRemoteNotifications, "moduleDidRegisterForRemoteNotifications:"},
      {QKMModuleEventDidReceiveRemoteNotification, "moduleDidReceiveRemoteNotifications:"},
      {QKMModuleEventDidReceiveLocalNotification, "moduleDidReceiveLocalNotifications:"},
      {QKMModuleEventWillPresentNotification, "moduleWillPresentNotification:"},
      {QKMModuleEventDidReceiveNotificationResponse, "moduleDidReceiveNotificationResponse:"},
      {QKMModuleEventWillContinueUserActivity, "moduleWillContinueUserActivity:"},
      {QKMModuleEventContinueUserActivity, "moduleContinueUserActivity:"},
      {QKMModuleEventDidFailToContinueUserActivity, "moduleDidFailToContinueUserActivity:"},
      {QKMModuleEventDidUpdateUserActivity, "moduleDidUpdateContinueUserActivity:"},
      {QKMModuleEventHandleWatchKitExtensionRequest, "moduleHandleWatchKitExtensionRequest:"},
      {QKMModuleEventUserDefined, ""},
  };
  return *selectors;
}

// The empty selector of the user-defined event and a null module both count as not answering, so
// callers need no checks of their own.
bool answers(const platform::ObjectPtr& module, const std::string& selector) {
  return !selector.empty() && module && platform::Runtime::respondsTo(module, selector);
}

}  // namespace

QKMModuleInfo::QKMModuleInfo(platform::Class c) : cls(c) {
  if (!cls) return;
  moduleName = cls->name();
  // The presence of the method alone makes a module basic; it is not called. Level 0 sorts ahead
  // of level 1.
  moduleLevel = cls->respondsTo("basicModuleLevel") ? 0 : 1;
  if (cls->respondsTo("modulePriority")) {
    modulePriority = platform::Runtime::perform(cls, "modulePriority")
                         .value_or(platform::Value())
                         .as<uint64_t>();
  }
}

std::string QKMModuleInfo::description() const {
  return QKMLog::format("模块：%@, level：%@, 优先级：%@",
                        {moduleName, moduleLevel, modulePriority});
}

QKMModuleManager& QKMModuleManager::sharedManager() {
  static auto* manager =
      new std::shared_ptr<QKMModuleManager>(std::make_shared<QKMModuleManager>());
  return **manager;
}

QKMModuleManager::QKMModuleManager() : selectorForEventDictionary_(eventSelectors()) {}

void QKMModuleManager::registerModule(platform::Class cls, bool shouldTriggerInitEvent) {
  auto info = std::make_shared<QKMModuleInfo>(cls);
  if (info->illegal()) {
    QKMLog::logWarningWithFormat("注册模块失败 = %@", info->moduleName);
    return;
  }
  for (const auto& existing : modules_) {
    // The test runs one way: a class derived from a registered one is refused, but a base class
    // registered after its subclass is not caught here.
    if (cls->isSubclassOf(existing->cls)) {
      QKMLog::logWarningWithFormat("重复注册模块 = %@", info->moduleName);
      return;
    }
  }
  if (!cls->conformsTo(platform::Runtime::protocolNamed(QKMModuleProtocol::kProtocolName))) return;

  QKMLog::logDebugWithFormat("注册模块 = %@", info->moduleName);
  modules_.push_back(info);
  if (!info->moduleInstanceInstantiated) {
    // A module made as the program loads gets the user's context later,
    // from the app's root; one made after gets the container's.
    info->moduleInstance = cls->instantiate(QKMServiceManager::sharedManager().userContext());
    info->moduleInstanceInstantiated = true;
  }

  // A version mismatch is only logged; the module stays registered and still receives events.
  auto maker = QKMClassMaker::makerWithVersion(QKMContext::sharedInstance()->versionString);
  if (!maker.isVersionMatchedWithModule(info->moduleInstance)) {
    QKMLog::logErrorWithFormat("当前模块版本不匹配，请查看 %@", info->moduleInstance);
  }

  // Lower level first, then higher priority; equal modules keep their registration order. For
  // example, (level 1, priority 5), (level 0, priority 1), (level 1, priority 9) become (0, 1),
  // (1, 9), (1, 5).
  std::stable_sort(modules_.begin(), modules_.end(), [](const auto& a, const auto& b) {
    if (a->moduleLevel != b->moduleLevel) return a->moduleLevel < b->moduleLevel;
    return a->modulePriority > b->modulePriority;
  });

  // Needs the instance made above, because the instance is asked which selectors it answers.
  registerEvents(*info);

  if (shouldTriggerInitEvent) {
    // These events go to the new module alone, so modules registered earlier do not get them a
    // second time.
    deliver(QKMModuleEventSetUp, {}, info);
    deliver(QKMModuleEventInit, {}, info);
    std::weak_ptr<QKMModuleManager> weakSelf = sharedAs<QKMModuleManager>();
    // Splash waits for the main queue, where an async init was queued ahead of it. The block holds
    // the module info strongly, so splash is delivered even if the module is unregistered in the
    // meantime; it is dropped if the manager is gone.
    platform::DispatchQueue::main().async([weakSelf, info] {
      if (auto self = weakSelf.lock()) self->deliver(QKMModuleEventSplash, {}, info);
    });
  }
}

void QKMModuleManager::registerEvents(QKMModuleInfo& info) {
  for (const auto& [event, selector] : selectorForEventDictionary_) {
    if (!answers(info.moduleInstance, selector)) continue;
    if (std::find(info.responsedEvents.begin(), info.responsedEvents.end(), event) ==
        info.responsedEvents.end()) {
      info.responsedEvents.push_back(event);
    }
    QKMLog::logDebugWithFormat("模块注册响应事件 = %@, 事件：%@", info.description(), event);
  }
}

void QKMModuleManager::unregisterModule(platform::Class cls) {
  if (!cls) return;
  // Matches the given class's subclasses too, and removes just the first match in sorted order. No
  // teardown event is sent from here.
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [&](const auto& info) { return info->cls->isSubclassOf(cls); });
  if (it == modules_.end()) return;
  QKMLog::logDebugWithFormat("移除模块 = %@", (*it)->description());
  modules_.erase(it);
}

size_t QKMModuleManager::triggerEvent(int64_t event, const platform::Dictionary& customParams) {
  return deliver(event, customParams, nullptr);
}

size_t QKMModuleManager::deliver(int64_t event,
                                 const platform::Dictionary& customParams,
                                 const std::shared_ptr<QKMModuleInfo>& onlyModule) {
  // One copy serves all receivers of this delivery, so a change one module makes to it is seen by
  // those called later.
  auto context = QKMContext::sharedInstance()->copy();
  context->event = event;
  context->customParams = customParams;

  // The receivers are gathered in a list of their own, so a callback may register or unregister
  // modules without invalidating the loops below.
  std::vector<std::shared_ptr<QKMModuleInfo>> receivers;
  if (onlyModule) {
    // A single receiver skips the check of its recorded events; the loops below still ask whether
    // it answers the selector.
    receivers.push_back(onlyModule);
  } else {
    for (const auto& info : modules_) {
      const auto& events = info->responsedEvents;
      if (!info->illegal() && info->moduleInstance &&
          std::find(events.begin(), events.end(), event) != events.end()) {
        receivers.push_back(info);
      }
    }
  }

  auto selectorIt = selectorForEventDictionary_.find(event);
  // Unknown events and the user-defined one, whose selector is empty, reach nobody.
  if (selectorIt == selectorForEventDictionary_.end() || selectorIt->second.empty()) return 0;
  const std::string selector = selectorIt->second;

  size_t reached = 0;
  if (event == QKMModuleEventInit) {
    std::weak_ptr<QKMModuleManager> weakSelf = sharedAs<QKMModuleManager>();
    for (const auto& info : receivers) {
      platform::ObjectPtr module = info->moduleInstance;
      if (!answers(module, selector)) continue;
      // The block keeps the module and the context alive until it runs, but not the manager.
      auto call = [weakSelf, module, context, selector] {
        if (weakSelf.lock() && answers(module, selector)) {
          qkm_performSelector(module, selector, context);
        }
      };
      // Merely having the "async" method is not enough: it must also return true, and no result
      // counts as false.
      bool async = answers(module, "async") &&
                   platform::Runtime::perform(module, "async").value_or(false).as<bool>();
      if (async) {
        platform::DispatchQueue::main().async(call);
      } else {
        call();
      }
      // A queued init is counted at once, before it has run.
      ++reached;
    }
  } else if (event == QKMModuleEventTearDown) {
    // Teardown runs in reverse: modules set up as A, B, C are torn down as C, B, A.
    for (auto it = receivers.rbegin(); it != receivers.rend(); ++it) {
      if (!answers((*it)->moduleInstance, selector)) continue;
      qkm_performSelector((*it)->moduleInstance, selector, context);
      ++reached;
    }
  } else {
    for (const auto& info : receivers) {
      if (!answers(info->moduleInstance, selector)) continue;
      qkm_performSelector(info->moduleInstance, selector, context);
      ++reached;
    }
  }
  return reached;
}
