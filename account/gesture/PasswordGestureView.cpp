/*
 * Turns a finger's drag over nine buttons into a text of node digits and reports it once the
 * finger lifts. A touch first resets the pad, then each pan step adds the node under the finger to
 * the selection or takes the last one off, and the lift compares the digits with the expected
 * pattern. The selection feeds the judging, the trace drawing and the reset alike. A mismatch
 * stays visible until a delayed reset, and a counter lets that reset recognise whether its drawing
 * is still the current one.
 */
#include "account/gesture/PasswordGestureView.h"

#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIPanGestureRecognizer.h"

QK_CLASS(PasswordGestureView, platform::UIView);
QK_CLASS(PasswordGestureBgView, platform::UIView);

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::UIColor;

namespace {

// The trace while drawing: green is 144 over 255.5, as the original look has it.
UIColor padTraceColor() { return UIColor::colorWithRed(30 / 255.0, 144 / 255.5, 1.0, 0.5); }
UIColor padErrorColor() { return UIColor::colorWithRed(250 / 255.0, 128 / 255.0, 144 / 255.0, 0.5); }

// The trace runs through these midpoints: on a pad 320 wide, node 1 starts at 24.5 and is 74 wide,
// so its centre is 61.5.
CGPoint centre(const CGRect& frame) { return {frame.midX(), frame.midY()}; }

// Plain rectangle containment: no radius, no enlarged touch area.
bool contains(const CGRect& frame, const CGPoint& p) {
  // The left and top edges belong to the node, the right and bottom ones do not, so a point on a
  // shared edge could not hit two nodes.
  return p.x >= frame.origin.x && p.x < frame.origin.x + frame.size.width && p.y >= frame.origin.y &&
         p.y < frame.origin.y + frame.size.height;
}

}  // namespace

// The nodes and the recognizer are added after make_shared, because addGestureBtns() calls
// shared_from_this(), which needs an owning shared_ptr and so cannot run in a constructor.
std::shared_ptr<PasswordGestureView> PasswordGestureView::create(const CGRect& frame) {
  auto view = std::make_shared<PasswordGestureView>();
  view->setFrame(frame);
  view->setBackgroundColor(UIColor::clearColor());
  view->strokeColor_ = padTraceColor();
  view->addGestureBtns();
  return view;
}

void PasswordGestureView::addGestureBtns() {
  std::weak_ptr<PasswordGestureView> weak = std::static_pointer_cast<PasswordGestureView>(shared_from_this());
  auto recognizer = std::make_shared<platform::UIPanGestureRecognizer>(
      [weak](platform::UIGestureRecognizer& r) {
        // The handler holds the pad weakly, so it does not keep the pad alive, and does nothing
        // once the pad is gone.
        if (auto self = weak.lock()) self->pan(r);
      });
  addGestureRecognizer(recognizer);
  for (long tag = 1; tag <= 9; ++tag) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    // Tags run from 1 to 9, so each node adds exactly one digit and the pattern text can be read
    // back without separators.
    button->setTag(tag);
    // The buttons only show state; touches are meant for the pad, whose recognizer tests the node
    // frames itself.
    button->setUserInteractionEnabled(false);
    button->setBackgroundImage(platform::UIImage::imageNamed(kNormalImage), platform::UIControlStateNormal);
    button->setBackgroundImage(platform::UIImage::imageNamed(kHighlightedImage),
                               platform::UIControlStateSelected);
    addSubview(button);
    nodes_.push_back(button);
  }
}

void PasswordGestureView::layoutSubviews() {
  // Three nodes leave four equal gaps: a width of 320 gives (320 - 222) / 4 = 24.5, and node 5
  // lands at 24.5 + 98.5 = 123 both ways. The rows use the same gap, so the height is expected to
  // equal the width.
  const CGFloat margin = (bounds().width() - 3 * kNodeSide) / 4;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const CGFloat x = margin + (margin + kNodeSide) * static_cast<CGFloat>(i % 3);
    const CGFloat y = margin + (margin + kNodeSide) * static_cast<CGFloat>(i / 3);
    nodes_[i]->setFrame(CGRect(x, y, kNodeSide, kNodeSide));
  }
}

void PasswordGestureView::pan(platform::UIGestureRecognizer& recognizer) {
  curPoint_ = recognizer.locationInView(this);
  for (const auto& node : nodes_) {
    if (!contains(node->frame(), curPoint_)) continue;
    if (!node->isSelected()) {
      node->setSelected(true);
      selectedBtns_.push_back(node);
    } else if (selectedBtns_.size() >= 2 && selectedBtns_[selectedBtns_.size() - 2] == node) {
      // Moving back onto the previous node undoes the last step.
      selectedBtns_.back()->setSelected(false);
      // After 1, 2, 3 and back to 2, node 3 is dropped and 2 becomes the last entry. Further
      // movement inside 2 then changes nothing, because the entry before the last is now 1.
      selectedBtns_.pop_back();
    }
  }
  if (recognizer.state() == platform::UIGestureRecognizerState::Ended) {
    finished_ = true;
    // The drawing is judged in the redraw that follows the lift, which
    // headless is now.
    evaluate();
  }
}

