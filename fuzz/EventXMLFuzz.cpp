// The event-driven XML parser and what it tells its delegate.
#include <memory>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/NSXMLParser.h"

namespace qk_fuzz::event_xml {

using platform::NSXMLParser;

// Checks that the events nest: every end closes the element last opened, and
// no element goes past the depth limit.
class Checker : public platform::NSXMLParserDelegate {
 public:
  void parserDidStartElement(NSXMLParser&,
                             const std::string& elementName,
                             const std::optional<std::string>&,
                             const std::optional<std::string>&,
                             const std::map<std::string, std::string>&) override {
    // The element is pushed before the check, so the size counts it: a depth of exactly kMaxDepth
    // passes and one more fails.
    open.push_back(elementName);
    if (open.size() > NSXMLParser::kMaxDepth) fail("an element past the depth limit was reported");
  }
  void parserDidEndElement(NSXMLParser&,
                           const std::string& elementName,
                           const std::optional<std::string>&,
                           const std::optional<std::string>&) override {
    // The empty test must come first, since back() on an empty vector is undefined. With a and
    // then b open, an end for a fails because b is on top.
    if (open.empty() || open.back() != elementName) fail("an end without its start");
    open.pop_back();
  }
  void parserFoundCharacters(NSXMLParser&, const std::string& characters) override {
    // CDATA blocks add to the same total of bytes. Inside this class the member hides the
    // namespace's text() function.
    text += characters.size();
  }
  void parserFoundCDATA(NSXMLParser&, const std::vector<uint8_t>& block) override {
    text += block.size();
  }

  std::vector<std::string> open;
  size_t text = 0;
};

void fuzzOne(const uint8_t* data, size_t size) {
  auto parser = std::make_shared<NSXMLParser>(std::vector<uint8_t>(data, data + size));
  // This local pointer keeps the checker alive through the parse and the checks after it, however
  // the parser holds its delegate.
  auto checker = std::make_shared<Checker>();
  parser->setDelegate(checker);
  bool read = parser->parse();
  // Elements may still be open after a failed parse, which can stop in the middle of one, so the
  // stack is judged only on success.
  if (read && !checker->open.empty()) fail("a document that read whole left elements open");
  if (!read && !parser->parserError()) fail("a failed parse without an error");
}

}  // namespace qk_fuzz::event_xml

QK_FUZZ_TARGET(event_xml, qk_fuzz::event_xml::fuzzOne)
