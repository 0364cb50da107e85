#pragma once

// Test support for alerts: what alert is on screen, and tapping its buttons
// as the user would. Each tap returns once the handlers and the delegate
// calls it leads to have run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertPanel.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"

namespace qktest {

// The alert controller the user sees: the last one in the chain of what the
// key window's root presents; nullptr when there is none.
inline std::shared_ptr<platform::UIAlertController> presentedAlertController() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return nullptr;
  std::shared_ptr<platform::UIAlertController> alert;
  for (auto c = window->rootViewController(); c; c = c->presentedViewController()) {
    if (auto a = std::dynamic_pointer_cast<platform::UIAlertController>(c)) alert = a;
  }
  return alert;
}

// Taps the action at the index of the presented alert controller. Answers
// false when no alert is presented or the index is out of range.
inline bool chooseAlertAction(size_t index) {
  auto alert = presentedAlertController();
  if (!alert || index >= alert->actions().size()) return false;
  alert->tapAction(alert->actions()[index]);
  pumpUntilIdle();
  return true;
}

inline std::vector<std::shared_ptr<platform::UIAlertView>> visibleAlertViews() {
  return platform::UIAlertView::visibleAlertViews();
}

// The last alert view shown that is still on screen.
inline std::shared_ptr<platform::UIAlertView> visibleAlertView() {
  auto views = visibleAlertViews();
  return views.empty() ? nullptr : views.back();
}

// Taps the button at the index; false when the alert is not on screen or
// has no such button.
inline bool tapAlertViewButton(const std::shared_ptr<platform::UIAlertView>& alert, long index) {
  if (!alert || !alert->isVisible() || index < 0 || index >= alert->numberOfButtons()) {
    return false;
  }
  alert->tapButtonAtIndex(index);
  pumpUntilIdle();
  return true;
}

inline std::vector<std::shared_ptr<platform::UIActionSheet>> visibleActionSheets() {
  return platform::UIActionSheet::visibleActionSheets();
}

inline std::shared_ptr<platform::UIActionSheet> visibleActionSheet() {
  auto sheets = visibleActionSheets();
  return sheets.empty() ? nullptr : sheets.back();
}

inline bool tapActionSheetButton(const std::shared_ptr<platform::UIActionSheet>& sheet,
                                 long index) {
  if (!sheet || !sheet->isVisible() || index < 0 || index >= sheet->numberOfButtons()) {
    return false;
  }
  sheet->tapButtonAtIndex(index);
  pumpUntilIdle();
  return true;
}

// The frame, in the key window's coordinates, of the drawn button with the
// title on the frontmost alert, alert view or sheet; nullopt when none shows
// one.
inline std::optional<platform::CGRect> alertButtonFrame(const std::string& title) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return std::nullopt;
  window->layoutIfNeeded();
  const auto& overlays = window->subviews();
  for (auto overlay = overlays.rbegin(); overlay != overlays.rend(); ++overlay) {
    if ((*overlay)->isHidden()) continue;
    for (const auto& view : (*overlay)->subviews()) {
      auto button = std::dynamic_pointer_cast<platform::AlertPanelButton>(view);
      if (button && button->look().title == title) {
        return button->convertRectToView(button->bounds(), window.get());
      }
    }
  }
  return std::nullopt;
}

// A finger on the middle of that button: the control the window finds
// there is tapped, and what the tap leads to runs. False when no such button
// shows, or what lies there is no button that takes the tap.
inline bool tapAlertButton(const std::string& title) {
  auto frame = alertButtonFrame(title);
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!frame || !window) return false;
  auto hit = window->hitTest({frame->midX(), frame->midY()}, nullptr);
  auto button = std::dynamic_pointer_cast<platform::AlertPanelButton>(hit);
  if (!button || button->look().title != title || !button->look().enabled) return false;
  button->setHighlighted(true);
  button->sendActionsForControlEvents(platform::UIControlEventTouchDown);
  button->setHighlighted(false);
  button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  pumpUntilIdle();
  return true;
}

}  // namespace qktest
