/*
 * Slides a picker with a toolbar up from the bottom of the screen over a dimmed background, and
 * hands the picker to a block when the choice is confirmed. One flag, shown_, guards the cycle:
 * showing sets it, and confirming, cancelling or the escape gesture clear it through a common
 * hiding path. A sheet has to come from make(), which wires the button and the background tap
 * after construction.
 */
#include "ui/screens/QKComPickerSheet.h"

#include <utility>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kPickerAnimationSeconds = 0.25;
constexpr double kPickerBarHeight = 44;
// The wheel's own height on the platform.
constexpr double kPickerPickerHeight = 216;

}  // namespace

// Builds and places the views but attaches no handlers: those need a shared pointer to the sheet,
// which does not exist until construction is over.
QKComPickerSheet::QKComPickerSheet()
    : platform::UIView(platform::UIScreen::mainScreen().bounds()),
      contentView_(std::make_shared<platform::UIView>()),
      picker_(std::make_shared<platform::UIPickerView>()),
      dismissBackgroundView_(std::make_shared<platform::UIView>()),
      toolBar_(std::make_shared<platform::UIToolbar>()) {
  auto screen = platform::UIScreen::mainScreen().bounds();
  dismissBackgroundView_->setFrame(screen);
  dismissBackgroundView_->setBackgroundColor(platform::UIColor::blackColor());
  dismissBackgroundView_->setAlpha(0);
  contentView_->setBackgroundColor(platform::UIColor::whiteColor());
  // Parked just below the screen, 216 + 44 = 260 high, so that showing has only to move it up.
  contentView_->setFrame({0, screen.height(), screen.width(), kPickerPickerHeight + kPickerBarHeight});
  toolBar_->setFrame({0, 0, screen.width(), kPickerBarHeight});
  picker_->setFrame({0, kPickerBarHeight, screen.width(), kPickerPickerHeight});
  // Added before the content view so that it lies beneath it and does not cover the toolbar or the
  // wheel.
  addSubview(dismissBackgroundView_);
  addSubview(contentView_);
  contentView_->addSubview(toolBar_);
  contentView_->addSubview(picker_);
}

std::shared_ptr<QKComPickerSheet> QKComPickerSheet::make() {
  auto sheet = std::make_shared<QKComPickerSheet>();
  sheet->prepare();
  return sheet;
}

// The handlers hold the sheet weakly, because the sheet owns the views that own them; a strong
// pointer would keep it alive for good.
void QKComPickerSheet::prepare() {
  std::weak_ptr<QKComPickerSheet> weak = sharedAs<QKComPickerSheet>();
  auto done = std::make_shared<platform::UIBarButtonItem>(
      "完成", platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->confirm();
      });
  // The flexible space pushes the button to the right, and this one keeps it 20 from the end.
  auto fixed =
      std::make_shared<platform::UIBarButtonItem>(platform::UIBarButtonSystemItem::FixedSpace);
  fixed->setWidth(20);
  toolBar_->setItems(
      {std::make_shared<platform::UIBarButtonItem>(platform::UIBarButtonSystemItem::FlexibleSpace),
       done, fixed});
  dismissBackgroundView_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->cancel();
      }));
}

void QKComPickerSheet::setPickerDelegate(
    const std::shared_ptr<platform::UIPickerViewDelegate>& delegate,
    const std::shared_ptr<platform::UIPickerViewDataSource>& dataSource) {
  picker_->setDelegate(delegate);
  picker_->setDataSource(dataSource);
}

void QKComPickerSheet::show() {
  if (shown_) return;
  shown_ = true;
  auto self = sharedAs<QKComPickerSheet>();
  // A sheet shown again while still sliding out is already attached and must not be added twice.
  if (!superview()) {
    if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
      window->addSubview(self);
    }
  }
  double screenHeight = platform::UIScreen::mainScreen().bounds().height();
  platform::UIView::animateWithDuration(kPickerAnimationSeconds, [self, screenHeight] {
    self->dismissBackgroundView_->setAlpha(0.4);
    auto frame = self->contentView_->frame();
    // On a screen 800 high the sheet comes to rest at 800 - 260 = 540.
    frame.origin.y = screenHeight - frame.height();
    self->contentView_->setFrame(frame);
  });
}

void QKComPickerSheet::confirm() {
  // Once per showing: a second tap while the sheet slides away is no choice.
  if (!shown_) return;
  // The choice is handed over once the sheet has left the screen.
  hide([](QKComPickerSheet& sheet) {
    // The block is looked up when the slide has ended, so the one set at that moment is called;
    // with none set the choice is dropped.
    if (sheet.confrimBlock_) sheet.confrimBlock_(*sheet.picker_);
  });
}

bool QKComPickerSheet::accessibilityPerformEscape() {
  // False tells the system that the gesture was not handled here.
  if (!shown_) return false;
  cancel();
  return true;
}

// Passes no follow-up, so the confirm block is not called.
void QKComPickerSheet::cancel() {
  hide(nullptr);
}

void QKComPickerSheet::hide(std::function<void(QKComPickerSheet&)> then) {
  if (!shown_) return;
  // Cleared before the animation starts, so further taps during the slide are ignored.
  shown_ = false;
  // The strong pointer keeps the sheet alive until the completion has run, even after it leaves
  // its superview.
  auto self = sharedAs<QKComPickerSheet>();
  double screenHeight = platform::UIScreen::mainScreen().bounds().height();
  platform::UIView::animateWithDuration(
      kPickerAnimationSeconds,
      [self, screenHeight] {
        self->dismissBackgroundView_->setAlpha(0);
        auto frame = self->contentView_->frame();
        frame.origin.y = screenHeight;
        self->contentView_->setFrame(frame);
      },
      [self, then = std::move(then)](bool) {
        // If show() was called during the slide, shown_ is true again and the sheet must stay.
        // Removal comes before the follow-up, so a block that shows the sheet again finds it
        // detached and attaches it anew.
        if (!self->shown_) self->removeFromSuperview();
        if (then) then(*self);
      });
}
