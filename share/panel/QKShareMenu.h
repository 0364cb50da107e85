#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "share/panel/QKShareBottomPanel.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuActionTableViewCell.h"

// The panel's options, set in one chain:
//   config->setMargin()(8)->setAnimationDuration()(0.3);
class QKShareMenuConfig : public platform::Object {
  QK_OBJECT(QKShareMenuConfig)

 public:
  using NumberSetter = std::function<std::shared_ptr<QKShareMenuConfig>(double)>;
  using ColorSetter = std::function<std::shared_ptr<QKShareMenuConfig>(platform::UIColor)>;

  static std::shared_ptr<QKShareMenuConfig> defaultConfig();

  // Between the table's bottom and the content's bottom.
  double cancelButtonTopMargin() const { return cancelButtonTopMargin_; }
  double cancelButtonBottomMargin() const { return cancelButtonBottomMargin_; }
  const platform::UIColor& separatorLineColor() const { return separatorLineColor_; }
  // The table's inset from the content's sides.
  double margin() const { return margin_; }
  // Carried for callers; the content is always white, the dimming black.
  const platform::UIColor& contentBackgroundColor() const { return contentBackgroundColor_; }
  const platform::UIColor& dismissBackgroundViewColor() const { return dismissBackgroundViewColor_; }
  double dismissBackgroundViewAlpha() const { return dismissBackgroundViewAlpha_; }
  double animationDuration() const { return animationDuration_; }

  NumberSetter setCancelButtonTopMargin();
  NumberSetter setCancelButtonBottomMargin();
  ColorSetter setSeparatorLineColor();
  NumberSetter setMargin();
  ColorSetter setContentBackgroundColor();
  ColorSetter setDismissBackgroundViewColor();
  // Clamped to 0..1.
  NumberSetter setDismissBackgroundViewAlpha();
  NumberSetter setAnimationDuration();

 private:
  NumberSetter numberSetter(double QKShareMenuConfig::*field);
  ColorSetter colorSetter(platform::UIColor QKShareMenuConfig::*field);

  double cancelButtonTopMargin_ = 0;
  double cancelButtonBottomMargin_ = 0;
  platform::UIColor separatorLineColor_ =
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4);
  double margin_ = 0;
  platform::UIColor contentBackgroundColor_ =
      platform::UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0, 1);
  platform::UIColor dismissBackgroundViewColor_ = platform::UIColor::blackColor();
  double dismissBackgroundViewAlpha_ = 0.3;
  double animationDuration_ = 0.25;
};

class QKShareMenuContentView;

class QKShareMenuContentViewDelegate {
 public:
  virtual ~QKShareMenuContentViewDelegate() = default;
  // Close the panel, then run the block.
  virtual void contentViewWantDismissMenuWithCompletionHandler(QKShareMenuContentView& view,
                                                               std::function<void()> completion) = 0;
};

// The white content of the panel: one table row per action, kept sorted by
// priority, greater first, equal ones in the order of adding.
class QKShareMenuContentView : public platform::UIView,
                               public platform::UITableViewDataSource,
                               public platform::UITableViewDelegate,
                               public QKShareMenuActionTableViewCellDelegate {
  QK_OBJECT(QKShareMenuContentView)

 public:
  static std::shared_ptr<QKShareMenuContentView> contentViewWithConfig(
      std::shared_ptr<QKShareMenuConfig> config);
  explicit QKShareMenuContentView(std::shared_ptr<QKShareMenuConfig> config);

  // Anything but an action with a row class is ignored.
  void addAction(const std::shared_ptr<platform::Object>& action);
  void removeAllActions();
  // The sum of the rows' heights, plus 34 on a full-screen device.
  void relayoutViews();
  void reloadData();
  double viewHeight() const { return viewHeight_; }
  const std::vector<std::shared_ptr<QKShareMenuAction>>& actions() const { return actions_; }
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QKShareMenuConfig>& config() const { return config_; }

  void setDelegate(std::weak_ptr<QKShareMenuContentViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void layoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView& table,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  void actionTableViewCellWantDismissMenuWithCompletionHandler(QKShareMenuActionTableViewCell& cell,
                                                               std::function<void()> completion) override;

 private:
  void prepareTable();
  std::shared_ptr<QKShareMenuAction> actionAt(long row) const;

  std::shared_ptr<QKShareMenuConfig> config_;
  std::weak_ptr<QKShareMenuContentViewDelegate> delegate_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::vector<std::shared_ptr<QKShareMenuAction>> actions_;
  double viewHeight_ = 0;
};

// The share panel: the caller makes one, adds its actions and shows it;
// the key window holds it until it has slid out again. A tap on the dimmed
// area closes it; a row's block runs only once it has left the window.
// Main thread only.
class QKShareMenu : public QKShareBottomPanel, public QKShareMenuContentViewDelegate {
  QK_OBJECT(QKShareMenu)

 public:
  static std::shared_ptr<QKShareMenu> shareMenuWithConfig(std::shared_ptr<QKShareMenuConfig> config);
  static std::shared_ptr<QKShareMenu> shareMenuWithConfigUseBlock(
      const std::function<void(QKShareMenuConfig&)>& block);
  explicit QKShareMenu(std::shared_ptr<QKShareMenuConfig> config);

  const std::shared_ptr<QKShareMenuConfig>& config() const { return config_; }
  const std::shared_ptr<QKShareMenuContentView>& contentView();

  void addAction(const std::shared_ptr<platform::Object>& action);
  void addActions(const std::vector<std::shared_ptr<platform::Object>>& actions);
  void show();

  // The panel in the key window, if one is shown: what the screens' tests
  // look for.
  static std::shared_ptr<QKShareMenu> shownMenu();

  void contentViewWantDismissMenuWithCompletionHandler(QKShareMenuContentView& view,
                                                       std::function<void()> completion) override;

 protected:
  std::shared_ptr<platform::UIView> slidingContentView() override { return contentView(); }
  double slidingContentHeight() override { return contentView()->viewHeight(); }
  void slideOut(std::function<void()> completion) override;

 private:
  std::shared_ptr<QKShareMenuConfig> config_;
  std::shared_ptr<QKShareMenuContentView> contentView_;
};
