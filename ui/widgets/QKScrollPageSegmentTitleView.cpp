/*
 * Gives a title's label a badge: style and colours go straight to the label's badge configuration,
 * and the value decides whether it shows.
 */
#include "ui/widgets/QKScrollPageSegmentTitleView.h"

#include "platform/runtime/ClassBuilder.h"
#include "ui/screens/QKBadge.h"

using namespace platform;

QK_CLASS(QKScrollPageSegmentTitleView, QKSegmentedTitleView);

void QKScrollPageSegmentTitleView::setBadgeStyle(long style) {
  qk_badgeConfig(*label())->setBadgeStyle()(style);
}

void QKScrollPageSegmentTitleView::setBadgeColor(const UIColor& color) {
  qk_badgeConfig(*label())->setBackgroundColor()(color);
}

void QKScrollPageSegmentTitleView::setBadgeBorderColor(const UIColor& color) {
  qk_badgeConfig(*label())->setBorderColor()(color);
}

void QKScrollPageSegmentTitleView::setBadgeTextColor(const UIColor& color) {
  qk_badgeConfig(*label())->setTextColor()(color);
}

// Value(false), the delegate's default answer, counts as 0 and hides the badge, while 3 or -1
// shows it. Nil returns first, so a visible badge stays.
void QKScrollPageSegmentTitleView::setBadgeValue(const Value& value) {
  if (value.isNil()) return;
  auto number = value.number();
  if (number && number->to<double>() != 0) {
    qk_showBadgeWithValue(label(), value);
  } else {
    qk_hideBadge(*label());
  }
}
