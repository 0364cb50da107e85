#include "transport/QKDomainText.h"

#include <algorithm>

#include "foundation/values/QKXMLDictionaryParser.h"

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

QKDomainReading reading(const std::shared_ptr<QKXMLDictionaryParser>& parser) {
  QKDomainReading out;
  auto root = parser->result();
  if (parser->parserError() || !root || !root->is_object()) {
    // What was read before the fault is not trusted: a list cut short could
    // lack the entry that keeps an address.
    std::string why = parser->parserError() ? parser->parserError()->message : "no root element";
    out.error = platform::Error{kQKDomainErrorDomain, QKDomainErrorBadXML,
                                "The domain list is not a readable XML document: " + why};
    return out;
  }
  QKDomainDictionary dictionary;
  for (const auto& [key, value] : root->items()) {
    if (value.is_string()) dictionary[key] = value.get<std::string>();
  }
  out.dictionary = std::move(dictionary);
  return out;
}

}  // namespace

std::string qkd_stringByTrimed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string qkd_domainWithoutScheme(std::string_view text) {
  std::string out = lower(qkd_stringByTrimed(text));
  if (out.starts_with("http://")) {
    out.erase(0, 7);
  } else if (out.starts_with("https://")) {
    out.erase(0, 8);
  }
  return out;
}

std::string qkd_domainWithHttp(std::string_view text) {
  return "http://" + qkd_domainWithoutScheme(text);
}

std::string qkd_domainWithHttps(std::string_view text) {
  return "https://" + qkd_domainWithoutScheme(text);
}

bool qkd_containsScheme(std::string_view text) {
  const std::string out = lower(qkd_stringByTrimed(text));
  return out.starts_with("http://") || out.starts_with("https://");
}

bool qkd_isBareHost(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  size_t colon = text.rfind(':');
  std::string_view host = text.substr(0, colon);
  if (colon != std::string_view::npos) {
    std::string_view port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.')
    return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
}

QKDomainReading qkd_dictionaryWithXMLData(const std::vector<uint8_t>& data) {
  return reading(QKXMLDictionaryParser::parserWithData(data));
}

QKDomainReading qkd_dictionaryWithXMLString(std::string_view text) {
  return reading(QKXMLDictionaryParser::parserWithString(text));
}

QKDomainReading qkd_dictionaryWithXML(const platform::Value& xml) {
  if (const std::string* text = xml.string()) return qkd_dictionaryWithXMLString(*text);
  if (auto data = xml.get<std::vector<uint8_t>>()) return qkd_dictionaryWithXMLData(*data);
  return {};
}
