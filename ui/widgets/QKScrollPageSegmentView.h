#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UISegmentedControl.h"
#include "ui/widgets/QKScrollPageProtocols.h"
#include "ui/widgets/QKScrollPageSegmentTitleView.h"
#include "ui/widgets/QKScrollPageStyle.h"
#include "ui/widgets/QKSegmentStrip.h"

// The title bar of the scroll-page controller: the sliding tab strip laid out
// at every layout pass, following page drags with its line, cover, colour
// blend and scale, and reporting taps to a callback. Main thread only.
class QKScrollPageSegmentView : public QKSegmentStrip {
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
  // Asks the delegate for every title's badge.
  void reloadBadge();
  // The platform's control, shown instead of the titles when the style asks
  // for it; made on first use.
  const std::shared_ptr<platform::UISegmentedControl>& segmentControl();

  const std::vector<std::string>& titles() const { return titles_; }
  const std::shared_ptr<QKScrollPageStyle>& style() const { return style_; }
  unsigned long currentIndex() const { return currentIndex_; }
  unsigned long oldIndex() const { return oldIndex_; }

  void layoutSubviews() override;

 protected:
  Look look() const override;
  QKSegmentTitleLayout titleLayout() const override;
  std::shared_ptr<QKSegmentedTitleView> makeTitleView() const override;
  void titleViewMade(QKSegmentedTitleView& view, size_t index) override;
  void titleViewTaped(long tag) override;
  void selectionMoveDidEnd() override;

 private:
  using Rgb = std::array<double, 3>;

  void adjustUI(bool animated, bool tapped);
  void segmentControlValueChanged();
  void loadSegments();
  // The red, green and blue of the colour, 0 to 1.
  static Rgb colorRgb(const platform::UIColor& color);
  void takeColors();

  std::shared_ptr<QKScrollPageStyle> style_;
  std::vector<std::string> titles_;
  std::weak_ptr<QKScrollPageControllerDelegate> delegate_;
  TitleTapedBlock titleTapedBlock_;
  unsigned long currentIndex_ = 0;
  unsigned long oldIndex_ = 0;
  std::optional<Rgb> normalColorRgb_, selectedColorRgb_, deltaRGB_;
  std::shared_ptr<platform::UISegmentedControl> segmentControl_;
};
