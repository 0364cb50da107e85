/*
 * Builds the gesture page and decides what a drawing on its pad means for the flow that owns it.
 * Loading the view runs prepare(), which a subclass extends, and then places the views; the pad
 * afterwards calls back into the page for each judged drawing. The validate page counts wrong
 * drawings down in a store and reports pass or failure. The set-up page starts without a pattern,
 * keeps the first drawing as the expected one, and reports a pass when the second matches. The
 * pattern has to reach the pad through setGesturePassword(), since the pad does the comparing.
 */
#include "account/gesture/QKGesturePasswordPageViewController.h"

#include <cstdio>

#include "account/gesture/QKGesturePasswordStore.h"
#include "app/config/QKAppStyle.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKGesturePasswordPageViewController, platform::UIViewController);
QK_CLASS(QKGesturePasswordValidatePageViewController, QKGesturePasswordPageViewController);
QK_CLASS(QKGesturePasswordSetupPageViewController, QKGesturePasswordPageViewController);

using platform::CGFloat;
using platform::CGRect;
using platform::UIColor;

namespace {

UIColor pageTipColor() { return UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0, 1); }
UIColor pageErrorColor() { return UIColor::colorWithRed(255 / 255.0, 27 / 255.0, 67 / 255.0, 1); }

// Icon, gap and title stack up to 50 + 20 + 22 = 92 points, the height of the block centred above
// the pad.
constexpr CGFloat kIconSide = 50;
constexpr CGFloat kTitleGap = 20;
constexpr CGFloat kTitleHeight = 22;
constexpr CGFloat kSkipHeight = 20;

// The attempts-left text of the app's own table (never the custom one).
std::string attemptsLeftText(uint64_t left) {
  auto bundle = platform::NSBundle::mainBundle();
  const std::string format = bundle ? bundle->localizedStringForKey(
                                          QKGesturePasswordPageViewController::kAttemptsLeftKey, "",
                                          std::nullopt)
                                    : "";
  // The number is put in by hand: "Pattern not match,%d times left" with 4 gives "Pattern not
  // match,4 times left". A text without the placeholder is shown as it is, and a second
  // placeholder would stay.
  const size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(left) + format.substr(at + 2);
}

}  // namespace

std::shared_ptr<QKGesturePasswordPageViewController>
QKGesturePasswordPageViewController::gesturePasswordPageWithType(int64_t type, int64_t pageIndex) {
  // Only type 0 checks a pattern. An unlisted type also gets a set-up page, without the skip link.
  if (type == kValidate) {
    return std::make_shared<QKGesturePasswordValidatePageViewController>(type, pageIndex);
  }
  return std::make_shared<QKGesturePasswordSetupPageViewController>(type, pageIndex);
}

void QKGesturePasswordPageViewController::setGesturePassword(
    const std::optional<std::string>& password) {
  gesturePassword_ = password;
  // The page keeps its own copy and hands the pad a fresh object, so both change together. Calling
  // this creates the pad if it does not exist yet.
  auto gesture = std::make_shared<PasswordGesture>();
  gesture->password = password;
  gestureView()->setGesture(gesture);
}

const std::shared_ptr<PasswordGestureView>& QKGesturePasswordPageViewController::gestureView() {
  if (!gestureView_) {
    gestureView_ = PasswordGestureView::create();
    // Needs the page to be owned by a shared_ptr already, so the pad cannot be requested from a
    // constructor. The pad keeps the page weakly, which avoids an ownership cycle.
    gestureView_->setDelegate(std::dynamic_pointer_cast<PasswordGestureViewDelegate>(shared_from_this()));
  }
  return gestureView_;
}

const std::shared_ptr<platform::UIButton>& QKGesturePasswordPageViewController::skipButton() {
  if (!skipButton_) {
    skipButton_ = QKAppStyle::hyperLinkStyleButtonWithTitle(QKUnity::getLocalizedString("Skip"));
    // The page owns this button, so a strong reference in the handler would keep the page alive
    // through its own child.
    std::weak_ptr<QKGesturePasswordPageViewController> weak = sharedAs<QKGesturePasswordPageViewController>();
    skipButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->skipButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return skipButton_;
}

const std::shared_ptr<platform::UIImageView>& QKGesturePasswordPageViewController::iconImageView() {
  if (!iconImageView_) iconImageView_ = std::make_shared<platform::UIImageView>();
  return iconImageView_;
}

const std::shared_ptr<platform::UILabel>& QKGesturePasswordPageViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = QKAppStyle::loginSubTitleStyleLabel();
    titleLabel_->setTextColor(pageTipColor());
    // The title is read once, when the label is first built. A display title set after that does
    // not reach the label, so it belongs before the view loads.
    titleLabel_->setText(qk_isEmptyWithString(displayTitle_)
                             ? QKUnity::getLocalizedString("Draw Your Pattern")
                             : *displayTitle_);
  }
  return titleLabel_;
}

