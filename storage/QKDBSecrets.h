#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"

// What the databases must not hold: salted password verifiers for the
// offline check, and the secrets that have to be given back (the legacy
// session's password for its automatic sign-in, a share link's password),
// which live in the keychain and not in any table. Any thread.
namespace QKDBSecrets {

// The keychain services of the secrets kept for the tables.
inline constexpr const char* kTaskUserPasswordService = "QKTaskUserPassword";
inline constexpr const char* kShareLinkPasswordService = "QKShareLinkPassword";

// PBKDF2-HMAC-SHA256 with a random 16-byte salt, written
// "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>". Nothing when the
// platform's random source fails.
inline constexpr int kVerifierIterations = 310000;
// The count new verifiers use (a verifier keeps its own); tests lower it.
void setVerifierIterationsForTesting(int iterations);
[[nodiscard]] std::optional<std::string> makePasswordVerifier(const std::string& password);
// Compares in constant time; false for anything that is not a verifier.
[[nodiscard]] bool verifyPassword(const std::string& password, const std::string& verifier);
bool isPasswordVerifier(const std::string& text);

// The text a password column holds: "(null)" for no password (empty or
// "(null)"), otherwise the password's verifier. Nothing when no verifier can
// be made.
[[nodiscard]] std::optional<std::string> passwordColumnValue(
    const std::optional<std::string>& password);
// The same for a password in rc4EncryptPassword's form, which callers hand
// over and earlier versions stored as it was; a verifier stays as it is.
[[nodiscard]] std::optional<std::string> protectedPasswordColumnValue(
    const std::optional<std::string>& protectedPassword);
// Whether a password column holds what an earlier version wrote there: a
// password form other than a verifier.
bool isLegacyPasswordColumn(const std::optional<std::string>& column);

// The secret of the item, nothing when there is none or it cannot be read.
[[nodiscard]] std::optional<std::string> secret(const std::string& service,
                                                const std::string& account);
// A missing or empty secret removes the item.
[[nodiscard]] bool setSecret(const std::string& service,
                             const std::string& account,
                             const std::optional<std::string>& secret,
                             platform::Error* error = nullptr);

}  // namespace QKDBSecrets
