/*
 * Forwards state, title, image and target calls to a single button that is made on first use, so
 * the calls need no set order. The class stores only that button and its insets, which means that
 * the readers report the button's own values and not the toolbar's.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"

// A bottom bar that carries one wide button (blue fill, white title, rounded
// corners) inset from its edges, for screens whose single main action sits
// at the bottom. The usual button calls pass straight to the button, so a
// screen treats the bar as the button. Main thread only.
class QKBottomButton : public platform::UIToolbar {
  QK_OBJECT(QKBottomButton)

 public:
  // Insets (10, 16, 10, 16).
  explicit QKBottomButton(const platform::CGRect& frame);

  // Not const, as the first call makes the button; the forwarding readers below aren't const for
  // the same reason.
  const std::shared_ptr<platform::UIButton>& button();
  const platform::UIEdgeInsets& buttonEdgeInsets() const { return buttonEdgeInsets_; }
  // Places the button at once.
  void setButtonEdgeInsets(const platform::UIEdgeInsets& insets);

  bool isEnabled() { return button()->isEnabled(); }
  // Reaches the button alone: it takes its grey disabled fill while the bar stays white.
  void setEnabled(bool enabled) { button()->setEnabled(enabled); }
  bool isSelected() { return button()->isSelected(); }
  void setSelected(bool selected) { button()->setSelected(selected); }
  bool isHighlighted() { return button()->isHighlighted(); }
  void setHighlighted(bool highlighted) { button()->setHighlighted(highlighted); }
  platform::UIControlState state() { return button()->state(); }

  void setTitle(std::optional<std::string> title, platform::UIControlState state) {
    button()->setTitle(std::move(title), state);
  }
  std::optional<std::string> titleForState(platform::UIControlState state) {
    return button()->titleForState(state);
  }
  // Replaces the colour for the given state only, so a new normal colour leaves the blue
  // highlighted title as it is.
  void setTitleColor(std::optional<platform::UIColor> color, platform::UIControlState state) {
    button()->setTitleColor(std::move(color), state);
  }
  platform::UIColor titleColorForState(platform::UIControlState state) {
    return button()->titleColorForState(state);
  }
  void setImage(std::shared_ptr<platform::UIImage> image, platform::UIControlState state) {
    button()->setImage(std::move(image), state);
  }
  std::shared_ptr<platform::UIImage> imageForState(platform::UIControlState state) {
    return button()->imageForState(state);
  }
  // Replaces the button's fill, not the bar's. It also hides the toolbar's function of the same
  // name, so code that wants the bar's background must name platform::UIToolbar.
  void setBackgroundImage(std::shared_ptr<platform::UIImage> image,
                          platform::UIControlState state) {
    button()->setBackgroundImage(std::move(image), state);
  }
  std::shared_ptr<platform::UIImage> backgroundImageForState(platform::UIControlState state) {
    return button()->backgroundImageForState(state);
  }
  void setAttributedTitle(std::shared_ptr<platform::NSAttributedString> title,
                          platform::UIControlState state) {
    button()->setAttributedTitle(std::move(title), state);
  }
  std::shared_ptr<platform::NSAttributedString> attributedTitleForState(
      platform::UIControlState state) {
    return button()->attributedTitleForState(state);
  }
  // The target is registered on the button, so a tap on the bar's margin doesn't reach it.
  void addTarget(const std::shared_ptr<platform::Object>& target,
                 platform::UIControl::Action action,
                 platform::UIControlEvents events) {
    button()->addTarget(target, std::move(action), events);
  }
  void removeTarget(const platform::Object* target, platform::UIControlEvents events) {
    button()->removeTarget(target, events);
  }

  void layoutSubviews() override;

 private:
  void prepare();
  void placeSubViews();

  // Null until button() is first called, so other methods go through button() and not this field.
  std::shared_ptr<platform::UIButton> button_;
  // In the order top, left, bottom, right: a bar of 375 by 64 gets a button of 343 by 44 at (16,
  // 10).
  platform::UIEdgeInsets buttonEdgeInsets_{10, 16, 10, 16};
};
