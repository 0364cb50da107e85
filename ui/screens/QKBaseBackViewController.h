#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIViewController.h"

// The base of the app's screens: the grey background, the navigation bar
// shown, and at the left of the bar the back arrow of a pushed screen or the
// close cross of a presented one. Main thread only.
class QKBaseBackViewController : public platform::UIViewController {
  QK_OBJECT(QKBaseBackViewController)

 public:
  static constexpr const char* kBackImageName = "navi_backward_arrow";
  static constexpr const char* kCloseImageName = "file_add_gengduo";
  static constexpr platform::CGFloat kBackButtonSide = 21;

  // The back item of a screen pushed above another; made on first use, and
  // replaced by the arrow button when the view loads.
  const std::shared_ptr<platform::UIBarButtonItem>& backButton();

  // Goes back: ends editing, then pops this screen, or dismisses the
  // presented stack it is the only screen of. Nothing while
  // shouldTapToGoBack() answers false, or outside a navigation controller.
  virtual void naviPopBack();
  // The same with the animation flag; the completion runs once the screen
  // has gone (never while shouldTapToGoBack() answers false).
  void naviPopBackAnimated(bool animated, std::function<void()> completion);
  virtual bool shouldTapToGoBack() const { return true; }

  // Pushes this screen, animated, onto `from` when it is a navigation
  // controller, else onto from's; nothing without `from`.
  void pushFromViewController(const std::shared_ptr<platform::UIViewController>& from,
                              bool hidesBottomBarWhenPushed = false);
  // Wraps this screen in a new navigation controller (with the close cross
  // when asked) and presents that from `from`, or from its navigation
  // controller; pushes instead when `from` is a navigation controller.
  void presentFromViewController(const std::shared_ptr<platform::UIViewController>& from,
                                 bool animated = true,
                                 bool defaultCloseButton = true);
  virtual bool canSlideToPop() const { return true; }
  virtual bool canTouchToCloseKeyboard() const { return true; }
  virtual long defaultNavigationBarShadowStyle() const { return 0; }
  virtual bool shouldChangeNavigationBarShadowStyleWhenScroll() const { return true; }
  // A screen that answers true wants the large title in its navigation bar
  // (qk_prefersLargeTitles, set when its view loads, the first moment the
  // answer of a subclass can be heard) and lays its view from the top of
  // the translucent bar, under it; otherwise its view starts below the bar.
  virtual bool displayLargeTitle() const { return false; }

  // The bar's shadow line: 0 none, 1 the light hairline, 2 the shadow image;
  // any other value changes nothing. The style in force is kept for the
  // screen (the bar stand-in draws no shadow line).
  void setNavigationBarShadowStyle(long style);
  long navigationBarShadowStyle() const { return shadowStyle_; }

  bool isStatusBarHidden() const { return statusBarHidden_; }
  platform::UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  long statusBarAnimation() const { return statusBarAnimation_; }
  void setStatusBarHidden(bool hidden, long animation);
  void setStatusBarStyle(platform::UIStatusBarStyle style, long animation);
  platform::UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle_; }
  bool prefersStatusBarHidden() const override { return statusBarHidden_; }
  bool shouldAutorotate() const override { return false; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }

  // A touch that begins on the screen closes the keyboard (when allowed);
  // it goes no further.
  void touchesBegan(const platform::UIEvent* event) override;

  // Type 1 image and title, 2 title only (none without a title), 3 a 21 x
  // 21 image button; any other type none. The action runs on a tap unless
  // the target is gone.
  static std::shared_ptr<platform::UIBarButtonItem> barButtonWithImageNamed(
      const std::string& imageName,
      const std::optional<std::string>& title,
      long type,
      const std::shared_ptr<platform::Object>& target,
      std::function<void()> action);

  // The load and the size change also tell the application's screen
  // observer (the floating window of parked previews), last.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillTransitionToSize(const platform::CGSize& size,
                                const platform::UIViewControllerTransitionCoordinator& coordinator) override;

  // What screens that do not derive from this one share with it.
  // The close cross: the "more" plus turned by an eighth of a turn; nullptr
  // without the image.
  static std::shared_ptr<platform::UIImage> closeImage();
  // Ends editing in the key window, if any, before a screen goes.
  static void endEditingOnKeyWindow();
  // A bar item of a kBackButtonSide square button showing the image (none
  // when nullptr). A tap runs the action, unless a given target is gone.
  static std::shared_ptr<platform::UIBarButtonItem> imageBarButtonItem(
      const std::shared_ptr<platform::UIImage>& image,
      const std::shared_ptr<platform::Object>& target,
      std::function<void()> action);

 private:
  std::shared_ptr<platform::UIBarButtonItem> makeCloseItem();

  std::shared_ptr<platform::UIBarButtonItem> backButton_;
  long shadowStyle_ = 0;
  bool statusBarHidden_ = false;
  platform::UIStatusBarStyle statusBarStyle_ = platform::UIStatusBarStyle::DarkContent;
  long statusBarAnimation_ = 0;
};
