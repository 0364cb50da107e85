/*
 * Keeps a draggable ball docked to the left or right edge of the screen and opens its entries as a
 * list over a blurred backdrop. A drag ends in a dock, which is then shifted clear of controls and
 * texts behind the ball; a timer repeats that check while the ball has a superview. Opening the
 * list hides the ball and fills floatData_, from which the table's sections, heights and durations
 * are taken; closing it brings the ball back. Picks, deletions and an empty list go to the
 * delegate. On a size change the ball's new frame is found first, because the list is placed from
 * it.
 */
#include "preview/float/QKFloatBall.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UIWindowCapture.h"
#include "preview/float/QKFloatTools.h"

QK_CLASS(QKFloatBall, platform::UIView);

namespace {

// The values are bit masks of UIRectCorner: 1 top left, 2 top right, 4 bottom left, 8 bottom
// right. So 5 rounds both left corners and 10 both right ones, leaving the side at the edge
// square.
constexpr platform::UIRectCorner kFloatCornersOnLeft = 5;    // the ball touches the right edge
constexpr platform::UIRectCorner kFloatCornersOnRight = 10;  // the ball touches the left edge

std::shared_ptr<platform::UIWindow> floatKeyWindow() {
  return platform::UIApplication::sharedApplication().keyWindow();
}

// The notched phone whose screen leaves 27 points less at the bottom.
bool hasFloatTallPanel() {
  const auto& screen = platform::UIScreen::mainScreen();
  const platform::CGSize size = screen.bounds().size;
  const platform::CGFloat scale = screen.scale();
  // Points times scale gives pixels, for example 375 by 812 at scale 3. With the sides swapped the
  // test does not match.
  return size.width * scale == 1125 && size.height * scale == 2436;
}

// How high and how low the ball may rest: below the status bar, above the
// screen's bottom (less on the notched phone).
std::pair<platform::CGFloat, platform::CGFloat> floatTravel(platform::CGFloat ballHeight) {
  platform::CGFloat top;
  if (platform::isStatusBarHidden()) {
    // A hidden status bar gives no height to go by, so a fixed margin takes its place.
    top = isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  } else {
    top = platform::statusBarFrame().height();
  }
  platform::CGFloat bottom = platform::UIScreen::mainScreen().bounds().height() - ballHeight;
  // For a ball 60 high on such a screen of 812 points the lowest rest is 812 - 60 - 27 = 725.
  if (hasFloatTallPanel()) bottom -= 27;
  return {top, bottom};
}

}  // namespace

QKFloatBall::QKFloatBall() {
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  // The ball starts docked at the right edge, a third of the way down; the icon offset of 17 and
  // the rounded left corners below belong to that side.
  setFrame({screen.width() - kBallSide, screen.height() / 3, kBallSide, kBallSide});
  floatIconView_ = std::make_shared<QKFloatIconView>();
  floatIconView_->setFrame({17, 12, 30, 30});
  addSubview(floatIconView_);
  QKFloatTools::setView(*this, {kBallRadius, kBallRadius}, kFloatCornersOnLeft, true);
  // The recogniser belongs to the ball: it never outlives it.
  pan_ = std::make_shared<platform::UIPanGestureRecognizer>([this](platform::UIGestureRecognizer& gesture) {
    if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&gesture)) handleBallPanGestureRecognizer(*pan);
  });
  addGestureRecognizer(pan_);
}

// Built on first use and then kept, without delegate or data source: showData sets those each time
// it opens the list.
const std::shared_ptr<platform::UITableView>& QKFloatBall::floatTableView() {
  if (floatTableView_) return floatTableView_;
  floatTableView_ = std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Grouped);
  floatTableView_->setEstimatedRowHeight(0.01);
  floatTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  floatTableView_->setBackgroundColor(platform::UIColor::clearColor());
  // The list's frame is made as high as all its rows and gaps, so there is nothing to scroll.
  floatTableView_->setScrollEnabled(false);
  floatTableView_->registerClassForCellReuseIdentifier<QKFloatBallCell>(QKFloatBallCell::kReuseIdentifier);
  return floatTableView_;
}

