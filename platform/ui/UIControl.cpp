#include "platform/ui/UIControl.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIControl, UIView);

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
                          UIControlEvents events) {
  if (!action || events == 0) return;
  entries_.push_back({target, target != nullptr, std::move(action), events});
}

void UIControl::removeTarget(const Object* target, UIControlEvents events) {
  for (auto& entry : entries_) {
    if (!target || entry.target.lock().get() == target) entry.events &= ~events;
  }
  std::erase_if(entries_, [](const Entry& entry) {
    return entry.events == 0 || (entry.hasTarget && entry.target.expired());
  });
}

UIControlEvents UIControl::allControlEvents() const {
  UIControlEvents events = 0;
  for (const auto& entry : entries_) {
    if (!entry.hasTarget || !entry.target.expired()) events |= entry.events;
  }
  return events;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events, const UIEvent* event) {
  // An action may add or remove actions, or drop the last owner of this
  // control.
  auto keep = weak_from_this().lock();
  auto entries = entries_;
  for (const auto& entry : entries) {
    if (!(entry.events & events)) continue;
    if (entry.hasTarget && entry.target.expired()) continue;
    entry.action(*this, event);
  }
}

std::string UIControl::describeSelf() const {
  UIControlState current = state();
  if (current == UIControlStateNormal) return {};
  return " state=" + controlStateName(current);
}

}  // namespace platform