namespace {
std::shared_ptr<platform::UIView> whiteView() {
  auto view = std::make_shared<platform::UIView>();
  view->setBackgroundColor(UIColor::whiteColor());
  return view;
}
}  // namespace

const std::shared_ptr<platform::UIView>& QKGesturePasswordPageViewController::topContainerView() {
  if (!topContainerView_) topContainerView_ = whiteView();
  return topContainerView_;
}

const std::shared_ptr<platform::UIView>& QKGesturePasswordPageViewController::topCenterView() {
  if (!topCenterView_) topCenterView_ = whiteView();
  return topCenterView_;
}

const std::shared_ptr<platform::UIView>& QKGesturePasswordPageViewController::bottomContainerView() {
  if (!bottomContainerView_) bottomContainerView_ = whiteView();
  return bottomContainerView_;
}

void QKGesturePasswordPageViewController::showTip(const std::string& tip) {
  titleLabel()->setText(tip);
  // The colour is set along with the text, because an earlier error may have left the label red.
  titleLabel()->setTextColor(pageTipColor());
}

void QKGesturePasswordPageViewController::showError(const std::string& error) {
  titleLabel()->setText(error);
  titleLabel()->setTextColor(pageErrorColor());
}

void QKGesturePasswordPageViewController::showGesturePassImageWithPassword(
    const std::optional<std::string>& password) {
  // None and an empty pattern both show the placeholder; otherwise a small picture of the pattern
  // is drawn at icon size.
  if (qk_isEmptyWithString(password)) {
    iconImageView()->setImage(platform::UIImage::imageNamed(kEmptyPatternImage));
  } else {
    iconImageView()->setImage(qk_imageWithGesturePassword(password, {kIconSide, kIconSide}));
  }
}

void QKGesturePasswordPageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // The views are built before they are placed, and the virtual call lets a subclass set its
  // starting state in between.
  prepare();
  placeSubViews();
}

void QKGesturePasswordPageViewController::viewDidLayoutSubviews() { placeSubViews(); }

void QKGesturePasswordPageViewController::prepare() {
  // A starting value for both kinds of page; the validate page replaces it with the stored count
  // right after this method.
  inputErrorTimes_ = kAttempts;
  view()->setBackgroundColor(UIColor::whiteColor());
  view()->addSubview(topContainerView());
  topContainerView()->addSubview(topCenterView());
  topCenterView()->addSubview(iconImageView());
  topCenterView()->addSubview(titleLabel());
  view()->addSubview(gestureView());
  view()->addSubview(bottomContainerView());
  if (type_ == kSetupSkippable) bottomContainerView()->addSubview(skipButton());
  showGesturePassImageWithPassword(std::nullopt);
}

void QKGesturePasswordPageViewController::placeSubViews() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.width();
  // The pad is a square of full width, centred vertically. In a view of 320 by 568 it starts at
  // (568 - 320) / 2 = 124 and ends at 444, leaving 124 above and 124 below.
  const CGFloat padTop = (bounds.height() - width) / 2;
  gestureView()->setFrame(CGRect(0, padTop, width, width));
  // In a view wider than it is high padTop is negative; the limit keeps the container's height at
  // 0.
  topContainerView()->setFrame(CGRect(0, 0, width, std::max<CGFloat>(padTop, 0)));
  const CGFloat centreHeight = kIconSide + kTitleGap + kTitleHeight;
  // With 124 points above the pad, the 92-point block starts at (124 - 92) / 2 = 16.
  topCenterView()->setFrame(
      CGRect(0, (topContainerView()->frame().height() - centreHeight) / 2, width, centreHeight));
  iconImageView()->setFrame(CGRect((width - kIconSide) / 2, 0, kIconSide, kIconSide));
  titleLabel()->setFrame(CGRect(0, kIconSide + kTitleGap, width, kTitleHeight));
  const CGFloat padBottom = padTop + width;
  bottomContainerView()->setFrame(
      CGRect(0, padBottom, width, std::max<CGFloat>(bounds.height() - padBottom, 0)));
  // Tests the field instead of calling skipButton(), which would create the button on pages that
  // do not show it. The fitted width is needed first, as it decides the centred position.
  if (skipButton_ && skipButton_->superview()) {
    skipButton_->sizeToFit();
    const CGFloat skipWidth = skipButton_->frame().width();
    skipButton_->setFrame(CGRect((width - skipWidth) / 2,
                                 (bottomContainerView()->frame().height() - kSkipHeight) / 2, skipWidth,
                                 kSkipHeight));
  }
}

