/*
 * Derives a control's state from three independent flags and routes its actions through one list.
 * A flag setter returns early when nothing changes; otherwise it stores the value before calling
 * stateDidChange(), so an override that reads state() there sees the new bits. Adding, removing
 * and sending all work on the same action list, and sending also tells the application's hook the
 * selector.
 */
#include "platform/ui/UIControl.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"

namespace platform {

QK_CLASS(UIControl, UIView);

// Normal has no bit of its own, so it is tested first. The names come in a fixed order whatever
// set the bits: 5 gives "highlighted,selected".
std::string controlStateName(UIControlState state) {
  if (state == UIControlStateNormal) return "normal";
  std::string out;
  auto add = [&](const char* name) {
    if (!out.empty()) out += ',';
    out += name;
  };
  if (state & UIControlStateHighlighted) add("highlighted");
  if (state & UIControlStateDisabled) add("disabled");
  if (state & UIControlStateSelected) add("selected");
  UIControlState known =
      UIControlStateHighlighted | UIControlStateDisabled | UIControlStateSelected;
  // Bits without a name are kept as one number: 12 gives "selected,8".
  if (state & ~known) add(std::to_string(state & ~known).c_str());
  return out;
}

void UIControl::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  stateDidChange();
}

void UIControl::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

UIControlState UIControl::state() const {
  UIControlState state = UIControlStateNormal;
  if (highlighted_) state |= UIControlStateHighlighted;
  // The one inverted flag: a new control is enabled and so has state 0.
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  return state;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  setNeedsLayout();
}

void UIControl::addTarget(const std::shared_ptr<Object>& target,
                          Action action,
                          UIControlEvents events,
                          std::string selector) {
  // The counter moves only for unnamed actions: unnamed, "save", unnamed become "action0", "save",
  // "action1". Removing an action does not lower it.
  if (selector.empty()) selector = "action" + std::to_string(unnamedActions_++);
  actions_.add(target, std::move(action), events, std::move(selector));
}

void UIControl::removeTarget(const Object* target, UIControlEvents events) {
  actions_.remove(target, events);
}

UIControlEvents UIControl::allControlEvents() const {
  return actions_.allEvents();
}

void UIControl::sendActionsForControlEvents(UIControlEvents events, const UIEvent* event) {
  // An action may drop the last owner of this control.
  auto keep = weak_from_this().lock();
  actions_.runTelling(
      events,
      [this](const std::string& selector) {
        // Looked up again for each selector told; an unset hook is skipped.
        if (const auto& hook = UIApplication::sharedApplication().sentActionHook())
          hook(*this, selector);
      },
      *this, event);
}

// The leading space sets the state off from the text before it.
std::string UIControl::describeSelf() const {
  UIControlState current = state();
  if (current == UIControlStateNormal) return {};
  return " state=" + controlStateName(current);
}

}  // namespace platform
