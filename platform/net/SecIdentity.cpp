/*
 * Wraps OpenSSL certificates and keys in shared objects and converts them from and to DER and
 * PKCS#12 data. Each raw X509 pointer goes through wrap, which takes ownership, so the native
 * structs free what they hold. SecPKCS12Import decodes the file, checks the passphrase, unpacks
 * the contents and only then builds an identity. Failed parses clear OpenSSL's error queue, which
 * belongs to the thread and could otherwise mislead a later call.
 */
#include "platform/net/SecIdentity.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include "platform/net/SecIdentityNative.h"

namespace platform {

namespace {

// Takes over the caller's reference: the pointer must not be freed by the caller afterwards.
std::shared_ptr<SecCertificate> wrap(X509* certificate) {
  auto native = std::make_shared<SecCertificate::Native>();
  native->certificate.reset(certificate);
  return std::make_shared<SecCertificate>(std::move(native));
}

}  // namespace

SecCertificate::SecCertificate(std::shared_ptr<Native> native) : native_(std::move(native)) {}
SecCertificate::~SecCertificate() = default;

std::shared_ptr<SecCertificate> SecCertificate::createWithData(const std::vector<uint8_t>& der) {
  // A separate pointer, because d2i_X509 moves it past what it has read.
  const unsigned char* cursor = der.data();
  X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  if (!certificate) {
    ERR_clear_error();
    return nullptr;
  }
  return wrap(certificate);
}

std::vector<uint8_t> SecCertificate::data() const {
  // Null makes i2d_X509 allocate the buffer itself, which is why OPENSSL_free has to release it.
  unsigned char* out = nullptr;
  int length = i2d_X509(native_->certificate.get(), &out);
  if (length <= 0) return {};
  std::vector<uint8_t> bytes(out, out + length);
  OPENSSL_free(out);
  return bytes;
}

std::string SecCertificate::subjectSummary() const {
  X509_NAME* name = X509_get_subject_name(native_->certificate.get());
  // Room for 255 bytes and the closing zero; a longer name is cut.
  char buffer[256] = {};
  if (!name || X509_NAME_get_text_by_NID(name, NID_commonName, buffer, sizeof buffer) < 0) {
    return "";
  }
  return buffer;
}

SecIdentity::SecIdentity(std::shared_ptr<Native> native) : native_(std::move(native)) {}
SecIdentity::~SecIdentity() = default;

std::shared_ptr<SecCertificate> SecIdentity::copyCertificate() const {
  // Hands out the shared object itself, not a duplicate.
  return native_->certificate;
}

std::vector<std::shared_ptr<SecCertificate>> SecIdentity::chain() const {
  return native_->chain;
}

OSStatus SecPKCS12Import(const std::vector<uint8_t>& data,
                         const std::string& passphrase,
                         std::shared_ptr<SecIdentity>* identity) {
  if (!identity) return errSecParam;
  const unsigned char* cursor = data.data();
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> file(
      d2i_PKCS12(nullptr, &cursor, static_cast<long>(data.size())), &PKCS12_free);
  if (!file) {
    ERR_clear_error();
    return errSecDecode;
  }
  // Checked apart from the parse, so that a wrong passphrase is told from data that is no PKCS#12
  // file.
  if (PKCS12_verify_mac(file.get(), passphrase.c_str(), static_cast<int>(passphrase.size())) != 1) {
    ERR_clear_error();
    return errSecAuthFailed;
  }
  // On success the parse hands these three to the caller, who must free them.
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (PKCS12_parse(file.get(), passphrase.c_str(), &key, &certificate, &chain) != 1) {
    ERR_clear_error();
    return errSecAuthFailed;
  }
  auto native = std::make_shared<SecIdentity::Native>();
  native->key.reset(key);
  if (certificate) native->certificate = wrap(certificate);
  // Shifting takes each certificate off the stack and wrap becomes its owner, so afterwards only
  // the empty stack itself is freed.
  if (chain) {
    while (X509* extra = sk_X509_shift(chain)) native->chain.push_back(wrap(extra));
    sk_X509_free(chain);
  }
  // A file can parse well and still lack a key or a certificate. Whatever did arrive is freed with
  // native, and the out argument is left untouched.
  if (!native->key || !native->certificate) return errSecDecode;
  *identity = std::make_shared<SecIdentity>(std::move(native));
  return errSecSuccess;
}

}  // namespace platform
