// Localisation tables (".strings" files) of the bundle.
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/StringsTable.h"

namespace qk_fuzz::strings {

void fuzzOne(const uint8_t* data, size_t size) {
  platform::Error error;
  auto entries = platform::StringsTable::parse(std::vector<uint8_t>(data, data + size), &error);
  // Malformed input is an accepted outcome here. The target fails only when no table comes back
  // and the error message is empty too.
  if (!entries && error.message.empty()) fail("a table that does not read says nothing of why");
}

}  // namespace qk_fuzz::strings

QK_FUZZ_TARGET(strings, qk_fuzz::strings::fuzzOne)
