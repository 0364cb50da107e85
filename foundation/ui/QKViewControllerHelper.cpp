#include "foundation/ui/QKViewControllerHelper.h"

#include <cmath>

#include "app/framework/QKMContext.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

using platform::CGRect;
using platform::UINavigationController;
using platform::UINavigationItemLargeTitleDisplayMode;
using platform::UIViewController;
using platform::UIViewControllerCallback;
using platform::Value;

namespace {

// Each key's address is the key; its text is the name observers hear.
const char kStatusBarHiddenKey[] = "qk_isStatusBarHidden";
const char kPopCompletionKey[] = "qk_popCompletion";
const char kDidCallPopCompletionKey[] = "qk_didCallPopCompletion";
const char kPrefersLargeTitlesKey[] = "qk_prefersLargeTitles";
const char kTranslatingKey[] = "qk_translating";
const char kDefaultHeightKey[] = "qk_largeTitleNavBarDefaultHeight";

// Below this a bar does not show its large title, so its height is no
// measure of one.
constexpr double kLargeTitleBarMinimumHeight = 96.0;

bool flag(const UIViewController& controller, const char* key) {
  return platform::getAssociatedObject(controller, key).as<bool>();
}

void setFlag(UIViewController& controller, const char* key, bool value) {
  platform::setObservedAssociatedObject(controller, key, flag(controller, key), value);
}

// The platform's null rectangle lies at infinity.
bool isNullRect(const CGRect& rect) {
  return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

std::shared_ptr<platform::UINavigationBar> barOf(const UIViewController& controller) {
  auto navigation = controller.navigationController();
  return navigation ? navigation->navigationBar() : nullptr;
}

void relayout(UIViewController& controller, const CGRect& frame) {
  if (isNullRect(frame)) return;
  if (auto* observer = dynamic_cast<QKLargeNavigationBarFrameObserving*>(&controller)) {
    observer->qk_largeNavigationBarFrameChangedWithFrame(frame);
  }
  if (qk_translating(controller)) return;
  double height = qk_largeTitleNavBarDefaultHeight(controller);
  // Nothing was measured: cutting to 0 would hide the bar.
  if (height <= 0 || frame.height() <= height) return;
  if (auto bar = barOf(controller)) qk_setHeight(*bar, height);
}

void largeTitleWillAppear(UIViewController& controller) {
  qk_setTranslating(controller, true);
  auto navigation = controller.navigationController();
  if (qkm_systemVersionNumber() < 11) {
    if (navigation) relayout(controller, navigation->navigationBar()->frame());
    return;
  }
  controller.navigationItem()->setLargeTitleDisplayMode(
      UINavigationItemLargeTitleDisplayMode::Always);
  if (!navigation) return;
  auto bar = navigation->navigationBar();
  bar->setPrefersLargeTitles(true);
  navigation->setNavigationBarHidden(false, false);
  std::weak_ptr<platform::Object> weakController = controller.weak_from_this();
  std::weak_ptr<platform::UINavigationBar> weakBar = bar;
  qk_addObserverBlockForKeyPath(
      *bar, "frame", [weakController, weakBar](platform::Object&, const Value&, const Value&) {
        auto observer = std::dynamic_pointer_cast<UIViewController>(weakController.lock());
        auto bar = weakBar.lock();
        if (observer && bar) relayout(*observer, bar->frame());
      });
}

void largeTitleDidAppear(UIViewController& controller) {
  if (auto bar = barOf(controller)) {
    double height = qk_height(*bar);
    if (height >= kLargeTitleBarMinimumHeight) {
      qk_setLargeTitleNavBarDefaultHeight(controller, height);
    }
  }
  qk_setTranslating(controller, false);
}

void largeTitleWillDisappear(UIViewController& controller) {
  if (qkm_systemVersionNumber() < 11) return;
  auto navigation = controller.navigationController();
  if (navigation) {
    qk_removeObserverBlocksForKeyPath(*navigation->navigationBar(), "frame");
    navigation->setNavigationBarHidden(true, false);
  }
  // The only screen of its stack keeps the large title for when it returns.
  if (navigation && navigation->viewControllers().size() == 1) return;
  controller.navigationItem()->setLargeTitleDisplayMode(
      UINavigationItemLargeTitleDisplayMode::Never);
  if (navigation) navigation->navigationBar()->setPrefersLargeTitles(false);
}

void runPopCompletion(UIViewController& controller) {
  auto completion = qk_popCompletion(controller);
  if (!completion || qk_didCallPopCompletion(controller)) return;
  qk_setDidCallPopCompletion(controller, true);
  completion();
}

void afterCallback(UIViewController& controller, UIViewControllerCallback callback, bool) {
  switch (callback) {
    case UIViewControllerCallback::ViewWillAppear:
      if (qk_prefersLargeTitles(controller)) largeTitleWillAppear(controller);
      break;
    case UIViewControllerCallback::ViewDidAppear:
      if (qk_prefersLargeTitles(controller)) largeTitleDidAppear(controller);
      break;
    case UIViewControllerCallback::ViewWillDisappear:
      if (qk_prefersLargeTitles(controller)) largeTitleWillDisappear(controller);
      break;
    case UIViewControllerCallback::ViewDidDisappear:
      runPopCompletion(controller);
      if (qk_prefersLargeTitles(controller)) qk_setTranslating(controller, false);
      break;
    case UIViewControllerCallback::ViewDidLoad:
      break;
  }
}

// Newer systems show page sheets as cards; the app's screens want the
// whole display.
void presentFullScreen(UIViewController&, UIViewController& presented) {
  if (qkm_systemVersionNumber() >= 13 &&
      presented.modalPresentationStyle() == platform::UIModalPresentationStyle::PageSheet) {
    presented.setModalPresentationStyle(platform::UIModalPresentationStyle::FullScreen);
  }
}

// Once, at load, before any controller exists.
struct ViewControllerRegistrar {
  ViewControllerRegistrar() {
    UIViewController::addPresentHook(presentFullScreen);
    UIViewController::addCallbackHook(afterCallback);
  }
};
ViewControllerRegistrar gViewControllerRegistrar __attribute__((init_priority(101)));

}  // namespace

bool qk_isStatusBarHidden(const UIViewController& controller) {
  return flag(controller, kStatusBarHiddenKey);
}

void qk_setStatusBarHidden(UIViewController& controller, bool hidden) {
  setFlag(controller, kStatusBarHiddenKey, hidden);
}

std::function<void()> qk_popCompletion(const UIViewController& controller) {
  return platform::getAssociatedObject(controller, kPopCompletionKey).as<std::function<void()>>();
}

void qk_setPopCompletion(UIViewController& controller, std::function<void()> completion) {
  Value oldValue = platform::getAssociatedObject(controller, kPopCompletionKey);
  Value newValue = completion ? Value(std::move(completion)) : Value();
  platform::setObservedAssociatedObject(controller, kPopCompletionKey, oldValue,
                                        std::move(newValue));
}

bool qk_didCallPopCompletion(const UIViewController& controller) {
  return flag(controller, kDidCallPopCompletionKey);
}

void qk_setDidCallPopCompletion(UIViewController& controller, bool called) {
  setFlag(controller, kDidCallPopCompletionKey, called);
}

bool qk_prefersLargeTitles(const UIViewController& controller) {
  return flag(controller, kPrefersLargeTitlesKey);
}

void qk_setPrefersLargeTitles(UIViewController& controller, bool prefers) {
  setFlag(controller, kPrefersLargeTitlesKey, prefers);
}

bool qk_translating(const UIViewController& controller) {
  return flag(controller, kTranslatingKey);
}

void qk_setTranslating(UIViewController& controller, bool translating) {
  setFlag(controller, kTranslatingKey, translating);
}

double qk_largeTitleNavBarDefaultHeight(const UIViewController& controller) {
  return platform::getAssociatedObject(controller, kDefaultHeightKey).as<double>();
}

void qk_setLargeTitleNavBarDefaultHeight(UIViewController& controller, double height) {
  platform::setObservedAssociatedObject(controller, kDefaultHeightKey,
                                        qk_largeTitleNavBarDefaultHeight(controller), height);
}

void qk_presentViewController(UIViewController& presenter,
                              std::shared_ptr<UIViewController> controller,
                              platform::UIModalPresentationStyle style,
                              bool animated,
                              std::function<void()> completion) {
  if (controller) controller->setModalPresentationStyle(style);
  presenter.presentViewController(std::move(controller), animated, std::move(completion));
}
