#include "transfer/engine/QKTransferStoreOwner.h"

#include <utility>

#include "platform/foundation/InstalledInstance.h"
#include "transport/QKSession.h"

// Read at exit by operations still ending: its slot is never destroyed.
QKTransferStoreOwner& QKTransferStoreOwner::engine() {
  return platform::installedInstanceOf<QKTransferStoreOwner>().get();
}

void QKTransferStoreOwner::endWithSession(const QKSession& session) {
  platform::installedInstanceOf<QKTransferStoreOwner>().replace(
      [&](std::shared_ptr<QKTransferStoreOwner> held) {
        return held ? session.adoptUserState(std::move(held))
                    : session.userState<QKTransferStoreOwner>();
      });
}

std::optional<std::string> QKTransferStoreOwner::owner() const {
  std::lock_guard hold(lock_);
  return owner_;
}

void QKTransferStoreOwner::setOwner(std::optional<std::string> owner) {
  std::lock_guard hold(lock_);
  owner_ = std::move(owner);
}
