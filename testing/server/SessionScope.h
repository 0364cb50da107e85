#pragma once

// The process's session as a test found it, put back when the scope ends,
// so that the hosts, ids, CSRF text and login state a test writes reach no later test.

#include <optional>
#include <string>

#include "transport/QKSession.h"

namespace qktest {

class SessionScope {
 public:
  SessionScope() = default;
  ~SessionScope() {
    session().setServerHost(serverHost_);
    session().setFileHost(fileHost_);
    session().setSessionId(sessionId_);
    session().setCsrfString(csrf_);
    session().setUserId(userId_);
    session().setLoginRecord(loginRecord_);
    session().setLoginState(loginState_);
  }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

  static QKSession& session() { return *QKSession::sharedSession(); }

 private:
  QKSession::Text serverHost_ = session().serverHost();
  QKSession::Text fileHost_ = session().fileHost();
  QKSession::Text sessionId_ = session().sessionId();
  QKSession::Text csrf_ = session().csrfString();
  QKSession::Text userId_ = session().userId();
  std::optional<QKSession::LoginRecord> loginRecord_ = session().loginRecord();
  int64_t loginState_ = session().loginState();
};

}  // namespace qktest
