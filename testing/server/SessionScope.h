#pragma once

// A session a test hands to what it makes, put back as it was found when the
// scope ends, so that the hosts, ids, CSRF text and login state a test writes
// reach no later test. A scope of its own session serves the layers below the
// facade; one over the facade's (facadeSession() of testing/facade) serves
// the facade and what reaches the session through it.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "transport/QKSession.h"

namespace qktest {

class SessionScope {
 public:
  // A fresh session of the test's own.
  SessionScope() : SessionScope(std::make_shared<QKSession>()) {}
  // The session given, as it stands now.
  explicit SessionScope(std::shared_ptr<QKSession> session) { guard(std::move(session)); }
  ~SessionScope() { restore(); }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

  // Puts back the session guarded so far and guards the one given from now
  // on (a fixture whose session is known only in its SetUp).
  void guard(std::shared_ptr<QKSession> session) {
    restore();
    session_ = std::move(session);
    serverHost_ = session_->serverHost();
    fileHost_ = session_->fileHost();
    sessionId_ = session_->sessionId();
    csrf_ = session_->csrfString();
    userId_ = session_->userId();
    loginRecord_ = session_->loginRecord();
    loginState_ = session_->loginState();
  }

  QKSession& session() const { return *session_; }
  const std::shared_ptr<QKSession>& shared() const { return session_; }

 private:
  void restore() {
    if (!session_) return;
    session_->setServerHost(serverHost_);
    session_->setFileHost(fileHost_);
    session_->setSessionId(sessionId_);
    session_->setCsrfString(csrf_);
    session_->setUserId(userId_);
    session_->setLoginRecord(loginRecord_);
    session_->setLoginState(loginState_);
  }

  std::shared_ptr<QKSession> session_;
  QKSession::Text serverHost_;
  QKSession::Text fileHost_;
  QKSession::Text sessionId_;
  QKSession::Text csrf_;
  QKSession::Text userId_;
  std::optional<QKSession::LoginRecord> loginRecord_;
  int64_t loginState_ = QKSession::kLoginStateNone;
};

}  // namespace qktest
