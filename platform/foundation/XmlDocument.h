#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

struct _xmlDoc;
struct _xmlNode;
class XmlElement;

// A thin owner of a libxml2 document, for small files of our own.
//
// Parsing never loads anything from outside the text: no network, no external
// entities, and a document that declares a document type (and with it any
// entity) is refused outright, so neither an external fetch nor an entity
// expansion can happen. Not thread-safe; a document and its elements belong to
// one thread at a time.
class XmlDocument {
 public:
  static constexpr const char* kErrorDomain = "XmlDocument";

  // A new document holding one empty root element.
  explicit XmlDocument(std::string_view rootName);

  // Parses UTF-8 text. On failure gives nothing and fills `error` (when given)
  // with what went wrong and where.
  static std::optional<XmlDocument> parse(std::string_view text, platform::Error* error = nullptr);

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  XmlElement root() const;

  // UTF-8 text with an XML declaration, one element per line, children
  // indented by two spaces, empty elements as a start and an end tag, other
  // than ASCII characters as themselves, and no white space around the whole.
  // Nothing when libxml2 cannot serialise the tree.
  std::optional<std::string> serialize() const;

 private:
  struct FreeDoc {
    void operator()(_xmlDoc* doc) const;
  };
  explicit XmlDocument(_xmlDoc* doc);

  std::unique_ptr<_xmlDoc, FreeDoc> doc_;
};

// An element of a document; valid while its document lives.
class XmlElement {
 public:
  // The qualified name ("prefix:name" when the element has a prefix).
  std::string name() const;
  // The text of every text and CDATA node inside the element, in document order.
  std::string text() const;
  // The child elements in document order (text, comments and the like left out).
  std::vector<XmlElement> children() const;

  // Appends a child element, holding `text` when given (escaped on output).
  XmlElement appendChild(std::string_view name,
                         std::optional<std::string_view> text = std::nullopt);

 private:
  friend class XmlDocument;
  explicit XmlElement(_xmlNode* node) : node_(node) {}

  _xmlNode* node_;
};
