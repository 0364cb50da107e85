/*
 * Styles a title and a value label and lays them out on one line, the title first and the value in
 * what is left. No state is kept between calls; placing measures the labels as they are, so their
 * fonts and texts must be set before it.
 */
#include "ui/screens/QKTitleContentRow.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIFont.h"

namespace {

constexpr platform::CGFloat kGap = 5;

}  // namespace

void qk_styleTitleContentLabels(platform::UILabel& title, platform::UILabel& content) {
  title.setFont(platform::UIFont::systemFontOfSize(17));
  title.setTextColor(qk_colorWithRGB(0x282E3D));
  title.setNumberOfLines(1);
  content.setFont(platform::UIFont::systemFontOfSize(14));
  content.setTextColor(qk_colorWithRGB(0x929CA9));
  content.setTextAlignment(platform::NSTextAlignment::kRight);
  content.setNumberOfLines(1);
}

void qk_placeTitleContentLabels(platform::UILabel& title,
                                platform::UILabel& content,
                                platform::CGFloat left,
                                platform::CGFloat right,
                                platform::CGFloat midY) {
  // With left 16 and right 316, 295 points are available: a title of 100 leaves the value 195 from
  // 121 on, and a title of 400 is cut to 295 and leaves it 0. The clamps keep widths from going
  // negative in a narrow row.
  platform::CGFloat available = std::max<platform::CGFloat>(0, right - left - kGap);
  platform::CGSize titleSize = title.sizeThatFits({0, 0});
  platform::CGFloat titleWidth = std::min(titleSize.width, available);
  title.setFrame({left, midY - titleSize.height / 2, titleWidth, titleSize.height});

  platform::CGSize contentSize = content.sizeThatFits({0, 0});
  platform::CGFloat contentLeft = left + titleWidth + kGap;
  content.setFrame({contentLeft, midY - contentSize.height / 2,
                    std::max<platform::CGFloat>(0, right - contentLeft), contentSize.height});
}
