#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/net/NSHTTPCookie.h"

namespace platform {

class NSURL;

// The process's cookie jar: URL sessions put the cookies replies set into
// it and, for a request without a "Cookie" field of its own, send the ones
// that match. Kept in memory only. Thread-safe.
class NSHTTPCookieStorage : public Object {
  QK_OBJECT(NSHTTPCookieStorage)

 public:
  static NSHTTPCookieStorage& sharedHTTPCookieStorage();

  // In the order they were first stored.
  std::vector<std::shared_ptr<NSHTTPCookie>> cookies() const;
  // Those that match the URL, longer paths first, expired ones left out.
  std::vector<std::shared_ptr<NSHTTPCookie>> cookiesForURL(const NSURL& url) const;

  // Replaces the cookie of the same name, domain and path; an expired one
  // removes it.
  void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);
  void setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies);
  // Removes the cookie of the same name, domain and path.
  void deleteCookie(const NSHTTPCookie& cookie);
  void removeAllCookies();

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<NSHTTPCookie>> cookies_;
};

}  // namespace platform
