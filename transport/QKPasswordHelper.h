#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "transport/QKHttpClient.h"

class ErrorInfo;
class QKSession;

// Encrypts passwords for the server with RSA under the server's public key.
// The server is that of the session given (QKSession::serverHost(), read at
// each call; none fetches nothing). The key is fetched from the server the first time it is needed
// ("/system/get_publickey", synchronously, 6 s) and kept for that server
// only: a change of server fetches the new server's key, and logout drops
// it. A failed fetch keeps nothing, so the next call asks again.
//
// Any thread but the main one, which must never wait for the fetch: there
// a missing key is not fetched and the encryption answers nothing.
class QKPasswordHelper : public platform::Object {
  QK_OBJECT(QKPasswordHelper)

 public:
  static constexpr const char* kPublicKeyPath = "/system/get_publickey";
  static constexpr double kPublicKeyTimeout = 6;

  // Base64 of the PKCS#1 v1.5 pieces; "" for an empty password; nothing
  // without a key or when the key is refused.
  // The fetch reads the environment its caller hands on (QKHttpClient).
  [[nodiscard]] static std::optional<std::string> encryptedStringWithPassword(
      const QKSession& session,
      const std::string& password,
      std::shared_ptr<QKHttpClient::Environment> environment = nullptr);
  // No text is taken as already encrypted.
  static bool isEncryptedWithPassword(const std::string&) { return false; }
  // The kept key of the current server, fetched first when there is none.
  [[nodiscard]] static std::optional<std::string> _publicKeyFromServer(
      const QKSession& session,
      std::shared_ptr<QKHttpClient::Environment> environment = nullptr);

  // Why the last fetch of the key reached no server (its network error, such
  // as a certificate the connection refused), or none.
  [[nodiscard]] static std::shared_ptr<ErrorInfo> publicKeyTransportError();
  // Drops the kept key: logout.
  static void clearPublicKey();
};
