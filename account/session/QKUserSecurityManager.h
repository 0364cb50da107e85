#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "account/session/QKUserLoginException.h"
#include "platform/foundation/Object.h"
#include "transport/QKSession.h"

class HttpResponse;

// The login security tip: where the account was last signed in, as the
// reply of a successful login reports it, so that the home screen can warn
// the user once. One per session, forgotten at every end of its user; the
// logins hand it their replies from any thread, so its state is guarded.
class QKUserSecurityManager : public platform::Object, public QKSession::UserRecord {
  QK_OBJECT(QKUserSecurityManager)

 public:
  static constexpr const char* kLastLoginCookie = "last_login_info";
  static constexpr const char* kMessageFormatKey = "Last time you logined in %@";

  // The tip of the session given.
  static QKUserSecurityManager& of(const QKSession& session) {
    return *session.userState<QKUserSecurityManager>();
  }
  // The tip of the process's signed-in session (QKSignedInUser), for the
  // screens that are not handed a session.
  static QKUserSecurityManager& manager();

  // Forgets the earlier tip, then takes the last "last_login_info" cookie
  // of a reply without error. Nothing for nothing.
  void handleLoginedWithSessionResponse(const std::shared_ptr<HttpResponse>& response);
  // Forgets the tip (after a logout, or once the user has seen it).
  void reset();

  // The last login reply carried a report to show.
  bool loginAtOtherPlace() const;
  std::shared_ptr<const QKUserLoginException> exception() const;
  // The localised "Last time you logined in %@" with the city ("" without
  // one); none while there is no tip.
  std::optional<std::string> exceptionMessage() const;

  // One cookie's value, percent-decoded: a JSON object becomes the tip;
  // an empty text, or one that is no JSON object, is no report.
  void _handleExceptionString(const std::string& value);

  // The next user is not warned of this one's logins.
  void userEnded() override { reset(); }

 private:
  mutable std::mutex mutex_;
  bool loginAtOtherPlace_ = false;
  std::shared_ptr<const QKUserLoginException> exception_;
  std::optional<std::string> exceptionMessage_;
};
