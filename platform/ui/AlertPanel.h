#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIControl.h"

namespace platform {

// What the three alert kinds (UIAlertController, UIAlertView, UIActionSheet)
// share on screen: the panel they draw over a dimmed backdrop and the
// buttons in it. The buttons are subviews laid out where the panel draws
// them, so that a finger (or a test) finds each one by its frame.

enum class AlertButtonRole { Default, Cancel, Destructive };

// What a button shows.
struct AlertButtonLook {
  std::string title;
  AlertButtonRole role = AlertButtonRole::Default;
  bool enabled = true;
};

// What a panel holds: the buttons in their index order.
struct AlertPanelContent {
  std::string title;
  std::string message;
  std::vector<AlertButtonLook> buttons;
  size_t textFields = 0;
  // An action sheet: at the bottom, the cancel button apart.
  bool sheet = false;
};

// Where everything goes, in the alert view's bounds; buttons and fields in
// their index order.
struct AlertPanelLayout {
  CGRect panel;
  CGRect titleRect;
  CGRect messageRect;
  std::vector<CGRect> fields;
  std::vector<CGRect> buttons;
  // A sheet's own panel for its cancel button; empty otherwise.
  CGRect cancelPanel;
};

// An alert is a centred panel 270 points wide; two buttons sit side by side
// (the cancel one on the left) unless a title does not fit, more stack with
// the cancel one at the bottom. A sheet spans the width above the bottom
// safe area with its cancel button in a panel of its own.
AlertPanelLayout layoutAlertPanel(const AlertPanelContent& content,
                                  const CGRect& bounds,
                                  const UIEdgeInsets& safeArea);

// The backdrop over the whole bounds, the panels with their texts, the
// fields' frames and the lines between the buttons; the buttons draw their
// own titles.
void drawAlertPanel(CGContext& context,
                    const AlertPanelContent& content,
                    const AlertPanelLayout& layout,
                    const CGRect& bounds);

// One button of a panel. Its look is read when it draws, so that a title or
// an enabled state changed since shows as it is; a touch up inside runs the
// tap. Main thread only.
class AlertPanelButton : public UIControl {
  QK_OBJECT(AlertPanelButton)

 public:
  AlertPanelButton(std::function<AlertButtonLook()> look, std::function<void()> tap, bool inSheet);

  AlertButtonLook look() const { return look_ ? look_() : AlertButtonLook{}; }
  void drawRect(const CGRect& rect) const override;

 protected:
  // ` title="OK"`, then ` style=cancel` or ` style=destructive`, ` disabled`.
  std::string describeSelf() const override;

 private:
  std::function<AlertButtonLook()> look_;
  bool inSheet_;
};

// Gives the owner (an alert view or a sheet, which numbers its buttons) a
// button subview for each index that has none yet: it shows what `lookAt`
// answers for its index and taps through the owner's tapButtonAtIndex. An
// owner no shared pointer holds gets none.
template <class Owner>
void addMissingPanelButtons(Owner& owner,
                            std::vector<std::shared_ptr<AlertPanelButton>>& buttons,
                            AlertButtonLook (*lookAt)(const Owner& owner, long index),
                            bool inSheet) {
  auto self = std::dynamic_pointer_cast<Owner>(owner.weak_from_this().lock());
  if (!self) return;
  const std::weak_ptr<Owner> weak = self;
  while (static_cast<long>(buttons.size()) < owner.numberOfButtons()) {
    const long index = static_cast<long>(buttons.size());
    auto button = std::make_shared<AlertPanelButton>(
        [weak, index, lookAt] {
          auto owner = weak.lock();
          return owner ? lookAt(*owner, index) : AlertButtonLook{};
        },
        [weak, index] {
          if (auto owner = weak.lock()) owner->tapButtonAtIndex(index);
        },
        inSheet);
    owner.addSubview(button);
    buttons.push_back(std::move(button));
  }
}

}  // namespace platform
