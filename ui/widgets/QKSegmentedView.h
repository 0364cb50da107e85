#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/QKSegmentStrip.h"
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
class QKSegmentedView : public QKSegmentStrip {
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

  void layoutSubviews() override;

 protected:
  Look look() const override;
  QKSegmentTitleLayout titleLayout() const override;
  std::shared_ptr<QKSegmentedTitleView> makeTitleView() const override;
  void titleViewTaped(long tag) override;
  void selectionMoveDidEnd() override;

 private:
  void adjustUI(bool animated, bool tapped);
  void adjustTitleOffSetToCurrentIndex(long index);

  std::vector<std::string> titles_;
  std::shared_ptr<QKSegmentedViewStyle> style_;
  std::weak_ptr<QKSegmentedViewDelegate> delegate_;
  long selectedIndex_ = 0;
  long oldSelectedIndex_ = 0;
  bool dataLoaded_ = false;
  bool enable_ = true;
};
