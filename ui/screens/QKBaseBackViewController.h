#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/UIImage.h"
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
  void naviPopBack();
  virtual bool shouldTapToGoBack() const { return true; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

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
};
