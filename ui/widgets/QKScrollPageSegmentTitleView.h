#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/UIColor.h"
#include "ui/widgets/QKSegmentedTitleView.h"

// One title of the scroll-page bar; it looks and measures as the strip's,
// and carries a badge. The badge setters write through to the label's badge
// and keep no copy.
class QKScrollPageSegmentTitleView : public QKSegmentedTitleView {
  QK_OBJECT(QKScrollPageSegmentTitleView)

 public:
  using QKSegmentedTitleView::QKSegmentedTitleView;

  void setBadgeStyle(long style);
  void setBadgeColor(const platform::UIColor& color);
  void setBadgeBorderColor(const platform::UIColor& color);
  void setBadgeTextColor(const platform::UIColor& color);
  // Nil changes nothing; a non-zero number shows the badge with it; zero or
  // anything that is not a number hides it.
  void setBadgeValue(const platform::Value& value);
};
