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

class UIButton;
class UISearchBar;
class UITextField;

// What a search bar tells as the user types, presses the search key or
// cancels. Every member optional.
class UISearchBarDelegate {
 public:
  virtual ~UISearchBarDelegate() = default;
  virtual void searchBarTextDidBeginEditing(UISearchBar&) {}
  virtual void searchBarTextDidChange(UISearchBar&, const std::string&) {}
  virtual void searchBarSearchButtonClicked(UISearchBar&) {}
  virtual void searchBarCancelButtonClicked(UISearchBar&) {}
};

// A search field on a bar, with a cancel button the owner may show. A bar
// takes the look recorded in appearance() when it is made; changing the
// appearance later leaves existing bars as they are. The field is a text
// field of its own, typed into as any; setting the text in code tells
// nobody.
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

  const std::string& text() const;
  void setText(std::string text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);
  const std::shared_ptr<UITextField>& searchTextField() const { return field_; }

  UISearchBarDelegate* delegate() const { return delegate_.lock().get(); }
  // Held weakly.
  void setDelegate(const std::shared_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }

  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = color; }
  // The colour of the cursor and of the cancel button.
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = color; }
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }

  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows);
  // Made with the bar, titled "Cancel".
  const std::shared_ptr<UIBarButtonItem>& cancelButtonItem() const { return cancelButtonItem_; }

 void layoutSubviews() override;
  void drawRect(const CGRect& rect) const override;

 protected:
  // ` text="..."`, ` placeholder="..."`.
  std::string describeSelf() const override;

 private:
  void applyAppearance();
  void makeField();

  std::shared_ptr<UITextField> field_;
  std::shared_ptr<UIButton> cancelButton_;
  std::weak_ptr<UISearchBarDelegate> delegate_;
  std::optional<UIColor> barTintColor_;
  std::optional<UIColor> tintColor_;
  std::shared_ptr<UIImage> backgroundImage_;
  bool showsCancelButton_ = false;
  std::shared_ptr<UIBarButtonItem> cancelButtonItem_;
};

}  // namespace platform
