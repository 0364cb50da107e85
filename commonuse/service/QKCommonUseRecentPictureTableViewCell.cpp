/*
 * Draws the list row for one group of recently viewed pictures: an icon, a horizontal strip of
 * square tiles and a date below. The row is the strip's data source and delegate, so
 * updateCellWithObj stores the record and reloads, and the strip then asks back for the count, the
 * tiles and their size. A tap leaves through imageTapedBlock with the tile's index, its image view
 * and whether the record carries more pictures than the strip shows.
 */
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"

#include "commonuse/service/QKCommonUsePictureListViewControllerProtocol.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKImageViewHelper.h"

using namespace platform;

QK_PROTOCOL(QKCommonUsePictureListViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(_QKCommonUseRecentPictureCollectionViewCell, UICollectionViewCell);
QK_CLASS(QKCommonUseRecentPictureTableViewCell, QKSelectableTableViewCell);

namespace {
// The tile side, the row height and placeSubViews draw on this one set of sizes, so a change here
// moves the measured height and the drawn frames together.
constexpr CGFloat kPictureRowGap = 15;
constexpr CGFloat kPictureRowTopBottom = 12;
constexpr CGFloat kPictureRowIconSide = 35;
constexpr CGFloat kPictureRowDateHeight = 13;
constexpr CGFloat kPictureRowDateGap = 10;
}  // namespace

// A tile --------------------------------------------------------------------------

_QKCommonUseRecentPictureCollectionViewCell::_QKCommonUseRecentPictureCollectionViewCell(
    std::shared_ptr<const QKUserContext> context,
    const CGRect& frame)
    : QKUserContextClient(std::move(context)), UICollectionViewCell(frame) {
  imageView_ = qk_imageViewWithRunloopMode(kNSDefaultRunLoopMode);
  // Filling keeps the picture's proportions and lets its longer side run past the square; clipping
  // cuts off that overrun.
  imageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  countLabel_ = std::make_shared<UILabel>();
  countLabel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
  countLabel_->setTextColor(UIColor::whiteColor());
  countLabel_->setFont(UIFont::systemFontOfSize(24));
  countLabel_->setTextAlignment(NSTextAlignment::kCenter);
  countLabel_->setHidden(true);
  // The label goes in second so that it lies over the picture, which shows through its
  // half-transparent black.
  contentView()->addSubview(imageView_);
  contentView()->addSubview(countLabel_);
}

void _QKCommonUseRecentPictureCollectionViewCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  // The row's layout puts no space between tiles, so this margin of 1 makes the gap: neighbouring
  // pictures stand 2 apart. The maximum keeps a tile of zero size from getting a width of -2.
  const CGRect inset(1, 1, std::max<CGFloat>(0, bounds.width() - 2), std::max<CGFloat>(0, bounds.height() - 2));
  imageView_->setFrame(inset);
  countLabel_->setFrame(inset);
}

void _QKCommonUseRecentPictureCollectionViewCell::setDisplayCountLabel(bool display) {
  displayCountLabel_ = display;
  countLabel_->setHidden(!display);
}

void _QKCommonUseRecentPictureCollectionViewCell::updateCellWithFileModel(
    const std::shared_ptr<QKFileListModel>& fileModel, double side) {
  if (!fileModel) return;
  QKFileIconHelper::setFileIconForImageView(userSession(), imageView_,
                                            fileModel, side, side);
}

void _QKCommonUseRecentPictureCollectionViewCell::setPictureCount(int64_t count) {
  // The badge gives what is left after four pictures: 5 shows +1 and 9 shows +5, while 4 or fewer
  // hides it.
  if (count < 5) {
    setDisplayCountLabel(false);
    countLabel_->setText("");
    return;
  }
  setDisplayCountLabel(true);
  countLabel_->setText("+" + std::to_string(count - 4));
}

// The row --------------------------------------------------------------------------

QKCommonUseRecentPictureTableViewCell::QKCommonUseRecentPictureTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("pic_80"));
  createDateLabel_ = std::make_shared<UILabel>();
  createDateLabel_->setFont(UIFont::systemFontOfSize(13));
  createDateLabel_->setTextColor(qk_colorWithRGB(0xA6AAB2));
  createDateLabel_->setNumberOfLines(1);
  pictureCollectionViewLayout_ = std::make_shared<UICollectionViewFlowLayout>();
  pictureCollectionViewLayout_->scrollDirection = UICollectionViewScrollDirection::Horizontal;
  pictureCollectionViewLayout_->minimumLineSpacing = 0;
  pictureCollectionViewLayout_->minimumInteritemSpacing = 0;
  const CGFloat side = _pictureCellSize();
  pictureCollectionViewLayout_->itemSize = {side, side};
  pictureCollectionView_ = std::make_shared<UICollectionView>(CGRect(), pictureCollectionViewLayout_);
  pictureCollectionView_->setBackgroundColor(UIColor::clearColor());
  // The factory captures the context and not the row, so the strip does not hold its owner through
  // it. It asks userContext() because the constructor's parameter has already been moved from.
  pictureCollectionView_->registerClass(
      [context = userContext()] {
        return std::make_shared<_QKCommonUseRecentPictureCollectionViewCell>(context);
      },
      _QKCommonUseRecentPictureCollectionViewCell::kReuseIdentifier);
  customContentView()->addSubview(iconImageView_);
  customContentView()->addSubview(pictureCollectionView_);
  customContentView()->addSubview(createDateLabel_);
  placeSubViews();
}

CGFloat QKCommonUseRecentPictureTableViewCell::_pictureCellSize() {
  // Works from the screen's width and not the row's, so the size is known before any row is laid
  // out. On a screen 375 wide the side is (375 - 15 - 35 - 15 - 15) / 4 = 73.75.
  const CGFloat width = UIScreen::mainScreen().bounds().width();
  return (width - kPictureRowGap - kPictureRowIconSide - kPictureRowGap - kPictureRowGap) / 4;
}

