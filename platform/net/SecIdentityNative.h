#pragma once

// What the identities hold in OpenSSL terms; the network code hands them to
// the TLS handshake. Not for callers of the platform.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/SecIdentity.h"

namespace platform {

struct SecCertificate::Native {
  std::unique_ptr<X509, decltype(&X509_free)> certificate{nullptr, &X509_free};
};

struct SecIdentity::Native {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
  std::shared_ptr<SecCertificate> certificate;
  std::vector<std::shared_ptr<SecCertificate>> chain;
  // The digest the connection pools know the identity by; made and read
  // on the network thread only.
  mutable std::string poolDigest;
};

}  // namespace platform
