/*
 * Builds the share sheet that slides up from the bottom: a table of optional rows over a cancel
 * button, with a warning header while the account is not authenticated. The sheet holds the items
 * a caller sets and copies them to its content view at each show(); the content view then chooses
 * its rows, adds up its height and fills the rows when the table asks. Taps travel the other way,
 * from a cell or button through the content view's blocks to the sheet. The sheet slides out and
 * then calls the caller's block, except for the settings row, which reports while the sheet stays
 * open. Both classes share one configuration object.
 */
#include "share/sheet/QKShareActionSheet.h"

#include <algorithm>

#include "account/session/QKLoginUserState.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "platform/ui/UILabel.h"
#include "share/panel/QKShareMenuColors.h"

using platform::CGRect;
using platform::UIColor;

namespace {

// Read both where the sheet's height is added up and where the table asks for the row's height;
// the two have to agree, or the rows no longer fit the sheet.
constexpr double kSheetRedazEvudeHeight = 250;
constexpr double kSheetTipsHeaderHeight = 44;

// The warning above the rows before real-name authentication: the link
// screens' banner in its warning look.
std::shared_ptr<platform::UIView> sheetTipsHeader() {
  auto header = QKDeliverySettingTipsHeaderView::headerView();
  header->showWarningMessage(QKUnity::getLocalizedString(
      std::string("Links only available for company members before real-name authentication")));
  return header;
}

}  // namespace

// Content view.

std::shared_ptr<QKShareActionSheetContentView> QKShareActionSheetContentView::contentViewWithConfig(
    std::shared_ptr<QKShareActionSheetConfig> config) {
  // Built in two steps because prepare() needs a shared pointer to the view, which does not exist
  // yet while the constructor runs.
  auto view = std::make_shared<QKShareActionSheetContentView>(std::move(config));
  view->prepare();
  return view;
}

// A null configuration is replaced by the default one, so the other methods read config_ without
// checking it.
QKShareActionSheetContentView::QKShareActionSheetContentView(std::shared_ptr<QKShareActionSheetConfig> config)
    : config_(config ? std::move(config) : QKShareActionSheetConfig::defaultConfig()) {
  // Shows only where margins leave it uncovered.
  setBackgroundColor(config_->contentBackgroundColor());
}

void QKShareActionSheetContentView::prepare() {
  tableView_ = std::make_shared<platform::UITableView>(CGRect{}, platform::UITableViewStyle::Plain);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->setBounces(false);
  // The table gets the view as both data source and delegate, so the methods at the end of this
  // class supply its rows, their heights and the reaction to a tap.
  auto self = sharedAs<QKShareActionSheetContentView>();
  tableView_->setDataSource(std::static_pointer_cast<platform::UITableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::UITableViewDelegate>(self));
  addSubview(tableView_);
  cancelButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  cancelButton_->setBackgroundColor(UIColor::whiteColor());
  // The view owns the button and the button owns this block; a strong pointer in it would keep
  // both alive for ever.
  std::weak_ptr<QKShareActionSheetContentView> weak = self;
  cancelButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto view = weak.lock();
        // Passes on the caller's cancelItem, not the item whose title is on the button, so it is
        // null when the caller set none.
        if (view && view->cancelButtonTapedBlock) view->cancelButtonTapedBlock(view->cancelItem);
      },
      platform::UIControlEventTouchUpInside);
  addSubview(cancelButton_);
  // Made once here but not yet placed: relayoutViews() puts it on the table or takes it off.
  tipsHeaderView_ = sheetTipsHeader();
}

// Built at the first use and then kept, like the other rows below. The view holds one cell of each
// kind for good, which lets heightOfCell() and the data source tell the rows apart by pointer.
// makeCell() returns the base class, hence the cast.
const std::shared_ptr<QKShareActionSheetTitleTableViewCell>& QKShareActionSheetContentView::titleCell() {
  if (!titleCell_) {
    titleCell_ = std::dynamic_pointer_cast<QKShareActionSheetTitleTableViewCell>(
        QKShareMenuActionTableViewCell::makeCell<QKShareActionSheetTitleTableViewCell>({}));
  }
  return titleCell_;
}

const std::shared_ptr<QKShareActionSheetRedazEvudeCell>& QKShareActionSheetContentView::redazEvudeCell() {
  if (!redazEvudeCell_) {
    redazEvudeCell_ = std::dynamic_pointer_cast<QKShareActionSheetRedazEvudeCell>(
        QKShareMenuActionTableViewCell::makeCell<QKShareActionSheetRedazEvudeCell>({}));
  }
  return redazEvudeCell_;
}

