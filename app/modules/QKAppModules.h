#pragma once

#include <memory>
#include <string>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMediatorObject.h"
#include "server/api/QKUserContextClient.h"

class QKMContext;

// The modules that do the client's start-up work and answer the lifecycle.
// Each is found by its plain name with the configured edition's suffix; the
// module manager calls the callbacks each class registers by name, in its
// order (level, then priority). Main thread only.

// Local-edit monitor: set up at launch, its records written at termination.
class QKFileModule : public QKMediatorObject, public virtual QKMModuleProtocol {
  QK_OBJECT(QKFileModule)

 public:
  std::string currentVersion() const override { return "Default"; }

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
  void moduleWillTerminate(const std::shared_ptr<QKMContext>& context);
};

// The web container needs nothing at launch.
class QKWebModule : public QKMediatorObject, public virtual QKMModuleProtocol {
  QK_OBJECT(QKWebModule)

 public:
  std::string currentVersion() const override { return "Default"; }

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
};

// Transfers: the cellular switch from the Wi-Fi-only preference, then the
// lifecycle calls of the transfer facade.
class QKTransmissionModule : public QKMediatorObject,
                             public virtual QKMModuleProtocol,
                             public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionModule)

 public:
  std::string currentVersion() const override { return "Default"; }
  static void basicModuleLevel() {}
  static uint64_t modulePriority() { return 1000; }

  // Cellular transfers are allowed exactly when the Wi-Fi-only preference
  // (on when never set) is off.
  static bool transmissViaWWANEnable(QKSettingsStore& settings);

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
  void moduleDidEnterBackground(const std::shared_ptr<QKMContext>& context);
  void moduleWillEnterForeground(const std::shared_ptr<QKMContext>& context);
  void moduleWillTerminate(const std::shared_ptr<QKMContext>& context);

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKTransmissionModuleVersionPrivate : public QKTransmissionModule {
  QK_OBJECT(QKTransmissionModuleVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKTransmissionModuleVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionModule(context) {}
};

class QKTransmissionModuleVersionPublic : public QKTransmissionModule {
  QK_OBJECT(QKTransmissionModuleVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 public:
  explicit QKTransmissionModuleVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionModule(context) {}
};

// The private deployment's basic set-up: debug facility, audit log, style,
// the databases, the image cache folder, the customisation and the server.
class QKBasicModuleVersionPrivate : public QKMediatorObject,
                                    public virtual QKMModuleProtocol,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKBasicModuleVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The public cloud's basic set-up; the customisation is read again on each
// return to the foreground.
class QKBasicModuleVersionPublic : public QKMediatorObject,
                                   public virtual QKMModuleProtocol,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKBasicModuleVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  static void basicModuleLevel() {}
  static uint64_t modulePriority() { return 1000; }

  // The analytics library's application token: a setting, this user
  // default when set, else the build's own.
  static constexpr const char* kAnalyticsTokenDefaultsKey =
      QKSettingsStore::kAnalyticsApplicationTokenKey;
  static constexpr const char* kDefaultAnalyticsToken = "VHXPUBLIC001";
  static std::string analyticsApplicationToken(QKSettingsStore& settings);

  // Also sets up the usage events, sends the launch's and, on the first
  // use, the installation's, and starts the analytics library.
  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
  // The app opened by another app.
  void moduleOpenURL(const std::shared_ptr<QKMContext>& context);
  void moduleWillEnterForeground(const std::shared_ptr<QKMContext>& context);
  // The active spans of the usage events.
  void moduleDidBecomeActive(const std::shared_ptr<QKMContext>& context);
  void moduleWillResignActive(const std::shared_ptr<QKMContext>& context);
  void moduleWillTerminate(const std::shared_ptr<QKMContext>& context);

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The private deployment takes no remote notifications.
class QKPushModuleVersionPrivate : public QKMediatorObject, public virtual QKMModuleProtocol {
  QK_OBJECT(QKPushModuleVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
};

// The public cloud's notifications: while the customisation's remote push
// is on, the push handling (QKPush) starts at set-up and takes the device
// token and the incoming notifications. The platform waits on every
// completion handler it passes: each is called once, by the push handling
// or here with the neutral answer.
class QKPushModuleVersionPublic : public QKMediatorObject, public virtual QKMModuleProtocol {
  QK_OBJECT(QKPushModuleVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  static void basicModuleLevel() {}
  static uint64_t modulePriority() { return 750; }

  static bool isRemotePushEnable();

  void moduleSetUp(const std::shared_ptr<QKMContext>& context);
  void moduleDidFailToRegisterForRemoteNotifications(const std::shared_ptr<QKMContext>& context);
  void moduleDidRegisterForRemoteNotifications(const std::shared_ptr<QKMContext>& context);
  void moduleDidReceiveRemoteNotifications(const std::shared_ptr<QKMContext>& context);
  void moduleWillPresentNotification(const std::shared_ptr<QKMContext>& context);
  void moduleDidReceiveNotificationResponse(const std::shared_ptr<QKMContext>& context);
};
