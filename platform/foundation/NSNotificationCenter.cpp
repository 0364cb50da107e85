/*
 * Keeps a list of observations under a lock and delivers each post to the matching ones, in the
 * order they were added. Matching works on a snapshot and the blocks run after the lock is
 * released, so they may call back into the center.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>

namespace platform {

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
  static auto* center = new NSNotificationCenter();
  return *center;
}

void NSNotificationCenter::addObserver(const void* observer,
                                       const std::string& name,
                                       Block block,
                                       const ObjectPtr& sender,
                                       DispatchQueue* queue) {
  std::lock_guard lock(mutex_);
  // The flag records a null sender now, because later an expired sender would look the same.
  // Sharing the block lets snapshots and queued deliveries outlive the observation.
  observations_.push_back({observer, name, sender, sender == nullptr, queue,
                           std::make_shared<Block>(std::move(block))});
}

void NSNotificationCenter::removeObserver(const void* observer) {
  std::lock_guard lock(mutex_);
  std::erase_if(observations_, [&](const Observation& o) { return o.observer == observer; });
}

// Names are compared exactly: an observation added with an empty name, which receives every name,
// is not removed by giving a specific one.
void NSNotificationCenter::removeObserver(const void* observer, const std::string& name) {
  std::lock_guard lock(mutex_);
  std::erase_if(observations_,
                [&](const Observation& o) { return o.observer == observer && o.name == name; });
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
  // Observers may add or remove observations while they run: deliver to the
  // ones registered when the post began.
  std::vector<Observation> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& o : observations_) {
      if (!o.name.empty() && o.name != notification.name) continue;
      if (!o.anySender) {
        // A sender that is gone matches nothing, not a post without a sender.
        auto sender = o.sender.lock();
        if (!sender || sender != notification.object) continue;
      }
      targets.push_back(o);
    }
  }
  for (const auto& o : targets) {
    // Without a queue, or already on it, the block runs before the post returns; otherwise it runs
    // later, even if the observer has been removed meanwhile.
    if (o.queue && !o.queue->isCurrent()) {
      o.queue->async([block = o.block, notification] { (*block)(notification); });
    } else {
      (*o.block)(notification);
    }
  }
}

void NSNotificationCenter::postNotificationName(const std::string& name,
                                                const ObjectPtr& sender,
                                                const Dictionary& userInfo) {
  postNotification({name, sender, userInfo});
}

}  // namespace platform
