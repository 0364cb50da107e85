#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BackLink.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"

namespace platform {

// The platform's values.
enum class UIModalPresentationStyle : long {
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
  Popover = 7,
};

class UINavigationController;
class UINavigationItem;
class UITabBarController;

// Manages one screen's view. The view loads on first use. The appearance
// calls come from windows, containers and presentation, once per change: a
// view controller that has appeared ignores another call to appear.
class UIViewController : public UIResponder {
  QK_OBJECT(UIViewController)

 public:
  // Loads the view first when needed.
  std::shared_ptr<UIView> view();
  std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<UIView> view);

  // Makes the view; the default is a plain view of the screen's size. An
  // override calls setView().
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Around the view's layoutSubviews(); containers lay out their children's
  // views here, so overrides call the base.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  // For containers: sends viewWill... now and viewDid... at the end, and
  // forwards both to the children whose views are in this one's.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // Made on first use.
  const std::shared_ptr<UINavigationItem>& navigationItem();

  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
    return children_;
  }
  // Takes the child from its old parent.
  void addChildViewController(std::shared_ptr<UIViewController> child);
  void removeFromParentViewController();
  // The nearest ancestor of that kind.
  std::shared_ptr<UINavigationController> navigationController() const;
  std::shared_ptr<UITabBarController> tabBarController() const;

  // Presents from the outermost ancestor: its view goes into the window
  // above the presenter's. An ancestor that already presents refuses, as
  // the platform does. A full-screen style hides the presenter, which gets
  // its disappearance calls; the styles that show over it (alerts, sheets,
  // popovers) leave it on screen and uncalled.
  void presentViewController(std::shared_ptr<UIViewController> controller,
                             bool animated,
                             std::function<void()> completion = nullptr);
  // Dismisses what this one (or an ancestor) presents, with everything that
  // presents in turn; else this one (or the ancestor) that was presented.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  // Both look through the ancestors, as the platform does.
  std::shared_ptr<UIViewController> presentedViewController() const;
  std::shared_ptr<UIViewController> presentingViewController() const;

  UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) {
    modalPresentationStyle_ = style;
  }

  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

 protected:
  // Whether the view is on screen, all appearance calls sent.
  bool hasAppeared() const { return appearance_ == Appearance::Appeared; }

  // For containers: swaps the shown child with the appearance calls, when
  // this one has appeared, around the change of views.
  void transitionBetweenChildren(const std::shared_ptr<UIViewController>& from,
                                 const std::shared_ptr<UIViewController>& to,
                                 bool animated,
                                 const std::function<void()>& swapViews);

  // For containers that keep their children in an order of their own: makes
  // `children` the child list, adopting the new ones. Answers the former
  // children that are no longer in it, still linked to this parent so that
  // their disappearance calls see it; unlink them after.
  std::vector<std::shared_ptr<UIViewController>> replaceChildren(
      std::vector<std::shared_ptr<UIViewController>> children);
  static void unlinkFormerChildren(
      const std::vector<std::shared_ptr<UIViewController>>& formerChildren);

  // Whether the controllers may become the children here: each one not
  // empty, not this one, not shown by another parent or a presentation, and
  // listed once.
  bool canAdopt(const std::vector<std::shared_ptr<UIViewController>>& controllers) const;

 private:
  // Whether presenting this one takes its presenter off screen.
  bool hidesItsPresenter() const;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  UIViewController* outermost();

  std::shared_ptr<UIView> view_;
  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::vector<std::shared_ptr<UIViewController>> children_;
  BackLink<UIViewController> parent_;
  std::shared_ptr<UIViewController> presented_;
  BackLink<UIViewController> presenting_;
  BackLink<UIViewController>::Anchor anchor_{this};
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::FullScreen;
};

}  // namespace platform
