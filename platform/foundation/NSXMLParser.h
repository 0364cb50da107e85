#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSXMLParser;

// What an event-driven parser tells as it reads. Every member is optional;
// the defaults ignore the event.
class NSXMLParserDelegate {
 public:
  virtual ~NSXMLParserDelegate() = default;

  // Names are qualified as written ("p:item"); without namespace processing
  // there is no namespace URI, and the declarations ("xmlns", "xmlns:p")
  // come as plain attributes.
  virtual void parserDidStartElement(NSXMLParser&,
                                     const std::string& /*elementName*/,
                                     const std::optional<std::string>& /*namespaceURI*/,
                                     const std::optional<std::string>& /*qualifiedName*/,
                                     const std::map<std::string, std::string>& /*attributes*/) {}
  virtual void parserDidEndElement(NSXMLParser&,
                                   const std::string& /*elementName*/,
                                   const std::optional<std::string>& /*namespaceURI*/,
                                   const std::optional<std::string>& /*qualifiedName*/) {}
  // Character data, entities and character references replaced; one run of
  // text may come in several pieces.
  virtual void parserFoundCharacters(NSXMLParser&, const std::string& /*characters*/) {}
  // The bytes of a CDATA section, unchanged.
  virtual void parserFoundCDATA(NSXMLParser&, const std::vector<uint8_t>& /*block*/) {}
};

// Reads an XML document from bytes and reports its elements, text and CDATA
// sections to the delegate, on the calling thread, while parse() runs.
//
// Nothing outside the bytes is ever read: no network, no external entities
// and no external document type. A reference to an external entity stops the
// parse as an error, or is skipped where the document names an external
// document type that was not read. Entities declared in the document itself
// are replaced, within libxml2's limits on entity expansion.
//
// Elements nested deeper than kMaxDepth stop the parse as an error, with
// kErrorTooDeep, before the element past the limit is reported: no reader of
// the events has to deal with unbounded depth.
//
// One thread at a time; the delegate is held weakly and kept alive for the
// length of a parse.
class NSXMLParser : public Object {
  QK_OBJECT(NSXMLParser)

 public:
  static constexpr const char* kErrorDomain = "NSXMLParserErrorDomain";
  // libxml2's own limit without its "huge" option.
  static constexpr size_t kMaxDepth = 256;
  // Outside libxml2's error codes.
  static constexpr long kErrorTooDeep = 100000;

  explicit NSXMLParser(std::vector<uint8_t> data);

  NSXMLParserDelegate* delegate() const;
  void setDelegate(const std::shared_ptr<NSXMLParserDelegate>& delegate);

  // Reads the whole document. False when it is not well-formed XML: the
  // events up to the error have been reported, and parserError() says what
  // went wrong and where.
  bool parse();
  std::optional<Error> parserError() const { return error_; }

 private:
  struct Events;

  std::vector<uint8_t> data_;
  std::weak_ptr<NSXMLParserDelegate> delegate_;
  std::optional<Error> error_;
};

}  // namespace platform
