/*
 * Keeps the cookies in one vector behind a mutex, with at most one per name, domain and path.
 * setCookie upholds that by replacing or erasing the held match, while cookiesForURL filters and
 * sorts a copy. Callers receive shared pointers to immutable cookies, so these stay usable after
 * the lock is released or the cookie is removed.
 */
#include "platform/net/NSHTTPCookieStorage.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/NSURL.h"

namespace platform {

namespace {

bool sameCookie(const NSHTTPCookie& a, const NSHTTPCookie& b) {
  return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

}  // namespace

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
  // Never deleted, so it can still be used by code that runs while the process exits.
  static NSHTTPCookieStorage* storage = new NSHTTPCookieStorage();
  return *storage;
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookies() const {
  std::lock_guard lock(mutex_);
  return cookies_;
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookiesForURL(
    const NSURL& url) const {
  const auto now = std::chrono::system_clock::now();
  std::vector<std::shared_ptr<NSHTTPCookie>> out;
  {
    std::lock_guard lock(mutex_);
    for (const auto& cookie : cookies_) {
      if (cookie->matchesURL(url, now)) out.push_back(cookie);
    }
  }
  // Sorts the copy without holding the lock; being stable, it leaves paths of equal length in
  // stored order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a->path().size() > b->path().size();
  });
  return out;
}

void NSHTTPCookieStorage::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie) {
  if (!cookie) return;
  const bool expired =
      cookie->expiresDate() && *cookie->expiresDate() <= std::chrono::system_clock::now();
  std::lock_guard lock(mutex_);
  auto found = std::find_if(cookies_.begin(), cookies_.end(),
                            [&](const auto& held) { return sameCookie(*held, *cookie); });
  // An expired cookie works as a deletion and is never stored. A replacement keeps its
  // predecessor's position.
  if (expired) {
    if (found != cookies_.end()) cookies_.erase(found);
  } else if (found != cookies_.end()) {
    *found = cookie;
  } else {
    cookies_.push_back(cookie);
  }
}

void NSHTTPCookieStorage::setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies) {
  // setCookie locks for each cookie; holding the mutex here as well would deadlock, as it is not
  // recursive.
  for (const auto& cookie : cookies) setCookie(cookie);
}

void NSHTTPCookieStorage::deleteCookie(const NSHTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  std::erase_if(cookies_, [&](const auto& held) { return sameCookie(*held, cookie); });
}

void NSHTTPCookieStorage::removeAllCookies() {
  std::lock_guard lock(mutex_);
  cookies_.clear();
}

}  // namespace platform
