/*
 * Ties objects to stretches of attributed text and reads them back. A binding is stored as a named
 * attribute on a range, optionally with a text colour, so it travels with the text; the other
 * functions find it by that name when they list targets, enumerate or remove. QKBindingString is
 * the plain-text counterpart, which grows by each added object's content and keeps the objects in
 * a list shared between the strings made from one another.
 */
#include "ui/screens/QKTextBinding.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKTextBinding, platform::Object);
QK_CLASS(QKBindingObject, platform::Object);
QK_CLASS(QKBindingString, platform::Object);

namespace {

// Null both when the attribute is absent and when its value is not a QKTextBinding.
std::shared_ptr<QKTextBinding> bindingIn(const platform::NSAttributes& attributes) {
  auto found = attributes.named.find(kQKTextBindingAttributeName);
  if (found == attributes.named.end()) return nullptr;
  return std::dynamic_pointer_cast<QKTextBinding>(found->second);
}

// Colours the binding's own textColorRange, whatever range the binding itself is attached to.
void colour(platform::NSMutableAttributedString& text, const QKTextBinding& binding) {
  if (!binding.textColor) return;
  platform::NSAttributes attributes;
  attributes.foregroundColor = binding.textColor;
  text.addAttributes(attributes, binding.textColorRange);
}

}  // namespace

// Goes through the runtime so that a subclass is copied as its own class, with the base class as
// fallback. Only the target and the content are carried over; ranges and colour are not.
std::shared_ptr<QKTextBinding> QKTextBinding::copy() const {
  auto made = platform::Runtime::classNamed(className());
  auto object = made ? std::dynamic_pointer_cast<QKTextBinding>(made->instantiate()) : nullptr;
  if (!object) object = std::make_shared<QKTextBinding>();
  object->target = target;
  object->bindingContent = bindingContent;
  return object;
}

void QKTextBinding::encodeWithCoder(platform::NSCoder& coder) const {
  coder.encodeObject(platform::Value(target), "target");
  coder.encodeObject(platform::Value(bindingContent), "bindingContent");
}

bool QKTextBinding::initWithCoder(platform::NSCoder& coder) {
  target = coder.decodeObjectForKey("target").object();
  auto content = coder.decodeObjectForKey("bindingContent");
  // A value that is not a string leaves the content as it was, and decoding still succeeds.
  if (auto text = content.get<std::string>()) bindingContent = *text;
  return true;
}

std::vector<platform::ObjectPtr> qk_bindingTargets(const platform::NSAttributedString& text) {
  std::vector<platform::ObjectPtr> targets;
  for (const auto& run : text.runs()) {
    auto binding = bindingIn(run.attributes);
    if (!binding || !binding->target) continue;
    // One target may span several runs, so it is listed once, at its first appearance.
    if (std::find(targets.begin(), targets.end(), binding->target) == targets.end())
      targets.push_back(binding->target);
  }
  return targets;
}

void qk_setTextBinding(platform::NSMutableAttributedString& text,
                       const std::shared_ptr<QKTextBinding>& binding) {
  if (!binding) return;
  qk_setTextBinding(text, binding, binding->bindingRange);
}

void qk_setTextBinding(platform::NSMutableAttributedString& text,
                       const std::shared_ptr<QKTextBinding>& binding,
                       platform::NSRange range) {
  if (binding) colour(text, *binding);
  text.addAttribute(kQKTextBindingAttributeName, binding, range);
}

void qk_removeTextBinding(platform::NSMutableAttributedString& text,
                          const std::shared_ptr<QKTextBinding>& binding,
                          platform::NSRange range) {
  // Only the start of `range` counts; the lengths come from the binding. With a start of 10 and a
  // bindingRange 4 long, the binding is taken off 10 to 13.
  if (!binding) return;
  text.removeAttribute(platform::NSAttributeKey::kForegroundColor,
                       {range.location, binding->textColorRange.length});
  text.removeAttribute(kQKTextBindingAttributeName, {range.location, binding->bindingRange.length});
}

void qk_enumerateBindingStringsInRange(const platform::NSAttributedString& text,
                                       platform::NSRange range,
                                       bool reverse,
                                       const QKBindingBlock& block) {
  if (!block) return;
  // Runs of one binding (or of none) are joined, as the platform reports an
  // attribute's runs.
  struct Piece {
    std::shared_ptr<QKTextBinding> binding;
    platform::NSRange range;
  };
  std::vector<Piece> pieces;
  text.enumerateAttributes(
      range, [&](const platform::NSAttributes& attributes, platform::NSRange run, bool&) {
        auto binding = bindingIn(attributes);
        // A change in another attribute, such as the colour, splits the runs. Runs 0-3 and 3-5
        // with the same binding object are reported as one piece, 0-5.
        if (!pieces.empty() && pieces.back().binding == binding &&
            pieces.back().range.end() == run.location) {
          pieces.back().range.length += run.length;
        } else {
          pieces.push_back({binding, run});
        }
      });
  // Only the order of the pieces turns round; their ranges stay as they are. Collecting them
  // before the first call is what makes this possible.
  if (reverse) std::reverse(pieces.begin(), pieces.end());
  bool stop = false;
  for (const auto& piece : pieces) {
    block(piece.binding, piece.range, stop);
    if (stop) break;
  }
}

void qk_setAttribute(platform::NSMutableAttributedString& text,
                     const std::string& name,
                     const platform::ObjectPtr& value,
                     platform::NSRange range) {
  if (name.empty()) return;
  text.addAttribute(name, value, range);
}

bool QKInputBarUtils::haveCommonPartWithRange(platform::NSRange range, platform::NSRange another) {
  size_t start = std::max(range.location, another.location);
  size_t end = std::min(range.end(), another.end());
  // Ends are exclusive, so 0-3 and 3-5 share nothing while 0-4 and 3-5 share index 3. An empty
  // range shares nothing with any other.
  return start < end;
}

double QKInputBarUtils::screenWidth() {
  auto bounds = platform::UIScreen::mainScreen().bounds();
  // The shorter side, so the answer is 375 for 375 x 667 and for 667 x 375 alike; screenHeight()
  // takes the longer one.
  return std::min(bounds.width(), bounds.height());
}

double QKInputBarUtils::screenHeight() {
  auto bounds = platform::UIScreen::mainScreen().bounds();
  return std::max(bounds.width(), bounds.height());
}

std::shared_ptr<QKBindingString> QKBindingString::withString(const QKBindingString& other) {
  auto made = std::make_shared<QKBindingString>(other.text_);
  // Copies the pointer, not the list: an object added through either string shows up in both.
  made->bindingObjects_ = other.bindingObjects_;
  return made;
}

std::shared_ptr<QKBindingString> QKBindingString::bindingStringFromString(std::string text) {
  return std::make_shared<QKBindingString>(std::move(text));
}

std::shared_ptr<QKBindingString> QKBindingString::bindingStringFromString(
    std::shared_ptr<QKBindingString> text) {
  // Hands back the very same object; only a null one is replaced by a new empty string.
  return text ? text : std::make_shared<QKBindingString>();
}

std::shared_ptr<QKBindingString> QKBindingString::addBindingObject(
    const std::shared_ptr<QKBindingObject>& object) {
  // Nothing to add, so the caller gets this string itself rather than a new one.
  if (!object) return sharedAs<QKBindingString>();
  bindingObjects_->push_back(object);
  // This string's text stays unchanged and the longer text goes into a new string, but the object
  // was added to the list both share. Callers go on with the returned string.
  auto made = std::make_shared<QKBindingString>(text_ + object->bindingContent);
  made->bindingObjects_ = bindingObjects_;
  return made;
}