const std::shared_ptr<QKShareActionSheetDescriptionTableViewCell>& QKShareActionSheetContentView::descriptionCell() {
  if (!descriptionCell_) {
    descriptionCell_ = std::dynamic_pointer_cast<QKShareActionSheetDescriptionTableViewCell>(
        QKShareMenuActionTableViewCell::makeCell<QKShareActionSheetDescriptionTableViewCell>({}));
  }
  return descriptionCell_;
}

const std::shared_ptr<QKShareActionSheetSetTableViewCell>& QKShareActionSheetContentView::setCell() {
  if (!setCell_) {
    setCell_ = std::make_shared<QKShareActionSheetSetTableViewCell>();
    // The cell belongs to the view, so its block refers back only weakly. If the view is gone by
    // the time the button is tapped, nothing happens.
    std::weak_ptr<QKShareActionSheetContentView> weak = sharedAs<QKShareActionSheetContentView>();
    setCell_->moreButtonTapedBlock = [weak] {
      auto view = weak.lock();
      // Hands on null rather than setItem, so a receiver must not read the item it is given.
      if (view && view->setCellItemTapedBlock) view->setCellItemTapedBlock(nullptr);
    };
  }
  return setCell_;
}

// Of the same class as functionCell(), but a separate cell with its own block; which of the two
// was tapped shows only in the block that is called.
const std::shared_ptr<QKShareActionSheetTableViewCell>& QKShareActionSheetContentView::shareCell() {
  if (!shareCell_) {
    shareCell_ = QKShareActionSheetTableViewCell::gridCell();
    std::weak_ptr<QKShareActionSheetContentView> weak = sharedAs<QKShareActionSheetContentView>();
    shareCell_->selectItemBlock = [weak](const std::shared_ptr<QKShareActionSheetItem>& item, long index) {
      auto view = weak.lock();
      if (view && view->shareItemTapedBlock) view->shareItemTapedBlock(item, index);
    };
  }
  return shareCell_;
}

const std::shared_ptr<QKShareActionSheetTableViewCell>& QKShareActionSheetContentView::functionCell() {
  if (!functionCell_) {
    functionCell_ = QKShareActionSheetTableViewCell::gridCell();
    std::weak_ptr<QKShareActionSheetContentView> weak = sharedAs<QKShareActionSheetContentView>();
    functionCell_->selectItemBlock = [weak](const std::shared_ptr<QKShareActionSheetItem>& item, long index) {
      auto view = weak.lock();
      if (view && view->functionItemTapedBlock) view->functionItemTapedBlock(item, index);
    };
  }
  return functionCell_;
}

// Starts again from nothing at each call, so it can be repeated after the items have changed. Each
// row adds its height and its cell in the same branch, which keeps viewHeight_ in step with
// cells_. The order of the branches is the order of the rows from top to bottom. Call it before
// reloadData(), as the table reads its rows from cells_.
void QKShareActionSheetContentView::relayoutViews() {
  viewHeight_ = 0;
  cells_.clear();
  // This row takes the place of the title: when both conditions hold, a titleItem is not shown
  // even if one is set.
  if (deliverySelectType == 2 && redazEvudeShow) {
    viewHeight_ += kSheetRedazEvudeHeight;
    cells_.push_back(redazEvudeCell());
  } else if (titleItem) {
    // Only a title row shown takes its height: no blank strip without one.
    viewHeight_ += config_->titlePanelHeight();
    cells_.push_back(titleCell());
  }
  if (descriptionItem) {
    viewHeight_ += config_->descriptionPanelHeight();
    cells_.push_back(descriptionCell());
  }
  if (setItem) {
    viewHeight_ += config_->setCellPanelHeight();
    cells_.push_back(setCell());
  }
  // An empty list gets no row and no height, so a sheet without channels has no gap where they
  // would stand.
  if (!shareItems.empty()) {
    viewHeight_ += config_->sharePanelHeight();
    cells_.push_back(shareCell());
  }
  if (!functionItems.empty()) {
    viewHeight_ += config_->functionPanelHeight();
    cells_.push_back(functionCell());
  }
  // Counted in every case, because the cancel button is there even if no cancelItem was set.
  viewHeight_ += config_->cancelButtonTopMargin() + config_->cancelButtonHeihgt() + config_->cancelButtonBottomMargin();

  auto shown = cancelItem;
  if (!shown) {
    // Only the look comes from this default item. The member cancelItem stays null, and that is
    // what a tap reports.
    shown = std::make_shared<QKShareActionSheetCancelItem>();
    shown->title = QKUnity::getLocalizedString(std::string("cancel"));
  }
  shownCancelItem_ = shown;
  cancelButton_->setTitle(shown->title.value_or(""), platform::UIControlStateNormal);
  cancelButton_->setTitleColor(shown->titleColor, platform::UIControlStateNormal);
  cancelButton_->setTitleColor(shown->titleHighlightColor, platform::UIControlStateHighlighted);
  cancelButton_->titleLabel()->setFont(shown->titleFont);

  // The header is part of the table but not one of cells_, so its 44 is added here by itself. The
  // status is read at each call, so a change shows the next time the sheet is laid out.
  if (!QKLoginUserState::sharedInstance().accountAuthStatus) {
    tableView_->setTableHeaderView(tipsHeaderView_);
    viewHeight_ += kSheetTipsHeaderHeight;
  } else {
    // Takes off the header that an earlier call may have placed while the account was not yet
    // authenticated.
    tableView_->setTableHeaderView(nullptr);
  }
  setNeedsLayout();
}

