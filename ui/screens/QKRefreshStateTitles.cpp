/*
 * Gives the refresh controls their common look: the label with its title per state, the images,
 * the spin and the constraints of the row. Text reaches the label through show, which makes the
 * label on first use. Image views and label begin as direct children of the control, and
 * qk_fillRefreshContent then moves them into the content view that qk_refreshRowConstraints
 * centres.
 */
#include "ui/screens/QKRefreshStateTitles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"

using platform::RefreshState;

const std::shared_ptr<platform::UILabel>& QKRefreshStateTitles::label(
    platform::RefreshControl& control) {
  if (!label_) {
    label_ = std::make_shared<platform::UILabel>();
    label_->setTextAlignment(platform::NSTextAlignment::kCenter);
    // Colour parts run from 0 to 1. The divisor is a floating-point number because 146 / 255 in
    // integers would be 0.
    label_->setTextColor(platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
    label_->setFont(platform::UIFont::systemFontOfSize(14));
    control.addSubview(label_);
  }
  return label_;
}

void QKRefreshStateTitles::setTitle(platform::RefreshControl& control,
                                    const std::optional<std::string>& title,
                                    RefreshState state) {
  if (!title) return;
  titles_[state] = *title;
  // Shows the current state's title, not necessarily the one just stored: a new Pulling title set
  // while idle leaves the idle text in place.
  show(control, control.state());
}

std::optional<std::string> QKRefreshStateTitles::title(RefreshState state) const {
  auto it = titles_.find(state);
  if (it == titles_.end()) return std::nullopt;
  return it->second;
}

void QKRefreshStateTitles::show(platform::RefreshControl& control, RefreshState state) {
  label(control)->setText(title(state).value_or(""));
}

std::shared_ptr<platform::CABasicAnimation> qk_refreshLoadingAnimation() {
  auto spin = platform::CABasicAnimation::animationWithKeyPath("transform.rotation.z");
  // With no start value the turn begins at the layer's present rotation. A full turn ends where it
  // began, so repeats join without a jump.
  spin->setToValue(static_cast<float>(2 * std::numbers::pi));
  spin->setDuration(1.0);
  spin->setCumulative(true);
  // The largest float stands in for an endless repeat; removing the animation is what ends it.
  spin->setRepeatCount(std::numeric_limits<float>::max());
  return spin;
}

platform::CGAffineTransform qk_refreshArrowTurnedUp() {
  // About -3.1415917, giving a cosine near -1 and a sine near -0.000001. At exactly half a turn
  // both ways round are equally short; the small offset settles which way the arrow turns.
  const double angle = 0.000001 - std::numbers::pi;
  return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}

std::vector<std::shared_ptr<platform::NSLayoutConstraint>> qk_refreshRowConstraints(
    const std::shared_ptr<platform::UIView>& control,
    const std::shared_ptr<platform::UIView>& contentView,
    const std::vector<std::shared_ptr<platform::UIImageView>>& images,
    const std::shared_ptr<platform::UILabel>& label,
    const std::shared_ptr<platform::UIImageView>& above) {
  using A = platform::NSLayoutAttribute;
  auto eq = [](const std::shared_ptr<platform::UIView>& a, A aa,
               const std::shared_ptr<platform::UIView>& b, A ba, platform::CGFloat c = 0) {
    return platform::NSLayoutConstraint::constraintWithItem(
        {.view1 = a, .attribute1 = aa, .view2 = b, .attribute2 = ba, .constant = c});
  };
  // No width or height is set: the size follows from the edges below. An image 20 wide and a title
  // 60 wide give 20 + 10 + 60 = 90, so in a control 375 wide the row starts at 142.5.
  std::vector<std::shared_ptr<platform::NSLayoutConstraint>> all{
      eq(contentView, A::CenterX, control, A::CenterX),
      eq(contentView, A::CenterY, control, A::CenterY),
  };
  for (const auto& image : images) {
    all.push_back(eq(image, A::Left, contentView, A::Left));
    // Images are tied to the title's middle and not to the content view's top or bottom, so a tall
    // image does not make the row higher.
    all.push_back(eq(image, A::CenterY, label, A::CenterY));
  }
  // front() on an empty list is undefined, hence the check.
  if (!images.empty()) all.push_back(eq(label, A::Left, images.front(), A::Right, 10));
  all.push_back(eq(label, A::Right, contentView, A::Right));
  all.push_back(eq(label, A::Bottom, contentView, A::Bottom));
  if (above) {
    all.push_back(eq(above, A::Top, contentView, A::Top));
    all.push_back(eq(above, A::Left, control, A::Left));
    all.push_back(eq(above, A::Right, control, A::Right));
    // The content view now holds image, gap and title. As that whole is centred, the title sits
    // below the control's middle.
    all.push_back(eq(label, A::Top, above, A::Bottom, 4));
  } else {
    all.push_back(eq(label, A::Top, contentView, A::Top));
  }
  return all;
}

void qk_fillRefreshContent(platform::UIView& contentView,
                           const std::vector<std::shared_ptr<platform::UIView>>& views) {
  for (const auto& view : views) {
    // Otherwise the view's autoresizing mask would be turned into constraints that compete with
    // those of the row.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView.addSubview(view);
  }
}

const std::shared_ptr<platform::UIImageView>& qk_refreshImageView(
    platform::RefreshControl& control,
    std::shared_ptr<platform::UIImageView>& slot,
    const char* imageName) {
  // The slot is the caller's own member, filled here, so the returned reference lives as long as
  // its owner. Later calls ignore the image name.
  if (!slot) {
    slot = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed(imageName));
    control.addSubview(slot);
  }
  return slot;
}

void qk_startRefreshLoading(platform::UIImageView& loading, const char* key) {
  // Stopping also hides the view, so it has to come before the view is shown. It clears a spin
  // still running under the key.
  qk_stopRefreshLoading(loading, key);
  loading.setHidden(false);
  loading.layer().addAnimation(qk_refreshLoadingAnimation(), key);
}

void qk_stopRefreshLoading(platform::UIImageView& loading, const char* key) {
  // Removing a key that has no animation does nothing, so this also serves before the first spin,
  // as in the header's prepare.
  loading.layer().removeAnimationForKey(key);
  loading.setHidden(true);
}