namespace {

// The backdrop of the list: Escape closes the list as a tap on it does,
// while it shows (it fades to 0 at once as the list closes).
class FloatListBackdrop : public platform::UIVisualEffectView {
 public:
  explicit FloatListBackdrop(std::function<void()> close)
      : platform::UIVisualEffectView(platform::UIBlurEffectStyle::Light), close_(std::move(close)) {}
  bool accessibilityPerformEscape() override {
    // A faded backdrop can still be asked; answering false says the gesture was not handled here,
    // so it can be offered elsewhere.
    if (alpha() < 0.01 || !close_) return false;
    close_();
    return true;
  }

 private:
  std::function<void()> close_;
};

}  // namespace

const std::shared_ptr<platform::UIVisualEffectView>& QKFloatBall::visualEffectView() {
  if (visualEffectView_) return visualEffectView_;
  // The ball holds the backdrop and the backdrop holds this closure, so a strong pointer here
  // would keep both alive for good. The same goes for the tap below.
  std::weak_ptr<platform::Object> owner = weak_from_this();
  visualEffectView_ = std::make_shared<FloatListBackdrop>([owner] {
    if (auto self = std::dynamic_pointer_cast<QKFloatBall>(owner.lock())) self->handleEffectTap();
  });
  if (auto window = floatKeyWindow()) visualEffectView_->setFrame(window->bounds());
  // The stand-in draws no blur: a frosted grey shows what lies behind dimmed.
  visualEffectView_->setBackgroundColor(platform::UIColor::colorWithWhite(0.85, 0.75));
  std::weak_ptr<platform::Object> weak = weak_from_this();
  auto tap = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
    if (auto self = std::dynamic_pointer_cast<QKFloatBall>(weak.lock())) self->handleEffectTap();
  });
  visualEffectView_->addGestureRecognizer(tap);
  return visualEffectView_;
}

// The keys decide the order and the choice: keys without an entry are skipped, and a key given
// twice gives two sections.
void QKFloatBall::showData(const Entries& entries, const std::vector<std::string>& keys) {
  floatData_.clear();
  for (const auto& key : keys) {
    auto it = entries.find(key);
    if (it != entries.end()) floatData_.push_back(it->second);
  }
  // With nothing to list, the delegate is told to clear the ball and no list opens.
  if (floatData_.empty()) {
    if (auto* delegate = this->delegate()) delegate->clearFloatBall();
    return;
  }
  auto window = floatKeyWindow();
  // Left before the ball is hidden, so that without a key window it does not vanish with no list
  // in its place.
  if (!window) return;
  setHidden(true);
  auto backdrop = visualEffectView();
  auto table = floatTableView();
  backdrop->setAlpha(0);
  table->setAlpha(0);
  backdrop->setFrame(window->bounds());
  window->addSubview(backdrop);
  // Added after the backdrop to lie above it; otherwise the backdrop would take the taps meant for
  // the rows.
  window->addSubview(table);
  // This call also sets cellHeight_, which the row height and the cells read, so it must come
  // before reloadData.
  table->setFrame(_frameForTableViewWithContainerSize(window->bounds().size, frame()));
  auto self = sharedAs<QKFloatBall>();
  table->setDelegate(self);
  table->setDataSource(self);
  table->reloadData();
  // The fade grows with the list: five entries give 0.2 + 5 * 0.02 = 0.3 seconds.
  platform::UIView::animateWithDuration(_totalAnimationDuration(), 0, platform::UIViewAnimationOptionCurveEaseIn,
                                        [backdrop, table] {
                                          backdrop->setAlpha(1);
                                          table->setAlpha(1);
                                        });
}

// Changes the icons on the ball alone; an open list keeps the entries showData gave it.
void QKFloatBall::updateBall(const Entries& entries, const std::vector<std::string>& keys) {
  floatIconView_->showIconView(entries, keys);
}

