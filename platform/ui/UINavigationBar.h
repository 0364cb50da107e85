#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationBarAppearance.h"
#include "platform/ui/UITextAttributes.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIBarButtonItem;
class UIButton;
class UINavigationBar;
class UINavigationItem;

// Every member is optional; the defaults answer as if there were no delegate.
class UINavigationBarDelegate {
 public:
  virtual ~UINavigationBarDelegate() = default;
  // Asked before the top item goes, by the back button or a pop of items.
  virtual bool navigationBarShouldPopItem(UINavigationBar&, UINavigationItem&) { return true; }
  virtual void navigationBarDidPopItem(UINavigationBar&, UINavigationItem&) {}
};

// The bar across the top of a navigation controller's view: a stack of
// navigation items, the top one shown, with a back button while there is an
// item below it. A bar takes the look recorded in appearance() when it is
// made; changing the appearance later leaves existing bars as they are.
class UINavigationBar : public UIView {
  QK_OBJECT(UINavigationBar)

 public:
  static constexpr CGFloat kHeight = 44;
  // With the title shown large below the buttons.
  static constexpr CGFloat kLargeTitleHeight = 96;

  // What is set on the appearance proxy of all navigation bars.
  struct Appearance {
    std::optional<UIColor> barTintColor;
    std::optional<UIColor> tintColor;
    std::optional<UITextAttributes> titleTextAttributes;
  };
  // Main thread only; UIApplication::resetForTesting() clears it.
  static Appearance& appearance();

  UINavigationBar();

  // The bar's background colour; none is the platform's translucent white.
  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = color; }
  // The colour of the bar's buttons.
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = color; }
  // None until set (the platform's own title look).
  const std::optional<UITextAttributes>& titleTextAttributes() const {
    return titleTextAttributes_;
  }
  void setTitleTextAttributes(std::optional<UITextAttributes> attributes) {
    titleTextAttributes_ = std::move(attributes);
  }

  // Whether content may show through the bar: a view whose controller
  // extends its layout under the top edge lies under a translucent bar,
  // else below it. Opaque until set (the stand-in's default, which keeps
  // every view below the bar).
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  // Drawn across the bar, over its colour; none by default.
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image);

  // The look at rest, and the one while scrolled content reaches the bar's
  // edge (none: the look at rest).
  const UINavigationBarAppearance& standardAppearance() const { return standardAppearance_; }
  void setStandardAppearance(UINavigationBarAppearance appearance) {
    standardAppearance_ = std::move(appearance);
  }
  const std::optional<UINavigationBarAppearance>& scrollEdgeAppearance() const {
    return scrollEdgeAppearance_;
  }
  void setScrollEdgeAppearance(std::optional<UINavigationBarAppearance> appearance) {
    scrollEdgeAppearance_ = std::move(appearance);
  }

  // Held weakly. A navigation controller is the delegate of its own bar.
  UINavigationBarDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<UINavigationBarDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The items, the top one last. Setting and pushing ask nobody.
  const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
  void pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool animated);
  // Pops the top item when the delegate agrees; answers it, or nullptr when
  // refused (or nothing to pop).
  std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated);
  std::shared_ptr<UINavigationItem> topItem() const;
  // The item below the top one.
  std::shared_ptr<UINavigationItem> backItem() const;

  // In the bar while there is a back item (else nullptr); titled with that
  // item's title ("Back" without one). Pressing it dims it and a tap asks to
  // pop the top item: a pop shows the new items at full strength, while a
  // refused pop leaves the button dimmed, as on the platform.
  std::shared_ptr<UIButton> backButton() const;
  static constexpr CGFloat kPressedAlpha = 0.5;

  // Whether a top item may show its title large (see the display mode).
  bool prefersLargeTitles() const { return prefersLargeTitles_; }
  void setPrefersLargeTitles(bool prefers);
  // Whether the top item shows its title large now.
  bool showsLargeTitle() const;
  // The height the bar takes: kLargeTitleHeight while it shows a large
  // title, else kHeight.
  // Where the top item's title text of that width is drawn (plain, not
  // large titles): centred where the bar's items leave room, never under them.
  CGRect titleTextFrame(CGFloat lineHeight, CGFloat textWidth) const;
  CGFloat preferredHeight() const;

  // Places the back button, and the top item's bar-button items: the left
  // ones from the left edge (in place of the back button), the right ones
  // from the right edge, the first rightmost. An item with a view of its own
  // shows that view; the others a button of the bar's tint with the item's
  // title or image, whose tap is the item's action.
  void layoutSubviews() override;
  // The colour (or the background image), then the top item's title:
  // centred in the row of the buttons, or large at the left below them
  // while the bar shows a large title.
  void drawRect(const CGRect& rect) const override;

  // The title's looks: 17 points centred, or 34 points bold 16 points in
  // from the left, its baseline 8 points above the bar's bottom.
  static constexpr CGFloat kTitleFontSize = 17;
  static constexpr CGFloat kLargeTitleFontSize = 34;
  static constexpr CGFloat kLargeTitleLeft = 16;

 private:
  // After a change of items: the back button, and the height in the
  // superview's next layout.
  void itemsDidChange();
  void layoutItems();
  // The top item's title view between the given edges.
  void layoutTitleView(CGFloat left, CGFloat right);
  std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);

  struct ItemView {
    std::shared_ptr<UIBarButtonItem> item;
    std::shared_ptr<UIView> view;
    bool ownButton = false;
  };
  // The views of the top item's bar-button items, now in the bar.
  std::vector<ItemView> itemViews_;

  std::optional<UIColor> barTintColor_;
  std::optional<UIColor> tintColor_;
  std::optional<UITextAttributes> titleTextAttributes_;
  UINavigationBarAppearance standardAppearance_;
  std::optional<UINavigationBarAppearance> scrollEdgeAppearance_;
  std::weak_ptr<UINavigationBarDelegate> delegate_;
  std::vector<std::shared_ptr<UINavigationItem>> items_;
  std::shared_ptr<UIButton> backButton_;
  // The top item's title view while the bar shows it.
  std::weak_ptr<UIView> shownTitleView_;
  // The room the bar's items leave for the title, from the last layout.
  CGFloat titleLeft_ = -1;
  CGFloat titleRight_ = -1;
  bool prefersLargeTitles_ = false;
  bool translucent_ = false;
  std::shared_ptr<UIImage> backgroundImage_;
};

}  // namespace platform
