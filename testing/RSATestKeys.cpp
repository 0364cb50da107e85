/*
 * Generates an RSA key with OpenSSL and writes it as PEM text in three forms through memory BIOs.
 */
#include "testing/RSATestKeys.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

RSATestKey makeRSATestKey(unsigned bits) {
  EVP_PKEY* key = EVP_RSA_gen(bits);
  auto pem = [key](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the text is copied out before the BIO
    // is freed.
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
  };
  RSATestKey out{
      pem([](BIO* bio, EVP_PKEY* k) { PEM_write_bio_PUBKEY(bio, k); }),
      pem([](BIO* bio, EVP_PKEY* k) {
        PEM_write_bio_PrivateKey_traditional(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
      }),
      pem([](BIO* bio, EVP_PKEY* k) {
        PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
      }),
  };
  EVP_PKEY_free(key);
  return out;
}

const RSATestKey& rsaTestKey2048() {
  // Made on the first call only; the reference stays valid until the process's statics are
  // destroyed.
  static const RSATestKey key = makeRSATestKey(2048);
  return key;
}
const RSATestKey& rsaTestKey1024() {
  static const RSATestKey key = makeRSATestKey(1024);
  return key;
}
