/*
 * Builds an RSA key and an X.509 certificate in memory with OpenSSL, signs the certificate with
 * that same key, then writes both as PEM and answers their paths.
 */
#include "testing/TLS.h"

#include <cstdio>
#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace qktest {

std::optional<CertificateFiles> writeSelfSignedCertificate(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  CertificateFiles files{(folder / "cert.pem").string(), (folder / "key.pem").string()};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  if (!key || !cert) return std::nullopt;
  // The field counts from zero, so 2 means X.509 v3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  // Both times are offsets in seconds from now: valid at once, expired after an hour.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject makes it self-signed; set before signing, since the signature covers
  // every field above.
  X509_set_issuer_name(cert.get(), name);
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return std::nullopt;
  FILE* out = std::fopen(files.certificate.c_str(), "w");
  if (!out) return std::nullopt;
  PEM_write_X509(out, cert.get());
  std::fclose(out);
  out = std::fopen(files.privateKey.c_str(), "w");
  if (!out) return std::nullopt;
  // No cipher and no passphrase: the key is written unencrypted, so loading it prompts for
  // nothing.
  PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  return files;
}

}  // namespace qktest
