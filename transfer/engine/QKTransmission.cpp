/*
 * Routes app lifecycle, login, logout and network events to transfer lists and helpers that are
 * created on demand. The static calls reach one process-wide instance, while make() builds
 * separate ones. Each list passes through list(), which wires it to the shared checker, file
 * manager, notification and sink before its first use. Callbacks registered with the config, the
 * session and the file manager hold the facade weakly, so they do nothing once it is gone.
 * Creation goes through make(), because the wiring needs an object already owned by a shared_ptr.
 */
#include "transfer/engine/QKTransmission.h"

#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKApprovalUploadTransmission.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKPreviewTransmission.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferStoreOwner.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "transport/QKSession.h"

namespace transmission_facade {

// Lives until the process ends: never destroyed at exit, when the config
// and the lists' neighbours may already be gone.
std::shared_ptr<QKTransmission>& shared() {
  static auto* facade = new std::shared_ptr<QKTransmission>();
  return *facade;
}

}  // namespace transmission_facade

QKTransmission& QKTransmission::sharedInstance() {
  platform::checkMainThread("QKTransmission");
  auto& facade = transmission_facade::shared();
  // Also true after installShared(nullptr), so the next call builds a fresh facade.
  if (!facade) {
    facade = make(QKTransmissionConfig::sharedConfig(),
                  QKTransmissionNetworkChecker::StatusSource::sharedMonitor(), QKNetWork::shardstance());
  }
  return *facade;
}

std::shared_ptr<QKTransmission> QKTransmission::installShared(std::shared_ptr<QKTransmission> made) {
  platform::checkMainThread("QKTransmission");
  // The replaced facade lives on in the returned pointer; references taken from sharedInstance()
  // earlier are valid only while someone holds it.
  return std::exchange(transmission_facade::shared(), std::move(made));
}

bool QKTransmission::hasSharedInstance() {
  // Looks without creating, unlike sharedInstance().
  return transmission_facade::shared() != nullptr;
}

void QKTransmission::configWithBlock(const std::function<void(QKTransmissionConfig&)>& block) {
  if (!block) return;
  // Makes the shared facade if there is none yet, so the block's settings go to the config that
  // facade uses.
  block(sharedInstance().config());
}

void QKTransmission::startUp() {
  sharedInstance().start();
}

void QKTransmission::setUpNetworkParams(const std::shared_ptr<NetworkParam>& params,
                                        const std::shared_ptr<QKNetWork>& facade) {
  QKTransferManager::setNetworkParamForAll(params, facade);
}

void QKTransmission::applicationDidEnterBackground(platform::UIApplication*) {
  sharedInstance().didEnterBackground();
}
void QKTransmission::applicationWillEnterForeground(platform::UIApplication*) {
  sharedInstance().willEnterForeground();
}
void QKTransmission::applicationWillTerminate(platform::UIApplication*) {
  sharedInstance().willTerminate();
}

std::shared_ptr<QKTransmission> QKTransmission::make(
    QKTransmissionConfig& config,
    QKTransmissionNetworkChecker::StatusSource source,
    const std::shared_ptr<QKNetWork>& user) {
  auto facade = std::make_shared<QKTransmission>(config, std::move(source));
  // Has to follow make_shared: endWithSession() takes a shared pointer to the facade, which does
  // not exist inside the constructor.
  if (user) facade->endWithSession(user->session());
  std::weak_ptr<QKTransmission> weak = facade;
  // Every set reaches the checker, which ignores a value it already has.
  config.observeTransmissViaWWANEnable(facade.get(), [weak](bool flag) {
    // Setting the flag creates the checker if nothing has asked for it before.
    if (auto self = weak.lock()) self->networkChecker()->setTransmissionEnable(flag);
  });
  return facade;
}

QKTransmission::QKTransmission(QKTransmissionConfig& config,
                               QKTransmissionNetworkChecker::StatusSource source)
    : config_(config), statusSource_(std::move(source)) {}

QKTransmission::~QKTransmission() {
  // Removes the observer that make() registered under this pointer. The config is held by
  // reference, so it must outlive the facade.
  config_.observeTransmissViaWWANEnable(this, nullptr);
}

const std::shared_ptr<QKTransmissionNetworkChecker>& QKTransmission::networkChecker() {
  if (!networkChecker_) {
    networkChecker_ = QKTransmissionNetworkChecker::make(statusSource_);
    networkChecker_->setDelegate(sharedAs<QKTransmission>());
  }
  return networkChecker_;
}

const std::shared_ptr<QKTransmissioBackgrounTaskWorker>& QKTransmission::backgroudTaskWorker() {
  if (!backgroudTaskWorker_) {
    backgroudTaskWorker_ = QKTransmissioBackgrounTaskWorker::make();
    backgroudTaskWorker_->setDelegate(sharedAs<QKTransmission>());
    // Read once, when the worker is made; this accessor does not pass on a later change of the
    // config.
    backgroudTaskWorker_->setMinKeepAliveTimeInterval(config_.minKeepAliveTimeInterval());
  }
  return backgroudTaskWorker_;
}

const std::shared_ptr<QKTransmissionLocalFileManager>& QKTransmission::localFileManager() {
  if (!localFileManager_) localFileManager_ = std::make_shared<QKTransmissionLocalFileManager>();
  return localFileManager_;
}

