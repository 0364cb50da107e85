/*
 * Draws a badge as a label that sizes itself, and attaches one to a view. Each show works out
 * text, size, corner radius and centre from the configuration, then adds the label to the view.
 * The free functions keep a configuration and a badge with the view as associated objects, so
 * repeated shows reuse one badge, and the versions for bar button items forward to the item's
 * custom view. A badge made this way shares the view's configuration object, so later edits to
 * style, sizes or cap count at the next show.
 */
#include "ui/screens/QKBadge.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"

namespace {

// The addresses of these two serve as the keys, so they have to stay separate objects, each with a
// single definition.
const char kBadgeConfigKey = 0;
const char kBadgeViewKey = 0;

long long badgeIntegerOf(const platform::Value& value) {
  if (const auto* number = value.number()) {
    double d = number->to<double>();
    if (number->kind() == platform::Number::Kind::Float ||
        number->kind() == platform::Number::Kind::Double) {
      if (!(d == d)) return 0;  // NaN
      // Clamped before the cast, because converting a double outside the range of long long is
      // undefined. 9.2e18 lies just below the limit of about 9.22e18.
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<long long>(d);
    }
    if (number->kind() == platform::Number::Kind::UInt64) {
      auto u = number->to<unsigned long long>();
      return u > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<long long>(u);
    }
    return number->to<long long>();
  }
  if (const auto* text = value.string()) {
    errno = 0;
    // Reads the leading number and ignores the rest: "12 new" gives 12 and "new" gives 0. A number
    // that is too large comes back as the largest long long.
    long long parsed = std::strtoll(text->c_str(), nullptr, 10);
    return parsed;
  }
  return 0;
}

std::string badgeStringOf(const platform::Value& value) {
  if (const auto* text = value.string()) return *text;
  if (const auto* number = value.number()) return number->description();
  return value.description();
}

}  // namespace

QKBadge::QKBadge(QKBadgeConfig::Ptr config) : config_(std::move(config)) {
  // prepare() reads the configuration, so a null one has to be replaced first.
  if (!config_) config_ = QKBadgeConfig::defaultConfig();
  prepare();
}

std::shared_ptr<QKBadge> QKBadge::badgeWithConfig(QKBadgeConfig::Ptr config) {
  return std::make_shared<QKBadge>(std::move(config));
}

std::shared_ptr<QKBadge> QKBadge::badgeWithConfigUseBlock(
    const std::function<void(QKBadgeConfig&)>& block) {
  auto config = QKBadgeConfig::defaultConfig();
  if (block) block(*config);
  return badgeWithConfig(config);
}

void QKBadge::prepare() {
  setTextAlignment(platform::NSTextAlignment::kCenter);
  setBackgroundColor(config_->backgroundColor());
  setTextColor(config_->textColor());
  setFont(config_->textFont());
  layer().setBorderColor(config_->borderColor());
  layer().setBorderWidth(config_->borderWidth());
  setText("");
  setNumberOfLines(1);
  layer().setCornerRadius(frame().height() / 2);
  layer().setMasksToBounds(true);
  setHidden(false);
}

std::string QKBadge::numberText(const platform::Value& value, long maxBadgeNumber) {
  long long n = badgeIntegerOf(value);
  // With a cap of 99, 99 stays as it is and 100 becomes "99+". Zero and negative numbers are
  // written out too.
  if (n <= maxBadgeNumber) return std::to_string(n);
  return std::to_string(maxBadgeNumber) + "+";
}

