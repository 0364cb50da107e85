#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// The numbered module events.
enum QKMModuleEventType : int64_t {
  QKMModuleEventSetUp = 0,
  QKMModuleEventInit = 1,
  QKMModuleEventTearDown = 2,
  QKMModuleEventSplash = 3,
  QKMModuleEventQuickAction = 4,
  QKMModuleEventWillResignActive = 5,
  QKMModuleEventDidEnterBackground = 6,
  QKMModuleEventWillEnterForeground = 7,
  QKMModuleEventDidBecomeActive = 8,
  QKMModuleEventWillTerminate = 9,
  QKMModuleEventUnmount = 10,
  QKMModuleEventOpenURL = 11,
  QKMModuleEventDidReceiveMemoryWarning = 12,
  QKMModuleEventDidFailToRegisterForRemoteNotifications = 13,
  QKMModuleEventDidRegisterForRemoteNotifications = 14,
  QKMModuleEventDidReceiveRemoteNotification = 15,
  QKMModuleEventDidReceiveLocalNotification = 16,
  QKMModuleEventWillPresentNotification = 17,
  QKMModuleEventDidReceiveNotificationResponse = 18,
  QKMModuleEventWillContinueUserActivity = 19,
  QKMModuleEventContinueUserActivity = 20,
  QKMModuleEventDidFailToContinueUserActivity = 21,
  QKMModuleEventDidUpdateUserActivity = 22,
  QKMModuleEventHandleWatchKitExtensionRequest = 23,
  QKMModuleEventUserDefined = 1000,
};

// One registered module.
class QKMModuleInfo : public platform::Object {
  QK_OBJECT(QKMModuleInfo)

 public:
  explicit QKMModuleInfo(platform::Class cls);

  platform::Class cls = nullptr;
  std::string moduleName;
  uint64_t moduleLevel = 1;  // 0 for basic modules
  uint64_t modulePriority = 0;
  platform::ObjectPtr moduleInstance;
  bool moduleInstanceInstantiated = false;
  std::vector<int64_t> responsedEvents;  // without repeats

  bool illegal() const { return !cls || moduleName.empty(); }
  std::string description() const override;
};

// Keeps the modules in dispatch order (level ascending, then priority
// descending, then registration order) and delivers numbered events to the
// ones that answer them. Registration happens at load, before events are sent;
// events are sent on the main thread.
class QKMModuleManager : public platform::Object {
  QK_OBJECT(QKMModuleManager)

 public:
  static QKMModuleManager& sharedManager();
  QKMModuleManager();  // the shared one, or a fresh one in tests

  void registerModule(platform::Class cls) { registerModule(cls, false); }
  // With the init event, the new module alone receives events 0 and 1 at once
  // and event 3 queued on the main queue.
  void registerModule(platform::Class cls, bool shouldTriggerInitEvent);
  void unregisterModule(platform::Class cls);

  // Delivers the event to every module that answers it and answers how many
  // modules it reached.
  size_t triggerEvent(int64_t event) { return triggerEvent(event, {}); }
  size_t triggerEvent(int64_t event, const platform::Dictionary& customParams);

  const std::vector<std::shared_ptr<QKMModuleInfo>>& modules() const { return modules_; }
  const std::map<int64_t, std::string>& selectorForEventDictionary() const {
    return selectorForEventDictionary_;
  }
  std::map<int64_t, std::string>& selectorForEventDictionary() {
    return selectorForEventDictionary_;
  }

 private:
  size_t deliver(int64_t event,
                 const platform::Dictionary& customParams,
                 const std::shared_ptr<QKMModuleInfo>& onlyModule);
  void registerEvents(QKMModuleInfo& info);

  std::vector<std::shared_ptr<QKMModuleInfo>> modules_;
  std::map<int64_t, std::string> selectorForEventDictionary_;
};