// Fills an empty slot and wires the new list; a filled slot is returned as it is. The slot must be
// one of the members, since the returned reference points into it, and made must return a list, as
// it is used unchecked.
const QKTransmission::List& QKTransmission::list(List& slot, const std::function<List()>& made) {
  if (!slot) {
    slot = made();
    slot->setNetworkChecker(networkChecker());
    slot->setLocalFileManager(localFileManager());
    slot->setNotification(notification_);
    // Lists of other types fail the cast and get no sink.
    if (auto upload = std::dynamic_pointer_cast<QKUploadTransmission>(slot))
      upload->setFileCreatedSink(fileCreatedSink_);
  }
  return slot;
}

std::shared_ptr<QKUploadTransmission::FileCreatedSink> QKTransmission::setFileCreatedSink(
    std::shared_ptr<QKUploadTransmission::FileCreatedSink> sink) {
  // Reads the members rather than the accessors, so that no list is created just to receive the
  // sink. An empty slot fails the cast and is skipped; list() hands it the stored sink when it is
  // made.
  for (const List* made : {&uploadTransmission_, &approvalUploadTransmission_}) {
    if (auto upload = std::dynamic_pointer_cast<QKUploadTransmission>(*made))
      upload->setFileCreatedSink(sink);
  }
  // The move comes last, after the lists have been given the sink.
  return std::exchange(fileCreatedSink_, std::move(sink));
}

const QKTransmission::List& QKTransmission::downloadTransmission() {
  return list(downloadTransmission_, [] { return QKDownloadTransmission::make(); });
}
const QKTransmission::List& QKTransmission::uploadTransmission() {
  return list(uploadTransmission_, [] { return QKUploadTransmission::make(); });
}
const QKTransmission::List& QKTransmission::approvalUploadTransmission() {
  return list(approvalUploadTransmission_, [] { return QKApprovalUploadTransmission::make(); });
}
const QKTransmission::List& QKTransmission::previewTransmission() {
  return list(previewTransmission_, [] { return QKPreviewTransmission::make(); });
}

bool QKTransmission::isTransmissing() {
  // The upload list is not consulted, nor created, when a download is already running.
  return downloadTransmission()->isTransmissing() || uploadTransmission()->isTransmissing();
}

uint64_t QKTransmission::numberOfTransmittingTask() {
  // Two running downloads and three running uploads give 5; approval uploads and previews are left
  // out.
  return downloadTransmission()->transmissingItems().size() +
         uploadTransmission()->transmissingItems().size();
}

void QKTransmission::start() {
  networkChecker()->startMonitoring();
  localFileManager()->initializeLocalFolder();
}

void QKTransmission::userLogined(const std::string& userId) {
  std::weak_ptr<QKTransmission> weak = sharedAs<QKTransmission>();
  // The lists load in the completion block, not on return from this call. The id is captured by
  // value because the caller's string may be gone by then.
  localFileManager()->initializeWithUserId(userId, [weak, userId] {
    auto self = weak.lock();
    if (!self) return;
    self->downloadTransmission()->initializeDataWithUserId(userId);
    self->uploadTransmission()->initializeDataWithUserId(userId);
  });
}

void QKTransmission::logout() {
  localFileManager()->disposeWithCurrentUser();
  // The accessors create any list not used so far, so all four pointers can be followed without a
  // null check.
  for (const List* made : {&downloadTransmission(), &uploadTransmission(),
                           &approvalUploadTransmission(), &previewTransmission()}) {
    (*made)->disposeDataWithCurrentUser();
  }
  // Nothing of the user stays in the engine's memory either, where the
  // next session's lists would find it.
  if (const auto& drop = QKTransmissionList::engine().dropSessionOperations) drop();
}

void QKTransmission::endWithSession(QKSession& session) {
  QKTransferStoreOwner::endWithSession(session);
  std::weak_ptr<QKTransmission> weak = sharedAs<QKTransmission>();
  session.addClearer([weak] {
    // The clearer may run on another thread, while logout() touches main-queue objects, hence the
    // hop. The facade is locked only inside the inner block, so it may end while the hop is
    // pending.
    platform::runOnMain([weak] {
      if (auto self = weak.lock()) self->logout();
    });
  });
}

void QKTransmission::didEnterBackground() {
  // Starts even when nothing is being transferred; whether to go on is asked only when the
  // countdown ends.
  backgroudTaskWorker()->start();
}
void QKTransmission::willEnterForeground() {
  backgroudTaskWorker()->stop();
}

void QKTransmission::willTerminate() {
  // A list with nothing running is not told to pause.
  if (downloadTransmission()->isTransmissing()) downloadTransmission()->pause();
  if (uploadTransmission()->isTransmissing()) uploadTransmission()->pause();
}

// The new state is not passed on: both lists are simply told to update, and they were given the
// checker in list().
void QKTransmission::transmissionNetworkChecker(QKTransmissionNetworkChecker&, int64_t) {
  downloadTransmission()->upadteTransmissionStateAfterNetworkStateChanged();
  uploadTransmission()->upadteTransmissionStateAfterNetworkStateChanged();
}

bool QKTransmission::shouldStopBackgrounTaskWorker(QKTransmissioBackgrounTaskWorker&, double) {
  // With one transfer still running this answers false, and the worker keeps the clip playing
  // until the app returns to the foreground.
  return !isTransmissing();
}
