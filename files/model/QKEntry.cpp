/*
 * Reads the fields that address an entry from a JSON object, through a strict reader for real
 * strings and a lenient one that formats other values.
 */
#include "files/model/QKEntry.h"

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"

namespace {

// Another type counts as missing: a number under the key gives nothing, not its digits.
std::optional<std::string> plainTextAt(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto found = dictionary.find(key);
  if (found == dictionary.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// An explicit JSON null reads like a missing key.
std::string formattedAt(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return "(null)";
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return "(null)";
  return qk_safeStringWithAnyValue(*found);
}

}  // namespace

// Even a non-object gives an entry, not null, so callers must look at the fields.
std::shared_ptr<QKEntry> QKEntry::initWithDictionary(const Json& dictionary) {
  auto entry = std::make_shared<QKEntry>();
  entry->path = plainTextAt(dictionary, "path");
  entry->path_type = plainTextAt(dictionary, "path_type");
  entry->neid = formattedAt(dictionary, "neid");
  entry->prefix_neid = formattedAt(dictionary, "prefix_neid");
  entry->from = formattedAt(dictionary, "from");
  entry->isFolder = formattedAt(dictionary, "isFolder");
  return entry;
}
