/*
 * Resolves names to edition variants in two ways. Classes and protocols are looked up in the
 * runtime with a fallback to the plain name, while selectors are rewritten as text with no check
 * that such a method exists.
 */
#include "app/framework/QKMediatorString.h"

namespace {

template <class Lookup>
auto withSuffix(std::string_view name, const std::optional<std::string>& suffix, Lookup lookup) {
  // An empty suffix would only look up the same name twice.
  if (suffix && !suffix->empty()) {
    if (auto found = lookup(std::string(name) + *suffix)) return found;
  }
  return lookup(name);
}

}  // namespace

platform::Class qkm_toClassWithSuffix(std::string_view name,
                                      const std::optional<std::string>& suffix) {
  return withSuffix(name, suffix,
                    [](std::string_view n) { return platform::Runtime::classNamed(n); });
}

platform::Protocol qkm_toProtocolWithSuffix(std::string_view name,
                                            const std::optional<std::string>& suffix) {
  return withSuffix(name, suffix,
                    [](std::string_view n) { return platform::Runtime::protocolNamed(n); });
}

std::string qkm_selectorStringWithSuffix(std::string_view selector, std::string_view suffix) {
  auto colon = selector.find(':');
  if (colon == std::string_view::npos) return std::string(selector) + std::string(suffix);
  // The tail keeps its colon: "a:b" with suffix "X" gives "aX" + ":b", then a final colon,
  // "aX:b:".
  std::string result = std::string(selector.substr(0, colon)) + std::string(suffix) +
                       std::string(selector.substr(colon));
  if (result.back() != ':') result += ':';
  return result;
}

bool qkm_selectorStringHasSuffix(std::string_view selector, std::string_view suffix) {
  auto first = selector.substr(0, selector.find(':'));
  // The size test comes first because the unsigned subtraction would wrap for a shorter first
  // part.
  return first.size() >= suffix.size() && first.substr(first.size() - suffix.size()) == suffix;
}
