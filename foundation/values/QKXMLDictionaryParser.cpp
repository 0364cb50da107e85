#include "foundation/values/QKXMLDictionaryParser.h"

#include <algorithm>
#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/PercentEncoding.h"

namespace {

constexpr const char* kNameKey = "_name";
constexpr const char* kTextKey = "_text";

}  // namespace

std::shared_ptr<QKXMLDictionaryParser> QKXMLDictionaryParser::parserWithData(
    std::vector<uint8_t> data) {
  auto self = std::make_shared<QKXMLDictionaryParser>(Passkey{});
  auto parser = std::make_shared<platform::NSXMLParser>(std::move(data));
  parser->setDelegate(self);
  // A document that is not well-formed keeps what was built before the
  // error.
  parser->parse();
  return self;
}

std::shared_ptr<QKXMLDictionaryParser> QKXMLDictionaryParser::parserWithString(
    std::string_view text) {
  return parserWithData(std::vector<uint8_t>(text.begin(), text.end()));
}

std::optional<Json> QKXMLDictionaryParser::result() const {
  if (!root_) return std::nullopt;
  return toJson(*root_);
}

Json QKXMLDictionaryParser::toJson(const Node& node) {
  auto itemToJson = [](const Item& item) -> Json {
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    return toJson(*std::get<std::shared_ptr<Node>>(item));
  };
  Json object = Json::object();
  for (const auto& [key, entry] : node.entries) {
    if (const auto* text = std::get_if<std::string>(&entry)) {
      object[key] = *text;
    } else if (const auto* child = std::get_if<std::shared_ptr<Node>>(&entry)) {
      object[key] = toJson(**child);
    } else {
      Json array = Json::array();
      for (const Item& item : std::get<std::vector<Item>>(entry)) array.push_back(itemToJson(item));
      object[key] = std::move(array);
    }
  }
  return object;
}

void QKXMLDictionaryParser::addEntry(std::map<std::string, Entry>& entries,
                                     const std::string& key,
                                     Item item) {
  auto existing = entries.find(key);
  if (existing == entries.end()) {
    std::visit([&](auto&& value) { entries.emplace(key, std::move(value)); }, std::move(item));
  } else if (auto* list = std::get_if<std::vector<Item>>(&existing->second)) {
    list->push_back(std::move(item));
  } else {
    Item old = std::holds_alternative<std::string>(existing->second)
                   ? Item(std::get<std::string>(existing->second))
                   : Item(std::get<std::shared_ptr<Node>>(existing->second));
    existing->second = std::vector<Item>{std::move(old), std::move(item)};
  }
}

void QKXMLDictionaryParser::textEnd() {
  if (!text_) return;
  std::string text = qk_trimWhiteSpaceAndNewline(*text_);
  text_.reset();
  if (text.empty() || stack_.empty()) return;
  addEntry(stack_.back()->entries, kTextKey, std::move(text));
}

void QKXMLDictionaryParser::parserDidStartElement(
    platform::NSXMLParser& /*parser*/,
    const std::string& elementName,
    const std::optional<std::string>& /*namespaceURI*/,
    const std::optional<std::string>& /*qualifiedName*/,
    const std::map<std::string, std::string>& attributes) {
  textEnd();
  auto node = std::make_shared<Node>();
  const bool isRoot = !root_;
  if (isRoot) node->entries[kNameKey] = elementName;
  for (const auto& [name, value] : attributes) node->entries[name] = value;
  if (isRoot) {
    root_ = node;
    stack_ = {node};
    return;
  }
  if (stack_.empty()) return;
  addEntry(stack_.back()->entries, elementName, node);
  stack_.push_back(std::move(node));
}

void QKXMLDictionaryParser::parserDidEndElement(
    platform::NSXMLParser& /*parser*/,
    const std::string& /*elementName*/,
    const std::optional<std::string>& /*namespaceURI*/,
    const std::optional<std::string>& /*qualifiedName*/) {
  textEnd();
  if (stack_.empty()) return;
  std::shared_ptr<Node> top = std::move(stack_.back());
  stack_.pop_back();
  // The root keeps its object whatever it holds.
  if (stack_.empty()) return;
  // An attribute or a child keeps the element an object, and so does the
  // lack of any text.
  const bool onlyText = std::all_of(top->entries.begin(), top->entries.end(),
                                    [](const auto& entry) { return entry.first == kTextKey; });
  if (!onlyText) return;
  auto textEntry = top->entries.find(kTextKey);
  if (textEntry == top->entries.end()) return;
  // Without children the text is a single run.
  const auto* inner = std::get_if<std::string>(&textEntry->second);
  if (!inner) return;

  for (auto& [name, value] : stack_.back()->entries) {
    if (auto* node = std::get_if<std::shared_ptr<Node>>(&value); node && *node == top) {
      value = *inner;
      return;
    }
    if (auto* list = std::get_if<std::vector<Item>>(&value)) {
      for (Item& item : *list) {
        if (auto* node = std::get_if<std::shared_ptr<Node>>(&item); node && *node == top) {
          item = *inner;
          return;
        }
      }
    }
  }
}

void QKXMLDictionaryParser::parserFoundCharacters(platform::NSXMLParser& /*parser*/,
                                                  const std::string& characters) {
  if (!text_) text_.emplace();
  *text_ += characters;
}

void QKXMLDictionaryParser::parserFoundCDATA(platform::NSXMLParser& /*parser*/,
                                             const std::vector<uint8_t>& block) {
  if (!platform::isValidUTF8(
          std::string_view(reinterpret_cast<const char*>(block.data()), block.size())))
    return;
  if (!text_) text_.emplace();
  text_->append(block.begin(), block.end());
}

std::optional<Json> qk_dictionaryWithXML(const platform::Value& xml) {
  std::shared_ptr<QKXMLDictionaryParser> parser;
  if (const std::string* text = xml.string()) {
    parser = QKXMLDictionaryParser::parserWithString(*text);
  } else if (auto data = xml.get<std::vector<uint8_t>>()) {
    parser = QKXMLDictionaryParser::parserWithData(std::move(*data));
  } else {
    return std::nullopt;
  }
  return parser->result();
}
