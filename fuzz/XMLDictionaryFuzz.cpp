// The XML dictionary parser, which replies and files are read with.
#include "foundation/values/QKXMLDictionaryParser.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Json.h"

namespace qk_fuzz::xml_dictionary {

void fuzzOne(const uint8_t* data, size_t size) {
  auto parser = QKXMLDictionaryParser::parserWithData(std::vector<uint8_t>(data, data + size));
  if (!parser) fail("no parser made");
  std::optional<Json> result = parser->result();
  if (result && !result->is_object()) fail("the root is no object");
  // The text form reads the same.
  auto again = qk_dictionaryWithXML(platform::Value(std::string(text(data, size))));
  if (again != result) fail("the text and the bytes of one document read differently");
}

}  // namespace qk_fuzz::xml_dictionary

QK_FUZZ_TARGET(xml_dictionary, qk_fuzz::xml_dictionary::fuzzOne)
