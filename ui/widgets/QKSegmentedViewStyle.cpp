#include "ui/widgets/QKSegmentedViewStyle.h"

#include "foundation/ui/QKImageHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "ui/widgets/QKSegmentColors.h"

QK_CLASS(QKSegmentedViewStyle, platform::Object);

QKSegmentedViewStyle::QKSegmentedViewStyle()
    : scrollLineColor(qk_segment_colors::lightGray()),
      backgroundColor(qk_segment_colors::white()),
      separatorLineColor(qk_segment_colors::separator()),
      backgroundImage(qk_imageWithColor(platform::UIColor::clearColor())),
      shadowColor(qk_segment_colors::white()),
      coverBackgroundColor(qk_segment_colors::lightGray()),
      titleFont(platform::UIFont::systemFontOfSize(14)),
      normalTitleColor(qk_segment_colors::lightGray()),
      selectedTitleColor(qk_segment_colors::red()) {}
