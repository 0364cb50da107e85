#include "transport/QKSession.h"

#include <utility>

void QKSession::end() {
  generation_.fetch_add(1);
  std::vector<Clearer> clearers;
  {
    std::lock_guard lock(mutex_);
    clearers = clearers_;
  }
  for (const Clearer& clear : clearers) clear();
}

void QKSession::addClearer(Clearer clearer) {
  if (!clearer) return;
  std::lock_guard lock(mutex_);
  clearers_.push_back(std::move(clearer));
}
