#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

// The options of a scroll-page controller, shared by reference with its title
// bar and its content view. Options read when a view is made do not reach that
// view later; the rest are read at the time of use. Main thread only.
class QKScrollPageStyle : public platform::Object {
  QK_OBJECT(QKScrollPageStyle)

 public:
  using TextAttributes = std::map<std::string, std::string>;

  QKScrollPageStyle();

  // The platform's segmented control in place of the titles.
  bool IOSSegment = false;
  double IOSSegmentItemWidth = 0;
  platform::UIColor IOSSegmentNormalColor;
  platform::UIColor IOSSegmentTintColor;
  std::optional<TextAttributes> IOSSegmentNormalTitleTextAttributes;
  std::optional<TextAttributes> IOSSegmentHighlightedTitleTextAttributes;
  std::optional<TextAttributes> IOSSegmentSelectedTitleTextAttributes;
  bool showCover = false;
  bool showLine = false;
  bool showSegmentViewSeparatorLine = true;
  bool showSegmentViewShadow = false;
  // Read by the controller at every title tap.
  bool animatedWhenTapToChangePage = true;
  bool scaleTitle = false;
  bool scrollTitle = true;
  bool segmentViewBounces = true;
  // Read when the content view is made.
  bool contentViewBounces = true;
  bool gradualChangeTitleColor = false;
  // Read when the content view is made.
  bool scrollContentView = true;
  // Kept for the screens; no view reads it.
  bool animatedContentViewWhenTitleClicked = true;
  bool adjustCoverOrLineWidth = false;
  bool autoAdjustTitlesWidth = false;
  // Kept for the screens; no view reads it.
  bool adjustTitleWhenBeginDrag = false;
  // Read when the content view is made.
  bool canSlideToGoBack = true;
  double scrollLineHeight = 2;
  double scrollLineCornerRadius = 0;
  platform::UIColor scrollLineColor;
  platform::UIColor segmentViewBackgroundColor;
  platform::UIColor segmentViewSeparatorLineColor;
  std::shared_ptr<platform::UIImage> segmentViewBackgroundImage;
  double segmentViewShadowWidth = 20;
  platform::UIColor segmentViewShadowColor;
  double segmentViewShadowOpacity = 1;
  platform::UIColor coverBackgroundColor;
  double animateDuration = 0.3;
  double coverCornerRadius = 14;
  double coverHeight = 28;
  // Before the first scrolling title and between titles.
  double titleMargin = 15;
  std::shared_ptr<platform::UIFont> titleFont;
  // The single-precision 1.3, as the screens have always seen it.
  double titleBigScale = static_cast<double>(1.3f);
  platform::UIColor normalTitleColor;
  platform::UIColor selectedTitleColor;
  // Kept for the screens; they size the bar themselves.
  double segmentHeight = 44;
  long badgeStyle = 0;
  platform::UIColor badgeBackgroundColor;
  platform::UIColor badgeTextColor;
  platform::UIColor badgeBorderColor;
};
