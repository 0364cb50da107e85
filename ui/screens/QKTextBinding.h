#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/NSKeyedArchiver.h"

// The text attribute a mention's characters carry: its QKTextBinding.
inline constexpr const char* kQKTextBindingAttributeName = "QKTextBinding";

// A mention kept in a text: what it names, the text inserted for it, and
// the characters it covers and colours. Archiving and copying keep only
// the target and the text; ranges and colour are the text's business.
class QKTextBinding : public platform::Object, public platform::NSCoding {
  QK_OBJECT(QKTextBinding)

 public:
  QKTextBinding() = default;
  QKTextBinding(platform::ObjectPtr target, std::string bindingContent)
      : target(std::move(target)), bindingContent(std::move(bindingContent)) {}

  // The mentioned thing (the caller's user model).
  platform::ObjectPtr target;
  // As inserted: "@", the name and U+2005 in the comment bar.
  std::string bindingContent;
  platform::NSRange bindingRange;
  // None leaves the text's colour alone.
  std::optional<platform::UIColor> textColor;
  platform::NSRange textColorRange;

  // A new binding of the same class with the target and the text.
  virtual std::shared_ptr<QKTextBinding> copy() const;
  void encodeWithCoder(platform::NSCoder& coder) const override;
  bool initWithCoder(platform::NSCoder& coder) override;
};

// The mention operations on attributed texts. -----------------------------------------

// Every distinct target the text's bindings name, in order of first
// appearance (distinct by identity).
std::vector<platform::ObjectPtr> qk_bindingTargets(const platform::NSAttributedString& text);
// Colours the binding's colour range (when it has a colour), then sets the
// attribute over its binding range; nothing for none.
void qk_setTextBinding(platform::NSMutableAttributedString& text,
                       const std::shared_ptr<QKTextBinding>& binding);
// The same colouring, then the attribute over `range`; none removes the
// attribute there.
void qk_setTextBinding(platform::NSMutableAttributedString& text,
                       const std::shared_ptr<QKTextBinding>& binding,
                       platform::NSRange range);
// Takes the binding's colour and attribute off the text, over the binding's
// own lengths counted from `range`'s location (where the binding now
// starts); nothing for none.
void qk_removeTextBinding(platform::NSMutableAttributedString& text,
                          const std::shared_ptr<QKTextBinding>& binding,
                          platform::NSRange range);
// Each run of the attribute in the range: the binding (or none), its range,
// the stop flag. Reverse order with `reverse`.
using QKBindingBlock =
    std::function<void(const std::shared_ptr<QKTextBinding>& binding, platform::NSRange, bool&)>;
void qk_enumerateBindingStringsInRange(const platform::NSAttributedString& text,
                                       platform::NSRange range,
                                       bool reverse,
                                       const QKBindingBlock& block);
// Sets a named attribute over the range, or removes it for no value;
// nothing without a name.
void qk_setAttribute(platform::NSMutableAttributedString& text,
                     const std::string& name,
                     const platform::ObjectPtr& value,
                     platform::NSRange range);

// Ranges and screen measures of the input bar.
struct QKInputBarUtils {
  // Whether the ranges share a character: touching ranges, and empty ones,
  // do not.
  static bool haveCommonPartWithRange(platform::NSRange range, platform::NSRange another);
  // The main screen's portrait width and height, whatever the orientation.
  static double screenWidth();
  static double screenHeight();
};

// The earlier form of a mention, kept for the texts that still carry it.
class QKBindingObject : public platform::Object {
  QK_OBJECT(QKBindingObject)

 public:
  std::string key;
  platform::ObjectPtr target;
  std::string bindingContent;
  platform::NSRange targetRange;
};

// A text with the mentions made in it: appending a binding object answers a
// new text that shares the same list.
class QKBindingString : public platform::Object {
  QK_OBJECT(QKBindingString)

 public:
  explicit QKBindingString(std::string text = {}) : text_(std::move(text)) {}
  // The text of `other`, taking over its list.
  static std::shared_ptr<QKBindingString> withString(const QKBindingString& other);

  static std::shared_ptr<QKBindingString> bindingStringFromString(std::string text);
  static std::shared_ptr<QKBindingString> bindingStringFromString(
      std::shared_ptr<QKBindingString> text);

  const std::string& string() const { return text_; }
  std::vector<std::shared_ptr<QKBindingObject>>& bindingObjects() { return *bindingObjects_; }
  // The receiver for none; else the object joins the list and the answer is
  // the text followed by its content.
  std::shared_ptr<QKBindingString> addBindingObject(const std::shared_ptr<QKBindingObject>& object);

 private:
  std::string text_;
  std::shared_ptr<std::vector<std::shared_ptr<QKBindingObject>>> bindingObjects_ =
      std::make_shared<std::vector<std::shared_ptr<QKBindingObject>>>();
};
