#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonFwd.h"

// Operations on byte buffers: text and hexadecimal forms, Base64, message
// digests, HMAC, CRC-32, JSON and RSA with PEM keys. All are pure functions of
// their arguments and may be called from any thread. Failures are values:
// std::nullopt (or empty data where noted), never exceptions.

// HMAC algorithm codes; the values are part of the interface.
enum QKHmacAlgorithm : uint32_t {
  kQKHmacAlgSHA1 = 0,
  kQKHmacAlgMD5 = 1,
  kQKHmacAlgSHA256 = 2,
  kQKHmacAlgSHA384 = 3,
  kQKHmacAlgSHA512 = 4,
  kQKHmacAlgSHA224 = 5,
};

// Text forms.

// The bytes as UTF-8 text; "" for empty data; nullopt when not valid UTF-8.
std::optional<std::string> qk_toUTF8String(const std::vector<uint8_t>& data);
// Upper-case hexadecimal, two digits per byte.
std::string qk_HEXString(const std::vector<uint8_t>& data);
// Standard Base64 ("+", "/"), padded with "=".
std::string qk_base64EncodedString(const std::vector<uint8_t>& data);
// URL-safe Base64 ("-", "_"), still padded with "=".
std::string qk_URLSafeBase64EncodedString(const std::vector<uint8_t>& data);

// Bytes from hexadecimal text: spaces are dropped, digits are read in pairs
// (a lone last digit is ignored, a pair is read as far as it is hexadecimal).
// nullopt for an empty text.
std::optional<std::vector<uint8_t>> qk_dataWithHexString(std::string_view hex);
// Lenient Base64 decoding: characters outside the alphabet are skipped, the
// first "=" ends the input, an unfinished last group without padding yields
// nothing.
std::vector<uint8_t> qk_dataWithBase64EncodedString(std::string_view base64);

// Digests: "String" as lower-case hexadecimal, "Data" as raw bytes.
std::string qk_md2String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_md2Data(const std::vector<uint8_t>& data);
std::string qk_md4String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_md4Data(const std::vector<uint8_t>& data);
std::string qk_md5String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_md5Data(const std::vector<uint8_t>& data);
std::string qk_sha1String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_sha1Data(const std::vector<uint8_t>& data);
std::string qk_sha224String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_sha224Data(const std::vector<uint8_t>& data);
std::string qk_sha256String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_sha256Data(const std::vector<uint8_t>& data);
std::string qk_sha384String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_sha384Data(const std::vector<uint8_t>& data);
std::string qk_sha512String(const std::vector<uint8_t>& data);
std::vector<uint8_t> qk_sha512Data(const std::vector<uint8_t>& data);

// HMAC of the bytes; nullopt for an algorithm code of 6 or more.
// The "String" form takes the key as text (its UTF-8 bytes) and answers
// lower-case hexadecimal; the "Data" form takes key bytes and answers bytes.
std::optional<std::string> qk_hmacStringUsingAlg(const std::vector<uint8_t>& data,
                                                 uint32_t alg,
                                                 std::string_view key);
std::optional<std::vector<uint8_t>> qk_hmacDataUsingAlg(const std::vector<uint8_t>& data,
                                                        uint32_t alg,
                                                        const std::vector<uint8_t>& key);
std::string qk_hmacMD5StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::string qk_hmacSHA1StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::string qk_hmacSHA224StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::string qk_hmacSHA256StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::string qk_hmacSHA384StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::string qk_hmacSHA512StringWithKey(const std::vector<uint8_t>& data, std::string_view key);
std::vector<uint8_t> qk_hmacMD5DataWithKey(const std::vector<uint8_t>& data,
                                           const std::vector<uint8_t>& key);
std::vector<uint8_t> qk_hmacSHA1DataWithKey(const std::vector<uint8_t>& data,
                                            const std::vector<uint8_t>& key);
std::vector<uint8_t> qk_hmacSHA224DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key);
std::vector<uint8_t> qk_hmacSHA256DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key);
std::vector<uint8_t> qk_hmacSHA384DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key);
std::vector<uint8_t> qk_hmacSHA512DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key);

// CRC-32 (zlib's, started from 0), and the same as eight lower-case digits.
uint32_t qk_crc32(const std::vector<uint8_t>& data);
std::string qk_crc32String(const std::vector<uint8_t>& data);

// The JSON value of the bytes when its top level is an object or an array;
// nullopt otherwise, when the bytes are not JSON, and for nesting deeper than
// 512 levels (as qk_jsonObject).
std::optional<Json> qk_toJsonObject(const std::vector<uint8_t>& data);

// RSA with PKCS#1 v1.5 padding under a key given as PEM text or bare Base64
// (public: SubjectPublicKeyInfo; private: PKCS#1 or PKCS#8). Input longer than
// one block is processed block by block. nullopt for an empty key, a key that
// does not import, or any block that fails (a wrong key or bad padding
// included). Empty input gives empty data.
std::optional<std::vector<uint8_t>> qk_dataWithRSAEncryptWithPublicKey(
    const std::vector<uint8_t>& data,
    std::string_view publicKey);
std::optional<std::vector<uint8_t>> qk_dataWithRSADecryptWithPrivateKey(
    const std::vector<uint8_t>& data,
    std::string_view privateKey);
