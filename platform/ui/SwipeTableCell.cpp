/*
 * Adds buttons to a table cell's left and right ends and reveals one side at a time, by a sideways
 * drag or from code. The open side is held in revealed_ and revealedDirection_, where the
 * direction is that of the drag: RightToLeft shows the right buttons. Showing, hiding, installing
 * and layout all end in placeButtons, which derives frames and visibility from that state. The
 * delegate can refuse a swipe and decides whether a tap closes the side.
 */
#include "platform/ui/SwipeTableCell.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(SwipeTableCell, UITableViewCell);

namespace {
constexpr CGFloat kButtonWidth = 74;

// A button keeps the width its maker gave it; one without gets the default.
CGFloat widthOf(const UIButton& button) {
  return button.frame().width() > 0 ? button.frame().width() : kButtonWidth;
}
}  // namespace

SwipeTableCell::SwipeTableCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)),
      pan_(std::make_shared<UIPanGestureRecognizer>()) {
  // The recogniser lives in this cell, so the action never outlives it.
  pan_->addTarget(nullptr, [this](UIGestureRecognizer& recognizer) {
    // Acts once, when the finger lifts; the buttons do not follow the drag.
    if (recognizer.state() != UIGestureRecognizerState::Ended) return;
    CGFloat dx = pan_->translationInView(nullptr).x;
    if (dx == 0) return;
    bool towardsLeft = dx < 0;
    // With a side open, a drag either closes it or does nothing; it takes a second drag to open
    // the other side. For open right buttons, a dx of 40 gives towardsLeft false and a direction
    // other than LeftToRight, so the two sides match and the cell closes.
    if (revealed_) {
      // Dragging back over the open side closes it.
      bool closing = towardsLeft == (revealedDirection_ == SwipeDirection::LeftToRight);
      if (closing) hideSwipe(true);
      return;
    }
    showSwipe(towardsLeft ? SwipeDirection::RightToLeft : SwipeDirection::LeftToRight, true);
  });
  addGestureRecognizer(pan_);
}

bool SwipeTableCell::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return UITableViewCell::gestureRecognizerShouldBegin(recognizer);
  const CGPoint moved = pan_->translationInView(nullptr);
  // Begins for mainly sideways movement, such as 30 across and 10 down. An equal or steeper drag
  // is declined, which leaves it to other recognisers such as a table's scrolling.
  return std::abs(moved.x) > std::abs(moved.y);
}

void SwipeTableCell::setRightButtons(std::vector<std::shared_ptr<UIButton>> buttons) {
  installButtons(rightButtons_, std::move(buttons), SwipeDirection::RightToLeft);
}

void SwipeTableCell::setLeftButtons(std::vector<std::shared_ptr<UIButton>> buttons) {
  installButtons(leftButtons_, std::move(buttons), SwipeDirection::LeftToRight);
}

void SwipeTableCell::installButtons(std::vector<std::shared_ptr<UIButton>>& list,
                                    std::vector<std::shared_ptr<UIButton>> buttons,
                                    SwipeDirection side) {
  // The old buttons lose their action before they go, since their maker may still hold them and
  // use them elsewhere.
  for (const auto& old : list) {
    old->removeTarget(this, UIControlEventTouchUpInside);
    old->removeFromSuperview();
  }
  // The side that was open has lost its buttons, so the new ones start hidden. An open opposite
  // side stays open.
  if (revealed_ && revealedDirection_ == side) revealed_ = false;
  list = std::move(buttons);
  // The cell owns its buttons, so an action holding the cell strongly would form a cycle and keep
  // both alive. The cell must already be owned by a shared_ptr here, or the weak pointer is empty
  // and taps do nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  for (const auto& button : list) {
    if (!button) continue;
    // Serves to identify the button in buttonTapped and is never dereferenced there.
    const UIButton* raw = button.get();
    button->addTarget(
        weak.lock(),
        [weak, raw, side](UIControl&, const UIEvent*) {
          if (auto self = std::static_pointer_cast<SwipeTableCell>(weak.lock()))
            self->buttonTapped(raw, side);
        },
        UIControlEventTouchUpInside);
    addSubview(button);
  }
  placeButtons();
}

