#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"

namespace platform {

class UIImageView;
class UILabel;

enum class UIButtonType {
  Custom = 0,
  System = 1,
  DetailDisclosure = 2,
  InfoLight = 3,
  InfoDark = 4,
  ContactAdd = 5,
  Close = 7,
};

// A control with a title and an image side by side (the image first), over a
// background image, each set per state. A state without a value of its own
// shows the normal state's.
//
// Layout: the content rectangle is the bounds less the content insets; the
// image is laid out within the content rectangle less the image insets, the
// title within it less the title insets, both placed as a pair by the content
// alignments, so a positive inset moves that edge of the image or title
// inward and a negative one outward.
class UIButton : public UIControl {
  QK_OBJECT(UIButton)

 public:
  UIButton();
  explicit UIButton(const CGRect& frame);
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

  UIButtonType buttonType() const { return type_; }

  // Per-state values; nullopt / nullptr clears the state's own.
  void setTitle(std::optional<std::string> title, UIControlState state);
  std::optional<std::string> titleForState(UIControlState state) const;
  void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
  std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
  void setTitleColor(std::optional<UIColor> color, UIControlState state);
  // The platform's own colour for a state without one: white for custom
  // buttons, the tint (grey when disabled) for system buttons.
  UIColor titleColorForState(UIControlState state) const;
  void setImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> imageForState(UIControlState state) const;
  void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

  // The values of the current state.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::shared_ptr<NSAttributedString> currentAttributedTitle() const {
    return attributedTitleForState(state());
  }
  UIColor currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
  std::shared_ptr<UIImage> currentBackgroundImage() const {
    return backgroundImageForState(state());
  }

  // Made with the button; subviews once they have something to show.
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  const UIEdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const UIEdgeInsets& insets);
  const UIEdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const UIEdgeInsets& insets);
  const UIEdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const UIEdgeInsets& insets);

  // The layout's steps, for subclasses to change.
  virtual CGRect backgroundRectForBounds(const CGRect& bounds) const;
  virtual CGRect contentRectForBounds(const CGRect& bounds) const;
  virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;
  virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;

  void layoutSubviews() override;
  // The image and title side by side plus the content insets.
  CGSize sizeThatFits(const CGSize& size) const override;
  bool hasIntrinsicContentSize() const override { return true; }
  // The background image, stretched over the background rectangle.
  void drawRect(const CGRect& rect) const override;

  // The hit test of every button goes through the hooks, the last added
  // first; a hook answers, or nullopt to leave it to the next one. Without
  // an answer the platform's own test holds: inside the bounds. Hooks are
  // added once, at load, and never removed.
  using PointInsideHook =
      std::function<std::optional<bool>(const UIButton& button, const CGPoint&, const UIEvent*)>;
  static void addPointInsideHook(PointInsideHook hook);
  bool pointInside(const CGPoint& point, const UIEvent* event) const override;

 protected:
  explicit UIButton(UIButtonType type);
  // ` title="OK"` or ` image=(w h)` after the control's facts.
  std::string describeSelf() const override;
  void stateDidChange() override;

 private:
  // Shows the current state's values in the title label and image view.
  void updateContent();
  // The title's size as the title label would draw it within `width`.
  CGSize titleSize(CGFloat width) const;
  CGSize imageSize() const;
  void placeInContent(const CGRect& contentRect, CGRect* image, CGRect* title) const;

  UIButtonType type_ = UIButtonType::Custom;
  UIControlStateValues<std::string> titles_;
  UIControlStateValues<std::shared_ptr<NSAttributedString>> attributedTitles_;
  UIControlStateValues<UIColor> titleColors_;
  UIControlStateValues<std::shared_ptr<UIImage>> images_;
  UIControlStateValues<std::shared_ptr<UIImage>> backgroundImages_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UIEdgeInsets contentInsets_;
  UIEdgeInsets titleInsets_;
  UIEdgeInsets imageInsets_;
};

}  // namespace platform
