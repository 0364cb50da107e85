/*
 * Turns passwords into salted verifiers for the table columns, checks passwords against them, and
 * keeps secrets that must be read back in the keychain. A verifier is one text with four fields
 * joined by "$", written by makePasswordVerifier and read by parse, so the two must agree on the
 * format. Checking derives a key again from the salt and count in the text and compares it with
 * the stored key.
 */
#include "storage/QKDBSecrets.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "storage/QKSQLite.h"
#include "platform/foundation/Keychain.h"

namespace QKDBSecrets {
namespace {

constexpr const char* kVerifierScheme = "pbkdf2-sha256";
// Parse accepts just these sizes, so changing either one makes verifiers already stored
// unreadable.
constexpr size_t kSaltSize = 16;
constexpr size_t kKeySize = 32;
// Atomic because any thread may make a verifier while the count is being set.
std::atomic<int> gIterations{kVerifierIterations};

// The same password, salt and count give the same key, which is what verifyPassword relies on.
std::optional<std::vector<uint8_t>> derive(const std::string& password,
                                           const std::vector<uint8_t>& salt,
                                           int iterations) {
  std::vector<uint8_t> key(kKeySize);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(key.size()), key.data()) != 1) {
    return std::nullopt;
  }
  return key;
}

struct Verifier {
  int iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> key;
};

std::optional<Verifier> parse(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find('$', start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  // The text after the last "$" is the final part, so a well-formed verifier has three "$" and
  // four parts.
  parts.push_back(text.substr(start));
  if (parts.size() != 4 || parts[0] != kVerifierScheme) return std::nullopt;
  Verifier verifier;
  // Nine digits at most keep the number within a 32-bit int, so stoi cannot throw. The digit check
  // refuses signs and spaces, which stoi would accept.
  if (parts[1].empty() || parts[1].size() > 9 ||
      parts[1].find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  verifier.iterations = std::stoi(parts[1]);
  auto salt = qk_dataWithHexString(parts[2]);
  auto key = qk_dataWithHexString(parts[3]);
  // The text lengths are checked along with the decoded sizes: 16 salt bytes take 32 hex digits
  // and 32 key bytes take 64. A count of 0 is refused here.
  if (verifier.iterations < 1 || !salt || !key || salt->size() != kSaltSize ||
      key->size() != kKeySize || parts[2].size() != kSaltSize * 2 ||
      parts[3].size() != kKeySize * 2) {
    return std::nullopt;
  }
  verifier.salt = std::move(*salt);
  verifier.key = std::move(*key);
  return verifier;
}

std::vector<uint8_t> bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

void setVerifierIterationsForTesting(int iterations) {
  // Zero or a negative number brings back the default count.
  gIterations.store(iterations > 0 ? iterations : kVerifierIterations);
}

std::optional<std::string> makePasswordVerifier(const std::string& password) {
  std::vector<uint8_t> salt(kSaltSize);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
  // Read once, so the count used for the key and the count written in the text agree even if
  // another thread changes it in between.
  const int iterations = gIterations.load();
  auto key = derive(password, salt, iterations);
  if (!key) return std::nullopt;
  return std::string(kVerifierScheme) + "$" + std::to_string(iterations) + "$" +
         qk_HEXString(salt) + "$" + qk_HEXString(*key);
}

bool verifyPassword(const std::string& password, const std::string& verifier) {
  auto parsed = parse(verifier);
  if (!parsed) return false;
  auto key = derive(password, parsed->salt, parsed->iterations);
  // Parse and derive both guarantee kKeySize bytes, so the comparison stays within both buffers.
  return key && CRYPTO_memcmp(key->data(), parsed->key.data(), kKeySize) == 0;
}

bool isPasswordVerifier(const std::string& text) {
  return parse(text).has_value();
}

// Takes the plain password; a value in the reversible form belongs in
// protectedPasswordColumnValue.
std::optional<std::string> passwordColumnValue(const std::optional<std::string>& password) {
  if (QKUtil::IsEmpty(password)) return std::string(kQKSQLNullText);
  return makePasswordVerifier(*password);
}

std::optional<std::string> protectedPasswordColumnValue(
    const std::optional<std::string>& protectedPassword) {
  if (QKUtil::IsEmpty(protectedPassword)) return std::string(kQKSQLNullText);
  // Has to come before the conversion: a verifier treated as a password would get a verifier of
  // its own, and the real password would no longer match.
  if (isPasswordVerifier(*protectedPassword)) return protectedPassword;
  // The obscuring is its own inverse.
  return makePasswordVerifier(QKUtil::rc4EncryptPassword(*protectedPassword));
}

// An empty column or the null text holds no password and so needs no rewriting.
bool isLegacyPasswordColumn(const std::optional<std::string>& column) {
  return !QKUtil::IsEmpty(column) && !isPasswordVerifier(*column);
}

std::optional<std::string> secret(const std::string& service, const std::string& account) {
  auto data = platform::Keychain::defaultKeychain()->itemData(service, account);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

bool setSecret(const std::string& service,
               const std::string& account,
               const std::optional<std::string>& secret,
               platform::Error* error) {
  auto keychain = platform::Keychain::defaultKeychain();
  if (!secret || secret->empty()) {
    platform::Error failure;
    // An item that was not there counts as removed, so clearing a secret twice succeeds both
    // times. The local error keeps that case from reaching the caller.
    if (keychain->deleteItem(service, account, &failure) ||
        failure.code == platform::Keychain::kItemNotFoundError) {
      return true;
    }
    if (error) *error = failure;
    return false;
  }
  return keychain->setItem(service, account, bytes(*secret), error);
}

}  // namespace QKDBSecrets