bool PasswordGestureView::checkGestureResult() {
  std::string pattern;
  for (const auto& node : selectedBtns_) pattern += std::to_string(node->tag());
  currrentPassword_ = pattern;
  return gesture_ && gesture_->password && *gesture_->password == pattern;
}

void PasswordGestureView::evaluate() {
  // A drag that met no node is neither judged nor reported.
  if (selectedBtns_.empty()) return;
  // The delegate may release the pad during its callback; this reference keeps it alive until the
  // method returns.
  auto keep = shared_from_this();
  const bool match = checkGestureResult();
  const std::string pattern = currrentPassword_;
  // Read before any callback, since a delegate may install another gesture while it handles the
  // report, and that must not change how this drawing is treated.
  const bool recording = !gesture_ || !gesture_->password;
  if (match) {
    unLockSuccess();
    if (auto* d = delegate()) d->gestureViewUnlockSuccess(*this);
  } else if (!recording) {
    if (auto* d = delegate()) d->gestureViewUnlock(*this, pattern, false);
    unLockFailure();
  } else {
    // In record mode the pad is cleared before the report, so it is ready for the next drawing; on
    // a mismatch the report comes first and the error look follows.
    unLockSuccess();
    if (auto* d = delegate()) d->gestureViewUnlock(*this, pattern, false);
  }
}

void PasswordGestureView::unLockSuccess() {
  for (const auto& node : selectedBtns_) {
    node->setBackgroundImage(platform::UIImage::imageNamed(kHighlightedImage),
                             platform::UIControlStateSelected);
  }
  strokeColor_ = UIColor::colorWithWhite(0, 0);
  _handleViewTouched();
}

void PasswordGestureView::unLockFailure() {
  for (const auto& node : selectedBtns_) {
    node->setBackgroundImage(platform::UIImage::imageNamed(kErrorImage), platform::UIControlStateSelected);
  }
  strokeColor_ = padErrorColor();
  std::weak_ptr<PasswordGestureView> weak = std::static_pointer_cast<PasswordGestureView>(shared_from_this());
  // Remembers which drawing failed. If a new touch resets the pad within the 500 ms, the counter
  // has moved on and the callback leaves the newer drawing alone.
  const unsigned long drawing = drawing_;
  platform::DispatchQueue::main().after(
      std::chrono::milliseconds(static_cast<long>(kErrorDisplaySeconds * 1000)), [weak, drawing] {
        auto self = weak.lock();
        if (self && self->drawing_ == drawing) self->_handleViewTouched();
      });
}

void PasswordGestureView::_handleViewTouched() {
  ++drawing_;
  finished_ = false;
  // The looks are restored before the list is emptied, as the list is what tells which buttons
  // were changed. The composed text in currrentPassword_ is kept.
  for (const auto& node : selectedBtns_) {
    node->setSelected(false);
    node->setBackgroundImage(platform::UIImage::imageNamed(kHighlightedImage),
                             platform::UIControlStateSelected);
  }
  selectedBtns_.clear();
  strokeColor_ = padTraceColor();
}

void PasswordGestureView::touchesBegan(const platform::UIEvent* /*event*/) { _handleViewTouched(); }

void PasswordGestureView::drawRect(const CGRect& /*rect*/) const {
  if (selectedBtns_.empty()) return;
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  context->beginPath();
  const CGPoint first = centre(selectedBtns_.front()->frame());
  context->moveToPoint(first.x, first.y);
  for (size_t i = 1; i < selectedBtns_.size(); ++i) {
    const CGPoint p = centre(selectedBtns_[i]->frame());
    context->addLineToPoint(p.x, p.y);
  }
  // While the finger is down, the line continues from the last node to the finger; after the lift
  // it ends at the last node.
  if (!finished_) context->addLineToPoint(curPoint_.x, curPoint_.y);
  context->setStrokeColor(strokeColor_);
  context->setLineWidth(10);
  context->setLineCap(platform::CGLineCap::kRound);
  context->setLineJoin(platform::CGLineJoin::kRound);
  context->strokePath();
}

std::string PasswordGestureView::describeSelf() const {
  // Built from the current selection, because currrentPassword_ changes only when a drawing is
  // judged.
  std::string pattern;
  for (const auto& node : selectedBtns_) pattern += std::to_string(node->tag());
  return " pattern=\"" + pattern + "\"" + (finished_ ? " finished" : "");
}

void PasswordGestureBgView::drawRect(const CGRect& rect) const {
  if (auto image = platform::UIImage::imageNamed(kImage)) image->drawInRect(rect);
}
