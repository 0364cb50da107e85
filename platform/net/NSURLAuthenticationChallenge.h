/*
 * Carries the question asked during a TLS handshake and the answer to it. A challenge holds the
 * protection space that names the host, port, protocol and method, and the completion takes a
 * disposition together with a credential. The classes only store and return what they are given
 * and have no setters. Shared pointers hold the parts, so a handler can keep them beyond the call.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/net/SecIdentity.h"

namespace platform {

// Compare these as text, for instance against the std::string from authenticationMethod(); ==
// between two char pointers compares addresses.
inline constexpr const char* NSURLAuthenticationMethodServerTrust =
    "NSURLAuthenticationMethodServerTrust";
inline constexpr const char* NSURLAuthenticationMethodClientCertificate =
    "NSURLAuthenticationMethodClientCertificate";

// Where a challenge comes from.
class NSURLProtectionSpace : public Object {
  QK_OBJECT(NSURLProtectionSpace)

 public:
  // The values are stored as given, without a check of the port's range or the method's name.
  NSURLProtectionSpace(std::string host, int port, std::string protocol, std::string method)
      : host_(std::move(host)),
        port_(port),
        protocol_(std::move(protocol)),
        method_(std::move(method)) {}

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  const std::string& protocol() const { return protocol_; }  // "https"
  const std::string& authenticationMethod() const { return method_; }

 private:
  std::string host_;
  int port_;
  std::string protocol_;
  std::string method_;
};

// An answer to a challenge: here only a client identity.
class NSURLCredential : public Object {
  QK_OBJECT(NSURLCredential)

 public:
  // Only recorded: nothing in the credential acts on it.
  enum Persistence { kPersistenceNone, kPersistenceForSession, kPersistencePermanent };

  NSURLCredential(std::shared_ptr<SecIdentity> identity,
                  std::vector<std::shared_ptr<SecCertificate>> certificates,
                  Persistence persistence)
      : identity_(std::move(identity)),
        certificates_(std::move(certificates)),
        persistence_(persistence) {}

  static std::shared_ptr<NSURLCredential> credentialWithIdentity(
      std::shared_ptr<SecIdentity> identity,
      std::vector<std::shared_ptr<SecCertificate>> certificates,
      Persistence persistence) {
    return std::make_shared<NSURLCredential>(std::move(identity), std::move(certificates),
                                             persistence);
  }

  // Can be null, since the constructor accepts any pointer; the same holds for the entries of
  // certificates().
  const std::shared_ptr<SecIdentity>& identity() const { return identity_; }
  const std::vector<std::shared_ptr<SecCertificate>>& certificates() const { return certificates_; }
  Persistence persistence() const { return persistence_; }

 private:
  std::shared_ptr<SecIdentity> identity_;
  std::vector<std::shared_ptr<SecCertificate>> certificates_;
  Persistence persistence_;
};

// A server's question to the client during the TLS handshake.
class NSURLAuthenticationChallenge : public Object {
  QK_OBJECT(NSURLAuthenticationChallenge)

 public:
  explicit NSURLAuthenticationChallenge(std::shared_ptr<NSURLProtectionSpace> space)
      : space_(std::move(space)) {}

  const std::shared_ptr<NSURLProtectionSpace>& protectionSpace() const { return space_; }
  // Constant, so a handler that gives up after some number of failures sees each challenge as a
  // first attempt.
  long previousFailureCount() const { return 0; }

 private:
  std::shared_ptr<NSURLProtectionSpace> space_;
};

// Goes to the completion beside the credential, which is a shared pointer and so can be null.
enum class NSURLSessionAuthChallengeDisposition {
  UseCredential,
  PerformDefaultHandling,
  CancelAuthenticationChallenge,
  RejectProtectionSpace,
};

using NSURLSessionChallengeCompletion =
    std::function<void(NSURLSessionAuthChallengeDisposition, std::shared_ptr<NSURLCredential>)>;

}  // namespace platform
