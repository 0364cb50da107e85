/*
 * Fills and lays out the rows stacked in the share sheet. The title, statistics and description
 * rows build on the panel's cells: a setter keeps the sheet's item and passes its values on as a
 * panel action or as label texts, and layout lets the base class run before placing the views at
 * the sheet's own measures. The grid row instead owns a collection view and serves as its data
 * source and delegate, handing out item cells and reporting taps through selectItemBlock. It has
 * to come from gridCell(), since the constructor alone leaves the collection view without a data
 * source.
 */
#include "share/sheet/QKShareActionSheetCells.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/graphics/UIFont.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuColors.h"
#include "share/panel/QKShareMenuTexts.h"

using platform::CGRect;
using platform::CGSize;

namespace {

// The sheet joins the rights without blanks.
constexpr QKShareMenuTexts::RightFormats kSheetRightFormats{"%@/", "%@"};

// Measures the label's current text in its current font, so the text must be set first. The
// 1000-point width keeps an ordinary caption from wrapping, which makes the result the height of
// one line.
double sheetLineHeight(const platform::UILabel& label) {
  return label.sizeThatFits({1000, 1000}).height;
}

}  // namespace

// The values are handed over at this moment, so a later change to the item shows only after
// another call. A null item changes item() alone: the labels keep the previous title.
void QKShareActionSheetTitleTableViewCell::setItem(const std::shared_ptr<QKShareActionSheetTitleItem>& item) {
  item_ = item;
  if (!item) return;
  auto action = std::make_shared<QKShareMenuTitleAction>();
  action->title = item->title;
  action->titleColor = item->titleColor;
  action->subtitle = item->subtitle;
  action->subtitleColor = item->subtitleColor;
  updateCellWithAction(action);
}

// The base runs first because the captions are written into its counters and labels. Indexes 1 and
// 2 are used unchecked, so it must provide at least three counters; the first keeps the caption
// the base gave it.
void QKShareActionSheetRedazEvudeCell::prepare() {
  QKShareMenuActionRedazEvudeCell::prepare();
  // The sheet's keys join their words with no-break spaces.
  redazEvudeItems()[1]->nameLabel()->setText(QKUnity::getLocalizedString(std::string("View\u00a0times")));
  // A no-break space and an ordinary one are different characters, so a key retyped with plain
  // spaces is a different key and would not match the same entry.
  redazEvudeItems()[2]->nameLabel()->setText(QKUnity::getLocalizedString(std::string("Download\u00a0times")));
  timePersonNameLabel()->setText(
      QKUnity::getLocalizedString(std::string("Average\u00a0viewing\u00a0time\u00a0per\u00a0person")));
}

// As in the title row, a null item leaves the figures of the previous one on show.
void QKShareActionSheetRedazEvudeCell::setItem(const std::shared_ptr<QKRedazEvudeActionSheetSetItem>& item) {
  item_ = item;
  if (!item) return;
  auto action = std::make_shared<QKShareMenuRedazEvudeAction>();
  action->downloadNum = item->downloadNum;
  action->visitNum = item->visitNum;
  action->visitPeopleNum = item->visitPeopleNum;
  action->visitTime = item->visitTime;
  updateCellWithAction(action);
}

void QKShareActionSheetRedazEvudeCell::layoutSubviews() {
  // The base must lay out first, or its frames would replace the ones set below.
  QKShareMenuActionRedazEvudeCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  titleLabel()->setFrame({0, 9.5, width, 44});
  lineView()->setFrame({0, 9.5 + 44 + 10.5, width, 0.5});
  const double columnsTop = 9.5 + 44 + 10.5 + 0.5;
  // The counters share the width equally: 375 points and three counters give 125 each.
  const double columnWidth = width / static_cast<double>(redazEvudeItems().size());
  for (size_t i = 0; i < redazEvudeItems().size(); ++i)
    redazEvudeItems()[i]->setFrame({columnWidth * static_cast<double>(i), columnsTop, columnWidth, 52});
  // The fixed part ends here: the line lies at 64, the counters run from 64.5 to 116.5, and the
  // time starts at 130.5. What follows depends on the fonts: with a time 20 high and a caption 14
  // high, the caption starts at 156 and the last label at 189.
  double top = columnsTop + 52 + 14;
  const double timeHeight = sheetLineHeight(*timePersonDetailLabel());
  timePersonDetailLabel()->setFrame({0, top, width, timeHeight});
  top += timeHeight + 5.5;
  const double captionHeight = sheetLineHeight(*timePersonNameLabel());
  timePersonNameLabel()->setFrame({0, top, width, captionHeight});
  top += captionHeight + 19;
  redazEvudeTitleLabel()->setFrame({0, top, width, sheetLineHeight(*redazEvudeTitleLabel())});
}

