#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextAttributes.h"
#include "platform/ui/UIView.h"

namespace platform {

// A search field on a bar, with a cancel button the owner may show. A bar
// takes the look recorded in appearance() when it is made; changing the
// appearance later leaves existing bars as they are.
class UISearchBar : public UIView {
  QK_OBJECT(UISearchBar)

 public:
  static constexpr CGFloat kHeight = 56;

  // What is set on the appearance proxy of all search bars, and on that of
  // the bar-button items inside them (the cancel button).
  struct Appearance {
    std::optional<UIColor> barTintColor;
    std::optional<UIColor> tintColor;
    std::shared_ptr<UIImage> backgroundImage;
    std::map<UIControlState, UITextAttributes> barButtonTitleTextAttributes;
  };
  // Main thread only; UIApplication::resetForTesting() clears it.
  static Appearance& appearance();

  UISearchBar();
  explicit UISearchBar(const CGRect& frame);

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }

  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = color; }
  // The colour of the cursor and of the cancel button.
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = color; }
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }

  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows) { showsCancelButton_ = shows; }
  // Made with the bar, titled "Cancel".
  const std::shared_ptr<UIBarButtonItem>& cancelButtonItem() const { return cancelButtonItem_; }

 protected:
  // ` text="..."`, ` placeholder="..."`.
  std::string describeSelf() const override;

 private:
  void applyAppearance();

  std::string text_;
  std::string placeholder_;
  std::optional<UIColor> barTintColor_;
  std::optional<UIColor> tintColor_;
  std::shared_ptr<UIImage> backgroundImage_;
  bool showsCancelButton_ = false;
  std::shared_ptr<UIBarButtonItem> cancelButtonItem_;
};

}  // namespace platform
