/*
 * Makes keys and certificates with OpenSSL, writes them to files and decrypts RSA text. A key goes
 * into makeCertificate first; an authority made there can then be passed back, with its key, as
 * the issuer of further certificates. Keys and certificates belong to the returned smart pointers,
 * and functions taking raw pointers only borrow them. Failures come back as null, false or
 * nullopt, not as exceptions.
 */
#include "testing/refserver/RefCrypto.h"

#include <cstdio>
#include <vector>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

namespace qktest::refcrypto {

// High half of the byte first: 0x2f gives 2 and 15, written "2f".
std::string hexOf(const unsigned char* bytes, unsigned length) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned i = 0; i < length; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

// The pointer is null when generation fails, and makeCertificate turns a null key into a null
// certificate.
Key makeECKey() {
  return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

Key makeRSAKey(unsigned bits) {
  return Key(EVP_RSA_gen(bits), &EVP_PKEY_free);
}

Certificate makeCertificate(EVP_PKEY* key,
                            const std::string& commonName,
                            bool authority,
                            X509* issuer,
                            EVP_PKEY* issuerKey,
                            const std::vector<std::string>& hosts) {
  // Shared by all calls, so certificates under one issuer name get different serial numbers.
  static long serial = 1;
  Certificate certificate(X509_new(), &X509_free);
  if (!certificate || !key) return Certificate(nullptr, &X509_free);
  X509* cert = certificate.get();
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  // Valid from a minute ago, so a peer whose clock runs slightly behind still accepts it, and for
  // a week from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // The subject must be filled in by now, as a self-signed certificate copies it as its issuer.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);

  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
  auto add = [&](int nid, const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) return;
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  };
  add(NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  if (authority) add(NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
  if (!hosts.empty()) {
    std::string names;
    for (const auto& host : hosts) {
      if (!names.empty()) names += ",";
      const bool ip = host.find_first_not_of("0123456789.") == std::string::npos ||
                      host.find(':') != std::string::npos;
      names += (ip ? "IP:" : "DNS:") + host;
    }
    add(NID_subject_alt_name, names);
  }
  // Signed last, since the signature covers every field and extension set above.
  if (X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
    ERR_clear_error();
    return Certificate(nullptr, &X509_free);
  }
  return certificate;
}

bool writePEM(const std::filesystem::path& file, X509* certificate) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (!out) return false;
  const bool written = PEM_write_X509(out, certificate) == 1;
  // fclose comes first in the condition so that the file is closed even after a failed write; it
  // also reports data that could not be flushed.
  return std::fclose(out) == 0 && written;
}

bool writePEM(const std::filesystem::path& file, EVP_PKEY* key) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (!out) return false;
  // No cipher and no passphrase: the private key is written unencrypted.
  const bool written = PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return std::fclose(out) == 0 && written;
}

bool writePKCS12(const std::filesystem::path& file,
                 EVP_PKEY* key,
                 X509* certificate,
                 const std::string& passphrase) {
  // Built before the file is opened, so a failure here leaves an existing file untouched.
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> bundle(
      PKCS12_create(passphrase.c_str(), "client", key, certificate, nullptr, 0, 0, 0, 0, 0),
      &PKCS12_free);
  if (!bundle) {
    ERR_clear_error();
    return false;
  }
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  const bool written = i2d_PKCS12_fp(out, bundle.get()) == 1;
  return std::fclose(out) == 0 && written;
}

std::string publicKeyPEM(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  // The data still belongs to the BIO, so it is copied out before the BIO is freed.
  std::string text(data, static_cast<size_t>(size));
  BIO_free(bio);
  return text;
}

// Blank input gives an empty string, while malformed Base64, a partial block or a failed
// decryption gives nullopt.
std::optional<std::string> decryptBase64(EVP_PKEY* key, const std::string& base64) {
  std::string compact;
  for (char c : base64) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') compact += c;
  }
  if (compact.empty()) return std::string();
  if (compact.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> cipher(compact.size() / 4 * 3);
  int length =
      EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                      static_cast<int>(compact.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. A 256-byte block is 344 characters ending in
  // "==": it decodes to 258 bytes, and the two extra must go or the block check below would refuse
  // it.
  size_t padding = 0;
  if (compact.ends_with("=="))
    padding = 2;
  else if (compact.ends_with("="))
    padding = 1;
  cipher.resize(static_cast<size_t>(length) - padding);
  const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key));
  if (block == 0 || cipher.size() % block != 0) return std::nullopt;
  std::string plain;
  for (size_t offset = 0; offset < cipher.size(); offset += block) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    // Holds the room on the way in and the plain length on the way out, so it is set anew for each
    // block.
    size_t outLength = block;
    std::vector<unsigned char> out(block);
    if (EVP_PKEY_decrypt(context.get(), out.data(), &outLength, cipher.data() + offset, block) !=
        1) {
      ERR_clear_error();
      return std::nullopt;
    }
    plain.append(reinterpret_cast<const char*>(out.data()), outLength);
  }
  return plain;
}

}  // namespace qktest::refcrypto
