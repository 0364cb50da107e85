/*
 * Plays a muted, endlessly looping clip from start() to stop() and runs one countdown beside it.
 * start() makes the player on first use and arms the timer; when the timer fires, the delegate
 * decides between stopping and playing on. Audio interruptions pause and resume the clip in
 * between. The working_ flag gates both the timer and the interruption path, so an event that
 * arrives after stop() changes nothing.
 */
#include "transfer/engine/QKTransmissioBackgrounTaskWorker.h"

#include <fstream>
#include <iterator>

#include "platform/audio/AVAudioSession.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"

QKTransmissioBackgrounTaskWorkerDelegate::~QKTransmissioBackgrounTaskWorkerDelegate() = default;
// A delegate that does not override this lets the worker stop at the first countdown.
bool QKTransmissioBackgrounTaskWorkerDelegate::shouldStopBackgrounTaskWorker(
    QKTransmissioBackgrounTaskWorker&,
    double) {
  return true;
}

std::shared_ptr<QKTransmissioBackgrounTaskWorker> QKTransmissioBackgrounTaskWorker::make() {
  auto worker = std::make_shared<QKTransmissioBackgrounTaskWorker>();
  // Held weakly, so the observer block does not keep the worker alive.
  std::weak_ptr<QKTransmissioBackgrounTaskWorker> weak = worker;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      worker.get(), platform::AVAudioSessionInterruptionNotification,
      [weak](const platform::NSNotification& notification) {
        auto self = weak.lock();
        if (!self) return;
        auto found = notification.userInfo.find(platform::AVAudioSessionInterruptionTypeKey);
        if (found == notification.userInfo.end() || !found->second.number()) return;
        self->handleAudioSessionInterruptionNotification(found->second.number()->to<long>());
      });
  return worker;
}

QKTransmissioBackgrounTaskWorker::~QKTransmissioBackgrounTaskWorker() {
  // Must be the same pointer that make() registered, as it is the key of the observer.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  if (countDown_) countDown_->invalidate();
}

const std::shared_ptr<platform::AVAudioPlayer>& QKTransmissioBackgrounTaskWorker::player() {
  if (player_) return player_;
  auto& session = platform::AVAudioSession::sharedInstance();
  session.setActive(true);
  session.setCategory(platform::AVAudioSessionCategory::Playback, true);
  auto path = platform::NSBundle::mainBundle()->pathForResource("background", "mp3");
  // player_ stays null here, so the next call goes through the session setup and the lookup again.
  if (!path) return player_;
  std::ifstream in(*path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  player_ = platform::AVAudioPlayer::initWithData(std::move(data));
  if (player_) {
    player_->setNumberOfLoops(-1);
    player_->setVolume(0);
  }
  return player_;
}

void QKTransmissioBackgrounTaskWorker::start() {
  platform::checkMainThread("QKTransmissioBackgrounTaskWorker");
  if (working_) return;
  // Remote-control events need no asking for on the desktop.
  const bool granted = backgroundTaskSource_ ? backgroundTaskSource_() : true;
  if (!granted) return;
  // Without a player the worker still counts down and reports isWorking().
  if (auto& audio = player()) audio->play();
  startCountDown();
  working_ = true;
  // The background task ends here: the playing clip keeps the app alive.
}

void QKTransmissioBackgrounTaskWorker::stop() {
  platform::checkMainThread("QKTransmissioBackgrounTaskWorker");
  if (!working_) return;
  working_ = false;
  stopCountDown();
  if (player_) player_->pause();
}

bool QKTransmissioBackgrounTaskWorker::isCounting() const {
  return countDown_ && countDown_->isValid();
}

void QKTransmissioBackgrounTaskWorker::startCountDown() {
  platform::checkMainThread("QKTransmissioBackgrounTaskWorker");
  // The earlier timer is invalidated first, so two countdowns never run side by side.
  stopCountDown();
  std::weak_ptr<QKTransmissioBackgrounTaskWorker> weak =
      sharedAs<QKTransmissioBackgrounTaskWorker>();
  // The interval is read at this moment: changing it from 900 to 60 during a countdown takes
  // effect at the next start.
  countDown_ = platform::NSTimer::scheduledTimerWithTimeInterval(minKeepAliveTimeInterval_, false,
                                                                 [weak](platform::NSTimer&) {
                                                                   if (auto self = weak.lock())
                                                                     self->_handleCountComplete();
                                                                 });
}

void QKTransmissioBackgrounTaskWorker::stopCountDown() {
  platform::checkMainThread("QKTransmissioBackgrounTaskWorker");
  if (countDown_) countDown_->invalidate();
  countDown_.reset();
}

void QKTransmissioBackgrounTaskWorker::_handleCountComplete() {
  // The spent timer goes before the delegate is asked, so isCounting() is already false while it
  // answers.
  countDown_.reset();
  if (!working_) return;
  auto answering = delegate_.lock();
  // A delegate that is gone counts as consent. A refusal leaves working_ set and arms no new
  // timer, so the clip plays on until stop() is called.
  if (answering && !answering->shouldStopBackgrounTaskWorker(*this, minKeepAliveTimeInterval_))
    return;
  stop();
}

void QKTransmissioBackgrounTaskWorker::handleAudioSessionInterruptionNotification(long type) {
  platform::checkMainThread("QKTransmissioBackgrounTaskWorker");
  // An interruption that ends after stop() must not start the clip again.
  if (!working_ || !player_) return;
  if (type == static_cast<long>(platform::AVAudioSessionInterruptionType::Began)) {
    player_->pause();
  } else if (type == static_cast<long>(platform::AVAudioSessionInterruptionType::Ended)) {
    player_->play();
  }
}
