/*
 * Draws one-colour pictures and encodes them as PNG bytes, and makes a throwaway RSA key with a
 * certificate signed by that same key. The picture helper goes through the current image context,
 * so its begin and end calls must stay paired. The certificate helper fills every field first,
 * signs last and then writes two PEM files, whose paths it returns. The functions share no state
 * of their own.
 */
#pragma once

// Images to serve and a certificate for a TLS server, for the image service
// tests.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace qktest::net {

// The PNG bytes of a width x height picture of one colour, at scale 1.
inline std::vector<uint8_t> solidPNG(int width, int height, const platform::UIColor& color) {
  // Opaque and at scale 1, so 8 x 6 asked for gives 8 x 6 pixels.
  platform::UIGraphicsBeginImageContextWithOptions(
      {static_cast<platform::CGFloat>(width), static_cast<platform::CGFloat>(height)}, true, 1);
  auto context = platform::UIGraphicsGetCurrentContext();
  context->setFillColor(color);
  context->fillRect(
      {{0, 0}, {static_cast<platform::CGFloat>(width), static_cast<platform::CGFloat>(height)}});
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return platform::UIImagePNGRepresentation(*image);
}

// Copies by range, so zero bytes in the data are kept and do not end the text.
inline std::string asText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct CertificateFiles {
  std::string certificate;
  std::string privateKey;
};

// A self-signed certificate for 127.0.0.1, one no trust store accepts,
// written as PEM files into the folder.
inline std::optional<CertificateFiles> writeSelfSignedCertificate(
    const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  CertificateFiles files{(folder / "cert.pem").string(), (folder / "key.pem").string()};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  if (!key || !cert) return std::nullopt;
  // X.509 counts versions from zero: 2 means version 3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  // Valid from now for 3600 seconds, one hour, so each run needs a fresh one.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  // The name still belongs to the certificate and must not be freed here.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject is what makes it self-signed.
  X509_set_issuer_name(cert.get(), name);
  // The signature covers the fields set above, so any new field has to be set before this call.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return std::nullopt;
  FILE* out = std::fopen(files.certificate.c_str(), "w");
  if (!out) return std::nullopt;
  PEM_write_X509(out, cert.get());
  std::fclose(out);
  out = std::fopen(files.privateKey.c_str(), "w");
  if (!out) return std::nullopt;
  PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  return files;
}

}  // namespace qktest::net