// Closes the list for a tap, an Escape or a picked row. The closures hold the backdrop and the
// table, so both are removed even if the ball goes meanwhile; the ball itself is held weakly and
// shows again when the fade is over.
void QKFloatBall::handleEffectTap() {
  auto backdrop = visualEffectView();
  auto table = floatTableView();
  std::weak_ptr<platform::Object> weak = weak_from_this();
  platform::UIView::animateWithDuration(
      kCloseDuration, 0, platform::UIViewAnimationOptionCurveEaseIn,
      [backdrop, table] {
        backdrop->setAlpha(0);
        table->setAlpha(0);
      },
      [weak, backdrop, table](bool) {
        if (auto self = std::dynamic_pointer_cast<QKFloatBall>(weak.lock())) self->setHidden(false);
        backdrop->removeFromSuperview();
        table->removeFromSuperview();
      });
}

void QKFloatBall::handleBallPanGestureRecognizer(platform::UIPanGestureRecognizer& pan) {
  const platform::CGPoint moved = pan.translationInView(this);
  platform::CGPoint centre = center();
  setCenter({centre.x + moved.x, centre.y + moved.y});
  // Zeroing the translation makes each call bring just the newest step. A finger that moves 5 and
  // then 3 points gives 5 and 3; without this it would give 5 and 8, and the ball would run ahead.
  pan.setTranslation({0, 0}, this);
  platform::CGRect target = frame();
  if (pan.state() == platform::UIGestureRecognizerState::Began) {
    // During the drag the ball touches no edge, so all four corners are round and the icon moves
    // to a middle offset.
    QKFloatTools::setView(*this, {kBallRadius, kBallRadius}, platform::UIRectCornerAllCorners, true);
    floatIconView_->setFrame({19, 12, 30, 30});
  }
  const bool ended = pan.state() == platform::UIGestureRecognizerState::Ended;
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  if (ended) {
    const auto [top, bottom] = floatTravel(target.height());
    if (target.origin.y < top) {
      target.origin.y = top;
    } else if (target.origin.y > bottom) {
      target.origin.y = bottom;
    }
    // The left edge of the ball decides the side, not its middle: on a screen 375 wide an x of 187
    // docks left and 188 docks right.
    target.origin.x = target.origin.x >= screen.width() / 2 ? screen.width() - target.width() : 0;
    // Runs on the docked frame, since the search starts from that height and side. It may change
    // the side, so the icon offset and the corners are taken from its result.
    target = _frameClearOfControls(target);
    floatIconView_->setFrame({target.origin.x > 0 ? 17.0 : 10.0, 12, 30, 30});
  }
  const bool right = target.origin.x >= screen.width() / 2;
  platform::UIView::animateWithDuration(kDockDuration, [this, target, ended, right] {
    setFrame(target);
    if (ended)
      QKFloatTools::setView(*this, {kBallRadius, kBallRadius}, right ? kFloatCornersOnLeft : kFloatCornersOnRight,
                            true);
  });
}

// Gathers, in window coordinates, the places the ball should not cover. Without a window the list
// is empty, and any frame then counts as clear.
std::vector<platform::CGRect> QKFloatBall::_controlsAndTextsBehind() const {
  std::vector<platform::CGRect> places;
  auto window = this->window();
  if (!window) return places;
  // The lambda takes itself as an argument because a lambda has no name to call itself by.
  const auto controls = [&](const auto& self, const platform::UIView& view) -> void {
    // Returning here drops the whole subtree: nothing inside a hidden, faded or untouchable view
    // can be tapped. A disabled control is merely not counted itself, and its subviews are still
    // visited.
    if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled()) return;
    if (auto* control = dynamic_cast<const platform::UIControl*>(&view); control && control->isEnabled()) {
      const platform::CGRect at = view.convertRectToView(view.bounds(), window.get());
      if (at.width() > 0 && at.height() > 0) places.push_back(at);
    }
    for (const auto& sub : view.subviews()) {
      if (sub) self(self, *sub);
    }
  };
  for (const auto& behind : window->subviews()) {
    if (!behind) continue;
    // Subviews run from back to front, so those after the ball lie above it and cannot be covered
    // by it.
    if (behind.get() == this) break;
    controls(controls, *behind);
    // Texts are gathered apart from controls, so a plain label counts though it takes no touches.
    for (const auto& text : platform::visibleTexts(*behind)) {
      if (text.visible.width() > 0 && text.visible.height() > 0) places.push_back(text.visible);
    }
  }
  return places;
}

