#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NSURLSession.h"

// The one URL session of the process that the transfer engine runs its data
// tasks on, and that session's delegate: it reports each upload step by
// notification and answers a server's request for a client certificate
// with the identity the settings name.
//
// The identity is a PKCS#12 file whose path is the user default
// kClientIdentityPathKey; the file must belong to this user and be readable
// by it alone. Its passphrase is the keychain item kClientIdentityService /
// kClientIdentityAccount. No key or passphrase is built in: without both,
// or when they do not open, the challenge is cancelled and no certificate
// is offered. The server's certificate is always checked by the platform.
//
// Delegate calls run on the session's delegate queue, never on the main
// queue. Thread-safe.
class QKSessionManager : public platform::Object, public platform::NSURLSessionDelegate {
  QK_OBJECT(QKSessionManager)

 public:
  static constexpr const char* kSentUploadProgressNotification = "kSessionManagerSentUploadProgress";
  static constexpr const char* kClientIdentityPathKey = "QKClientIdentityPath";
  static constexpr const char* kClientIdentityService = "QKClientIdentity";
  static constexpr const char* kClientIdentityAccount = "passphrase";

  static std::shared_ptr<QKSessionManager> sessionManagerInstance();
  // The shared session; the direction does not change it.
  std::shared_ptr<platform::NSURLSession> getSessionManager(int32_t direction);

  // Imports the data with the configured passphrase; errSecSuccess writes
  // the identity. errSecParam without a passphrase.
  [[nodiscard]] platform::OSStatus extractP12Data(
      const std::vector<uint8_t>& data,
      std::shared_ptr<platform::SecIdentity>* identity) const;
  // The identity file's bytes when the settings name one that only its
  // owner (this user) can read; nothing otherwise.
  [[nodiscard]] static std::optional<std::vector<uint8_t>> clientIdentityData();

  void didReceiveChallenge(platform::NSURLSession& session,
                           const platform::NSURLAuthenticationChallenge& challenge,
                           platform::NSURLSessionChallengeCompletion completion) override;
  void didSendBodyData(platform::NSURLSession& session,
                       platform::NSURLSessionTask& task,
                       int64_t bytesSent,
                       int64_t totalBytesSent,
                       int64_t totalBytesExpectedToSend) override;
};
