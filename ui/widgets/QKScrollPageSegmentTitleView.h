#pragma once

#include "ui/widgets/QKSegmentedTitleView.h"

// One title of the scroll-page bar; it looks and measures as the strip's.
class QKScrollPageSegmentTitleView : public QKSegmentedTitleView {
  QK_OBJECT(QKScrollPageSegmentTitleView)

 public:
  using QKSegmentedTitleView::QKSegmentedTitleView;
};
