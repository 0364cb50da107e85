/*
 * Gives the bottom popups their slides, dimming layer, keyboard tracking, note limit and small
 * parts, as free functions that work on the views passed in. A popup must come to slideIn with its
 * frame already below the screen, since the slide changes only its vertical position. While it
 * shows, observeKeyboard routes keyboard frame changes to followKeyboard. limitNoteChange judges
 * an edit before it goes in, and cutNoteAfterChange trims the text afterwards.
 */
#include "approvals/popup/QKApprovalPopupSupport.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace qk_approval_popup {

platform::UIColor rgb(int red, int green, int blue, platform::CGFloat alpha) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

bool limitNoteChange(platform::GrowingTextView& view,
                     platform::NSRange range,
                     const std::string& text) {
  const std::string& current = view.text();
  const size_t length = qk_utf16Length(current);
  // Clamping the start first keeps length - start from wrapping below zero, so a range beyond the
  // text becomes an empty one at its end.
  const size_t start = std::min(range.location, length);
  const size_t cut = std::min(range.length, length - start);
  const std::string head = qk_substringWithString(current, 0, start);
  const std::string tail = qk_substringWithString(current, start + cut, length);
  const size_t resulting = qk_utf16Length(head) + qk_utf16Length(text) + qk_utf16Length(tail);
  if (resulting <= kNoteLimit) return true;
  // A long paste is cut at the limit rather than refused whole.
  const size_t overflow = resulting - kNoteLimit;
  const size_t typed = qk_utf16Length(text);
  // With 95 units in the field and 10 pasted at the end, overflow is 5, so the first 5 pasted
  // units go in and the field holds 100. The check also keeps the unsigned subtraction from
  // wrapping.
  if (typed > overflow) {
    view.setText(head + qk_substringWithString(text, 0, typed - overflow) + tail);
  }
  // The view already holds whatever fits, so letting the edit through as well would insert the
  // text twice.
  return false;
}

bool cutNoteAfterChange(platform::GrowingTextView& view) {
  if (qk_utf16Length(view.text()) <= kNoteLimit) return false;
  view.setText(qk_substringWithString(view.text(), 0, kNoteLimit));
  return true;
}

// The platform posts no frame-change notification of its own name yet; the
// system's name is what a keyboard sends.
constexpr const char* kPopupKeyboardWillChangeFrame = "UIKeyboardWillChangeFrameNotification";

void observeKeyboard(const std::shared_ptr<platform::UIView>& popup) {
  // The handler holds the popup weakly, so the registration does not keep it alive; the raw
  // pointer below is what identifies the observer.
  std::weak_ptr<platform::UIView> weak = popup;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      popup.get(), kPopupKeyboardWillChangeFrame,
      [weak](const platform::NSNotification& notification) {
        if (auto self = weak.lock()) followKeyboard(self, notification.userInfo);
      });
}

void followKeyboard(const std::shared_ptr<platform::UIView>& popup,
                    const platform::Dictionary& info) {
  if (platform::UIApplication::sharedApplication().applicationState() !=
      platform::UIApplicationState::Active) {
    return;
  }
  auto read = [&info](const char* key) -> const platform::Value* {
    auto it = info.find(key);
    return it == info.end() ? nullptr : &it->second;
  };
  const platform::Value* end = read(platform::UIKeyboardFrameEndUserInfoKey);
  if (!end) return;
  // A keyboard top at 600 and a popup 200 high give a top of 400. A keyboard ending at the
  // screen's bottom edge puts the popup back at rest there.
  const platform::CGFloat top = end->as<platform::CGRect>().minY() - popup->frame().height();
  if (top == popup->frame().minY()) return;
  const platform::Value* duration = read(platform::UIKeyboardAnimationDurationUserInfoKey);
  const platform::Value* curve = read(platform::UIKeyboardAnimationCurveUserInfoKey);
  // Without a duration in info the popups' own 0.25 seconds apply. The block captures popup and
  // top by value, and nothing that points into info.
  platform::UIView::animateWithDuration(
      duration ? duration->as<double>() : kAnimationSeconds, 0,
      qk_animationOptionsForCurve(curve ? curve->as<long>() : 0), [popup, top] {
        auto f = popup->frame();
        popup->setFrame({f.minX(), top, f.width(), f.height()});
      });
}

