#include "account/session/QKUserSession.h"

#include <utility>

QKUserSession& QKUserSession::shareUserSession() {
  static QKUserSession* instance = new QKUserSession;  // read at exit
  return *instance;
}

std::optional<std::string> QKUserSession::sessionid() const {
  std::lock_guard lock(mutex_);
  return sessionid_;
}

void QKUserSession::setSessionid(std::optional<std::string> sessionid) {
  std::lock_guard lock(mutex_);
  sessionid_ = std::move(sessionid);
}