namespace {

bool overlapsAny(const platform::CGRect& frame, const std::vector<platform::CGRect>& places) {
  return std::any_of(places.begin(), places.end(), [&](const platform::CGRect& at) {
    // The comparisons are strict, so frames that just share an edge do not overlap: a control
    // ending at x 311 leaves a ball starting at 311 clear.
    return at.minX() < frame.maxX() && frame.minX() < at.maxX() && at.minY() < frame.maxY() && frame.minY() < at.maxY();
  });
}

}  // namespace

bool QKFloatBall::_coversControlOrText(const platform::CGRect& frame) const {
  return overlapsAny(frame, _controlsAndTextsBehind());
}

// Answers the docked frame itself when it is clear, else the nearest clear height on the same
// edge, else one on the other edge. If both edges are full the docked frame comes back unchanged.
platform::CGRect QKFloatBall::_frameClearOfControls(const platform::CGRect& docked) const {
  const std::vector<platform::CGRect> places = _controlsAndTextsBehind();
  if (!overlapsAny(docked, places)) return docked;
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  const auto [top, bottom] = floatTravel(docked.height());
  const bool right = docked.origin.x > 0;
  // std::clamp needs top to be no greater than bottom, so the screen must have room for the ball
  // and its margins.
  std::vector<platform::CGFloat> heights{std::clamp(docked.origin.y, top, bottom)};
  for (platform::CGFloat y = top; y <= bottom; y += 4) heights.push_back(y);
  // The steps of 4 can miss the lowest rest: from 44 to 725 the last step is 724, so 725 is added
  // by itself.
  heights.push_back(bottom);
  // Nearest heights come first, and the stable sort keeps equal distances in the order they were
  // pushed. From a docked height of 100 with a top of 44, the order is 100, then 96 before 104.
  std::stable_sort(heights.begin(), heights.end(), [&](platform::CGFloat a, platform::CGFloat b) {
    return std::abs(a - docked.origin.y) < std::abs(b - docked.origin.y);
  });
  // Every height of the present side is tried before the other side, so the ball crosses the
  // screen only when its own edge has no clear place.
  for (const bool side : {right, !right}) {
    for (const platform::CGFloat y : heights) {
      const platform::CGRect place{side ? screen.width() - docked.width() : 0, y, docked.width(), docked.height()};
      if (!overlapsAny(place, places)) return place;
    }
  }
  return docked;
}

// Called on a timer, so it must do nothing in the usual case: while the list is open the ball is
// hidden, while a finger drags it the pan decides its place, and an unchanged place starts no
// animation.
void QKFloatBall::restClearOfControls() {
  if (isHidden() || !window()) return;
  const auto state = pan_->state();
  if (state == platform::UIGestureRecognizerState::Began || state == platform::UIGestureRecognizerState::Changed)
    return;
  const platform::CGRect place = _frameClearOfControls(frame());
  if (place == frame()) return;
  const bool right = place.origin.x > 0;
  floatIconView_->setFrame({right ? 17.0 : 10.0, 12, 30, 30});
  platform::UIView::animateWithDuration(kDockDuration, [this, place, right] {
    setFrame(place);
    QKFloatTools::setView(*this, {kBallRadius, kBallRadius}, right ? kFloatCornersOnLeft : kFloatCornersOnRight,
                          true);
  });
}

void QKFloatBall::didMoveToSuperview() {
  platform::UIView::didMoveToSuperview();
  if (!superview()) {
    // The run loop holds a scheduled timer too, so dropping the pointer alone would leave it
    // firing.
    if (restTimer_) restTimer_->invalidate();
    restTimer_.reset();
    return;
  }
  restClearOfControls();
  // A ball moved straight from one superview to another keeps its running timer instead of gaining
  // a second one.
  if (restTimer_) return;
  // The timer must not keep the ball alive, so its closure holds it weakly.
  std::weak_ptr<platform::Object> weak = weak_from_this();
  restTimer_ = platform::NSTimer::scheduledTimerWithTimeInterval(0.5, true, [weak](platform::NSTimer&) {
    if (auto self = std::dynamic_pointer_cast<QKFloatBall>(weak.lock())) self->restClearOfControls();
  });
}

