/*
 * Builds a tree of nodes from XML parser events and turns it into Json when result() is called.
 * The factory runs the whole parse before it returns: start and end events push and pop stack_,
 * whose back is the element being filled, while character data gathers in text_ until the next
 * tag. A closing child that holds only text is swapped for that text in its parent. Conversion and
 * destruction walk the tree with work lists, so its depth does not use up the call stack.
 */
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
  // error, unless it was cut off for its depth.
  if (!parser->parse()) {
    self->error_ = parser->parserError();
    if (self->error_ && self->error_->code == platform::NSXMLParser::kErrorTooDeep) {
      // The stack shares ownership of the open elements, so resetting root_ alone would not free
      // them.
      self->root_.reset();
      self->stack_.clear();
    }
  }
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

// A node owned only by the list has its child pointers moved out before it is destroyed, so its
// own destructor finds nothing to do and the calls do not nest with the tree.
QKXMLDictionaryParser::Node::~Node() {
  // Children whose last owner is this tree wait here instead of being
  // destroyed inside their parent's destructor.
  std::vector<std::shared_ptr<Node>> pending;
  auto takeChildren = [&pending](Node& node) {
    for (auto& [key, entry] : node.entries) {
      if (auto* child = std::get_if<std::shared_ptr<Node>>(&entry); child && *child) {
        pending.push_back(std::move(*child));
      } else if (auto* list = std::get_if<std::vector<Item>>(&entry)) {
        for (Item& item : *list) {
          if (auto* element = std::get_if<std::shared_ptr<Node>>(&item); element && *element)
            pending.push_back(std::move(*element));
        }
      }
    }
  };
  takeChildren(*this);
  while (!pending.empty()) {
    // Moved, not copied: a copy left in the list would be a second owner, and the count below
    // could not be 1.
    std::shared_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    // Shared elsewhere (the open elements), it is not ours to take apart.
    if (node.use_count() == 1) takeChildren(*node);
  }
}

Json QKXMLDictionaryParser::toJson(const Node& root) {
  // Each node is written into the place its parent keeps for it; the places
  // stay put, as objects are maps and lists are complete before any is kept.
  Json result;
  std::vector<std::pair<const Node*, Json*>> pending{{&root, &result}};
  while (!pending.empty()) {
    auto [node, target] = pending.back();
    pending.pop_back();
    *target = Json::object();
    for (const auto& [key, entry] : node->entries) {
      Json& slot = (*target)[key];
      if (const auto* text = std::get_if<std::string>(&entry)) {
        slot = *text;
      } else if (const auto* child = std::get_if<std::shared_ptr<Node>>(&entry)) {
        pending.emplace_back(child->get(), &slot);
      } else {
        const auto& items = std::get<std::vector<Item>>(entry);
        slot = Json::array();
        // The first pass fills the whole array, with null where a node belongs, because a later
        // push_back could move the elements. For x, node, z it gives x, null, z, and the second
        // pass then queues the address of slot[1].
        for (const Item& item : items) {
          const auto* text = std::get_if<std::string>(&item);
          slot.push_back(text ? Json(*text) : Json());
        }
        for (size_t i = 0; i < items.size(); ++i) {
          if (const auto* element = std::get_if<std::shared_ptr<Node>>(&items[i]))
            pending.emplace_back(element->get(), &slot[i]);
        }
      }
    }
  }
  return result;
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
    // Only a string or a node can be here, the list being handled above. The node pointer is
    // copied, so parserDidEndElement still finds the same node inside the list.
    Item old = std::holds_alternative<std::string>(existing->second)
                   ? Item(std::get<std::string>(existing->second))
                   : Item(std::get<std::shared_ptr<Node>>(existing->second));
    existing->second = std::vector<Item>{std::move(old), std::move(item)};
  }
}

// Runs at each start and end tag before the stack changes, so that a run goes to the element it
// stood in. With p, a child c and then q inside a, the start of c stores p and the end of a stores
// q.
void QKXMLDictionaryParser::textEnd() {
  if (!text_) return;
  std::string text = qk_trimWhiteSpaceAndNewline(*text_);
  // Cleared before the checks below, so a blank run or text outside the root is not carried into
  // the next run.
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
  // The root has closed: a further top-level element is ignored, and so are its children, since
  // nothing is pushed for them.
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
  // An element with no entries gets this far, as all_of is true for an empty range, and stays an
  // empty object.
  if (textEntry == top->entries.end()) return;
  // Without children the text is a single run.
  const auto* inner = std::get_if<std::string>(&textEntry->second);
  if (!inner) return;

  // Matched by pointer, as several children may share a name and the node may stand alone or in a
  // list.
  for (auto& [name, value] : stack_.back()->entries) {
    if (auto* node = std::get_if<std::shared_ptr<Node>>(&value); node && *node == top) {
      // The local top still owns the node, so the string behind inner outlives the entry replaced
      // here.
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
  // Pieces of a run are joined untrimmed; trimming each one would lose the spaces in "x & y" if it
  // came in parts.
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

// A parse error is not passed on, so a partial result looks like a whole one; a caller who must
// tell them apart makes the parser directly and asks parserError().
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
