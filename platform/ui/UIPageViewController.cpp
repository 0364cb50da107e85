/*
 * Shows page controllers inside a container view and swaps them when a swipe or, for a page curl,
 * the wheel asks for a turn. Both inputs end in turnPage(), which gets the neighbour from the data
 * source and tells the delegate before and after. The swap itself is show(), shared with
 * setViewControllers() and loadView(). Controllers may be set before the view exists: they are
 * stored then and put in place once loadView() has made the container.
 */
#include "platform/ui/UIPageViewController.h"

#include <cmath>
#include <functional>
#include <utility>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

namespace platform {

QK_CLASS(UIPageViewController, UIViewController);

namespace {

// A page curl's view: the wheel turns its pages as it scrolls a list, down
// forward and up back, once no zoomed page under the pointer takes it.
class PageCurlView : public UIView {
 public:
  PageCurlView(const CGRect& frame, std::function<void(UIPageViewControllerNavigationDirection)> turn)
      : UIView(frame), turn_(std::move(turn)) {}
  // Answers whether the scroll was used: true after asking for a turn, even if there turns out to
  // be no neighbour, and false for a scroll of zero.
  bool scrollWheel(const CGPoint&, CGFloat notchesX, CGFloat notchesY) override {
    // The axis with the larger movement decides, the vertical one on a tie: x = 1, y = -2 gives
    // -2, a turn forward.
    const CGFloat notches = std::abs(notchesY) >= std::abs(notchesX) ? notchesY : notchesX;
    if (notches == 0) return false;
    turn_(notches < 0 ? UIPageViewControllerNavigationDirection::Forward
                      : UIPageViewControllerNavigationDirection::Reverse);
    return true;
  }

 private:
  std::function<void(UIPageViewControllerNavigationDirection)> turn_;
};

}  // namespace

UIPageViewController::UIPageViewController(UIPageViewControllerTransitionStyle style,
                                           UIPageViewControllerNavigationOrientation orientation,
                                           const Dictionary& options)
    : style_(style), orientation_(orientation), options_(options) {}

void UIPageViewController::loadView() {
  // A scroll's pages move under the wheel as they do under a finger; a page
  // curl's only turn.
  std::shared_ptr<UIView> view;
  if (style_ == UIPageViewControllerTransitionStyle::PageCurl) {
    view = std::make_shared<PageCurlView>(UIScreen::mainScreen().bounds(),
                                          [this](UIPageViewControllerNavigationDirection direction) {
                                            (void)turnPage(direction);
                                          });
  } else {
    view = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
  }
  // The container carries the reverse swipe and the outer view the forward one, so each recognizer
  // has a view of its own.
  pageContainer_ = std::make_shared<UIView>(view->bounds());
  view->addSubview(pageContainer_);
  const bool horizontal = orientation_ == UIPageViewControllerNavigationOrientation::Horizontal;
  forwardSwipe_ = std::make_shared<UISwipeGestureRecognizer>([this](UIGestureRecognizer&) {
    (void)turnPage(UIPageViewControllerNavigationDirection::Forward);
  });
  // The finger moves against the reading direction: pulling the page left, or up when vertical,
  // brings in the one after it.
  forwardSwipe_->setDirection(horizontal ? UISwipeGestureRecognizerDirectionLeft
                                         : UISwipeGestureRecognizerDirectionUp);
  reverseSwipe_ = std::make_shared<UISwipeGestureRecognizer>([this](UIGestureRecognizer&) {
    (void)turnPage(UIPageViewControllerNavigationDirection::Reverse);
  });
  reverseSwipe_->setDirection(horizontal ? UISwipeGestureRecognizerDirectionRight
                                         : UISwipeGestureRecognizerDirectionDown);
  view->addGestureRecognizer(forwardSwipe_);
  pageContainer_->addGestureRecognizer(reverseSwipe_);
  setView(view);
  // Puts in place the controllers set before the view was loaded. The argument is the member
  // itself, which show() copes with: it detaches them, assigns the vector to itself unchanged and
  // attaches them again.
  show(viewControllers_);
}

void UIPageViewController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers,
    UIPageViewControllerNavigationDirection,
    bool,
    std::function<void(bool)> completion) {
  show(controllers);
  // There is no animation to wait for, so the completion runs before this method returns, with the
  // new pages already in place.
  if (completion) completion(true);
}

// Detaches all the old controllers before attaching the new ones, so a controller in both lists
// ends up attached.
void UIPageViewController::show(const std::vector<std::shared_ptr<UIViewController>>& controllers) {
  for (const auto& old : viewControllers_) {
    // view() is asked for only when the view is loaded, so that a page never shown doesn't get a
    // view just to have it removed.
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->removeFromParentViewController();
  }
  viewControllers_ = controllers;
  // Before loadView() there is nowhere to put the pages; the stored list is enough until then.
  if (!pageContainer_) return;
  for (const auto& controller : viewControllers_) {
    addChildViewController(controller);
    controller->view()->setFrame(pageContainer_->bounds());
    pageContainer_->addSubview(controller->view());
  }
}

// The neighbour is sought from the first controller shown, and the turn leaves that one neighbour
// as the only page. Without a data source, a current page or a neighbour, nothing changes and the
// delegate isn't called.
bool UIPageViewController::turnPage(UIPageViewControllerNavigationDirection direction) {
  auto source = dataSource_.lock();
  if (!source || viewControllers_.empty()) return false;
  const bool forward = direction == UIPageViewControllerNavigationDirection::Forward;
  auto next = forward ? source->pageViewControllerViewControllerAfterViewController(
                            *this, viewControllers_.front())
                      : source->pageViewControllerViewControllerBeforeViewController(
                            *this, viewControllers_.front());
  if (!next) return false;
  auto delegate = delegate_.lock();
  if (delegate) delegate->pageViewControllerWillTransitionToViewControllers(*this, {next});
  // A copy, because show() overwrites the member and the delegate is to be given the pages that
  // were replaced.
  const auto previous = viewControllers_;
  show({next});
  if (delegate) delegate->pageViewControllerDidFinishAnimating(*this, true, previous, true);
  return true;
}

void UIPageViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  if (!pageContainer_) return;
  pageContainer_->setFrame(view()->bounds());
  // Pages get their frame from the container when shown, so they must be sized again after the
  // container follows a new layout.
  for (const auto& controller : viewControllers_)
    controller->view()->setFrame(pageContainer_->bounds());
}

}  // namespace platform