// ---- validate page

void QKGesturePasswordValidatePageViewController::prepare() {
  // The base version must run first: it builds the views and sets the count to five, which would
  // otherwise overwrite the stored number.
  QKGesturePasswordPageViewController::prepare();
  // The attempts are counted across launches: a kill gives no fresh five.
  setInputErrorTimes(QKGesturePasswordStore::attemptsLeft());
  if (qk_isEmptyWithString(displayTitle())) showTip(QKUnity::getLocalizedString("Draw Your Pattern"));
}

void QKGesturePasswordValidatePageViewController::gestureViewUnlockSuccess(PasswordGestureView& view) {
  // The delegate may drop the page while handling the report; this reference holds it until the
  // method ends.
  auto keep = shared_from_this();
  // The fifth wrong drawing ended the check; a kill before its logout
  // finished leaves no attempt for the next launch.
  if (QKGesturePasswordStore::attemptsLeft() == 0) {
    // The pad has just found the drawing equal to its expected pattern, so that pattern stands for
    // what was drawn.
    const std::string drawn = view.gesture() && view.gesture()->password ? *view.gesture()->password : "";
    if (auto* d = delegate()) d->gesturePasswordPageDidFailed(*this, type(), drawn);
    return;
  }
  // The count goes back before the report, so a delegate that leads on to another page finds it
  // already reset.
  QKGesturePasswordStore::resetAttempts();
  if (auto* d = delegate()) d->gesturePasswordPageDidPassed(*this, type(), gesturePassword().value_or(""));
}

void QKGesturePasswordValidatePageViewController::gestureViewUnlock(PasswordGestureView&,
                                                                    const std::string& pattern,
                                                                    bool isSuccess) {
  if (isSuccess) return;
  auto keep = shared_from_this();
  // The count is unsigned, so going below 0 would wrap to a huge number. A page loaded with 0 left
  // stays at 0 and reports failure again for a wrong drawing.
  if (inputErrorTimes() > 0) setInputErrorTimes(inputErrorTimes() - 1);
  // Stored before the message and the report, so the lost attempt already counts when the flow
  // reacts. Starting from 5, the fifth wrong drawing stores 0 and ends the check.
  QKGesturePasswordStore::setAttemptsLeft(inputErrorTimes());
  showError(attemptsLeftText(inputErrorTimes()));
  if (inputErrorTimes() == 0) {
    if (auto* d = delegate()) d->gesturePasswordPageDidFailed(*this, type(), pattern);
  }
}

// ---- set-up page

void QKGesturePasswordSetupPageViewController::prepare() {
  QKGesturePasswordPageViewController::prepare();
  showTip(QKUnity::getLocalizedString("Draw Your Pattern"));
  // With no pattern the pad is in record mode, so the first drawing is reported without being
  // compared.
  setGesturePassword(std::nullopt);
}

void QKGesturePasswordSetupPageViewController::gestureViewUnlock(PasswordGestureView&,
                                                                 const std::string& pattern, bool) {
  // No pattern yet means this is the first drawing: "159" becomes the expected pattern and the
  // next drawing is compared with it. A second drawing "159" goes to gestureViewUnlockSuccess()
  // instead, while "123" lands in the other branch.
  if (qk_isEmptyWithString(gesturePassword())) {
    showTip(QKUnity::getLocalizedString("Draw Pattern Again"));
    showGesturePassImageWithPassword(pattern);
    setGesturePassword(pattern);
  } else {
    showError(QKUnity::getLocalizedString("NO match.Please draw it again"));
    showGesturePassImageWithPassword(std::nullopt);
    // Both drawings are dropped, so the next one counts as a first drawing again and is not
    // compared with the old pattern.
    setGesturePassword(std::nullopt);
  }
}

void QKGesturePasswordSetupPageViewController::gestureViewUnlockSuccess(PasswordGestureView& view) {
  auto keep = shared_from_this();
  // A match means that both drawings were equal, so the pad's expected pattern is the one to hand
  // over.
  const std::string pattern =
      view.gesture() && view.gesture()->password ? *view.gesture()->password : "";
  if (auto* d = delegate()) d->gesturePasswordPageDidPassed(*this, type(), pattern);
}

void QKGesturePasswordSetupPageViewController::skipButtonTaped() {
  // Leaving the flow from this callback may release the page, so it is held until the call
  // returns.
  auto keep = shared_from_this();
  if (auto* d = delegate()) d->gesturePasswordPageDidCanceld(*this, type());
}