// Both frames are worked out before the animation, from the window's size as it still is. The list
// comes second because its side and height follow the ball's new frame.
void QKFloatBall::viewWillTransitionToSize(const platform::CGSize& size,
                                           const platform::UIViewControllerTransitionCoordinator& coordinator) {
  auto window = floatKeyWindow();
  const platform::CGSize oldSize = window ? window->frame().size : platform::UIScreen::mainScreen().bounds().size;
  const platform::CGSize newSize = QKFloatTools::screenSizeWithSize(size);
  const platform::CGRect ball = _frameForBallWithOrignContainerSize(oldSize, size);
  const platform::CGRect list = _frameForTableViewWithContainerSize(size, ball);
  auto backdrop = visualEffectView();
  auto table = floatTableView();
  auto apply = [this, ball, list, newSize, backdrop, table] {
    setFrame(ball);
    // The getters build the backdrop and table if need be, so they may exist without being shown;
    // just those on screen take part in the animation.
    if (backdrop->superview()) backdrop->setFrame({0, 0, newSize.width, newSize.height});
    if (table->superview()) table->setFrame(list);
  };
  std::weak_ptr<platform::Object> weak = weak_from_this();
  platform::UIView::animateWithDuration(coordinator.transitionDuration(), 0, qk_animationOptionsForCurve(coordinator.completionCurve()), apply,
                                        [weak, ball, list, newSize, backdrop, table](bool finished) {
                                          if (auto self = std::dynamic_pointer_cast<QKFloatBall>(weak.lock()); self && finished)
                                            self->setFrame(ball);
                                          // Set once more at the end whether shown or not, so that
                                          // both have the new size after the change.
                                          backdrop->setFrame({0, 0, newSize.width, newSize.height});
                                          table->setFrame(list);
                                        });
}

void QKFloatBall::deleteBallCell(QKFloatBallCell& cell) {
  auto table = floatTableView();
  // The table is asked for the cell's present place, since each deletion moves the sections after
  // it up by one.
  auto path = table->indexPathForCell(cell);
  if (!path || floatData_.empty() || path->section < 0 ||
      path->section >= static_cast<long>(floatData_.size()))
    return;
  // A copy, because the erase below would leave a reference to the entry dangling.
  const platform::Dictionary entry = floatData_[static_cast<size_t>(path->section)];
  // The entry goes before the table is told, as the section count the table asks for is the size
  // of floatData_.
  floatData_.erase(floatData_.begin() + path->section);
  // One row per section: the row goes with its section, out to the right.
  table->deleteRowsAtIndexPaths({*path}, platform::UITableViewRowAnimation::Right);
  auto neid = entry.find("neid");
  // An entry without this key is reported with an empty string.
  const std::string id = neid != entry.end() ? neid->second.as<std::string>() : std::string();
  if (auto* delegate = this->delegate()) delegate->updateCache(id);
}

double QKFloatBall::_totalAnimationDuration() const { return 0.2 + 0.02 * static_cast<double>(floatData_.size()); }

platform::CGRect QKFloatBall::_frameForTableViewWithContainerSize(const platform::CGSize& size,
                                                                  const platform::CGRect& ballFrame) {
  const platform::CGSize screen = QKFloatTools::screenSizeWithSize(size);
  cellHeight_ = kRowHeight;
  const auto n = static_cast<platform::CGFloat>(floatData_.size());
  // Each of the n rows has a gap above it and one more closes the list, so the height is n rows
  // and n + 1 gaps.
  const platform::CGFloat height = kRowHeight * n + kSectionGap * n + kSectionGap;
  const platform::CGFloat width = 0.66 * screen.width;
  // Docking on the left sets x to exactly 0, which makes this comparison sound. On a screen 375
  // wide the list is 247.5 wide and starts at 0 or at 127.5.
  const platform::CGFloat x = ballFrame.minX() == 0 ? 0 : screen.width - width;
  platform::CGFloat y = ballFrame.maxY();
  // The list hangs below the ball if it fits, else it is centred: a list 200 high under a ball
  // ending at 700 would reach 900 on a screen of 812, so it starts at 306.
  if (y + height > screen.height) y = (screen.height - height) / 2;
  return {x, y, width, height};
}