void growUpwards(platform::UIView& popup, platform::CGFloat change) {
  auto f = popup.frame();
  // A change of 20 turns a top of 400 and a height of 200 into 380 and 220: the bottom is 600 both
  // times.
  popup.setFrame({f.minX(), f.minY() - change, f.width(), f.height() + change});
}

std::shared_ptr<platform::UIButton> makeStripButton(const std::string& titleKey,
                                                    const platform::UIColor& titleColor,
                                                    std::function<void()> onTap) {
  auto button = std::make_shared<platform::UIButton>();
  button->setBackgroundColor(platform::UIColor::whiteColor());
  button->setTitle(QKUnity::getLocalizedString(titleKey), platform::UIControlStateNormal);
  button->setTitleColor(titleColor, platform::UIControlStateNormal);
  button->addAction(
      [onTap = std::move(onTap)](platform::UIControl&, const platform::UIEvent*) {
        if (onTap) onTap();
      },
      platform::UIControlEventTouchUpInside);
  return button;
}

std::string initialOf(const std::optional<std::string>& name) {
  std::string first;
  // The character is copied into a string because the view handed to the block may point into the
  // temporary made by value_or, which is gone after this call.
  qk_enumerateCharactersUsingBlock(name.value_or(""), [&first](std::string_view c, size_t,
                                                               bool& stop) {
    first = std::string(c);
    stop = true;
  });
  return first;
}

platform::CGFloat screenWidth() { return platform::UIScreen::mainScreen().bounds().width(); }
platform::CGFloat screenHeight() { return platform::UIScreen::mainScreen().bounds().height(); }

namespace {

// The dimmed screen under a popup: Escape is a tap on it.
class DimmingView : public platform::UIView {
 public:
  explicit DimmingView(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

  bool accessibilityPerformEscape() override {
    // Sliding out already: its alpha is 0 from the start of the slide.
    if (!superview() || alpha() < 0.01 || !onTap_) return false;
    onTap_();
    return true;
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

std::shared_ptr<platform::UIView> makeDimmingView(std::function<void()> onTap) {
  // onTap is copied here and moved only into the recognizer below; moving it here could leave the
  // tap without a callback.
  auto dimming = std::make_shared<DimmingView>(onTap);
  dimming->setBackgroundColor(platform::UIColor::blackColor());
  dimming->setAlpha(0);
  dimming->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
      [onTap = std::move(onTap)](platform::UIGestureRecognizer&) {
        if (onTap) onTap();
      }));
  return dimming;
}

void endEditingOnKeyWindow() {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
    window->endEditing(true);
  }
}

bool slideIn(const std::shared_ptr<platform::UIView>& popup,
             const std::shared_ptr<platform::UIView>& dimming) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return false;
  // A popup already on a window skips this and is only animated again, so neither view is added
  // twice.
  if (!popup->superview()) {
    dimming->setFrame({0, 0, screenWidth(), screenHeight()});
    dimming->setAlpha(0);
    window->addSubview(dimming);
    window->addSubview(popup);
  }
  platform::UIView::animateWithDuration(kAnimationSeconds, [popup, dimming] {
    dimming->setAlpha(kDimmedAlpha);
    const auto f = popup->frame();
    popup->setFrame({f.minX(), screenHeight() - f.height(), f.width(), f.height()});
  });
  return true;
}

void slideOut(const std::shared_ptr<platform::UIView>& popup,
              const std::shared_ptr<platform::UIView>& dimming,
              std::function<void()> completion) {
  // Editing ends first, so a keyboard-driven move made during this call comes before the slide
  // sets its final frame.
  endEditingOnKeyWindow();
  platform::UIView::animateWithDuration(
      kAnimationSeconds,
      [popup, dimming] {
        dimming->setAlpha(0);
        const auto f = popup->frame();
        popup->setFrame({f.minX(), screenHeight(), f.width(), f.height()});
      },
      [popup, dimming, completion = std::move(completion)](bool) {
        // Both views leave the window before the completion runs, so a completion that calls
        // slideIn again adds them afresh. The flag is ignored: an interrupted slide is cleaned up
        // too.
        popup->removeFromSuperview();
        dimming->removeFromSuperview();
        if (completion) completion();
      });
}

}  // namespace qk_approval_popup
