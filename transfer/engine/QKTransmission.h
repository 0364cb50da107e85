#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "transfer/engine/QKTransmissioBackgrounTaskWorker.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/engine/QKUploadTransmission.h"

class NetworkParam;
class QKNetWork;
class QKSession;
class QKTransmissionConfig;
class QKTransmissionInterface;
class QKTransmissionLocalFileManager;

namespace platform {
class UIApplication;
}

// The transfer layer's one facade: it owns the settings, the network
// checker, the background keep-alive, the four lists, their notification
// and the local-file manager, and passes the app's lifecycle, the user's
// login and logout and network changes on to them. Its parts are made on
// first use. Main queue only.
class QKTransmission : public platform::Object,
                       public QKTransmissionNetworkCheckerDelegate,
                       public QKTransmissioBackgrounTaskWorkerDelegate {
  QK_OBJECT(QKTransmission)

 public:
  using List = std::shared_ptr<QKTransmissionInterface>;

  // The process's facade: the one the app's root made with its hooks and
  // installed, else one made on first use with none; either ends with the
  // process facade's session.
  static QKTransmission& sharedInstance();
  // Answers the one it replaced (nullptr: none was made yet). Main thread.
  static std::shared_ptr<QKTransmission> installShared(std::shared_ptr<QKTransmission> made);
  static bool hasSharedInstance();
  // Calls the block with the shared config; no block makes nothing.
  static void configWithBlock(const std::function<void(QKTransmissionConfig&)>& block);
  static void startUp();
  // The facade is the signed-in user's, which the engine's operations send
  // through (QKTransferManager::setNetworkParamForAll).
  static void setUpNetworkParams(const std::shared_ptr<NetworkParam>& params,
                                 const std::shared_ptr<QKNetWork>& facade = nullptr);
  static void userloginedWithUserId(const std::string& userId) {
    sharedInstance().userLogined(userId);
  }
  static void logoutCurrentUser() { sharedInstance().logout(); }
  static void applicationDidEnterBackground(platform::UIApplication* application);
  static void applicationWillEnterForeground(platform::UIApplication* application);
  static void applicationWillTerminate(platform::UIApplication* application);

  // A facade of its own over the given config and reachability; its lists
  // are the user's of the given facade, and end with its session (none:
  // with no session, as a test makes them).
  static std::shared_ptr<QKTransmission> make(QKTransmissionConfig& config,
                                              QKTransmissionNetworkChecker::StatusSource source,
                                              const std::shared_ptr<QKNetWork>& user = nullptr);
  QKTransmission(QKTransmissionConfig& config, QKTransmissionNetworkChecker::StatusSource source);
  ~QKTransmission() override;

  QKTransmissionConfig& config() const { return config_; }
  const std::shared_ptr<QKTransmissionNetworkChecker>& networkChecker();
  const std::shared_ptr<QKTransmissioBackgrounTaskWorker>& backgroudTaskWorker();
  const List& downloadTransmission();
  const List& uploadTransmission();
  const List& approvalUploadTransmission();
  const List& previewTransmission();
  const std::shared_ptr<QKTransmissionLocalFileManager>& localFileManager();
  // How this facade's lists tell the user of them, handed to each list it
  // makes; the push layer sets its poster at launch.
  const std::shared_ptr<QKTransmissionNotification>& notification() const { return notification_; }
  // Handed to the upload lists this facade makes, and to those it made;
  // answers the sink it replaced (nullptr: none).
  std::shared_ptr<QKUploadTransmission::FileCreatedSink> setFileCreatedSink(
      std::shared_ptr<QKUploadTransmission::FileCreatedSink> sink);

  // The download and upload lists only.
  bool isTransmissing();
  uint64_t numberOfTransmittingTask();

  void start();
  // Loads the user's downloaded-file records, then the download and upload
  // lists' transfers.
  void userLogined(const std::string& userId);
  // Every list (previews and approval uploads too) drops its items and
  // stops, and the engine forgets the user's operations.
  void logout();
  // The lists are the signed-in user's: every end of the session (a logout
  // on any path, a refused or replaced session) logs them out, so that the
  // next user's lists never show them and no transfer of the ended user
  // goes on. The records stay stored under their user for the return.
  void endWithSession(QKSession& session);
  void didEnterBackground();
  void willEnterForeground();
  void willTerminate();

  void transmissionNetworkChecker(QKTransmissionNetworkChecker& checker, int64_t state) override;
  bool shouldStopBackgrounTaskWorker(QKTransmissioBackgrounTaskWorker& worker,
                                     double interval) override;

 private:
  const List& list(List& slot, const std::function<List()>& made);

  QKTransmissionConfig& config_;
  QKTransmissionNetworkChecker::StatusSource statusSource_;
  std::shared_ptr<QKTransmissionNetworkChecker> networkChecker_;
  std::shared_ptr<QKTransmissioBackgrounTaskWorker> backgroudTaskWorker_;
  List downloadTransmission_;
  List uploadTransmission_;
  List approvalUploadTransmission_;
  List previewTransmission_;
  std::shared_ptr<QKTransmissionLocalFileManager> localFileManager_;
  std::shared_ptr<QKUploadTransmission::FileCreatedSink> fileCreatedSink_;
  const std::shared_ptr<QKTransmissionNotification> notification_ =
      std::make_shared<QKTransmissionNotification>();
};