bool SwipeTableCell::showSwipe(SwipeDirection direction, bool) {
  const auto& buttons =
      direction == SwipeDirection::RightToLeft ? rightButtons_ : leftButtons_;
  // The delegate is asked only when there is something to show. A refusal of either kind leaves
  // the current state as it was.
  if (buttons.empty()) return false;
  if (auto* delegate = swipeDelegate(); delegate && !delegate->swipeTableCellCanSwipe(*this, direction))
    return false;
  revealed_ = true;
  revealedDirection_ = direction;
  placeButtons();
  return true;
}

void SwipeTableCell::hideSwipe(bool) {
  revealed_ = false;
  placeButtons();
}

void SwipeTableCell::buttonTapped(const UIButton* button, SwipeDirection side) {
  // A tap counts only for the side now open.
  if (!revealed_ || revealedDirection_ != side) return;
  const auto& list = side == SwipeDirection::RightToLeft ? rightButtons_ : leftButtons_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::shared_ptr<UIButton>& b) { return b.get() == button; });
  if (it == list.end()) return;
  // The delegate may drop the last outside reference to this cell, for instance by removing its
  // row; this one keeps the cell alive for hideSwipe.
  auto keep = weak_from_this().lock();
  // Counts from the first button in the list as installed, null entries included.
  long index = static_cast<long>(it - list.begin());
  // Without a delegate, a tap closes the side.
  bool hide = true;
  if (auto* delegate = swipeDelegate())
    hide = delegate->swipeTableCellTappedButtonAtIndex(*this, index, side, false);
  if (hide) hideSwipe(true);
}

void SwipeTableCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  // A cell reused for another row must not appear with the last row's buttons open.
  hideSwipe(false);
}

void SwipeTableCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  placeButtons();
}

void SwipeTableCell::placeButtons() {
  // The buttons lie over what the row adds to itself at its layout (its
  // accessory's mark), which would draw over a revealed button.
  std::vector<std::shared_ptr<UIButton>> buttons;
  for (const auto* side : {&rightButtons_, &leftButtons_}) {
    for (const auto& button : *side)
      if (button) buttons.push_back(button);
  }
  const auto& views = subviews();
  // True when the last subviews are exactly the buttons, in whatever order, so repeated layouts do
  // not reshuffle them. Without buttons the range is empty and the test holds.
  const bool inFront =
      views.size() >= buttons.size() &&
      std::all_of(views.end() - static_cast<std::ptrdiff_t>(buttons.size()), views.end(), [&](const auto& view) {
        return std::find(buttons.begin(), buttons.end(), view) != buttons.end();
      });
  if (!inFront) {
    // Adding a view that is already a subview moves it to the front.
    for (const auto& button : buttons) addSubview(button);
  }
  CGRect b = bounds();
  CGFloat x = b.width();
  bool rightOn = revealed_ && revealedDirection_ == SwipeDirection::RightToLeft;
  // Works inwards from the right edge, last button first, so the list reads left to right on
  // screen. In a cell 320 wide, two buttons of 74 land at 246 and then 172.
  for (auto it = rightButtons_.rbegin(); it != rightButtons_.rend(); ++it) {
    if (!*it) continue;
    const CGFloat width = widthOf(**it);
    x -= width;
    (*it)->setFrame({x, 0, width, b.height()});
    (*it)->setHidden(!rightOn);
  }
  bool leftOn = revealed_ && revealedDirection_ == SwipeDirection::LeftToRight;
  // The left side runs outwards from the edge in list order: two buttons of 74 land at 0 and 74.
  x = 0;
  for (const auto& button : leftButtons_) {
    if (!button) continue;
    const CGFloat width = widthOf(*button);
    button->setFrame({x, 0, width, b.height()});
    button->setHidden(!leftOn);
    x += width;
  }
}

std::string SwipeTableCell::describeSelf() const {
  std::string out = UITableViewCell::describeSelf();
  // Names the side whose buttons show, not the direction of the drag; a closed cell adds nothing.
  if (revealed_)
    out += revealedDirection_ == SwipeDirection::RightToLeft ? " swiped=right" : " swiped=left";
  return out;
}

}  // namespace platform
