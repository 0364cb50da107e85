#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "ui/widgets/QKScrollPageProtocols.h"
#include "ui/widgets/QKScrollPageSegmentTitleView.h"
#include "ui/widgets/QKScrollPageStyle.h"
#include "ui/widgets/QKSegmentTitleLayout.h"

// The title bar of the scroll-page controller: the sliding tab strip laid out
// at every layout pass, following page drags with its line, cover, colour
// blend and scale, and reporting taps to a callback. Main thread only.
class QKScrollPageSegmentView : public platform::UIView {
  QK_OBJECT(QKScrollPageSegmentView)

 public:
  using TitleTapedBlock = std::function<void(QKScrollPageSegmentTitleView*, unsigned long)>;

  QKScrollPageSegmentView(const platform::CGRect& frame,
                          std::shared_ptr<QKScrollPageStyle> style,
                          std::vector<std::string> titles,
                          const std::shared_ptr<QKScrollPageControllerDelegate>& delegate,
                          TitleTapedBlock titleTapedBlock);

  void reloadWithNewTitles(const std::vector<std::string>& titles);
  // The controller passes only an index inside the titles.
  void reloadWithNewTitles(const std::vector<std::string>& titles, unsigned long defaultIndex);
  // Ignored for an index outside the titles.
  void setSelectedIndex(long index, bool animated);
  // Follows a page drag from page `oldIndex` towards `currentIndex`; indices
  // outside the titles are ignored.
  void adjustUIWithProgress(double progress, long oldIndex, long currentIndex);
  void adjustTitleOffSetToCurrentIndex(long index);
  QKScrollPageSegmentTitleView* titleViewAtIndex(long index) const;

  const std::vector<std::string>& titles() const { return titles_; }
  const std::shared_ptr<QKScrollPageStyle>& style() const { return style_; }
  unsigned long currentIndex() const { return currentIndex_; }
  unsigned long oldIndex() const { return oldIndex_; }
  double currentWidth() const { return currentWidth_; }
  const std::vector<std::shared_ptr<QKScrollPageSegmentTitleView>>& titleViews() const {
    return titleViews_;
  }
  const std::vector<double>& titleWidths() const { return titleWidths_; }
  std::shared_ptr<platform::UIView> scrollLine();
  std::shared_ptr<platform::UIView> coverLayer();
  const std::shared_ptr<platform::UIScrollView>& scrollView();
  const std::shared_ptr<platform::UIImageView>& backgroundImageView();

  void layoutSubviews() override;

 private:
  using Rgb = std::array<double, 3>;

  QKSegmentTitleLayout titleLayout() const;
  void prepare();
  void placeSubViews();
  void adjustUI(bool animated, bool tapped);
  void titleViewTaped(long tag);
  // The red, green and blue of the colour, 0 to 1.
  static Rgb colorRgb(const platform::UIColor& color);
  void takeColors();

  std::shared_ptr<QKScrollPageStyle> style_;
  std::vector<std::string> titles_;
  std::weak_ptr<QKScrollPageControllerDelegate> delegate_;
  TitleTapedBlock titleTapedBlock_;
  double currentWidth_ = 0;
  unsigned long currentIndex_ = 0;
  unsigned long oldIndex_ = 0;
  std::vector<std::shared_ptr<QKScrollPageSegmentTitleView>> titleViews_;
  std::vector<double> titleWidths_;
  std::optional<Rgb> normalColorRgb_, selectedColorRgb_, deltaRGB_;
  std::shared_ptr<platform::UIView> scrollLine_;
  std::shared_ptr<platform::UIView> cover_;
  std::shared_ptr<platform::UIScrollView> scrollView_;
  std::shared_ptr<platform::UIImageView> backgroundImageView_;
  std::shared_ptr<platform::UIView> leftShadowView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> rightShadowView_ = std::make_shared<platform::UIView>();
};
