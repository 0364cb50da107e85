#include "platform/foundation/NSXMLParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::string text(const xmlChar* chars) {
  return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
}

std::string text(const xmlChar* chars, size_t length) {
  return std::string(reinterpret_cast<const char*>(chars), length);
}

// "prefix:name" as written; without namespace processing the prefix is part
// of the name.
std::string qualified(const xmlChar* prefix, const xmlChar* localName) {
  return prefix ? text(prefix) + ":" + text(localName) : text(localName);
}

// Only this much goes to libxml2 per call, whose lengths are ints.
constexpr size_t kChunkSize = size_t{1} << 20;

}  // namespace

// The libxml2 callbacks. The context's user data is the context itself, so
// that libxml2 keeps the entities the document declares; the parser being run
// is the context's _private.
struct NSXMLParser::Events {
  NSXMLParser* parser;
  NSXMLParserDelegate* delegate;
  size_t depth = 0;
  // The line of the element past kMaxDepth, once there is one.
  std::optional<long> tooDeepAt;

  static Events& of(void* context) {
    return *static_cast<Events*>(static_cast<xmlParserCtxtPtr>(context)->_private);
  }

  static void startElement(void* context,
                           const xmlChar* localName,
                           const xmlChar* prefix,
                           const xmlChar* /*uri*/,
                           int namespaceCount,
                           const xmlChar** namespaces,
                           int attributeCount,
                           int /*defaultedCount*/,
                           const xmlChar** attributes) {
    Events& events = of(context);
    // libxml2 checks the depth of a push parse only when it builds a tree.
    if (++events.depth > kMaxDepth) {
      auto* parser = static_cast<xmlParserCtxtPtr>(context);
      events.tooDeepAt = parser->input ? parser->input->line : 0;
      xmlStopParser(parser);
      return;
    }
    std::map<std::string, std::string> values;
    for (int i = 0; i < namespaceCount; ++i) {
      const xmlChar* name = namespaces[2 * i];
      values[name ? "xmlns:" + text(name) : "xmlns"] = text(namespaces[2 * i + 1]);
    }
    for (int i = 0; i < attributeCount; ++i) {
      const xmlChar** attribute = attributes + 5 * i;
      const xmlChar* begin = attribute[3];
      const xmlChar* end = attribute[4];
      std::string value = text(begin, static_cast<size_t>(end - begin));
      // libxml2 hands values on with their references still in them ("&"
      // itself as "&#38;") unless it replaces entities, which it must not.
      if (value.find('&') != std::string::npos) {
        xmlChar* decoded =
            xmlStringLenDecodeEntities(static_cast<xmlParserCtxtPtr>(context), begin,
                                       static_cast<int>(end - begin), XML_SUBSTITUTE_REF, 0, 0, 0);
        if (!decoded) continue;
        value = text(decoded);
        xmlFree(decoded);
      }
      values[qualified(attribute[1], attribute[0])] = std::move(value);
    }
    events.delegate->parserDidStartElement(*events.parser, qualified(prefix, localName),
                                           std::nullopt, std::nullopt, values);
  }

  static void endElement(void* context,
                         const xmlChar* localName,
                         const xmlChar* prefix,
                         const xmlChar* /*uri*/) {
    Events& events = of(context);
    --events.depth;
    events.delegate->parserDidEndElement(*events.parser, qualified(prefix, localName), std::nullopt,
                                         std::nullopt);
  }

  static void characters(void* context, const xmlChar* chars, int length) {
    Events& events = of(context);
    events.delegate->parserFoundCharacters(*events.parser,
                                           text(chars, static_cast<size_t>(length)));
  }

  static void cdata(void* context, const xmlChar* chars, int length) {
    Events& events = of(context);
    events.delegate->parserFoundCDATA(*events.parser, std::vector<uint8_t>(chars, chars + length));
  }

  static const xmlSAXHandler& handler() {
    static const xmlSAXHandler made = [] {
      xmlSAXHandler h;
      std::memset(&h, 0, sizeof h);
      h.initialized = XML_SAX2_MAGIC;
      h.startElementNs = startElement;
      h.endElementNs = endElement;
      h.characters = characters;
      h.ignorableWhitespace = characters;
      h.cdataBlock = cdata;
      // No resolveEntity, externalSubset or reference: nothing from outside
      // is fetched, and an unread entity is not reported.
      return h;
    }();
    return made;
  }
};

NSXMLParser::NSXMLParser(std::vector<uint8_t> data) : data_(std::move(data)) {}

NSXMLParserDelegate* NSXMLParser::delegate() const {
  return delegate_.lock().get();
}

void NSXMLParser::setDelegate(const std::shared_ptr<NSXMLParserDelegate>& delegate) {
  delegate_ = delegate;
}

bool NSXMLParser::parse() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  error_.reset();

  std::shared_ptr<NSXMLParserDelegate> delegate = delegate_.lock();
  NSXMLParserDelegate ignoring;
  Events events{this, delegate ? delegate.get() : &ignoring, 0, std::nullopt};

  xmlSAXHandler handler = Events::handler();
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
  if (!context) {
    error_ = Error{kErrorDomain, XML_ERR_NO_MEMORY, "the parser could not be made"};
    return false;
  }
  context->_private = &events;
  // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: external entities and document
  // types stay unread.
  xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

  int status = 0;
  size_t offset = 0;
  do {
    size_t length = std::min(kChunkSize, data_.size() - offset);
    bool last = offset + length == data_.size();
    status = xmlParseChunk(context, reinterpret_cast<const char*>(data_.data()) + offset,
                           static_cast<int>(length), last ? 1 : 0);
    offset += length;
  } while (status == XML_ERR_OK && offset < data_.size());

  bool wellFormed = status == XML_ERR_OK && context->wellFormed && !events.tooDeepAt;
  if (events.tooDeepAt) {
    error_ = Error{kErrorDomain, kErrorTooDeep,
                   "line " + std::to_string(*events.tooDeepAt) +
                       ": elements are nested deeper than " + std::to_string(kMaxDepth) +
                       " levels"};
  } else if (!wellFormed) {
    const xmlError* last = xmlCtxtGetLastError(context);
    std::string message = last && last->message ? last->message : "not well-formed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
      message.pop_back();
    }
    long code = last && last->code ? last->code : (status ? status : XML_ERR_DOCUMENT_END);
    long line = last ? last->line : 0;
    error_ = Error{kErrorDomain, code, "line " + std::to_string(line) + ": " + message};
  }
  // Where the document declares entities, libxml2 keeps them in a document
  // of its own.
  if (context->myDoc) xmlFreeDoc(context->myDoc);
  xmlFreeParserCtxt(context);
  return wellFormed;
}

}  // namespace platform
