#include "app/framework/QKMEdition.h"

#include <atomic>

#include "app/framework/QKMContext.h"

namespace {

// The kept edition; -1 until it is read.
constexpr int kUnread = -1;
std::atomic<int> gEdition{kUnread};

QKMEdition editionOfSuffix(const std::optional<std::string>& suffix) {
  if (suffix == "VersionPrivate") return QKMEdition::VersionPrivate;
  if (suffix == "VersionPublic") return QKMEdition::VersionPublic;
  return QKMEdition::None;
}

QKMEdition readAndKeep() {
  QKMEdition edition = editionOfSuffix(QKMContext::sharedInstance()->versionString);
  gEdition.store(static_cast<int>(edition), std::memory_order_release);
  return edition;
}

}  // namespace

void qkm_readEdition() {
  readAndKeep();
}

QKMEdition qkm_edition() {
  int edition = gEdition.load(std::memory_order_acquire);
  // Threads that meet an unread edition together read the same suffix,
  // which is written before main, and keep the same value.
  if (edition == kUnread) return readAndKeep();
  return static_cast<QKMEdition>(edition);
}

void qkm_resetEditionForTesting() {
  gEdition.store(kUnread, std::memory_order_release);
}