void QKBadge::showForView(const std::shared_ptr<platform::UIView>& view,
                          const platform::Value& value) {
  if (!view) return;
  const auto& config = *config_;
  switch (config.badgeStyle()) {
    case QKBadgeConfig::Dot: {
      double side = 2 * config.dotRadius();
      setFrame({0, 0, side, side});
      setText("");
      layer().setCornerRadius(config.dotRadius());
      break;
    }
    case QKBadgeConfig::Number:
    case QKBadgeConfig::Text: {
      if (config.badgeStyle() == QKBadgeConfig::Number) {
        setText(numberText(value, config.maxBadgeNumber()));
      } else {
        setText(value.isNil() ? std::string("new") : badgeStringOf(value));
      }
      auto screen = platform::UIScreen::mainScreen().bounds().size;
      auto fitting = sizeThatFits(screen);
      double width = fitting.width + 2 * config.horizontalPadding();
      double height = fitting.height + 2 * config.verticalPadding();
      // The width is at least the height, so a short text gets a round badge: a fitting size of 6
      // by 11 with paddings of 4 gives 14 by 19, widened to 19 by 19.
      setFrame({0, 0, std::max(width, height), height});
      layer().setCornerRadius(config.cornerRadius() == -1 ? height / 2 : config.cornerRadius());
      break;
    }
    default:
      break;
  }
  // Detaching and adding again puts the badge above siblings that were added since the last show.
  removeFromSuperview();
  // Has to follow setFrame, which puts the badge at the origin. The centre is computed once per
  // show and does not follow a later resize of the view.
  setCenter({view->bounds().width() + config.centerOffset().x, config.centerOffset().y});
  view->addSubview(sharedAs<QKBadge>());
}

void QKBadge::dismiss() {
  if (superview()) removeFromSuperview();
}

QKBadgeConfig::Ptr qk_badgeConfig(const platform::UIView& view) {
  auto stored = std::dynamic_pointer_cast<QKBadgeConfig>(
      platform::getAssociatedObject(view, &kBadgeConfigKey).object());
  if (stored) return stored;
  auto made = QKBadgeConfig::defaultConfig();
  // Stored at once, so options set on the returned object are the ones a later badge uses.
  // Otherwise each call would hand out fresh defaults.
  platform::setAssociatedObject(view, &kBadgeConfigKey, platform::Value(platform::ObjectPtr(made)));
  return made;
}

std::shared_ptr<QKBadge> qk_badgeView(const platform::UIView& view) {
  return std::dynamic_pointer_cast<QKBadge>(
      platform::getAssociatedObject(view, &kBadgeViewKey).object());
}

void qk_setBadgeView(const platform::UIView& view, std::shared_ptr<QKBadge> badge) {
  // A null badge stores nil, and the next show then makes a new one.
  platform::setAssociatedObject(
      view, &kBadgeViewKey,
      badge ? platform::Value(platform::ObjectPtr(std::move(badge))) : platform::Value());
}

void qk_showBadgeWithValue(const std::shared_ptr<platform::UIView>& view,
                           const platform::Value& value) {
  if (!view) return;
  auto badge = qk_badgeView(*view);
  if (!badge) {
    badge = QKBadge::badgeWithConfig(qk_badgeConfig(*view));
    qk_setBadgeView(*view, badge);
  }
  badge->dismiss();
  badge->showForView(view, value);
}

void qk_hideBadge(const platform::UIView& view) {
  // The badge is detached but stays associated with the view, so the next show finds it again.
  if (auto badge = qk_badgeView(view)) badge->dismiss();
}

QKBadgeConfig::Ptr qk_badgeConfig(const platform::UIBarButtonItem& item) {
  const auto& view = item.customView();
  return view ? qk_badgeConfig(*view) : nullptr;
}

std::shared_ptr<QKBadge> qk_badgeView(const platform::UIBarButtonItem& item) {
  const auto& view = item.customView();
  return view ? qk_badgeView(*view) : nullptr;
}

void qk_setBadgeView(const platform::UIBarButtonItem& item, std::shared_ptr<QKBadge> badge) {
  if (const auto& view = item.customView()) qk_setBadgeView(*view, std::move(badge));
}

void qk_showBadgeWithValue(const platform::UIBarButtonItem& item, const platform::Value& value) {
  // An item without a custom view passes null here, which the view version ignores.
  qk_showBadgeWithValue(item.customView(), value);
}

void qk_hideBadge(const platform::UIBarButtonItem& item) {
  if (const auto& view = item.customView()) qk_hideBadge(*view);
}
