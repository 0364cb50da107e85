#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertButtonTitles.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIActionSheet;
class UITabBar;
class UIToolbar;

// What an action sheet tells its delegate; every call is optional.
class UIActionSheetDelegate {
 public:
  virtual ~UIActionSheetDelegate() = default;

  virtual void actionSheetClickedButtonAtIndex(const std::shared_ptr<UIActionSheet>& /*sheet*/,
                                               long /*buttonIndex*/) {}
  virtual void willPresentActionSheet(const std::shared_ptr<UIActionSheet>& /*sheet*/) {}
  virtual void didPresentActionSheet(const std::shared_ptr<UIActionSheet>& /*sheet*/) {}
  virtual void actionSheetWillDismissWithButtonIndex(
      const std::shared_ptr<UIActionSheet>& /*sheet*/,
      long /*buttonIndex*/) {}
  virtual void actionSheetDidDismissWithButtonIndex(const std::shared_ptr<UIActionSheet>& /*sheet*/,
                                                    long /*buttonIndex*/) {}
};

// The older choice list. Buttons are numbered as the constructor adds them:
// the destructive one, the others, then the cancel one; later ones after.
// Shown over the window of the view it is shown from (else the key window),
// full size, and listed among the visible sheets until dismissed; where it
// was shown from is kept for tests. It draws as the system's sheet: a
// dimmed backdrop, the title and the buttons in a panel at the bottom and
// the cancel button apart under it, each button a subview laid out where it
// is drawn. The delegate is not owned.
//
// A sheet may be its own delegate (setDelegate(sheet)); what it then does
// on the dismissal call is what extensions register as the self-delegate
// hook, once per process. Main thread only.
class UIActionSheet : public UIView, public UIActionSheetDelegate {
  QK_OBJECT(UIActionSheet)

 public:
  UIActionSheet();
  UIActionSheet(std::string title,
                const std::shared_ptr<UIActionSheetDelegate>& delegate,
                std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  std::shared_ptr<UIActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIActionSheetDelegate>& delegate) { delegate_ = delegate; }

  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return buttons_.count(); }
  // Empty out of range.
  std::string buttonTitleAtIndex(long index) const { return buttons_.at(index); }
  // -1 when there is none.
  long cancelButtonIndex() const { return buttons_.cancelIndex(); }
  // The cancel button moves to its place at the next layout.
  void setCancelButtonIndex(long index) {
    buttons_.setCancelIndex(index);
    setNeedsLayout();
  }
  long destructiveButtonIndex() const { return destructiveButtonIndex_; }
  void setDestructiveButtonIndex(long index) { destructiveButtonIndex_ = index; }
  long firstOtherButtonIndex() const { return buttons_.firstOtherIndex(destructiveButtonIndex_); }

  // Where a shown sheet points.
  enum class SourceKind { None, View, Toolbar, TabBar, Rect, BarButtonItem };
  struct Source {
    SourceKind kind = SourceKind::None;
    std::weak_ptr<UIView> view;  // the view, toolbar or tab bar
    CGRect rect;                 // for Rect, in the view's coordinates
    std::weak_ptr<UIBarButtonItem> barButtonItem;
  };
  const Source& source() const { return source_; }

  // Each tells the delegate before and after; showing a visible sheet again
  // does nothing.
  void showInView(const std::shared_ptr<UIView>& view);
  void showFromToolbar(const std::shared_ptr<UIToolbar>& toolbar);
  void showFromTabBar(const std::shared_ptr<UITabBar>& tabBar);
  void showFromRect(const CGRect& rect, const std::shared_ptr<UIView>& view, bool animated);
  void showFromBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated);

  bool isVisible() const;
  // As for UIAlertView: "will" at once, "did" at once unless animated, when
  // it follows on the main queue; a sheet not visible stays as it is.
  void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
  // What the user's tap does: the click, then an animated dismissal.
  void tapButtonAtIndex(long buttonIndex);

  void layoutSubviews() override;
  void drawRect(const CGRect& rect) const override;

  static std::vector<std::shared_ptr<UIActionSheet>> visibleActionSheets();
  // Takes every sheet off the screen without telling anyone.
  static void resetForTesting();

  // The calls a sheet gets as its own delegate.
  using SelfDelegateHook =
      std::function<void(const std::shared_ptr<UIActionSheet>& sheet, long buttonIndex)>;
  static void setSelfDelegateDidDismissHook(SelfDelegateHook hook);
  void actionSheetDidDismissWithButtonIndex(const std::shared_ptr<UIActionSheet>& sheet,
                                            long buttonIndex) override;

 protected:
  // ` title="T" buttons=["Delete" "Cancel"] cancel=1 destructive=0`
  std::string describeSelf() const override;

 private:
  void show(Source source, const std::shared_ptr<UIView>& over);

  std::string title_;
  std::weak_ptr<UIActionSheetDelegate> delegate_;
  AlertButtonTitles buttons_;
  long destructiveButtonIndex_ = -1;
  Source source_;
  // One per button index, in index order, made at layout.
  std::vector<std::shared_ptr<AlertPanelButton>> buttonViews_;

  AlertPanelContent panelContent() const;
  static AlertButtonLook buttonLook(const UIActionSheet& sheet, long index);
};

}  // namespace platform