// Kept apart from relayoutViews(), so that the height can be worked out without the table asking
// for its rows.
void QKShareActionSheetContentView::reloadData() {
  tableView_->reloadData();
}

void QKShareActionSheetContentView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect bounds = this->bounds();
  const double margin = config_->margin();
  // Held at 0 or more: with a margin of 20, bounds only 30 wide would otherwise give a width of
  // -10.
  const double width = std::max(0.0, bounds.size.width - 2 * margin);
  // The button is placed from the bottom edge upwards. With bounds 400 high, a bottom margin of 10
  // and a button height of 50, it reaches from 340 to 390.
  const double cancelBottom = bounds.size.height - config_->cancelButtonBottomMargin();
  const double cancelTop = cancelBottom - config_->cancelButtonHeihgt();
  cancelButton_->setFrame({margin, cancelTop, width, config_->cancelButtonHeihgt()});
  tableView_->setFrame({margin, 0, width, std::max(0.0, cancelBottom - config_->cancelButtonTopMargin())});
}

// Knows a row by its pointer. A cell that has not been built is a null member and cannot match,
// since a null argument has already returned 0.
double QKShareActionSheetContentView::heightOfCell(const platform::UITableViewCell* cell) const {
  if (!cell) return 0;
  if (cell == redazEvudeCell_.get()) return kSheetRedazEvudeHeight;
  if (cell == titleCell_.get()) return config_->titlePanelHeight();
  if (cell == shareCell_.get()) return config_->sharePanelHeight();
  if (cell == functionCell_.get()) return config_->functionPanelHeight();
  if (cell == descriptionCell_.get()) return config_->descriptionPanelHeight();
  if (cell == setCell_.get()) return config_->setCellPanelHeight();
  return 0;
}

long QKShareActionSheetContentView::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(cells_.size());
}

std::shared_ptr<platform::UITableViewCell> QKShareActionSheetContentView::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  // A path outside the rows gets a plain empty cell, because the table must be given some cell and
  // cells_ may not be read there.
  if (path.row < 0 || path.row >= static_cast<long>(cells_.size())) return std::make_shared<platform::UITableViewCell>();
  auto cell = cells_[static_cast<size_t>(path.row)];
  // The items reach the cells only here, so an item changed while the sheet is up stays unseen
  // until reloadData(). Entries of cells_ are never null, so a cell that was not built cannot
  // match by accident.
  if (cell == redazEvudeCell_) redazEvudeCell_->setItem(redazEvudeItem);
  if (cell == titleCell_) titleCell_->setItem(titleItem);
  if (cell == descriptionCell_) descriptionCell_->setItem(descriptionItem);
  if (cell == shareCell_) {
    // The share and function cells are of one class, so the configuration alone does not tell them
    // which alignment is theirs; each is given its own explicitly.
    shareCell_->setConfig(config_);
    shareCell_->setAlignment(config_->shareItemAlignment());
    shareCell_->setItems(shareItems);
  }
  if (cell == functionCell_) {
    functionCell_->setConfig(config_);
    functionCell_->setAlignment(config_->functionItemAlignment());
    functionCell_->setItems(functionItems);
  }
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = 0,
                                 .lineColor = config_->separatorLineColor(),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

platform::CGFloat QKShareActionSheetContentView::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                                  const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(cells_.size())) return 0;
  return heightOfCell(cells_[static_cast<size_t>(path.row)].get());
}

void QKShareActionSheetContentView::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                     const platform::NSIndexPath& path) {
  // Comes before the checks, so that no row stays marked, not even one that reports nothing.
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || path.row >= static_cast<long>(cells_.size())) return;
  // Of all the rows only the description reports through the selection. The grid rows and the
  // settings row have blocks of their own, and a title tap does nothing.
  if (cells_[static_cast<size_t>(path.row)] == descriptionCell_ && descriptionTapedBlock)
    descriptionTapedBlock(descriptionItem);
}

// Sheet.

std::shared_ptr<QKShareActionSheet> QKShareActionSheet::shareActionSheetWithConfig(
    std::shared_ptr<QKShareActionSheetConfig> config) {
  return std::make_shared<QKShareActionSheet>(std::move(config));
}

