#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "ui/widgets/QKSegmentTitleLayout.h"
#include "ui/widgets/QKSegmentedTitleView.h"
#include "ui/widgets/QKSegmentedViewStyle.h"

class QKSegmentedView;

// Both members optional.
class QKSegmentedViewDelegate {
 public:
  virtual ~QKSegmentedViewDelegate() = default;
  // `isTrigger`: the user tapped the title (not code, not a reload).
  virtual void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long, bool /*isTrigger*/) {}
  // Never asked: no selection is refused.
  virtual bool segmentedViewShouldSelectItemAtIndex(QKSegmentedView&, long) { return true; }
};

// The sliding tab strip: a row of titles, one selected, with an optional line
// under it, a cover behind it and shadows at both ends. Nothing shows until the
// first reload; titles are placed at reloads only. Main thread only.
class QKSegmentedView : public platform::UIView {
  QK_OBJECT(QKSegmentedView)

 public:
  QKSegmentedView(const platform::CGRect& frame,
                  std::vector<std::string> titles,
                  std::shared_ptr<QKSegmentedViewStyle> style);
  static std::shared_ptr<QKSegmentedView> segmentedViewWithFrame(
      const platform::CGRect& frame,
      std::vector<std::string> titles,
      std::shared_ptr<QKSegmentedViewStyle> style);

  void reloadData();
  void reloadDataWithTitles(const std::vector<std::string>& titles);
  // Empty titles keep the previous ones. An index outside the titles shows
  // them with none selected.
  void reloadDataWithTitles(const std::vector<std::string>& titles, long selectedIndex);
  // Ignored for an index outside the titles.
  void setSelectedIndex(long index, bool animated);

  long selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(long index) { selectedIndex_ = index; }
  long oldSelectedIndex() const { return oldSelectedIndex_; }
  const std::vector<std::string>& titles() const { return titles_; }
  QKSegmentedViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKSegmentedViewDelegate>& d) { delegate_ = d; }
  bool isDataLoaded() const { return dataLoaded_; }
  bool isEnable() const { return enable_; }
  void setEnable(bool enable);
  const std::shared_ptr<QKSegmentedViewStyle>& style() const { return style_; }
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

  void layoutSubviews() override;

 private:
  QKSegmentTitleLayout titleLayout() const;
  QKSegmentedTitleView* titleViewAt(long index) const;
  void prepare();
  void placeSubViews();
  void adjustUI(bool animated, bool tapped);
  void adjustTitleOffSetToCurrentIndex(long index);
  void titleViewTaped(long tag);

  std::vector<std::string> titles_;
  std::shared_ptr<QKSegmentedViewStyle> style_;
  std::weak_ptr<QKSegmentedViewDelegate> delegate_;
  long selectedIndex_ = 0;
  long oldSelectedIndex_ = 0;
  bool dataLoaded_ = false;
  bool enable_ = true;
  double currentWidth_ = 0;
  std::vector<std::shared_ptr<QKSegmentedTitleView>> titleViews_;
  std::vector<double> titleWidths_;
  std::shared_ptr<platform::UIView> scrollLine_;
  std::shared_ptr<platform::UIView> cover_;
  std::shared_ptr<platform::UIScrollView> scrollView_;
  std::shared_ptr<platform::UIImageView> backgroundImageView_;
  std::shared_ptr<platform::UIView> leftShadowView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> rightShadowView_ = std::make_shared<platform::UIView>();
};
