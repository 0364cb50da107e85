#include "transfer/engine/QKTransferStoreOwner.h"

#include <utility>

#include "transport/QKSession.h"

namespace {

struct EngineOwner {
  std::mutex lock;
  std::shared_ptr<QKTransferStoreOwner> record;
};

// Read at exit by operations still ending: never destroyed.
EngineOwner& engineOwner() {
  static auto* made = new EngineOwner;
  return *made;
}

}  // namespace

QKTransferStoreOwner& QKTransferStoreOwner::engine() {
  EngineOwner& held = engineOwner();
  std::lock_guard hold(held.lock);
  if (!held.record) held.record = std::make_shared<QKTransferStoreOwner>();
  return *held.record;
}

void QKTransferStoreOwner::endWithSession(const QKSession& session) {
  EngineOwner& held = engineOwner();
  std::lock_guard hold(held.lock);
  held.record =
      held.record ? session.adoptUserState(held.record) : session.userState<QKTransferStoreOwner>();
}

std::optional<std::string> QKTransferStoreOwner::owner() const {
  std::lock_guard hold(lock_);
  return owner_;
}

void QKTransferStoreOwner::setOwner(std::optional<std::string> owner) {
  std::lock_guard hold(lock_);
  owner_ = std::move(owner);
}
