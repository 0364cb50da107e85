#include "account/session/QKUserSecurityManager.h"

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/Json.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "transport/HttpResponse.h"

void QKUserSecurityManager::handleLoginedWithSessionResponse(
    const std::shared_ptr<HttpResponse>& response) {
  reset();
  if (!response || response->errorInfo || !response->httpURLResponse) return;
  for (const auto& cookie :
       platform::NSHTTPCookie::cookiesWithResponse(*response->httpURLResponse)) {
    if (cookie->name() != kLastLoginCookie) continue;
    // A later cookie of the same name tells the later news.
    if (std::optional<std::string> value = qk_URLDecode(cookie->value())) {
      _handleExceptionString(*value);
    }
  }
}

void QKUserSecurityManager::_handleExceptionString(const std::string& value) {
  if (value.empty()) return;
  const Json parsed = Json::parse(value, nullptr, false);
  std::shared_ptr<QKUserLoginException> exception =
      QKUserLoginException::exceptionWithDictionary(parsed);
  if (!exception) return;
  std::string message = QKUnity::stringWithObjectFormat(
      QKUnity::getLocalizedString(kMessageFormatKey), exception->lastLoginCity.value_or(""));
  std::lock_guard lock(mutex_);
  loginAtOtherPlace_ = true;
  exception_ = std::move(exception);
  exceptionMessage_ = std::move(message);
}

void QKUserSecurityManager::reset() {
  std::lock_guard lock(mutex_);
  loginAtOtherPlace_ = false;
  exception_ = nullptr;
  exceptionMessage_ = std::nullopt;
}

bool QKUserSecurityManager::loginAtOtherPlace() const {
  std::lock_guard lock(mutex_);
  return loginAtOtherPlace_;
}

std::shared_ptr<const QKUserLoginException> QKUserSecurityManager::exception() const {
  std::lock_guard lock(mutex_);
  return exception_;
}

std::optional<std::string> QKUserSecurityManager::exceptionMessage() const {
  std::lock_guard lock(mutex_);
  return exceptionMessage_;
}
