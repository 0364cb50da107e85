#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// Status codes of the security calls.
using OSStatus = int32_t;
inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecAuthFailed = -25293;  // wrong passphrase
inline constexpr OSStatus errSecDecode = -26275;      // not a PKCS#12 file

// One X.509 certificate. Immutable; any thread.
class SecCertificate : public Object {
  QK_OBJECT(SecCertificate)

 public:
  struct Native;
  explicit SecCertificate(std::shared_ptr<Native> native);
  ~SecCertificate() override;

  // None for data that is no DER certificate.
  static std::shared_ptr<SecCertificate> createWithData(const std::vector<uint8_t>& der);

  std::vector<uint8_t> data() const;  // DER
  // The subject's common name, "" when it has none.
  std::string subjectSummary() const;

  const Native& native() const { return *native_; }

 private:
  std::shared_ptr<Native> native_;
};

// A private key with its certificate (and the chain that came with them):
// what a client presents when a server asks for a certificate. Immutable;
// any thread. Never written anywhere by the platform.
class SecIdentity : public Object {
  QK_OBJECT(SecIdentity)

 public:
  struct Native;
  explicit SecIdentity(std::shared_ptr<Native> native);
  ~SecIdentity() override;

  std::shared_ptr<SecCertificate> copyCertificate() const;
  // The certificates that came with the key, the identity's own excluded.
  std::vector<std::shared_ptr<SecCertificate>> chain() const;

  const Native& native() const { return *native_; }

 private:
  std::shared_ptr<Native> native_;
};

// Opens a PKCS#12 file's data with its passphrase. On errSecSuccess the
// identity of its key and certificate is written to `identity`; a wrong
// passphrase gives errSecAuthFailed, data that is no PKCS#12 file or holds no
// key and certificate errSecDecode, a null out argument errSecParam.
OSStatus SecPKCS12Import(const std::vector<uint8_t>& data,
                         const std::string& passphrase,
                         std::shared_ptr<SecIdentity>* identity);

}  // namespace platform
