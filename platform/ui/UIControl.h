#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/TargetActionList.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIEvent;

// State bits of a control; a state with several bits set (selected and
// highlighted: 5) is its own state for per-state values.
using UIControlState = unsigned long;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

namespace detail {
template <class T>
inline constexpr bool kIsSharedPtr = false;
template <class T>
inline constexpr bool kIsSharedPtr<std::shared_ptr<T>> = true;
}  // namespace detail

// A value set per state (titles, colours, images, text attributes). Setting
// none, or a null pointer, takes the state's own value away.
template <class T>
class UIControlStateValues {
 public:
  UIControlStateValues() = default;
  explicit UIControlStateValues(std::map<UIControlState, T> values) : values_(std::move(values)) {}

  void set(std::optional<T> value, UIControlState state) {
    if (value && !isNullPointer(*value)) {
      values_.insert_or_assign(state, std::move(*value));
    } else {
      values_.erase(state);
    }
  }
  // The value set for exactly this state.
  std::optional<T> own(UIControlState state) const {
    auto it = values_.find(state);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  // The state's own value, else the normal state's.
  std::optional<T> orNormal(UIControlState state) const {
    if (auto value = own(state)) return value;
    return own(UIControlStateNormal);
  }

 private:
  static bool isNullPointer(const T& value) {
    if constexpr (detail::kIsSharedPtr<T>) {
      return value == nullptr;
    } else {
      return false;
    }
  }

  std::map<UIControlState, T> values_;
};

using UIControlEvents = unsigned long;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x00000FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0x000F0000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

enum class UIControlContentHorizontalAlignment {
  Center = 0,
  Left = 1,
  Right = 2,
  Fill = 3,
  Leading = 4,
  Trailing = 5,
};

enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// A view that sends actions for control events: buttons, text fields...
// Actions are callbacks; one added with a target object runs only while the
// target lives, and removeTarget takes away the target's actions.
class UIControl : public UIView {
  QK_OBJECT(UIControl)

 public:
  using Action = std::function<void(UIControl& sender, const UIEvent* event)>;

  using UIView::UIView;

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  // The state bits of the three flags.
  UIControlState state() const;

  UIControlContentHorizontalAlignment contentHorizontalAlignment() const {
    return horizontalAlignment_;
  }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

  // `target` may be nullptr: the action then always runs. Actions run in the
  // order they were added.
  // `selector` names the action for click tracking ("buttonTaped:"); an
  // action without one is named by its place among the control's actions.
  void addTarget(const std::shared_ptr<Object>& target, Action action, UIControlEvents events,
                 std::string selector = {});
  void addAction(Action action, UIControlEvents events, std::string selector = {}) {
    addTarget(nullptr, std::move(action), events, std::move(selector));
  }

  // After each action sent, the application's sent-action hook is told.
  // Takes the events off the target's actions (every action's, for nullptr);
  // an action left without events goes.
  void removeTarget(const Object* target, UIControlEvents events);
  // The events that have at least one action.
  UIControlEvents allControlEvents() const;

  // Runs the actions of every given event, as a touch or an edit would.
  void sendActionsForControlEvents(UIControlEvents events, const UIEvent* event = nullptr);

 protected:
  // " state=selected,highlighted" and " disabled" facts for descriptions.
  std::string describeSelf() const override;
  // Called after a flag changed: subclasses show the new state.
  virtual void stateDidChange() {}

 private:
  TargetActionList<Action> actions_;
  unsigned long unnamedActions_ = 0;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  UIControlContentHorizontalAlignment horizontalAlignment_ =
      UIControlContentHorizontalAlignment::Center;
  UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
};

// "normal", "highlighted", "disabled", "selected", "selected,highlighted".
std::string controlStateName(UIControlState state);

}  // namespace platform
