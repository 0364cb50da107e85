#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fuzz target is one function fuzzOne(data, size) that feeds hostile bytes
// to a reader and returns. It never keeps state from one input to the next,
// so that a finding replays from its input alone. A broken invariant is
// reported with qk_fuzz::fail(), which aborts: libFuzzer then keeps the input.
//
// QK_FUZZ_TARGET(name, function) makes the function the libFuzzer entry point
// in the fuzzing build (QK_FUZZ_MAIN), and registers it under its name for
// the corpus replay in the ordinary build.
namespace qk_fuzz {

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

struct Target {
  std::string name;
  FuzzFunction fuzzOne;
};

// The targets linked into this program, in no particular order.
const std::vector<Target>& targets();
bool registerTarget(const char* name, FuzzFunction fuzzOne);

// Prints the message and aborts.
[[noreturn]] void fail(std::string_view message);

// The input split at the first byte: what it selects, and the rest.
struct Selected {
  uint8_t selector = 0;
  std::string_view rest;
};
Selected select(const uint8_t* data, size_t size);

// The input as text, and split once at the first occurrence of the separator
// (the second part empty when there is none).
inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
std::pair<std::string_view, std::string_view> splitOnce(std::string_view text, char separator);

}  // namespace qk_fuzz

#ifdef QK_FUZZ_MAIN
#define QK_FUZZ_TARGET(name, function)                                       \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    function(data, size);                                                    \
    return 0;                                                                \
  }
#else
#define QK_FUZZ_TARGET(name, function) \
  [[maybe_unused]] static const bool qk_fuzz_registered_##name = ::qk_fuzz::registerTarget(#name, function);
#endif
