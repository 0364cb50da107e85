#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

class QKTimer;

// Whole seconds counted down to zero on a repeating one-second timer of the
// main queue. The first step is taken at start(), so a countdown of T
// seconds reports T - 1 at once and ends T - 1 seconds after it started.
// The timer holds the countdown weakly: a countdown nobody holds stops with
// its timer, calling nothing. Main thread only.
class QKCountDown : public platform::Object {
  QK_OBJECT(QKCountDown)

 public:
  using ChangedBlock = std::function<void(double totalSecends, double restOfSecends)>;
  using CompleteBlock = std::function<void(double totalSecends, bool isComplete)>;

  explicit QKCountDown(double totalSecends);
  ~QKCountDown() override;
  static std::shared_ptr<QKCountDown> countDownWithTotalSecends(double totalSecends);

  bool isCounting();
  // Does nothing while counting.
  void start();
  // Ends a running count and always reports the end with isComplete false.
  void stop();

  double totalSecends() const { return totalSecends_; }
  void setTotalSecends(double seconds) { totalSecends_ = seconds; }
  double restOfSecends() const { return restOfSecends_; }
  void setRestOfSecends(double seconds) { restOfSecends_ = seconds; }
  void setCountChangedBlock(ChangedBlock block) { countChangedBlock_ = std::move(block); }
  void setCountCompleteBlock(CompleteBlock block) { countCompleteBlock_ = std::move(block); }
  // Told when the count starts (with the seconds left) and when it ends or
  // stops (running false): the registry keeps a keyed count's end across
  // launches with it.
  using RunningObserver = std::function<void(bool running, double restOfSecends)>;
  void observeRunning(RunningObserver observer) { runningObserver_ = std::move(observer); }

  // One step: the timer's action.
  void timerFired(QKTimer& timer);

 private:
  const std::shared_ptr<QKTimer>& timer();
  void _stop();
  void _handleChangeBlock();

  bool counting_ = false;
  std::shared_ptr<QKTimer> timer_;
  double totalSecends_ = 0;
  double restOfSecends_ = 0;
  ChangedBlock countChangedBlock_;
  CompleteBlock countCompleteBlock_;
  RunningObserver runningObserver_;
};

// The process's countdowns under text keys, so that a send-code button made
// again for the same operation finds the countdown still running. Entries
// stay until removed. A running keyed count's end is kept in the user
// defaults (under a digest of the key, which names the phone or address),
// so that a relaunch does not let a code be asked for again before it ends.
// Main thread only.
class QKCountDownManager : public platform::Object {
  QK_OBJECT(QKCountDownManager)

  struct Passkey {};

 public:
  explicit QKCountDownManager(Passkey) {}
  static QKCountDownManager& manager();

  // The countdown kept under the key (its own total, whatever is passed),
  // else a new one of the given total, kept under the key.
  std::shared_ptr<QKCountDown> countDownWithKey(const std::string& key, double totalSecends);
  std::shared_ptr<QKCountDown> countDownWithKey(const std::string& key) {
    return countDownWithKey(key, 60);
  }
  // Stops the countdown under the key (its complete block runs with false)
  // and forgets it; an absent key does nothing.
  void removeCountDownWithKey(const std::string& key);

  const std::map<std::string, std::shared_ptr<QKCountDown>>& countDownDictionary() const {
    return countDownDictionary_;
  }
  // What a relaunch leaves: the counts of this process gone, the kept ends
  // of running ones still stored.
  void forgetAllForTesting() { countDownDictionary_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<QKCountDown>> countDownDictionary_;
};
