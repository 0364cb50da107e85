/*
 * Keeps one table row's check column, content view, check mark and highlight in step with two
 * flags. The constructor builds the views through lazy getters and then places them; after that,
 * placeSubViews works out the frames from selecting_, so a mode change is a flag flip followed by
 * a new placement inside an animation. checked_ is the lasting truth about the row: setChecked
 * passes it to the toggle and the highlight, and layoutSubviews derives the highlight from it
 * again. Leaving selection mode hides the highlight but keeps checked_.
 */
#include "ui/widgets/QKSelectableTableViewCell.h"

#include "foundation/ui/QKViewHelper.h"
#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKSelectableTableViewCell, QKBaseSwipTableViewCell);

namespace {

// Colour channels come in as 0 to 255 and are scaled, so 248 becomes about 0.973; alpha is already
// 0 to 1 and passes through unchanged.
UIColor cellRgb(double r, double g, double b, double a = 1) {
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}

}  // namespace

QKSelectableTableViewCell::QKSelectableTableViewCell(UITableViewCellStyle style,
                                                     std::string reuseIdentifier)
    : QKBaseSwipTableViewCell(style, std::move(reuseIdentifier)) {
  prepare();
  // Virtual calls made in a constructor stay in this class, so a subclass's placeSubViews or
  // leadingOfCheckButton has no say in this first placement, only in later ones.
  placeSubViews();
}

void QKSelectableTableViewCell::prepare() {
  // The recognisers live in this cell, so their actions never outlive it.
  for (auto direction : {UISwipeGestureRecognizerDirectionLeft, UISwipeGestureRecognizerDirectionRight}) {
    auto swipe = std::make_shared<UISwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(nullptr, [this](UIGestureRecognizer& r) { handleSwipeGesture(r); });
    addGestureRecognizer(swipe);
  }
  setSelectedBackgroundView(viewWithColor(cellRgb(248, 248, 248)));
  contentView()->addSubview(checkBoxContainer());
  checkBoxContainer()->addSubview(checkBoxButton());
  contentView()->addSubview(customContentView());
}

const std::shared_ptr<CheckToggle>& QKSelectableTableViewCell::checkBoxButton() {
  if (!checkBoxButton_) {
    auto box = std::make_shared<CheckToggle>(CGRect{0, 0, kCheckBoxSide, kCheckBoxSide});
    // The box takes no touches itself, so a tap on it counts as a tap on the row, and the mark
    // changes through setChecked.
    box->setUserInteractionEnabled(false);
    box->setOnAnimationType(CheckToggleAnimation::Bounce);
    box->setOffAnimationType(CheckToggleAnimation::Bounce);
    box->setAnimationDuration(0.3);
    box->setOnTintColor(cellRgb(44, 125, 241));
    box->setOnFillColor(cellRgb(44, 125, 241));
    box->setTintColor(cellRgb(198, 205, 215, 0.4));
    box->setLineWidth(1.0);
    box->setOnCheckColor(UIColor::whiteColor());
    checkBoxButton_ = box;
  }
  // The delegate is set once the cell is shared (never in the constructor).
  if (!checkBoxButton_->delegate()) {
    // weak_from_this() yields nothing while the constructor runs, so the box made by prepare
    // starts without a delegate. The getter tries again on later calls until the delegate is set.
    if (auto self = std::dynamic_pointer_cast<QKSelectableTableViewCell>(weak_from_this().lock()))
      checkBoxButton_->setDelegate(self);
  }
  return checkBoxButton_;
}

const std::shared_ptr<UIView>& QKSelectableTableViewCell::checkBoxContainer() {
  if (!checkBoxContainer_) checkBoxContainer_ = std::make_shared<UIView>();
  return checkBoxContainer_;
}

const std::shared_ptr<UIView>& QKSelectableTableViewCell::customContentView() {
  if (!customContentView_) customContentView_ = std::make_shared<UIView>();
  return customContentView_;
}

void QKSelectableTableViewCell::placeSubViews() {
  QKBaseSwipTableViewCell::placeSubViews();
  CGRect content = contentView()->bounds();
  double h = content.height();
  double w = content.width();
  // Selecting: the column sits at the left edge and the content is pushed
  // right at its full width; otherwise the column waits just outside.
  double columnX = selecting_ ? 0 : -kCheckBoxColumnWidth;
  checkBoxContainer()->setFrame({columnX, 0, kCheckBoxColumnWidth, h});
  // The width stays w while selecting, so the content's last 38 points run past the right edge
  // instead of being squeezed.
  customContentView()->setFrame({selecting_ ? kCheckBoxColumnWidth : 0, 0, w, h});
  double leading = leadingOfCheckButton();
  // A leading of 0 is a real answer and puts the mark flush left; -1 gives (38 - 22) / 2 = 8.
  double x = leading >= 0 ? leading : (kCheckBoxColumnWidth - kCheckBoxSide) / 2;
  checkBoxButton()->setFrame({x, (h - kCheckBoxSide) / 2, kCheckBoxSide, kCheckBoxSide});
}

void QKSelectableTableViewCell::setSelecting(bool selecting, bool animated) {
  if (selecting_ == selecting) return;
  // The flag must change before the animation block runs, because placeSubViews reads it to find
  // the target frames.
  selecting_ = selecting;
  // The highlight goes at once, before the column has slid out.
  if (!selecting) setSelected(false);
  UIView::animateWithDuration(animated ? 0.1 : 0, 0, 0, [this] {
    placeSubViews();
    layoutIfNeeded();
  });
  // The slide's own layout pass must not bring the highlight back.
  if (!selecting) setSelected(false);
}

void QKSelectableTableViewCell::setChecked(bool checked, bool animated) {
  // The toggle is compared as well as the flag, so a box that has drifted from checked_ is still
  // corrected. When both agree, the highlight is applied again without restarting the animation.
  if (checked_ == checked && checkBoxButton()->on() == checked) {
    setSelected(checked);
    return;
  }
  checked_ = checked;
  setSelected(checked);
  checkBoxButton()->setOn(checked, animated);
}

void QKSelectableTableViewCell::handleSwipeGesture(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended || !swipeBlock_) return;
  auto* swipe = dynamic_cast<UISwipeGestureRecognizer*>(&recognizer);
  if (!swipe) return;
  auto block = swipeBlock_;  // the block may replace itself
  block(swipe->direction());
}

void QKSelectableTableViewCell::layoutSubviews() {
  QKBaseSwipTableViewCell::layoutSubviews();
  // This runs after the base layout so that checked_ has the last word on the highlight, whatever
  // selection was set in between.
  setSelected(checked_);
}
