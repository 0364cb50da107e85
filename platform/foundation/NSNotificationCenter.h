#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

struct NSNotification {
  std::string name;
  ObjectPtr object;
  Dictionary userInfo;
};

// Delivers named notifications to the observers that asked for them, on the
// posting thread (or on the queue the observer named), in the order of
// registration.
class NSNotificationCenter : public Object {
  QK_OBJECT(NSNotificationCenter)

 public:
  using Block = std::function<void(const NSNotification&)>;

  static NSNotificationCenter& defaultCenter();

  // Observes `name` (all names when empty) from `sender` (any sender when
  // null) on behalf of `observer`, which is only a key for removal.
  void addObserver(const void* observer,
                   const std::string& name,
                   Block block,
                   const ObjectPtr& sender = nullptr,
                   DispatchQueue* queue = nullptr);
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name);

  void postNotification(const NSNotification& notification);
  void postNotificationName(const std::string& name,
                            const ObjectPtr& sender = nullptr,
                            const Dictionary& userInfo = {});

 private:
  struct Observation {
    const void* observer;
    std::string name;
    std::weak_ptr<Object> sender;
    bool anySender;
    DispatchQueue* queue;
    std::shared_ptr<Block> block;
  };

  std::mutex mutex_;
  std::vector<Observation> observations_;
};

}  // namespace platform
