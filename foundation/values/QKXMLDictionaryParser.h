#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSXMLParser.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// An XML document as nested dictionaries, to be read with the same typed
// readers as JSON (QKDictionaryHelper.h):
//
// - every element is an object; the root's holds its name under "_name";
// - attributes are entries under their own names, with text values;
// - a child is an entry under its name: its value, or an array of the values
//   in document order when the element has several children of that name;
// - character data goes under "_text", trimmed of white space and line
//   breaks at both ends; runs left empty are dropped, and runs separated by
//   child elements make an array of texts in document order;
// - an element other than the root that holds nothing but "_text" stands in
//   its parent as that text; one without any text stays an empty object.
//
// Element names keep their namespace prefixes. Nothing outside the document
// is read (see NSXMLParser). A document that is not well-formed gives what was
// built up to the error; one without a root element gives nothing, and so does
// one nested deeper than NSXMLParser::kMaxDepth, whatever came before.
//
// A parser reads its document once, while it is made, on the calling thread,
// and then only answers result().
class QKXMLDictionaryParser : public platform::Object, public platform::NSXMLParserDelegate {
  QK_OBJECT(QKXMLDictionaryParser)

  struct Passkey {};

 public:
  explicit QKXMLDictionaryParser(Passkey) {}

  static std::shared_ptr<QKXMLDictionaryParser> parserWithData(std::vector<uint8_t> data);
  // The text's UTF-8 bytes.
  static std::shared_ptr<QKXMLDictionaryParser> parserWithString(std::string_view text);

  // The root element's object; nothing without a root element.
  std::optional<Json> result() const;
  // Why the document did not read whole; nothing when it did.
  std::optional<platform::Error> parserError() const { return error_; }

  void parserDidStartElement(platform::NSXMLParser& parser,
                             const std::string& elementName,
                             const std::optional<std::string>& namespaceURI,
                             const std::optional<std::string>& qualifiedName,
                             const std::map<std::string, std::string>& attributes) override;
  void parserDidEndElement(platform::NSXMLParser& parser,
                           const std::string& elementName,
                           const std::optional<std::string>& namespaceURI,
                           const std::optional<std::string>& qualifiedName) override;
  void parserFoundCharacters(platform::NSXMLParser& parser, const std::string& characters) override;
  // Appended as text when the block is UTF-8; skipped otherwise.
  void parserFoundCDATA(platform::NSXMLParser& parser, const std::vector<uint8_t>& block) override;

 private:
  // While parsing, elements are shared nodes, so that an open element can be
  // found in its parent whatever became of the entry holding it.
  struct Node;
  using Item = std::variant<std::string, std::shared_ptr<Node>>;
  using Entry = std::variant<std::string, std::shared_ptr<Node>, std::vector<Item>>;
  struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Takes the descendants apart one by one: left to the members, a deep
    // tree would be destroyed by recursion.
    ~Node();

    std::map<std::string, Entry> entries;
  };

  static Json toJson(const Node& node);
  // Puts the item under the key: alone at first, appended to the key's list,
  // or into a list with the one already there.
  static void addEntry(std::map<std::string, Entry>& entries, const std::string& key, Item item);
  // Ends the current run of character data.
  void textEnd();

  std::shared_ptr<Node> root_;
  // The open elements, outermost first.
  std::vector<std::shared_ptr<Node>> stack_;
  std::optional<std::string> text_;
  std::optional<platform::Error> error_;
};

// The result of a parser made with the text (std::string) or the bytes
// (std::vector<uint8_t>) of the value; nothing for any other value.
std::optional<Json> qk_dictionaryWithXML(const platform::Value& xml);