void QKShareActionSheetDescriptionTableViewCell::prepare() {
  QKShareMenuActionDeliveryCell::prepare();
  // The sheet shows only the code, time and permission texts, and the layout below gives the name
  // no frame of its own.
  nameLabel()->setHidden(true);
}

// Unlike the rows above, a null item runs through to the end: the texts are built from a null
// delivery, taps are turned off and the arrow goes. An item without a delivery takes the same path
// for its texts but can still be enabled.
void QKShareActionSheetDescriptionTableViewCell::setItem(
    const std::shared_ptr<QKShareActionSheetDescriptionItem>& item) {
  item_ = item;
  const QKDelivery* delivery = item ? item->delivery.get() : nullptr;
  encryLabel()->setText(QKShareMenuTexts::codeLine(delivery));
  timeLabel()->setText(QKShareMenuTexts::timeLine(delivery));
  describeLabel()->setText(QKShareMenuTexts::permissionLine(delivery, kSheetRightFormats));
  const bool enabled = item && item->isEnabled();
  setUserInteractionEnabled(enabled);
  setAccessoryType(enabled ? platform::UITableViewCellAccessoryType::DisclosureIndicator
                           : platform::UITableViewCellAccessoryType::None);
  // The time label starts where the code text ends, so new texts need new frames.
  setNeedsLayout();
}

void QKShareActionSheetDescriptionTableViewCell::layoutSubviews() {
  QKShareMenuActionDeliveryCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  const double line = sheetLineHeight(*encryLabel());
  // 43 is the left and right inset of 21.5 together. In a row 375 wide, a code 100 wide puts the
  // time at 153 and leaves it 200.5 points.
  const double width = std::max(0.0, bounds.size.width - 43);
  const double codeWidth = std::min(width, encryLabel()->sizeThatFits({width, line}).width);
  encryLabel()->setFrame({21.5, 13, codeWidth, line});
  const double timeLeft = 21.5 + codeWidth + 31.5;
  // A code that fills the whole width pushes the time past the right edge; the lower bound then
  // gives it a width of 0 instead of a negative one.
  timeLabel()->setFrame({timeLeft, 13, std::max(0.0, bounds.size.width - timeLeft - 21.5), line});
  describeLabel()->setFrame({21.5, bounds.size.height - 13 - line, width, line});
}

QKShareActionSheetSetTableViewCell::QKShareActionSheetSetTableViewCell() {
  setBackgroundColor(shareMenuRGB(248, 248, 248));
  auto button = [this](const std::string& title, platform::UIControlContentHorizontalAlignment alignment) {
    auto made = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    made->setTitle(title, platform::UIControlStateNormal);
    made->setTitleColor(platform::UIColor::colorWithWhite(0.5), platform::UIControlStateNormal);
    made->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
    made->setContentHorizontalAlignment(alignment);
    contentView()->addSubview(made);
    return made;
  };
  encrySetButton_ = button(QKUnity::getLocalizedString(std::string("Extraction code")),
                           platform::UIControlContentHorizontalAlignment::Left);
  timeSetButton_ = button("时间", platform::UIControlContentHorizontalAlignment::Center);
  moreSetButton_ = button("更多设置", platform::UIControlContentHorizontalAlignment::Right);
  // The action holds a bare pointer to the cell. The cell owns the button and the button its
  // action, so a shared pointer here would form a cycle and keep the cell alive.
  moreSetButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        // Read at the tap, so the block can be set or replaced after construction.
        if (moreButtonTapedBlock) moreButtonTapedBlock();
      },
      platform::UIControlEventTouchUpInside);
}

void QKShareActionSheetSetTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  // Side by side, so that each takes its own taps.
  const double third = std::max(0.0, bounds.size.width - 10) / 3;
  // 5 points stay free at each side: a row 375 wide gives buttons of about 121.7, starting at 5,
  // 126.7 and 248.3.
  encrySetButton_->setFrame({5, 0, third, bounds.size.height});
  timeSetButton_->setFrame({5 + third, 0, third, bounds.size.height});
  moreSetButton_->setFrame({5 + 2 * third, 0, third, bounds.size.height});
}

// The sizes are passed on at once, so a later change to the configuration needs another call. With
// null, a reused cell keeps its last icon size.
void QKShareActionSheetCollectionViewCell::setConfig(std::shared_ptr<QKShareActionSheetConfig> config) {
  config_ = std::move(config);
  if (config_) setIconSide(config_->itemImageSize(), config_->spaceBetweenImageAndTitle());
}

