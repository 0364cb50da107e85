#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIPageViewController;

enum class UIPageViewControllerTransitionStyle : long { PageCurl = 0, Scroll = 1 };
enum class UIPageViewControllerNavigationOrientation : long { Horizontal = 0, Vertical = 1 };
enum class UIPageViewControllerNavigationDirection : long { Forward = 0, Reverse = 1 };
enum class UIPageViewControllerSpineLocation : long { None = 0, Min = 1, Mid = 2, Max = 3 };

class UIPageViewControllerDataSource {
 public:
  virtual ~UIPageViewControllerDataSource() = default;
  virtual std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController&,
      const std::shared_ptr<UIViewController>&) = 0;
  virtual std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController&,
      const std::shared_ptr<UIViewController>&) = 0;
};

// Every message is optional.
class UIPageViewControllerDelegate {
 public:
  virtual ~UIPageViewControllerDelegate() = default;
  virtual void pageViewControllerWillTransitionToViewControllers(
      UIPageViewController&,
      const std::vector<std::shared_ptr<UIViewController>>&) {}
  virtual void pageViewControllerDidFinishAnimating(
      UIPageViewController&,
      bool /*finished*/,
      const std::vector<std::shared_ptr<UIViewController>>& /*previous*/,
      bool /*completed*/) {}
};

// Shows one page's controller at a time and turns to its neighbours, which
// the data source makes, by a swipe: to the left (or up) forward, to the
// right (or down) back. A page curl and a scroll differ only in how the
// turn looks; both end with the new page in place. Main thread only.
class UIPageViewController : public UIViewController {
  QK_OBJECT(UIPageViewController)

 public:
  UIPageViewController(
      UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyle::PageCurl,
      UIPageViewControllerNavigationOrientation orientation =
          UIPageViewControllerNavigationOrientation::Horizontal,
      const Dictionary& options = {});

  UIPageViewControllerTransitionStyle transitionStyle() const { return style_; }
  UIPageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
  const Dictionary& options() const { return options_; }
  UIPageViewControllerDataSource* dataSource() const { return dataSource_.lock().get(); }
  void setDataSource(const std::shared_ptr<UIPageViewControllerDataSource>& source) {
    dataSource_ = source;
  }
  UIPageViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<UIPageViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const {
    return viewControllers_;
  }
  // Shows them in place of the current ones; the delegate hears nothing.
  void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                          UIPageViewControllerNavigationDirection direction,
                          bool animated,
                          std::function<void(bool finished)> completion = nullptr);
  // What a finished swipe does: the data source's neighbour, the delegate
  // told before and after. False when there is no neighbour.
  bool turnPage(UIPageViewControllerNavigationDirection direction);

  const std::shared_ptr<UISwipeGestureRecognizer>& forwardSwipe() const { return forwardSwipe_; }
  const std::shared_ptr<UISwipeGestureRecognizer>& reverseSwipe() const { return reverseSwipe_; }

  void loadView() override;
  void viewDidLayoutSubviews() override;

 private:
  void show(const std::vector<std::shared_ptr<UIViewController>>& controllers);

  UIPageViewControllerTransitionStyle style_;
  UIPageViewControllerNavigationOrientation orientation_;
  Dictionary options_;
  std::weak_ptr<UIPageViewControllerDataSource> dataSource_;
  std::weak_ptr<UIPageViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<UIViewController>> viewControllers_;
  // The pages sit in here; its own swipe turns back (one swipe per view
  // reaches a touch).
  std::shared_ptr<UIView> pageContainer_;
  std::shared_ptr<UISwipeGestureRecognizer> forwardSwipe_;
  std::shared_ptr<UISwipeGestureRecognizer> reverseSwipe_;
};

}  // namespace platform
