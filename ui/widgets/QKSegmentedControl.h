#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"

// The options of a segmented control. Titles, fonts, frames and the
// indicator's look are fixed when the control is made; the colours and the
// duration are read at every change.
class QKSegmentedControlConfig : public platform::Object {
  QK_OBJECT(QKSegmentedControlConfig)

 public:
  static std::shared_ptr<QKSegmentedControlConfig> defaultConfig();

  // 0 and 1: the indicator as wide as its title.
  long indicatorStyle = 0;
  // Kept for the screens; the control does not read them.
  long indicatorPosition = 1;
  long segmentContentMode = 1;
  long borderType = 0;
  double indicatorHeight = 2;
  double indicatorCornerRadius = 0;
  platform::UIColor indicatorColor = platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
  // Only left and right count: room before and after every title.
  platform::UIEdgeInsets segmentContentInsets{0, 10, 0, 10};
  double animationDuration = 0.25;
  platform::UIColor normalColor = platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
  platform::UIColor selectedColor = platform::UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0);
};

class QKSegmentedControl;

// Optional.
class QKSegmentedControlDelegate {
 public:
  virtual ~QKSegmentedControlDelegate() = default;
  virtual void segmentedControlDidSelectedSegmentChanged(QKSegmentedControl&, long) {}
};

// A row of titles with a line under the selected one; the delegate hears of
// each change once its animation is over. Main thread only.
class QKSegmentedControl : public platform::UIControl {
  QK_OBJECT(QKSegmentedControl)

 public:
  using ConfigBlock = std::function<void(QKSegmentedControlConfig&)>;

  QKSegmentedControl(const platform::CGRect& frame,
                     std::vector<std::string> titles,
                     std::shared_ptr<QKSegmentedControlConfig> config);
  QKSegmentedControl(const platform::CGRect& frame,
                     std::vector<std::string> titles,
                     const ConfigBlock& configUsingBlock);
  static std::shared_ptr<QKSegmentedControl> segmentedContolWithFrame(
      const platform::CGRect& frame,
      std::vector<std::string> titles,
      std::shared_ptr<QKSegmentedControlConfig> config);
  static std::shared_ptr<QKSegmentedControl> segmentedContolWithFrame(
      const platform::CGRect& frame,
      std::vector<std::string> titles,
      const ConfigBlock& configUsingBlock);

  // A change from code runs even for the current index.
  void setSelectedSegmentIndex(long index, bool animated);

  QKSegmentedControlDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKSegmentedControlDelegate>& d) { delegate_ = d; }
  const std::vector<std::string>& titles() const { return titles_; }
  long selectedSegmentIndex() const { return selectedSegmentIndex_; }
  long oldSelectedIndex() const { return oldSelectedIndex_; }
  const std::shared_ptr<QKSegmentedControlConfig>& config() const { return config_; }
  void setConfig(std::shared_ptr<QKSegmentedControlConfig> config) { config_ = std::move(config); }
  const std::vector<std::shared_ptr<platform::UIButton>>& titleViews() const { return titleViews_; }
  const std::vector<double>& titleViewWidths() const { return titleViewWidths_; }
  // None with fewer than two titles.
  const std::shared_ptr<platform::UIView>& scrollLineView() const { return scrollLineView_; }

 private:
  void build();
  void place();
  void change(bool animated, bool tapped);

  std::weak_ptr<QKSegmentedControlDelegate> delegate_;
  std::vector<std::string> titles_;
  long selectedSegmentIndex_ = 0;
  long oldSelectedIndex_ = -1;
  std::shared_ptr<QKSegmentedControlConfig> config_;
  std::vector<std::shared_ptr<platform::UIButton>> titleViews_;
  std::vector<double> titleViewWidths_;
  std::shared_ptr<platform::UIView> scrollLineView_;
};
