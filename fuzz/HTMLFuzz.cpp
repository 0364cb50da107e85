// HTML texts of replies and messages, read into attributed texts.
#include "foundation/ui/QKStringDrawingHelper.h"
#include "fuzz/FuzzTarget.h"
#include "platform/graphics/HTMLAttributedStringReader.h"

namespace qk_fuzz::html {

void fuzzOne(const uint8_t* data, size_t size) {
  const std::string input(text(data, size));
  auto read = platform::HTMLAttributedStringReader::read(input);
  (void)qk_filterHTML(input);
  if (!read) return;
  // The attribute runs cover the text exactly.
  size_t covered = 0;
  read->enumerateAttributes({0, read->length()},
                            [&](const platform::NSAttributes&, platform::NSRange range, bool&) {
                              if (range.location != covered) fail("attribute runs leave a gap");
                              covered = range.end();
                            });
  if (covered != read->length()) fail("attribute runs do not cover the text");
  (void)read->description();
}

}  // namespace qk_fuzz::html

QK_FUZZ_TARGET(html, qk_fuzz::html::fuzzOne)
