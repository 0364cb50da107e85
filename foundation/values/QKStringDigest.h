#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Texts turned into other texts: digests, DES and RSA, Base64, percent
// encoding and "\u" escapes. Texts are read and written as UTF-8 bytes. All
// are pure and callable from any thread; failures give std::nullopt.

// Digests in lower-case hexadecimal; nullopt for an empty text.
std::optional<std::string> qk_toMD5(const std::string& text);
// The middle 16 digits of qk_toMD5 (offset 8).
std::optional<std::string> qk_to16MD5(const std::string& text);
std::optional<std::string> qk_sha1(const std::string& text);
std::optional<std::string> qk_sha256(const std::string& text);
std::optional<std::string> qk_sha512(const std::string& text);

// DES-ECB with PKCS#7 padding under the first 8 UTF-8 bytes of the key; the
// encrypted form is upper-case hexadecimal. nullopt for a key shorter than 8
// bytes, a text of more than 1016 bytes (the result must fit 1024 bytes), or
// a cipher error (bad padding, a wrong key, hexadecimal that is not whole
// blocks, a decrypted text that is not UTF-8). An IV has no effect in ECB;
// the IV forms exist for callers that pass one.
std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key);
std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key,
                                                           const std::vector<uint8_t>& ivData);
std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key,
                                                           const std::string& ivString);
std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key);
std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key,
                                                                const std::vector<uint8_t>& ivData);
std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key,
                                                                const std::string& ivString);

// RSA (PKCS#1 v1.5) under a key text as qk_dataWithRSAEncryptWithPublicKey
// and qk_dataWithRSADecryptWithPrivateKey take it; the encrypted form is
// Base64. An empty text encrypts to "". nullopt when a step fails.
std::optional<std::string> qk_toRSAEncryptStringWithPublicKey(const std::string& text,
                                                              const std::string& publicKey);
std::optional<std::string> qk_toRSADecryptStringWithPrivateKey(const std::string& base64,
                                                               const std::string& privateKey);

// Standard Base64 of the text, on one line.
std::string qk_base64EncodedString(const std::string& text);
// Lenient Base64 decoding (qk_dataWithBase64EncodedString) read as UTF-8.
std::optional<std::string> qk_stringWithbase64EncodedString(const std::string& base64);

// Percent-encoding of every byte but letters, digits and "-._~/?" (query
// values).
std::string qk_URLEncode(const std::string& text);
// Percent-encoding of every byte but letters, digits and "-._~" (paths and
// values in addresses).
std::string qk_stringByURLEncode(const std::string& text);
// Decodes every "%XX"; "+" stays. nullopt for a malformed escape or a result
// that is not UTF-8.
std::optional<std::string> qk_URLDecode(const std::string& text);
// "" for an empty text (qk_isEmptyWithString), else qk_URLDecode.
std::optional<std::string> qk_toDecodedString(const std::string& text);

// Every UTF-16 code unit as "\u" and four lower-case hex digits.
std::string qk_unicodeEncode(const std::string& text);
// The inverse: "\uXXXX" (surrogate pairs combined) and "\\" decoded, other
// ASCII kept. nullopt for anything else: a non-ASCII byte, another escape, a
// short or unpaired escape.
std::optional<std::string> qk_unicodeDecode(const std::string& text);
