/*
 * Lets a label's text be copied through a menu. A long press on the label reaches qk_handleTap,
 * which shows a menu with one item; choosing it sends "copyText:", which the runtime method
 * registered at load passes to qk_copyText. The copyable flag is stored on the label itself and
 * read back when the label is asked whether it can become first responder.
 */
#include "foundation/ui/QKLabelCopyHelper.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIMenuItem.h"
#include "platform/ui/UIPasteboard.h"

using platform::UILabel;

namespace {

// The key's address is the key; the text names it for debugging.
const char kIsCopyableKey[] = "isCopyable";

constexpr std::string_view kCopyTextAction = "copyText:";

// Once, at load: every label asks these, and takes the copy action by name.
[[maybe_unused]] const bool copyRegistered = [] {
  UILabel::addCanBecomeFirstResponderHook(
      [](const UILabel& label) -> std::optional<bool> { return qk_isCopyable(label); });
  UILabel::addCanPerformActionHook(
      [](const UILabel&, std::string_view action, const platform::Object*) -> std::optional<bool> {
        // Gives a definite false, not an empty answer, for other actions.
        return action == kCopyTextAction;
      });
  platform::Runtime::addInstanceMethod(
      platform::Runtime::classNamed(UILabel::kClassName),
      {std::string(kCopyTextAction), 1,
       [](const platform::Receiver& self, platform::Arguments) -> platform::Value {
         if (auto label = std::dynamic_pointer_cast<UILabel>(self.object)) qk_copyText(*label);
         return {};
       }});
  return true;
}();

}  // namespace

void qk_setIsCopyable(UILabel& label, bool copyable) {
  platform::setAssociatedObject(label, kIsCopyableKey, copyable);
  qk_attachTapHandler(label);
}

bool qk_isCopyable(const UILabel& label) {
  return platform::getAssociatedObject(label, kIsCopyableKey).as<bool>();
}

void qk_attachTapHandler(UILabel& label) {
  // Labels ignore touches by default, so the recognizer would otherwise receive none.
  label.setUserInteractionEnabled(true);
  label.addGestureRecognizer(std::make_shared<platform::UILongPressGestureRecognizer>(
      [](platform::UIGestureRecognizer& recognizer) {
        // The label is taken from the recognizer, so the handler keeps no reference to it.
        if (auto view = std::dynamic_pointer_cast<UILabel>(recognizer.view())) {
          qk_handleTap(*view, recognizer);
        }
      }));
}

void qk_handleTap(UILabel& label, platform::UIGestureRecognizer&) {
  // Comes before the menu, whose action is sent along the responder chain.
  label.becomeFirstResponder();
  auto& menu = platform::UIMenuController::sharedMenuController();
  menu.setMenuItems({std::make_shared<platform::UIMenuItem>(QKUnity::getLocalizedString("copy"),
                                                            std::string(kCopyTextAction))});
  // A frame is in the superview's coordinates, hence the superview as reference.
  menu.setTargetRect(label.frame(), label.superview());
  menu.setMenuVisible(true, true);
}

void qk_copyText(const UILabel& label) {
  std::string text = label.text();
  if (text.empty()) text = label.attributedText()->string();
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  // With no text in either form, the pasteboard gets no string instead of an empty one.
  pasteboard.setString(text.empty() ? std::nullopt : std::optional<std::string>(text));
}