platform::CGRect QKFloatBall::_frameForBallWithOrignContainerSize(const platform::CGSize& oldSize,
                                                                  const platform::CGSize& newSize) const {
  const platform::CGSize to = QKFloatTools::screenSizeWithSize(newSize);
  const platform::CGRect ball = frame();
  const platform::CGFloat w = ball.width(), h = ball.height();
  // Keeps the ball's share of the free travel, so a docked ball stays docked. A ball 60 wide at x
  // 315 of 375 has used all 315 points and lands at 752 of 812; an x of 0 stays 0. A ball as wide
  // as the old container has no travel, and the test avoids dividing by zero.
  const platform::CGFloat x = oldSize.width - w != 0 ? (to.width - w) * ball.minX() / (oldSize.width - w) : 0;
  const platform::CGFloat y = oldSize.height - h != 0 ? (to.height - h) * ball.minY() / (oldSize.height - h) : 0;
  return {x, y, w, h};
}

long QKFloatBall::numberOfSectionsInTableView(platform::UITableView&) {
  // One section per entry, so the gaps between rows can be section headers.
  return static_cast<long>(floatData_.size());
}

long QKFloatBall::tableViewNumberOfRowsInSection(platform::UITableView&, long) { return 1; }

std::shared_ptr<platform::UITableViewCell> QKFloatBall::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFloatBallCell>(
      table.dequeueReusableCellWithIdentifier(QKFloatBallCell::kReuseIdentifier, path));
  // A section past the entries gets its cell back unfilled, which spares the lookup below an index
  // out of range.
  if (!cell || path.section < 0 || path.section >= static_cast<long>(floatData_.size())) return cell;
  const platform::Dictionary& entry = floatData_[static_cast<size_t>(path.section)];
  auto text = [&](const char* key) {
    auto it = entry.find(key);
    // A missing key gives an empty text, which also wipes what a reused cell showed before.
    return it != entry.end() ? it->second.as<std::string>() : std::string();
  };
  cell->titleLabel()->setText(text("name"));
  const std::string iconName = text("icon");
  cell->iconImageView()->setImage(platform::UIImage::imageNamed(iconName));
  // The cell learns its side from the list's frame, which was placed from the ball's side.
  cell->setLeft(table.frame().minX() == 0);
  cell->setCellHeight(cellHeight_);
  cell->setDelegate(this);
  return cell;
}

platform::CGFloat QKFloatBall::tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) {
  return cellHeight_;
}

platform::CGFloat QKFloatBall::tableViewHeightForHeaderInSection(platform::UITableView&, long) { return kSectionGap; }

// A grouped table takes a height of 0 as a wish for its default, so a tiny height is given to
// leave out the footer.
platform::CGFloat QKFloatBall::tableViewHeightForFooterInSection(platform::UITableView&, long) { return 0.01; }

// Slides a row in: its proper x is remembered, the row is put at kRowSlideX and then animated
// back. Later sections take longer, 0.2 seconds for the first and 0.26 for the fourth, so the rows
// arrive one after another.
void QKFloatBall::tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView&, platform::UITableViewCell& cell,
                                                            const platform::NSIndexPath& path) {
  platform::CGRect frame = cell.frame();
  const platform::CGFloat x = frame.origin.x;
  frame.origin.x = kRowSlideX;
  cell.setFrame(frame);
  auto keep = std::dynamic_pointer_cast<platform::UIView>(cell.weak_from_this().lock());
  platform::UIView::animateWithDuration(0.2 + 0.02 * static_cast<double>(path.section), [keep, x] {
    if (!keep) return;
    // Takes the frame as it is now and restores x alone, so a height or y changed in between is
    // kept.
    platform::CGRect back = keep->frame();
    back.origin.x = x;
    keep->setFrame(back);
  });
}

void QKFloatBall::tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) {
  if (path.section >= 0 && path.section < static_cast<long>(floatData_.size())) {
    // Copied, so the entry stays whole even if the delegate's work changes floatData_.
    const platform::Dictionary entry = floatData_[static_cast<size_t>(path.section)];
    if (auto* delegate = this->delegate()) delegate->floatBallCellDidClick(entry);
  }
  // The list closes after any pick, also one whose section has no entry; the delegate has been
  // told by then.
  handleEffectTap();
}
