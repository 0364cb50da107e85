#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIViewController.h"

// What every screen gets without asking, installed once at load through the
// view-controller hooks of the platform:
// - on system 13 and later a page sheet is presented full screen;
// - a screen that prefers large titles shows them while it is visible, and
//   once it has appeared its bar is kept to the height it measured then;
// - a pop completion runs once the popped screen has disappeared.
//
// The values below are attached to the controller (unset: false, none or 0)
// and each setter announces its change to key-value observers under the
// name of its value ("qk_prefersLargeTitles"...). Main thread only.

bool qk_isStatusBarHidden(const platform::UIViewController& controller);
void qk_setStatusBarHidden(platform::UIViewController& controller, bool hidden);

// Runs once, after the controller has disappeared; set by a pop with a
// completion (qk_popViewControllerAnimated).
std::function<void()> qk_popCompletion(const platform::UIViewController& controller);
void qk_setPopCompletion(platform::UIViewController& controller, std::function<void()> completion);
// Set when the pop completion has run, so that it never runs twice.
bool qk_didCallPopCompletion(const platform::UIViewController& controller);
void qk_setDidCallPopCompletion(platform::UIViewController& controller, bool called);

// The screen wants a large title in its navigation bar.
bool qk_prefersLargeTitles(const platform::UIViewController& controller);
void qk_setPrefersLargeTitles(platform::UIViewController& controller, bool prefers);
// From the start of an appearance until it has completed (or the screen has
// disappeared): the bar's height is not corrected meanwhile.
bool qk_translating(const platform::UIViewController& controller);
void qk_setTranslating(platform::UIViewController& controller, bool translating);
// The bar's height, in points, when the screen appeared showing its large
// title (a bar of 96 points or more); 0 until then, and while it is 0 the
// bar's height is left alone.
double qk_largeTitleNavBarDefaultHeight(const platform::UIViewController& controller);
void qk_setLargeTitleNavBarDefaultHeight(platform::UIViewController& controller, double height);

// Sets the controller's presentation style, then presents it from the
// presenter (through the hook above).
void qk_presentViewController(platform::UIViewController& presenter,
                              std::shared_ptr<platform::UIViewController> controller,
                              platform::UIModalPresentationStyle style,
                              bool animated,
                              std::function<void()> completion = nullptr);

// Adopted by a large-title screen that follows its bar: from its
// will-appear until its will-disappear it hears each frame the bar takes
// (before any correction of the height).
class QKLargeNavigationBarFrameObserving {
 public:
  virtual ~QKLargeNavigationBarFrameObserving() = default;
  virtual void qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) = 0;
};
