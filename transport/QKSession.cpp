/*
 * Guards the text fields and the login record with one mutex and the clearers with another, while
 * login state and generation are atomics. A setter whose key is unobserved just stores; otherwise
 * it announces the change, stores, and announces again, with no lock held during either
 * announcement. clearCredentials goes through these setters, so observers hear it field by field.
 * end touches no field itself: it advances the generation and leaves the forgetting to the
 * clearers.
 */
#include "transport/QKSession.h"

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/KeyValueObserving.h"

// Observers run outside the lock: they may well read the value back.
void QKSession::setText(std::string_view key, Text QKSession::*field, Text value) {
  if (!platform::isObserved(*this, key)) {
    std::lock_guard lock(fieldsMutex_);
    this->*field = std::move(value);
    return;
  }
  platform::Value oldValue;
  {
    std::lock_guard lock(fieldsMutex_);
    oldValue = platform::observedValue(this->*field);
  }
  // fieldsMutex_ is not recursive, so an observer calling a getter from here would deadlock if the
  // lock were still held.
  platform::willChangeValueForKey(*this, key, oldValue);
  // Must be taken before the store below, which moves the text out of value.
  platform::Value newValue = platform::observedValue(value);
  {
    std::lock_guard lock(fieldsMutex_);
    this->*field = std::move(value);
  }
  platform::didChangeValueForKey(*this, key, oldValue, newValue);
}

// Like the other getters, returns a copy made under the lock, so the caller's text survives a
// later set on another thread.
QKSession::Text QKSession::serverHost() const {
  std::lock_guard lock(fieldsMutex_);
  return serverHost_;
}

void QKSession::setServerHost(Text host) {
  setText(kServerHostKey, &QKSession::serverHost_, std::move(host));
}

QKSession::Text QKSession::fileHost() const {
  std::lock_guard lock(fieldsMutex_);
  return fileHost_;
}

void QKSession::setFileHost(Text host) {
  setText(kFileHostKey, &QKSession::fileHost_, std::move(host));
}

QKSession::Text QKSession::sessionId() const {
  std::lock_guard lock(fieldsMutex_);
  return sessionId_;
}

void QKSession::setSessionId(Text sessionId) {
  setText(kSessionIdKey, &QKSession::sessionId_, std::move(sessionId));
}

QKSession::Text QKSession::csrfString() const {
  std::lock_guard lock(fieldsMutex_);
  return csrfString_;
}

void QKSession::setCsrfString(Text csrf) {
  setText(kCsrfStringKey, &QKSession::csrfString_, std::move(csrf));
}

QKSession::Text QKSession::userId() const {
  std::lock_guard lock(fieldsMutex_);
  return userId_;
}

void QKSession::setUserId(Text userId) {
  setText(kUserIdKey, &QKSession::userId_, std::move(userId));
}

std::optional<QKSession::LoginRecord> QKSession::loginRecord() const {
  std::lock_guard lock(fieldsMutex_);
  return loginRecord_;
}

// Observers cannot tell accounts of one user apart: replacing {"u1", "a1"} by {"u1", "a2"} reports
// "u1" as both the old and the new value.
void QKSession::setLoginRecord(std::optional<LoginRecord> record) {
  // Observers hear the user id of the record, or nil.
  auto userOf = [](const std::optional<LoginRecord>& r) {
    return r ? platform::Value(r->userId) : platform::Value();
  };
  if (!platform::isObserved(*this, kLoginRecordKey)) {
    std::lock_guard lock(fieldsMutex_);
    loginRecord_ = std::move(record);
    return;
  }
  // loginRecord() takes fieldsMutex_ itself, so this call has to stay outside any lock on it.
  platform::Value oldValue = userOf(loginRecord());
  platform::willChangeValueForKey(*this, kLoginRecordKey, oldValue);
  platform::Value newValue = userOf(record);
  {
    std::lock_guard lock(fieldsMutex_);
    loginRecord_ = std::move(record);
  }
  platform::didChangeValueForKey(*this, kLoginRecordKey, oldValue, newValue);
}

void QKSession::setLoginState(int64_t state) {
  if (!platform::isObserved(*this, kLoginStateKey)) {
    loginState_.store(state);
    return;
  }
  const platform::Value oldValue(loginState_.load());
  platform::willChangeValueForKey(*this, kLoginStateKey, oldValue);
  loginState_.store(state);
  platform::didChangeValueForKey(*this, kLoginStateKey, oldValue, platform::Value(state));
}

// Both hosts are read under one lock, so the pair belongs to one moment. The server comes first,
// and a host that is set but empty is still listed.
std::vector<std::string> QKSession::cookieOrigins() const {
  std::lock_guard lock(fieldsMutex_);
  std::vector<std::string> origins;
  if (serverHost_) origins.push_back(*serverHost_);
  if (fileHost_) origins.push_back(*fileHost_);
  return origins;
}

// Each setter locks for itself, so another thread may see the session id gone while the user id is
// still there. The login state is left as it is.
void QKSession::clearCredentials() {
  setSessionId(std::nullopt);
  setUserId(std::nullopt);
  setFileHost(std::nullopt);
  setCsrfString(std::nullopt);
  setLoginRecord(std::nullopt);
}

void QKSession::end() {
  // Advanced before any clearer runs, so work begun earlier already counts as ended: after the
  // first end the generation goes from 1 to 2 and isCurrent(1) is false.
  generation_.fetch_add(1);
  std::vector<Clearer> clearers;
  {
    std::lock_guard lock(mutex_);
    // Running a copy leaves mutex_ free, so a clearer may call addClearer or userState. A clearer
    // added during the run waits for the next end.
    clearers = clearers_;
  }
  for (const Clearer& clear : clearers) clear();
}

void QKSession::addClearer(Clearer clearer) {
  // Calling an empty std::function throws, which would stop end() before the remaining clearers
  // ran.
  if (!clearer) return;
  std::lock_guard lock(mutex_);
  clearers_.push_back(std::move(clearer));
}

QKSession::Clearer QKSession::endOnMain(Clearer end) {
  return [end = std::move(end)] { platform::runOnMain(end); };
}
