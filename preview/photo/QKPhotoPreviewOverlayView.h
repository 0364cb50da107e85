/*
 * Declares the overlay with its two bars, and the delegate that hears of its closing, item choices
 * and fades. The short show and hide forms all end in the three-argument showWithStatusBar and
 * hideWithStatusBar, where the state changes.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIDevice.h"
#include "platform/ui/UIView.h"
#include "preview/photo/QKPhotoPreviewBottomBar.h"

class QKPhotoPreviewNavigationBar;
class QKPhotoPreviewOverlayView;
class QKPhotoPreviewPhoto;

// Every member has an empty body, so a listener overrides just what it needs. Calls come from the
// overlay itself, which passes itself as the first argument.
class QKPhotoPreviewOverlayViewDelegate {
 public:
  virtual ~QKPhotoPreviewOverlayViewDelegate() = default;
  virtual void didCloseButtonTapedAtOverlayView(QKPhotoPreviewOverlayView&) {}
  virtual void overlayViewDidSelectedBottomBarItem(QKPhotoPreviewOverlayView&,
                                                   const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                                                   unsigned long /*index*/) {}
  // Sent before the fade begins, when isDisplayed() already gives the new state; the same holds
  // for the hidden call.
  virtual void viewWillShownAtOverlayView(QKPhotoPreviewOverlayView&, bool /*animated*/) {}
  virtual void viewWillHiddenAtOverlayView(QKPhotoPreviewOverlayView&, bool /*animated*/) {}
};

// The layer over the previewer's pages: the title bar and the bottom bar.
// It fades in and out as a whole, takes the status bar with it, and lets
// touches outside its bars through to the picture. Main thread only.
class QKPhotoPreviewOverlayView : public platform::UIView, public QKPhotoPreviewBottomBarDelegate {
  QK_OBJECT(QKPhotoPreviewOverlayView)

 public:
  using Completion = std::function<void(bool finished)>;

  explicit QKPhotoPreviewOverlayView(const platform::CGRect& frame = {});

  // Creates the bar on first call and adds it as a subview. That needs an overlay already owned by
  // a shared_ptr, so do not call it from the constructor.
  const std::shared_ptr<QKPhotoPreviewNavigationBar>& navigationBar();
  const std::shared_ptr<QKPhotoPreviewBottomBar>& bottomBar();
  // Null when no delegate was set or its owner has let it go, so test it on each use.
  QKPhotoPreviewOverlayViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPhotoPreviewOverlayViewDelegate>& delegate) { delegate_ = delegate; }
  std::string titile();
  void setTitile(std::string title);
  // Shown or being shown.
  bool isDisplayed() const { return displayed_; }
  const std::shared_ptr<QKPhotoPreviewPhoto>& photo() const { return photo_; }

  void show() { showAnimated(true); }
  void showAnimated(bool animated) { showWithStatusBar(true, animated); }
  void showWithStatusBar(bool statusBar, bool animated) { showWithStatusBar(statusBar, animated, nullptr); }
  // The completion may be empty. It is not run when the overlay is already in the state asked for;
  // hideWithStatusBar follows the same rule.
  void showWithStatusBar(bool statusBar, bool animated, Completion completion);
  void hide() { hideAnimated(true); }
  void hideAnimated(bool animated) { hideWithStatusBar(true, animated); }
  void hideWithStatusBar(bool statusBar, bool animated) { hideWithStatusBar(statusBar, animated, nullptr); }
  void hideWithStatusBar(bool statusBar, bool animated, Completion completion);
  void trigger() { triggerAnimated(true); }
  // Goes by isDisplayed(), so a call in the middle of a fade turns it round.
  void triggerAnimated(bool animated);

  void reloadDataWithPhoto(const std::shared_ptr<QKPhotoPreviewPhoto>& photo);
  // Shows the photo's unableFunctionItems() without making it the current photo().
  void reloadUnablePhoto(const std::shared_ptr<QKPhotoPreviewPhoto>& photo);
  void relayoutWithSize(platform::CGSize size);
  // Only the orientation counts here; the frames follow the bounds at the next layout.
  void relayoutWithSize(platform::CGSize size, platform::UIDeviceOrientation orientation);
  void handleCloseButtonTaped();

  void bottomBarDidSelectedItem(QKPhotoPreviewBottomBar&, const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                                unsigned long index) override;
  // A touch on neither bar goes to the pages below.
  std::shared_ptr<platform::UIView> hitTest(const platform::CGPoint& point, const platform::UIEvent* event) override;
  void layoutSubviews() override;

 private:
  static double topInset();
  // Set by the constructor and by relayoutWithSize, and read by layoutSubviews.
  double navigationBarHeight_ = 0;
  bool landscape_ = false;
  // Starts as shown: the first show does nothing and the first hide works.
  bool displayed_ = true;
  std::shared_ptr<QKPhotoPreviewNavigationBar> navigationBar_;
  std::shared_ptr<QKPhotoPreviewBottomBar> bottomBar_;
  // Weak, so whoever sets the delegate has to keep it alive.
  std::weak_ptr<QKPhotoPreviewOverlayViewDelegate> delegate_;
  // The last photo that was not null, from reloadDataWithPhoto.
  std::shared_ptr<QKPhotoPreviewPhoto> photo_;
};