CGFloat QKCommonUseRecentPictureTableViewCell::heightForCellWithObj(const ObjectPtr&) {
  // With a side of 73.75 the row is 73.75 + 12 + 13 + 10 + 12 = 120.75 high.
  return _pictureCellSize() + kPictureRowTopBottom + kPictureRowDateHeight + kPictureRowDateGap + kPictureRowTopBottom;
}

void QKCommonUseRecentPictureTableViewCell::updateCellWithObj(const ObjectPtr& object) {
  auto info = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(object);
  if (!info) return;
  recentInfo_ = info;
  if (info->type != QKCommonUseRecentInfo::kPictureGroupType) return;
  // The strip asks this row once it is held by a shared pointer.
  auto self = sharedAs<QKCommonUseRecentPictureTableViewCell>();
  pictureCollectionView_->setDataSource(self);
  pictureCollectionView_->setDelegate(self);
  // A missing time sets an empty text, which wipes the date that a reused row showed before.
  createDateLabel_->setText(info->createTime ? qk_stringWithFormat(*info->createTime, "yyyy-MM-dd HH:mm")
                                             : std::string());
  // The reload has to follow the new record and the data source, since the strip gets its count
  // and tiles through them.
  pictureCollectionView_->reloadData();
  setNeedsLayout();
  layoutIfNeeded();
}

void QKCommonUseRecentPictureTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  const auto bounds = customContentView()->bounds();
  iconImageView_->setFrame(CGRect(kPictureRowGap, kPictureRowTopBottom, kPictureRowIconSide, kPictureRowIconSide));
  // This comes to 65, and with the right gap of 15 the strip is 80 narrower than the content view.
  // That is exactly four tiles when the content view is as wide as the screen.
  const CGFloat left = kPictureRowGap + kPictureRowIconSide + kPictureRowGap;
  const CGFloat dateTop = bounds.height() - kPictureRowTopBottom - kPictureRowDateHeight;
  createDateLabel_->setFrame(CGRect(left, dateTop, std::max<CGFloat>(0, bounds.width() - left - kPictureRowGap),
                                    kPictureRowDateHeight));
  pictureCollectionView_->setFrame(CGRect(left, kPictureRowTopBottom,
                                          std::max<CGFloat>(0, bounds.width() - left - kPictureRowGap),
                                          std::max<CGFloat>(0, dateTop - kPictureRowTopBottom - kPictureRowTopBottom)));
}

void QKCommonUseRecentPictureTableViewCell::layoutSubviews() {
  QKSelectableTableViewCell::layoutSubviews();
  placeSubViews();
  // In selection mode a tap on a tile selects the row.
  pictureCollectionView_->setUserInteractionEnabled(!isSelecting());
}

long QKCommonUseRecentPictureTableViewCell::collectionViewNumberOfItemsInSection(UICollectionView&, long) {
  if (!recentInfo_ || !recentInfo_->subFiles) return 0;
  return std::min<long>(kTileCount, static_cast<long>(recentInfo_->subFiles->size()));
}

std::shared_ptr<UICollectionViewCell> QKCommonUseRecentPictureTableViewCell::collectionViewCellForItemAtIndexPath(
    UICollectionView& view, const NSIndexPath& path) {
  // A dequeued tile may still carry the badge of its last use, so setPictureCount runs for each
  // tile handed out, with 0 to hide it on those before the last.
  auto cell = std::dynamic_pointer_cast<_QKCommonUseRecentPictureCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(_QKCommonUseRecentPictureCollectionViewCell::kReuseIdentifier, path));
  if (!cell) cell = std::make_shared<_QKCommonUseRecentPictureCollectionViewCell>(userContext());
  const auto index = static_cast<size_t>(path.item());
  if (recentInfo_ && recentInfo_->subFiles && index < recentInfo_->subFiles->size()) {
    cell->updateCellWithFileModel((*recentInfo_->subFiles)[index], _pictureCellSize());
  }
  // The badge counts the group on the server, not the pictures carried.
  cell->setPictureCount(path.item() == kTileCount - 1 && recentInfo_ ? recentInfo_->subFilesCount : 0);
  return cell;
}

std::optional<CGSize> QKCommonUseRecentPictureTableViewCell::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView&, const NSIndexPath&) {
  const CGFloat side = _pictureCellSize();
  return CGSize{side, side};
}

void QKCommonUseRecentPictureTableViewCell::collectionViewDidSelectItemAtIndexPath(UICollectionView& view,
                                                                                  const NSIndexPath& path) {
  view.deselectItemAtIndexPath(path, true);
  // Interaction with the strip is switched only at layout, so the second test catches a tap that
  // arrives after selecting begins but before the next layout.
  if (!imageTapedBlock || isSelecting()) return;
  // If no tile is found at the path, the image view stays null, and the block has to accept that.
  auto tile = std::dynamic_pointer_cast<_QKCommonUseRecentPictureCollectionViewCell>(view.cellForItemAtIndexPath(path));
  std::shared_ptr<UIImageView> imageView;
  if (tile) imageView = tile->imageView();
  // "More" only when the record carries more pictures than the strip shows.
  const bool more = path.item() == kTileCount - 1 && recentInfo_ && recentInfo_->subFiles &&
                    static_cast<long>(recentInfo_->subFiles->size()) > kTileCount;
  // The last tile's badge and this flag can differ. With a server count of 9 but only as many
  // pictures carried as there are tiles, the badge reads +5 and more is false.
  imageTapedBlock(path.item(), imageView, more);
}
