/*
 * Wraps a libxml2 tree: a document is parsed from UTF-8 text or started from a root name, then
 * read and extended through XmlElement and written out by serialize(). Parsing checks length,
 * encoding, document type and well-formedness in that order and reports the first failure through
 * fail(). The document owns the whole tree, while an XmlElement only points at a node in it, so
 * elements must not be used once their document is destroyed.
 */
#include "platform/foundation/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>

namespace {

// The result points into the string and lasts only as long as it does. A temporary argument is
// fine within one call, since it lives to the end of the full expression and libxml2 copies names.
const xmlChar* xmlText(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

std::string fromXml(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void initializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// Well-formed UTF-8 without NUL: anything else is not text to us (and NULs
// would let libxml2 guess a wider encoding).
bool isUtf8Text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t min;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      length = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below 0x80. The last range
    // refuses surrogates, such as ED A0 80, which decodes to 0xD800. E2 82 AC gives 0x20AC and
    // passes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Shared by parse() and the two handlers, which reach it through the parser's _private pointer
// because libxml2 fixes their signatures.
struct ParseState {
  bool declaresDoctype = false;
};

// A document type may declare entities; none of our files has one, so the
// parse stops before anything in it is read.
void stopAtDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseState*>(parser->_private)->declaresDoctype = true;
  xmlStopParser(parser);
}

void stopAtEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseState*>(parser->_private)->declaresDoctype = true;
  xmlStopParser(parser);
}

struct FreeParser {
  void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};

// Callers may pass a null error. Every failure has code 1, so only the message tells them apart.
void fail(platform::Error* error, std::string message) {
  if (error) *error = {XmlDocument::kErrorDomain, 1, std::move(message)};
}

std::string parserMessage(xmlParserCtxtPtr parser) {
  const xmlError* last = xmlCtxtGetLastError(parser);
  if (!last || !last->message) return "the text is not well-formed XML";
  std::string message = last->message;
  // libxml2 ends its messages with a newline, which would otherwise land in the middle of a
  // caller's text.
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  return "line " + std::to_string(last->line) + ": " + message;
}

// Walks the tree by its links, not by recursion: a tree built with
// appendChild has no bound on its depth.
void appendText(const xmlNode* node, std::string& out) {
  // For x<b>y</b>z inside node: x is added, the walk goes down into b and adds y, climbs back to b
  // because y has no sibling, then moves on to z. The climb stops at a direct child of node, whose
  // null next ends the loop, so nothing outside node is read.
  const xmlNode* child = node->children;
  while (child) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content) out += reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ELEMENT_NODE && child->children) {
      child = child->children;
      continue;
    }
    // On to the next sibling here or of the nearest ancestor with one.
    while (!child->next && child->parent != node) child = child->parent;
    child = child->next;
  }
}

}  // namespace

void XmlDocument::FreeDoc::operator()(_xmlDoc* doc) const {
  xmlFreeDoc(doc);
}

XmlDocument::XmlDocument(_xmlDoc* doc) : doc_(doc) {}

XmlDocument::XmlDocument(std::string_view rootName) {
  initializeOnce();
  doc_.reset(xmlNewDoc(BAD_CAST "1.0"));
  xmlNodePtr root = xmlNewDocNode(doc_.get(), nullptr, xmlText(std::string(rootName)), nullptr);
  // From here the document owns the root and frees it with the rest of the tree.
  xmlDocSetRootElement(doc_.get(), root);
}

XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, platform::Error* error) {
  initializeOnce();
  // libxml2 takes the length as an int, so a longer text could not be passed on whole.
  if (text.size() > INT_MAX) {
    fail(error, "the text is too long");
    return std::nullopt;
  }
  if (text.empty()) {
    fail(error, "the text is empty");
    return std::nullopt;
  }
  if (!isUtf8Text(text)) {
    fail(error, "the text is not UTF-8");
    return std::nullopt;
  }
  std::unique_ptr<xmlParserCtxt, FreeParser> parser(
      xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
  if (!parser || !parser->sax) {
    fail(error, "out of memory");
    return std::nullopt;
  }
  // Never XML_PARSE_NOENT or XML_PARSE_DTDLOAD: entities stay unexpanded and no
  // outside document is read. The text is UTF-8 whatever its declaration says.
  xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                      XML_PARSE_IGNORE_ENC);
  // Set after the options and before the parse. Replacing this handler also keeps libxml2 from
  // building the subset itself, so the flag in state is the main sign that a document type was
  // met.
  parser->sax->internalSubset = stopAtDoctype;
  parser->sax->entityDecl = stopAtEntity;
  ParseState state;
  parser->_private = &state;

  xmlParseDocument(parser.get());
  // A failed parse can leave a partial tree, and freeing the parser does not free its document.
  // Taking ownership at once releases the tree on each return below.
  XmlDocument document(parser->myDoc);
  parser->myDoc = nullptr;

  // Checked before well-formedness, so that a parse stopped by a handler reports the document type
  // and not a general parser message.
  if (state.declaresDoctype || (document.doc_ && document.doc_->intSubset)) {
    fail(error, "a document type declaration is not accepted");
    return std::nullopt;
  }
  if (!parser->wellFormed || !document.doc_ || !xmlDocGetRootElement(document.doc_.get())) {
    fail(error, parserMessage(parser.get()));
    return std::nullopt;
  }
  return document;
}

XmlElement XmlDocument::root() const {
  return XmlElement(xmlDocGetRootElement(doc_.get()));
}

std::optional<std::string> XmlDocument::serialize() const {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return std::nullopt;
  std::optional<std::string> result;
  // The format flag allows indenting, and the other writes an element without content as <a></a>
  // instead of <a/>.
  if (xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_EMPTY)) {
    long written = xmlSaveDoc(save, doc_.get());
    // Closing flushes the output into the buffer, so the buffer is read only afterwards. It also
    // frees the save context, so it stands first in the condition and runs even when writing
    // failed.
    if (xmlSaveClose(save) >= 0 && written >= 0) {
      std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                       static_cast<size_t>(xmlBufferLength(buffer)));
      const char* blanks = " \t\r\n";
      size_t first = text.find_first_not_of(blanks);
      size_t last = text.find_last_not_of(blanks);
      // Trimming takes off the newline that libxml2 writes after the root element; blanks inside
      // the document stay.
      result = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
  }
  xmlBufferFree(buffer);
  return result;
}

std::string XmlElement::name() const {
  // The node's name is the local part only, so a prefix is put back as written: "x:item" is stored
  // as "item" with prefix "x".
  std::string name = fromXml(node_->name);
  if (node_->ns && node_->ns->prefix) return fromXml(node_->ns->prefix) + ":" + name;
  return name;
}

std::string XmlElement::text() const {
  std::string out;
  appendText(node_, out);
  return out;
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> elements;
  for (xmlNodePtr child = node_->children; child; child = child->next) {
    // Text, comments and the blanks between tags are child nodes too and are left out.
    if (child->type == XML_ELEMENT_NODE) elements.push_back(XmlElement(child));
  }
  return elements;
}

XmlElement XmlElement::appendChild(std::string_view name, std::optional<std::string_view> text) {
  // A string_view need not end in a NUL, so the text is copied into a string that outlives the
  // call below.
  std::string content = text ? std::string(*text) : std::string();
  // xmlNewTextChild takes the text literally, so "a & b" is stored as it is and escaped when
  // written; xmlNewChild would read the "&" as the start of an entity. With no text given, the
  // element gets no text node.
  xmlNodePtr child = xmlNewTextChild(node_, nullptr, xmlText(std::string(name)),
                                     text ? xmlText(content) : nullptr);
  return XmlElement(child);
}
