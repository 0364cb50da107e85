/*
 * Keeps one public key for the whole process, together with the host it came from, and encrypts
 * passwords under it. Encryption asks for the key first; a kept key whose host matches the session
 * is returned at once, otherwise it is fetched and stored. One mutex guards the store and is
 * released during the network call.
 */
#include "transport/QKPasswordHelper.h"

#include <mutex>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"

namespace {

struct KeyStore {
  std::mutex lock;
  std::optional<std::string> host;
  std::optional<std::string> key;
  // Why the last fetch reached no server (a refused certificate, no
  // connection); none after a reply.
  std::shared_ptr<ErrorInfo> transportError;
};

KeyStore& keyStore() {
  static KeyStore keys;
  return keys;
}

std::optional<std::string> fetchKey(const std::string& host,
                                    std::shared_ptr<QKHttpClient::Environment> environment,
                                    std::shared_ptr<ErrorInfo>& transportError) {
  auto client =
      QKHttpClient::initWithHost(host, 2, QKPasswordHelper::kPublicKeyPath, "GET", std::nullopt,
                                 std::nullopt, nullptr, std::move(environment));
  client->setTimeoutInterval(QKPasswordHelper::kPublicKeyTimeout);
  auto response = client->sendSyncRequest();
  // Only a network error is handed out as the transport error. Any other error still ends without
  // a key, but leaves the caller's pointer null.
  if (response->errorInfo && response->errorInfo->type == ErrorInfo::kNetworkErrorType)
    transportError = response->errorInfo;
  if (response->errorInfo || !response->responseObject) return std::nullopt;
  std::string key = qk_stringValueForKey(*response->responseObject, "public_key");
  if (qk_isEmptyWithString(key)) return std::nullopt;
  return key;
}

}  // namespace

std::shared_ptr<ErrorInfo> QKPasswordHelper::publicKeyTransportError() {
  // The pointer is copied under the lock, so the caller's error object outlives a later fetch that
  // replaces the stored one.
  std::lock_guard guard(keyStore().lock);
  return keyStore().transportError;
}

void QKPasswordHelper::clearPublicKey() {
  std::lock_guard guard(keyStore().lock);
  // Host and key go together; the last transport error stays readable until another fetch
  // finishes.
  keyStore().host.reset();
  keyStore().key.reset();
}

std::optional<std::string> QKPasswordHelper::_publicKeyFromServer(
    const QKSession& session,
    std::shared_ptr<QKHttpClient::Environment> environment) {
  KeyStore& keys = keyStore();
  // Read once, so the key is stored under the same host it was fetched from even if the session
  // changes meanwhile.
  const std::optional<std::string> host = session.serverHost();
  {
    // The inner block ends this lock before the fetch; the mutex is not recursive, so locking it
    // again below would otherwise deadlock.
    std::lock_guard guard(keys.lock);
    if (qk_isEmptyWithString(host)) return std::nullopt;
    if (keys.host == host && keys.key) return keys.key;
  }
  if (platform::isMainThread()) return std::nullopt;
  // Fetched without the lock: two first callers may both ask, which is
  // harmless; the last answer for the current server is kept.
  std::shared_ptr<ErrorInfo> transportError;
  std::optional<std::string> key = fetchKey(*host, std::move(environment), transportError);
  std::lock_guard guard(keys.lock);
  // Assigned even when null, so a fetch that got a reply clears the earlier reason. A kept key or
  // an early return leaves it untouched.
  keys.transportError = transportError;
  // After a failure the previous pair stays. If A's key is kept and B's fetch fails, B gets
  // nothing, while a return to A needs no new fetch.
  if (key) {
    keys.host = host;
    keys.key = key;
  }
  return key;
}

std::optional<std::string> QKPasswordHelper::encryptedStringWithPassword(
    const QKSession& session,
    const std::string& password,
    std::shared_ptr<QKHttpClient::Environment> environment) {
  std::optional<std::string> key = _publicKeyFromServer(session, std::move(environment));
  if (!key) return std::nullopt;
  return qk_toRSAEncryptStringWithPublicKey(password, *key);
}
