#include "account/verify/QKCountDown.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKTimer.h"
#include "foundation/values/QKDataHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCountDown, platform::Object);
QK_CLASS(QKCountDownManager, platform::Object);

QKCountDown::QKCountDown(double totalSecends)
    : totalSecends_(totalSecends), restOfSecends_(totalSecends) {}

QKCountDown::~QKCountDown() {
  if (timer_) timer_->invalidate();
}

std::shared_ptr<QKCountDown> QKCountDown::countDownWithTotalSecends(double totalSecends) {
  return std::make_shared<QKCountDown>(totalSecends);
}

const std::shared_ptr<QKTimer>& QKCountDown::timer() {
  if (!timer_) {
    timer_ = QKTimer::initWithFireTime(1.0, 1.0, sharedAs<QKCountDown>(), &QKCountDown::timerFired,
                                       true);
  }
  return timer_;
}

bool QKCountDown::isCounting() {
  return counting_ && timer()->isValid();
}

void QKCountDown::start() {
  if (isCounting()) return;
  counting_ = true;
  if (runningObserver_) runningObserver_(true, restOfSecends_);
  auto ticking = timer();  // the step may end the count and drop timer_
  ticking->fire();
  _handleChangeBlock();
}

void QKCountDown::timerFired(QKTimer&) {
  restOfSecends_ = std::max(restOfSecends_ - 1, 0.0);
  _handleChangeBlock();
}

void QKCountDown::_handleChangeBlock() {
  if (restOfSecends_ > 0) {
    if (countChangedBlock_) countChangedBlock_(totalSecends_, restOfSecends_);
    return;
  }
  _stop();
  if (countCompleteBlock_) countCompleteBlock_(totalSecends_, true);
}

void QKCountDown::_stop() {
  if (!isCounting()) return;
  counting_ = false;
  restOfSecends_ = totalSecends_;
  if (runningObserver_) runningObserver_(false, 0);
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void QKCountDown::stop() {
  auto keep = sharedAs<QKCountDown>();  // the complete block may drop the last owner
  _stop();
  if (countCompleteBlock_) countCompleteBlock_(totalSecends_, false);
}

QKCountDownManager& QKCountDownManager::manager() {
  static const auto instance = std::make_shared<QKCountDownManager>(Passkey{});
  return *instance;
}

namespace {

std::string deadlineKey(const std::string& key) {
  return "QKCountDownDeadline." + qk_sha256String(std::vector<uint8_t>(key.begin(), key.end()));
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::shared_ptr<QKCountDown> QKCountDownManager::countDownWithKey(const std::string& key,
                                                                  double totalSecends) {
  auto& entry = countDownDictionary_[key];
  if (entry) return entry;
  entry = QKCountDown::countDownWithTotalSecends(totalSecends);
  const std::string stored = deadlineKey(key);
  entry->observeRunning([stored](bool running, double rest) {
    if (running) {
      QKSettingsStore::shared().setCountDownDeadline(wallSeconds() + rest, stored);
    } else {
      QKSettingsStore::shared().setCountDownDeadline(std::nullopt, stored);
    }
  });
  // A count of an earlier launch still running goes on where it is.
  const std::optional<Json> deadline = QKSettingsStore::shared().countDownDeadline(stored);
  const double left = deadline && deadline->is_number() ? deadline->get<double>() - wallSeconds() : 0;
  if (left >= 1) {
    entry->setRestOfSecends(std::min(std::ceil(left), totalSecends));
    entry->start();
  } else if (deadline) {
    QKSettingsStore::shared().setCountDownDeadline(std::nullopt, stored);
  }
  return entry;
}

void QKCountDownManager::removeCountDownWithKey(const std::string& key) {
  auto it = countDownDictionary_.find(key);
  if (it == countDownDictionary_.end()) return;
  auto countDown = it->second;
  countDownDictionary_.erase(it);
  countDown->stop();
}
