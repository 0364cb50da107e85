// Property lists, XML and binary, as files, the bundle, the preferences and
// replies bring them.
#include <optional>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace qk_fuzz::plist {

using platform::NSPropertyListSerialization;

void fuzzOne(const uint8_t* data, size_t size) {
  platform::Error error;
  NSPropertyListSerialization::Format format;
  std::optional<Json> value = NSPropertyListSerialization::propertyListWithData(
      std::vector<uint8_t>(data, data + size), &format, &error);
  if (!value) return;
  // What was read writes back in both forms, and what is written reads again.
  for (auto form : {NSPropertyListSerialization::Format::XML, NSPropertyListSerialization::Format::Binary}) {
    auto written = NSPropertyListSerialization::dataWithPropertyList(*value, form, &error);
    if (!written) continue;
    if (!NSPropertyListSerialization::propertyListWithData(*written, nullptr, &error)) {
      fail("a property list written from one read does not read: " + error.message);
    }
  }
}

}  // namespace qk_fuzz::plist

QK_FUZZ_TARGET(plist, qk_fuzz::plist::fuzzOne)
