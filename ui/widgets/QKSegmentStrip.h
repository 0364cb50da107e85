#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "ui/widgets/QKSegmentTitleLayout.h"
#include "ui/widgets/QKSegmentedTitleView.h"

// What both tab strips do alike: their scroll view, line, cover, shadows and
// title views, placing them, moving the selection and bringing a title into
// view. Each strip reads its own style into a Look. Main thread only.
class QKSegmentStrip : public platform::UIView {
 public:
  struct Look {
    bool showLine, showCover, showShadow, scrollTitle, scaleTitle, bounces;
    double titleMaxScale, animateDuration;
    platform::UIColor normalTitleColor, selectedTitleColor;
    platform::UIColor scrollLineColor, coverBackgroundColor;
    double scrollLineCornerRadius, coverCornerRadius;
    qk_segment::Shadow shadow;
    std::shared_ptr<platform::UIFont> titleFont;
  };

  double currentWidth() const { return currentWidth_; }
  const std::vector<std::shared_ptr<QKSegmentedTitleView>>& titleViews() const {
    return titleViews_;
  }
  const std::vector<double>& titleWidths() const { return titleWidths_; }
  // Only while the style shows them.
  std::shared_ptr<platform::UIView> scrollLine();
  std::shared_ptr<platform::UIView> coverLayer();
  const std::shared_ptr<platform::UIScrollView>& scrollView();
  const std::shared_ptr<platform::UIImageView>& backgroundImageView();
  const std::shared_ptr<platform::UIView>& leftShadowView() const { return leftShadowView_; }
  const std::shared_ptr<platform::UIView>& rightShadowView() const { return rightShadowView_; }

 protected:
  explicit QKSegmentStrip(const platform::CGRect& frame);

  virtual Look look() const = 0;
  virtual QKSegmentTitleLayout titleLayout() const = 0;
  // A title view of the strip's own class, before it is measured.
  virtual std::shared_ptr<QKSegmentedTitleView> makeTitleView() const = 0;
  // After the title view is set up, before it is measured for good.
  virtual void titleViewMade(QKSegmentedTitleView&, size_t) {}
  virtual void titleViewTaped(long tag) = 0;
  // The selection's animation is over.
  virtual void selectionMoveDidEnd() = 0;

  QKSegmentedTitleView* titleViewAt(long index) const;
  void clearTitleViews();
  // Scroll view, shadows, line, cover and one title view per title.
  void prepareStrip(const std::vector<std::string>& titles);
  // The titles, and the line and cover under the selected one (none outside).
  void placeStrip(long selected);
  // Recolours and rescales both titles and slides the indicators.
  void moveSelection(long from, long to, bool animated);
  // Every title its final look; the scroll view centres title i where it can.
  void bringIntoView(long i);

  double currentWidth_ = 0;

 private:
  std::vector<std::shared_ptr<QKSegmentedTitleView>> titleViews_;
  std::vector<double> titleWidths_;
  std::shared_ptr<platform::UIView> scrollLine_;
  std::shared_ptr<platform::UIView> cover_;
  std::shared_ptr<platform::UIScrollView> scrollView_;
  std::shared_ptr<platform::UIImageView> backgroundImageView_;
  std::shared_ptr<platform::UIView> leftShadowView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> rightShadowView_ = std::make_shared<platform::UIView>();
};
