#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITableViewCell.h"

namespace platform {

class SwipeTableCell;

// Which way the content is dragged: left to right reveals the left buttons,
// right to left the right ones.
enum class SwipeDirection : long { LeftToRight = 0, RightToLeft = 1 };

// How revealed buttons come in.
enum class SwipeTransition : long {
  Border = 0,
  Static = 1,
  Drag = 2,
  ClipCenter = 3,
  Rotate3D = 4,
};

// Every member is optional; the defaults answer as if there were no delegate.
class SwipeTableCellDelegate {
 public:
  virtual ~SwipeTableCellDelegate() = default;
  virtual bool swipeTableCellCanSwipe(SwipeTableCell&, SwipeDirection) { return true; }
  // A revealed button was tapped; answering true hides the buttons again.
  virtual bool swipeTableCellTappedButtonAtIndex(SwipeTableCell&,
                                                 long /*index*/,
                                                 SwipeDirection,
                                                 bool /*fromExpansion*/) {
    return true;
  }
};

// The ready-made swipe-to-reveal row: a drag mostly across the row shows the
// buttons of that side (when its delegate lets the swipe start); a drag
// mostly along the list is left to the list, which scrolls or pulls to
// refresh. A tap on a button reports its index. Headless: the drag is the cell's pan recogniser
// (swipePanRecognizer), which tests fire with a translation; revealed
// buttons sit at the row's edge, each as wide as its own frame (74 points
// when it has none), hidden ones are hidden. Main thread only.
class SwipeTableCell : public UITableViewCell {
  QK_OBJECT(SwipeTableCell)

 public:
  explicit SwipeTableCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                          std::string reuseIdentifier = {});

  const std::vector<std::shared_ptr<UIButton>>& rightButtons() const { return rightButtons_; }
  void setRightButtons(std::vector<std::shared_ptr<UIButton>> buttons);
  const std::vector<std::shared_ptr<UIButton>>& leftButtons() const { return leftButtons_; }
  void setLeftButtons(std::vector<std::shared_ptr<UIButton>> buttons);
  SwipeTransition rightTransition() const { return rightTransition_; }
  void setRightTransition(SwipeTransition transition) { rightTransition_ = transition; }
  SwipeTransition leftTransition() const { return leftTransition_; }
  void setLeftTransition(SwipeTransition transition) { leftTransition_ = transition; }

  SwipeTableCellDelegate* swipeDelegate() const { return swipeDelegate_.lock().get(); }
  // Held weakly.
  void setSwipeDelegate(const std::shared_ptr<SwipeTableCellDelegate>& delegate) {
    swipeDelegate_ = delegate;
  }

  const std::shared_ptr<UIPanGestureRecognizer>& swipePanRecognizer() const { return pan_; }

  // Whether the buttons of a side are on show.
  bool isSwipeRevealed() const { return revealed_; }
  SwipeDirection revealedDirection() const { return revealedDirection_; }
  // Reveals the side's buttons when there are some and the delegate agrees;
  // answers whether they are on show.
  bool showSwipe(SwipeDirection direction, bool animated);
  void hideSwipe(bool animated);

  void prepareForReuse() override;
  void layoutSubviews() override;
  // The row's own drag starts only for a drag mostly across it (its
  // translation so far more sideways than along the list).
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

 protected:
  // ` swiped=right` while the right buttons are on show.
  std::string describeSelf() const override;

 private:
  void installButtons(std::vector<std::shared_ptr<UIButton>>& list,
                      std::vector<std::shared_ptr<UIButton>> buttons,
                      SwipeDirection side);
  void buttonTapped(const UIButton* button, SwipeDirection side);
  void placeButtons();

  std::vector<std::shared_ptr<UIButton>> rightButtons_;
  std::vector<std::shared_ptr<UIButton>> leftButtons_;
  SwipeTransition rightTransition_ = SwipeTransition::Border;
  SwipeTransition leftTransition_ = SwipeTransition::Border;
  std::weak_ptr<SwipeTableCellDelegate> swipeDelegate_;
  std::shared_ptr<UIPanGestureRecognizer> pan_;
  bool revealed_ = false;
  SwipeDirection revealedDirection_ = SwipeDirection::RightToLeft;
};

}  // namespace platform
