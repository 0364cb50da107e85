#include "platform/ui/UITouchSequence.h"

#include "platform/ui/UIEvent.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

namespace platform {

std::shared_ptr<UIPanGestureRecognizer> UITouchSequence::panRecognizerOf(const UIView& view) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    auto pan = std::dynamic_pointer_cast<UIPanGestureRecognizer>(recognizer);
    if (pan && pan->isEnabled()) return pan;
  }
  return nullptr;
}

bool UITouchSequence::drag(UIView& view, const std::vector<CGPoint>& points,
                           UIGestureRecognizerState end) {
  if (points.empty() || !view.isReachableByTouch()) return false;
  auto keep = view.shared_from_this();
  auto self = std::static_pointer_cast<UIView>(keep);
  auto touch = std::make_shared<UITouch>(self, points.front());
  UIEvent event({touch});
  view.touchesBegan(&event);
  const UITouchPhase last = end == UIGestureRecognizerState::Cancelled ? UITouchPhase::Cancelled : UITouchPhase::Ended;
  auto finish = [&] {
    touch->setPhase(last);
    if (last == UITouchPhase::Cancelled) {
      view.touchesCancelled(&event);
    } else {
      view.touchesEnded(&event);
    }
  };

  bool moves = false;
  for (const auto& point : points) moves |= point != points.front();
  auto pan = panRecognizerOf(view);
  if (pan) {
    pan->setLocation(points.front());
    // Deciding whether to begin, the recogniser sees the drag's first move.
    for (const auto& point : points) {
      if (point == points.front()) continue;
      pan->setTranslation({point.x - points.front().x, point.y - points.front().y}, nullptr);
      break;
    }
  }
  if (!pan || !moves || !pan->canBegin()) {
    // No pan takes it: the view follows the finger itself.
    for (size_t i = 1; i < points.size(); ++i) {
      touch->setPhase(UITouchPhase::Moved);
      touch->setLocation(points[i]);
      view.touchesMoved(&event);
    }
    finish();
    return false;
  }
  pan->setTranslation({0, 0}, nullptr);
  // The pan takes the touch from the view as it begins.
  const bool cancels = pan->cancelsTouchesInView();
  if (cancels) {
    touch->setPhase(UITouchPhase::Cancelled);
    view.touchesCancelled(&event);
  }
  pan->setState(UIGestureRecognizerState::Began);
  // Translations count from the first point, or from where a handler that
  // moved its view by them set them anew.
  CGPoint origin = points.front();
  CGPoint given{0, 0};
  for (size_t i = 1; i < points.size(); ++i) {
    const auto state = pan->state();
    if (state != UIGestureRecognizerState::Began && state != UIGestureRecognizerState::Changed) {
      return true;  // an action ended it
    }
    if (const CGPoint now = pan->translationInView(nullptr); now != given)
      origin = {points[i - 1].x - now.x, points[i - 1].y - now.y};
    touch->setPhase(UITouchPhase::Moved);
    touch->setLocation(points[i]);
    if (!cancels) view.touchesMoved(&event);
    pan->setLocation(points[i]);
    given = {points[i].x - origin.x, points[i].y - origin.y};
    pan->setTranslation(given, nullptr);
    pan->setState(UIGestureRecognizerState::Changed);
  }
  pan->setState(end);
  if (!cancels) finish();
  return true;
}

}  // namespace platform
