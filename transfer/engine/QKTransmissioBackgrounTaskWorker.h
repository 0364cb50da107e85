#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

namespace platform {
class AVAudioPlayer;
class NSTimer;
}  // namespace platform

class QKTransmissioBackgrounTaskWorker;

class QKTransmissioBackgrounTaskWorkerDelegate {
 public:
  virtual ~QKTransmissioBackgrounTaskWorkerDelegate();
  // YES lets the worker stop once the keep-alive time has passed.
  virtual bool shouldStopBackgrounTaskWorker(QKTransmissioBackgrounTaskWorker& worker,
                                             double interval);
};

// Keeps the app running in the background while transfers go on: a silent
// clip loops from the background until the foreground, or until the
// keep-alive time has passed and the delegate lets it stop. Main queue only.
class QKTransmissioBackgrounTaskWorker : public platform::Object {
  QK_OBJECT(QKTransmissioBackgrounTaskWorker)

 public:
  // Asks the system for a moment of background time; NO when refused. The
  // desktop always grants it; tests refuse.
  using BackgroundTaskSource = std::function<bool()>;

  static std::shared_ptr<QKTransmissioBackgrounTaskWorker> make();
  QKTransmissioBackgrounTaskWorker() = default;
  ~QKTransmissioBackgrounTaskWorker() override;

  void start();
  void stop();
  bool isWorking() const { return working_; }

  double minKeepAliveTimeInterval() const { return minKeepAliveTimeInterval_; }
  void setMinKeepAliveTimeInterval(double seconds) { minKeepAliveTimeInterval_ = seconds; }
  std::shared_ptr<QKTransmissioBackgrounTaskWorkerDelegate> delegate() const {
    return delegate_.lock();
  }
  void setDelegate(const std::shared_ptr<QKTransmissioBackgrounTaskWorkerDelegate>& delegate) {
    delegate_ = delegate;
  }
  void setBackgroundTaskSource(BackgroundTaskSource source) {
    backgroundTaskSource_ = std::move(source);
  }

  // Made on first use; none when the clip cannot be read.
  const std::shared_ptr<platform::AVAudioPlayer>& player();
  bool isCounting() const;

  void _handleCountComplete();
  void handleAudioSessionInterruptionNotification(long type);

 private:
  void startCountDown();
  void stopCountDown();

  bool working_ = false;
  double minKeepAliveTimeInterval_ = 900;
  std::weak_ptr<QKTransmissioBackgrounTaskWorkerDelegate> delegate_;
  BackgroundTaskSource backgroundTaskSource_;
  std::shared_ptr<platform::AVAudioPlayer> player_;
  std::shared_ptr<platform::NSTimer> countDown_;
};
