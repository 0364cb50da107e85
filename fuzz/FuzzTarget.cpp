/*
 * Holds the list of fuzz targets that static initializers fill, aborts on broken invariants and
 * splits inputs into views that point into the caller's bytes, without copying.
 */
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace qk_fuzz {

namespace {
std::vector<Target>& registry() {
  // Built on the first call, so registrations from other source files find it ready whatever order
  // their initializers run in.
  static std::vector<Target> all;
  return all;
}
}  // namespace

const std::vector<Target>& targets() {
  return registry();
}

bool registerTarget(const char* name, FuzzFunction fuzzOne) {
  registry().push_back({name, fuzzOne});
  return true;
}

void fail(std::string_view message) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::abort();
}

Selected select(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  return {data[0], text(data + 1, size - 1)};
}

std::pair<std::string_view, std::string_view> splitOnce(std::string_view text, char separator) {
  size_t at = text.find(separator);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace qk_fuzz
