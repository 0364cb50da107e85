/*
 * Declares the older share sheet as two cooperating classes: a panel that holds what the caller
 * fills in, and a content view that turns the items into table rows. Both carry the same set of
 * item fields and a matching set of callbacks, so a tap travels from a row through the content
 * view to the panel and on to the caller. The panel reaches the content through sheetContentView()
 * and takes its sliding height from the content's viewHeight(). That height stands at 0 until
 * relayoutViews() has worked it out, so the rows must be chosen before the height is used.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "share/panel/QKShareBottomPanel.h"
#include "share/sheet/QKShareActionSheetCells.h"
#include "share/sheet/QKShareActionSheetConfig.h"
#include "share/sheet/QKShareActionSheetItems.h"

// The sheet's content: the rows its items call for, top to bottom
// (statistics or title, description, settings, channels, functions), the
// cancel button under them and, before real-name authentication, the tips
// header. Each row is made once and kept.
class QKShareActionSheetContentView : public platform::UIView,
                                      public platform::UITableViewDataSource,
                                      public platform::UITableViewDelegate {
  QK_OBJECT(QKShareActionSheetContentView)

 public:
  using ItemBlock = std::function<void(const std::shared_ptr<QKShareActionSheetItem>&, long)>;

  static std::shared_ptr<QKShareActionSheetContentView> contentViewWithConfig(
      std::shared_ptr<QKShareActionSheetConfig> config);
  explicit QKShareActionSheetContentView(std::shared_ptr<QKShareActionSheetConfig> config);

  // Plain fields without setters: assigning one changes nothing on screen by itself. The rows are
  // chosen from them in relayoutViews(), so fill them before that call and call it again after a
  // later change.
  std::shared_ptr<QKShareActionSheetTitleItem> titleItem;
  std::shared_ptr<QKRedazEvudeActionSheetSetItem> redazEvudeItem;
  std::vector<std::shared_ptr<QKShareActionSheetItem>> shareItems;
  std::vector<std::shared_ptr<QKShareActionSheetItem>> functionItems;
  std::shared_ptr<QKShareActionSheetDescriptionItem> descriptionItem;
  std::shared_ptr<QKShareActionSheetCancelItem> cancelItem;
  std::shared_ptr<QKShareActionSheetSetItem> setItem;
  unsigned long deliverySelectType = 0;
  bool redazEvudeShow = false;

  // The grid rows' selectItemBlock has this same shape and passes a null item for an index beyond
  // its list, so a handler should test the item before using it.
  ItemBlock shareItemTapedBlock;
  ItemBlock functionItemTapedBlock;
  // A callback may be left unset. Calling an empty std::function throws, so each one has to be
  // tested before it is called.
  std::function<void(const std::shared_ptr<QKShareActionSheetCancelItem>&)> cancelButtonTapedBlock;
  std::function<void(const std::shared_ptr<QKShareActionSheetDescriptionItem>&)> descriptionTapedBlock;
  std::function<void(const std::shared_ptr<QKShareActionSheetSetItem>&)> setCellItemTapedBlock;

  // Chooses the rows and works out the height.
  void relayoutViews();
  void reloadData();
  double viewHeight() const { return viewHeight_; }
  // Hands out the list itself, not a copy. Its contents follow the choice of rows, so a caller
  // that needs the old order across a relayout has to copy it first.
  const std::vector<std::shared_ptr<platform::UITableViewCell>>& cells() const { return cells_; }
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::UIView>& tipsHeaderView() const { return tipsHeaderView_; }

  // These accessors are not const because the first call makes the row. Asking for a row therefore
  // has a side effect; to learn whether one is on show, look in cells() instead.
  const std::shared_ptr<QKShareActionSheetTitleTableViewCell>& titleCell();
  const std::shared_ptr<QKShareActionSheetRedazEvudeCell>& redazEvudeCell();
  const std::shared_ptr<QKShareActionSheetTableViewCell>& shareCell();
  const std::shared_ptr<QKShareActionSheetTableViewCell>& functionCell();
  const std::shared_ptr<QKShareActionSheetDescriptionTableViewCell>& descriptionCell();
  const std::shared_ptr<QKShareActionSheetSetTableViewCell>& setCell();

  void layoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView& table,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 private:
  void prepare();
  double heightOfCell(const platform::UITableViewCell* cell) const;

  std::shared_ptr<QKShareActionSheetConfig> config_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  std::shared_ptr<platform::UIView> tipsHeaderView_;
  // Held apart from cancelItem, which the caller can replace at any moment through the public
  // field.
  std::shared_ptr<QKShareActionSheetCancelItem> shownCancelItem_;
  // The rows on show, in order. A row is also held below under its own type, so dropping it from
  // this list does not destroy it and it can return later with its state.
  std::vector<std::shared_ptr<platform::UITableViewCell>> cells_;
  double viewHeight_ = 0;

  // Null until the accessor of the same name is first called, so go through the accessor and not
  // the field.
  std::shared_ptr<QKShareActionSheetTitleTableViewCell> titleCell_;
  std::shared_ptr<QKShareActionSheetRedazEvudeCell> redazEvudeCell_;
  std::shared_ptr<QKShareActionSheetTableViewCell> shareCell_;
  std::shared_ptr<QKShareActionSheetTableViewCell> functionCell_;
  std::shared_ptr<QKShareActionSheetDescriptionTableViewCell> descriptionCell_;
  std::shared_ptr<QKShareActionSheetSetTableViewCell> setCell_;
};

// The older share sheet of a link, offered beside the share panel: the
// caller fills its items, shows it and hears which one was tapped. Every
// report but the settings row's comes after the sheet has slid out of the
// window; a tap on the dimmed area closes it without one. Main thread only.
class QKShareActionSheet : public QKShareBottomPanel {
  QK_OBJECT(QKShareActionSheet)

 public:
  static std::shared_ptr<QKShareActionSheet> shareActionSheetWithConfig(
      std::shared_ptr<QKShareActionSheetConfig> config);
  // The block receives the configuration by reference and fills it in place, before the sheet is
  // built from it.
  static std::shared_ptr<QKShareActionSheet> shareActionSheetWithConfigUseBlock(
      const std::function<void(QKShareActionSheetConfig&)>& block);
  explicit QKShareActionSheet(std::shared_ptr<QKShareActionSheetConfig> config);

  const std::shared_ptr<QKShareActionSheetConfig>& config() const { return config_; }

  std::shared_ptr<QKShareActionSheetTitleItem> titleItem;
  std::shared_ptr<QKRedazEvudeActionSheetSetItem> redazEvudeItem;
  std::vector<std::shared_ptr<QKShareActionSheetItem>> shareItems;
  std::vector<std::shared_ptr<QKShareActionSheetItem>> functionItems;
  std::shared_ptr<QKShareActionSheetDescriptionItem> descriptionItem;
  std::shared_ptr<QKShareActionSheetCancelItem> cancelItem;
  std::shared_ptr<QKShareActionSheetSetItem> setItem;
  // Read once, when the content is made at the first show; 2 is a
  // RedazEvude link.
  unsigned long deliverySelectType = 0;
  bool redazEvudeShow = false;
  bool isRedazEvudeShow() const { return redazEvudeShow; }

  QKShareActionSheetContentView::ItemBlock dismissedWithShareItemTapedBlock;
  QKShareActionSheetContentView::ItemBlock dismissedWithFunctionItemTapedBlock;
  std::function<void(const std::shared_ptr<QKShareActionSheetCancelItem>&)> dismissedWithCancelButtonTapedBlock;
  std::function<void(const std::shared_ptr<QKShareActionSheetDescriptionItem>&)> dismissedWithDescriptionTapedBlock;
  // This can run while the sheet is still in the window, so a handler that presents something else
  // has to reckon with the sheet being there.
  std::function<void(const std::shared_ptr<QKShareActionSheetSetItem>&)> setUpWithSetCellTapedBlock;

  // Makes the content at the first call and returns the same view afterwards. An early call
  // therefore also fixes what is read only once: asked before deliverySelectType is set, the
  // content would be made with 0.
  const std::shared_ptr<QKShareActionSheetContentView>& sheetContentView();

  void show();

 protected:
  // Both overrides use the accessor because the field is null before the first call. The height is
  // read through the result without a test, so the accessor must not return null.
  std::shared_ptr<platform::UIView> slidingContentView() override { return sheetContentView(); }
  double slidingContentHeight() override { return sheetContentView()->viewHeight(); }
  void slideOut(std::function<void()> completion) override;

 private:
  std::shared_ptr<QKShareActionSheetConfig> config_;
  std::shared_ptr<QKShareActionSheetContentView> sheetContentView_;
};