std::shared_ptr<QKShareActionSheetTableViewCell> QKShareActionSheetTableViewCell::gridCell() {
  auto cell = std::make_shared<QKShareActionSheetTableViewCell>();
  // Wiring needs a shared pointer to the cell, which does not exist yet while the constructor
  // runs.
  cell->wire();
  return cell;
}

QKShareActionSheetTableViewCell::QKShareActionSheetTableViewCell() {
  setBackgroundColor(shareMenuRGB(248, 248, 248));
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  flowLayout_ = std::make_shared<platform::UICollectionViewFlowLayout>();
  flowLayout_->scrollDirection = platform::UICollectionViewScrollDirection::Vertical;
  // Both spacings must stay 0, because the item sizes divide the whole grid: four items of 93.75
  // fill 375 exactly, and any gap would push the fourth onto the next line.
  flowLayout_->minimumLineSpacing = 0;
  flowLayout_->minimumInteritemSpacing = 0;
  collectionView_ = std::make_shared<platform::UICollectionView>(CGRect{}, flowLayout_);
  // Items taller than half the row stay inside it, as a scroll view keeps them.
  collectionView_->setClipsToBounds(true);
  collectionView_->setBackgroundColor(std::nullopt);
  collectionView_->setBounces(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  // Has to precede the first dequeue, which finds the cell class by this identifier.
  collectionView_->registerClass([] { return std::make_shared<QKShareActionSheetCollectionViewCell>(); },
                                 QKShareActionSheetCollectionViewCell::kReuseIdentifier);
  contentView()->addSubview(collectionView_);
}

void QKShareActionSheetTableViewCell::wire() {
  auto self = sharedAs<QKShareActionSheetTableViewCell>();
  collectionView_->setDataSource(std::static_pointer_cast<platform::UICollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<platform::UICollectionViewDelegate>(self));
}

// setConfig() and setAlignment() only store their values, so call them before this, and the reload
// picks them up.
void QKShareActionSheetTableViewCell::setItems(const std::vector<std::shared_ptr<QKShareActionSheetItem>>& items) {
  items_ = items;
  collectionView_->reloadData();
}

// An item is always half the grid high; the alignment decides its width. In a grid of 375 by 200,
// alignment 2 with four per page gives 93.75 by 100, alignment 1 with three items gives 125 by
// 100, and any other value gives 100 by 100.
CGSize QKShareActionSheetTableViewCell::itemSizeWithAlignment(long alignment) const {
  // Also keeps alignment 1 from dividing by a list size of 0.
  if (items_.empty()) return {0, 0};
  const CGSize grid = collectionView_->bounds().size;
  const double height = grid.height / 2;
  switch (alignment) {
    case 2: {
      const unsigned long count = config_ ? config_->maximumItemCountPerPage() : 4;
      // A count of 0 would divide by nothing: the items stay square.
      return {count ? grid.width / static_cast<double>(count) : height, height};
    }
    case 1:
      return {grid.width / static_cast<double>(items_.size()), height};
    default:
      return {height, height};
  }
}

void QKShareActionSheetTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  // Item sizes derive from these bounds, so before the first layout every item measures 0 by 0.
  collectionView_->setFrame(contentView()->bounds());
}

long QKShareActionSheetTableViewCell::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return static_cast<long>(items_.size());
}

std::shared_ptr<platform::UICollectionViewCell> QKShareActionSheetTableViewCell::collectionViewCellForItemAtIndexPath(
    platform::UICollectionView& view, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKShareActionSheetCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(QKShareActionSheetCollectionViewCell::kReuseIdentifier, path));
  if (!cell) return cell;
  // Cells are reused, so the configuration is set anew each time and not just when a cell is made.
  cell->setConfig(config_);
  if (path.item() >= 0 && path.item() < static_cast<long>(items_.size()))
    cell->setItem(items_[static_cast<size_t>(path.item())]);
  return cell;
}

std::optional<CGSize> QKShareActionSheetTableViewCell::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView&, const platform::NSIndexPath&) {
  // The index plays no part: all items of a row have the same size.
  return itemSizeWithAlignment(alignment_);
}

void QKShareActionSheetTableViewCell::collectionViewDidSelectItemAtIndexPath(platform::UICollectionView&,
                                                                             const platform::NSIndexPath& path) {
  if (!selectItemBlock) return;
  // A shared pointer of its own keeps the item alive even if the block replaces the list during
  // the call.
  std::shared_ptr<QKShareActionSheetItem> item;
  if (path.item() >= 0 && path.item() < static_cast<long>(items_.size()))
    item = items_[static_cast<size_t>(path.item())];
  selectItemBlock(item, path.item());
}