std::shared_ptr<QKShareActionSheet> QKShareActionSheet::shareActionSheetWithConfigUseBlock(
    const std::function<void(QKShareActionSheetConfig&)>& block) {
  // The block gets the default configuration before the sheet exists, so the sheet is built with
  // its changes. A null block leaves the defaults.
  auto config = QKShareActionSheetConfig::defaultConfig();
  if (block) block(*config);
  return shareActionSheetWithConfig(config);
}

QKShareActionSheet::QKShareActionSheet(std::shared_ptr<QKShareActionSheetConfig> config)
    : config_(config ? std::move(config) : QKShareActionSheetConfig::defaultConfig()) {}

// The view is made at the first call and kept for every later show(). deliverySelectType and
// redazEvudeShow are copied only at that moment, so set them before anything calls this; the
// items, by contrast, are copied again by show().
const std::shared_ptr<QKShareActionSheetContentView>& QKShareActionSheet::sheetContentView() {
  if (!sheetContentView_) {
    sheetContentView_ = QKShareActionSheetContentView::contentViewWithConfig(config_);
    sheetContentView_->deliverySelectType = deliverySelectType;
    sheetContentView_->redazEvudeShow = redazEvudeShow;
    std::weak_ptr<QKShareActionSheet> weak = sharedAs<QKShareActionSheet>();
    sheetContentView_->shareItemTapedBlock = [weak](const std::shared_ptr<QKShareActionSheetItem>& item, long index) {
      if (auto sheet = weak.lock()) {
        // The completion holds the sheet strongly, so it lives until the caller's block has run,
        // even if the caller has let go of it. The item and index are copied for the same reason.
        // The caller's block itself is looked up only when the completion runs.
        sheet->slideOut([sheet, item, index] {
          if (sheet->dismissedWithShareItemTapedBlock) sheet->dismissedWithShareItemTapedBlock(item, index);
        });
      }
    };
    sheetContentView_->functionItemTapedBlock = [weak](const std::shared_ptr<QKShareActionSheetItem>& item,
                                                       long index) {
      if (auto sheet = weak.lock()) {
        sheet->slideOut([sheet, item, index] {
          if (sheet->dismissedWithFunctionItemTapedBlock) sheet->dismissedWithFunctionItemTapedBlock(item, index);
        });
      }
    };
    sheetContentView_->cancelButtonTapedBlock = [weak](const std::shared_ptr<QKShareActionSheetCancelItem>& item) {
      if (auto sheet = weak.lock()) {
        // The item may be null here, when the caller set no cancelItem; it is handed on as it is.
        sheet->slideOut([sheet, item] {
          if (sheet->dismissedWithCancelButtonTapedBlock) sheet->dismissedWithCancelButtonTapedBlock(item);
        });
      }
    };
    sheetContentView_->descriptionTapedBlock =
        [weak](const std::shared_ptr<QKShareActionSheetDescriptionItem>& item) {
          if (auto sheet = weak.lock()) {
            sheet->slideOut([sheet, item] {
              if (sheet->dismissedWithDescriptionTapedBlock) sheet->dismissedWithDescriptionTapedBlock(item);
            });
          }
        };
    // The settings row reports at once and leaves the sheet open.
    sheetContentView_->setCellItemTapedBlock = [weak](const std::shared_ptr<QKShareActionSheetSetItem>&) {
      auto sheet = weak.lock();
      if (sheet && sheet->setUpWithSetCellTapedBlock) sheet->setUpWithSetCellTapedBlock(nullptr);
    };
  }
  return sheetContentView_;
}

void QKShareActionSheet::show() {
  // The answer is kept rather than acted on at once, so that items and height are brought up to
  // date even without a window to show the sheet in.
  const bool inWindow = enterKeyWindow();
  auto& content = sheetContentView();
  content->titleItem = titleItem;
  content->redazEvudeItem = redazEvudeItem;
  content->shareItems = shareItems;
  content->functionItems = functionItems;
  content->descriptionItem = descriptionItem;
  content->cancelItem = cancelItem;
  content->setItem = setItem;
  // After the copies above, which decide the rows, and before reloadData(), which reads them.
  content->relayoutViews();
  // Without a window there is nothing to slide into, so neither the table is filled nor the
  // animation started.
  if (!inWindow) return;
  content->reloadData();
  slideIn(config_->animationDuration(), config_->dismissBackgroundViewAlpha());
}

void QKShareActionSheet::slideOut(std::function<void()> completion) {
  // Uses the same duration as the slide-in. The completion is moved on, so it is not kept here
  // afterwards.
  slideOutOver(config_->animationDuration(), std::move(completion));
}
