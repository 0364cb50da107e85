#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The scheme helpers of the domain logic. Only blanks and tabs are trimmed;
// line breaks stay.
std::string qkd_stringByTrimed(std::string_view text);
// Trimmed, lower case, without a leading "http://" or "https://"; a path
// stays (in lower case).
std::string qkd_domainWithoutScheme(std::string_view text);
std::string qkd_domainWithHttp(std::string_view text);
std::string qkd_domainWithHttps(std::string_view text);
bool qkd_containsScheme(std::string_view text);
// A bare host name or address with an optional port, nothing else: what a
// domain list may map to.
bool qkd_isBareHost(std::string_view text);

// The domain list read as a dictionary of texts: the root element's name
// under "_name", its attributes and each text child under its name. Items
// that are no text (nested elements, repeated names) are left out: they
// name no domain.
using QKDomainDictionary = std::map<std::string, std::string>;

// Bytes that are no well-formed XML document give an error of
// kQKDomainErrorDomain, QKDomainErrorBadXML, and no dictionary.
inline constexpr const char* kQKDomainErrorDomain = "QKDomainErrorDomain";
enum QKDomainError : long {
  QKDomainErrorBadXML = 1,
  // The list's address is not https: it is not fetched.
  QKDomainErrorInsecureURL = 2,
  // The list's server answered a status other than 200.
  QKDomainErrorHTTPStatus = 3,
  // A wait for the list was asked for on the main thread: nothing is sent.
  QKDomainErrorMainThread = 4,
};

struct QKDomainReading {
  std::optional<QKDomainDictionary> dictionary;
  std::optional<platform::Error> error;
};
[[nodiscard]] QKDomainReading qkd_dictionaryWithXMLData(const std::vector<uint8_t>& data);
[[nodiscard]] QKDomainReading qkd_dictionaryWithXMLString(std::string_view text);
// Text or bytes; anything else reads as nothing, without an error.
[[nodiscard]] QKDomainReading qkd_dictionaryWithXML(const platform::Value& xml);
