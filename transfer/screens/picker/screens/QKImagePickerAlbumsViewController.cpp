/*
 * Lists the albums as a table and opens a grid for the chosen one. Loading the view asks the
 * manager for photo or video albums, by the config's source type; albums it already has are shown
 * at once, others after a fetch. Both ways end in _show, which fills the table and pushes the
 * first album's grid without animation, so the list is seen on the way back. The finish and error
 * blocks are handed on to the grid as it is made, and so must be set before the view loads.
 */
#include "transfer/screens/picker/screens/QKImagePickerAlbumsViewController.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKImagePickerAlbumTableViewCell, platform::UITableViewCell);
QK_CLASS(QKImagePickerAlbumsViewController, platform::UIViewController);

namespace {

std::string albumsText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Title and count share this look and differ in colour and size; the frame is left to the cell's
// layoutSubviews.
std::shared_ptr<platform::UILabel> albumRowLabel(uint32_t rgb, platform::CGFloat size) {
  auto label = std::make_shared<platform::UILabel>();
  label->setTextColor(qk_colorWithRGB(rgb));
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextAlignment(platform::NSTextAlignment::kLeft);
  label->setBackgroundColor(platform::UIColor::clearColor());
  return label;
}

}  // namespace

QKImagePickerAlbumTableViewCell::QKImagePickerAlbumTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
  setAccessoryType(platform::UITableViewCellAccessoryType::DisclosureIndicator);
}

const std::shared_ptr<platform::UIImageView>& QKImagePickerAlbumTableViewCell::posterImageView() {
  if (!posterImageView_) {
    posterImageView_ = std::make_shared<platform::UIImageView>();
    posterImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    posterImageView_->setClipsToBounds(true);
    contentView()->addSubview(posterImageView_);
  }
  return posterImageView_;
}

const std::shared_ptr<platform::UILabel>& QKImagePickerAlbumTableViewCell::titleLabel() {
  if (!titleLabel_) {
    // Builds the poster first, and countLabel builds the title first, so the subviews are added in
    // the same order whichever accessor is called first.
    posterImageView();
    titleLabel_ = albumRowLabel(0x282E3D, 17);
    contentView()->addSubview(titleLabel_);
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UILabel>& QKImagePickerAlbumTableViewCell::countLabel() {
  if (!countLabel_) {
    titleLabel();
    countLabel_ = albumRowLabel(0x67707C, 14);
    contentView()->addSubview(countLabel_);
  }
  return countLabel_;
}

void QKImagePickerAlbumTableViewCell::updateCellWithAlbum(const QKImagePickerAlbum& album) {
  posterImageView()->setImage(album.posterImage);
  // A reused cell still holds its former album's texts, so a missing title is written as empty
  // text and not skipped.
  titleLabel()->setText(album.title.value_or(""));
  countLabel()->setText(std::to_string(album.assetCount));
  setNeedsLayout();
}

void QKImagePickerAlbumTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  // In a content view 80 points high the poster starts at y = 10 and ends at x = 75, so the texts
  // start at x = 90.
  posterImageView()->setFrame({15, (bounds.height() - kPosterSide) / 2, kPosterSide, kPosterSide});
  const platform::CGFloat left = posterImageView()->frame().maxX() + 15;
  // Leaves 8 points free on the right: a content view 375 wide gives 375 - 90 - 8 = 277. The lower
  // bound of 0 keeps a very narrow cell from giving a negative width.
  const platform::CGFloat width = std::max<platform::CGFloat>(0, bounds.width() - left - 8);
  // sizeToFit sets the natural size, which the next call reads back; a long title is then cut to
  // the width left.
  titleLabel()->sizeToFit();
  titleLabel()->setFrame(
      {left, 18, std::min(width, titleLabel()->frame().width()), titleLabel()->frame().height()});
  countLabel()->sizeToFit();
  // Hangs on the title's bottom edge, so the title's frame has to be set first.
  countLabel()->setFrame({left, titleLabel()->frame().maxY(),
                          std::min(width, countLabel()->frame().width()),
                          countLabel()->frame().height()});
}

QKImagePickerAlbumsViewController::QKImagePickerAlbumsViewController(
    std::shared_ptr<QKImagePickerConfig> config)
    : config_(std::move(config)) {}

const std::shared_ptr<platform::UITableView>& QKImagePickerAlbumsViewController::table() {
  if (!table_) {
    table_ = std::make_shared<platform::UITableView>();
    // Needs the controller to be owned by a shared pointer already, which is why the table is
    // built on first use and not in the constructor.
    auto self = sharedAs<QKImagePickerAlbumsViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    table_->setRowHeight(QKImagePickerAlbumTableViewCell::kHeightForCell);
    table_->setSeparatorInset({0, 15, 0, 0});
    table_->setSeparatorColor(qk_colorWithRGB(0xC6CDD7));
    table_->registerClassForCellReuseIdentifier<QKImagePickerAlbumTableViewCell>(
        QKImagePickerAlbumTableViewCell::kReuseIdentifier);
  }
  return table_;
}

std::vector<std::shared_ptr<QKImagePickerAlbum>>
QKImagePickerAlbumsViewController::sortedAlbumWithOriginalArr(
    std::vector<std::shared_ptr<QKImagePickerAlbum>> albums) {
  // The stable sort keeps albums of equal size in their given order: counts of 3, 7 and 7 become
  // 7, 7 and 3, with the two sevens not swapped. The entries must not be null, since the
  // comparison reads through them.
  std::stable_sort(albums.begin(), albums.end(),
                   [](const auto& a, const auto& b) { return a->assetCount > b->assetCount; });
  return albums;
}

void QKImagePickerAlbumsViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  setTitle(albumsText("Album"));
  setEdgesForExtendedLayout(platform::UIRectEdgeNone);
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  std::weak_ptr<QKImagePickerAlbumsViewController> weak =
      sharedAs<QKImagePickerAlbumsViewController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      albumsText("cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        if (auto self = weak.lock()) self->cancelButtonTaped();
      }));
  view()->addSubview(table());
  table()->setFrame(view()->bounds());
  // Comes last because albums the manager already holds are shown during this very call, which
  // reloads the table and may push the grid.
  _prepareData();
}

void QKImagePickerAlbumsViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  table()->setFrame(view()->bounds());
}

void QKImagePickerAlbumsViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  auto navigation = navigationController();
  if (navigation)
    navigation->navigationBar()->setBackgroundImage(qk_imageWithColor(qk_colorWithRGB(0xF9F9F9)));
  // The row tapped to open a grid is still selected on the way back, and its highlight fades here.
  if (auto selected = table()->indexPathForSelectedRow()) {
    table()->deselectRowAtIndexPath(*selected, true);
  } else if (!albums_.empty()) {
    // Back from the grid that opened by itself: the first row flashes.
    const auto first = platform::NSIndexPath::indexPathForRow(0, 0);
    // Selecting without animation and deselecting with it makes the flash. The check for an empty
    // list above guarantees that row 0 exists.
    table()->selectRowAtIndexPath(first, false, platform::UITableViewScrollPosition::None);
    table()->deselectRowAtIndexPath(first, true);
  }
  if (navigation) navigation->setNavigationBarHidden(false, true);
}

void QKImagePickerAlbumsViewController::_prepareData() {
  // Without a config the photo albums are shown. A source type that is neither of the two leaves
  // the table empty.
  const int64_t source = config_ ? config_->sourceType() : QKImagePickerConfig::kSourcePhotoAlbums;
  if (source == QKImagePickerConfig::kSourcePhotoAlbums) _preparePhotoAlbums();
  if (source == QKImagePickerConfig::kSourceVideoAlbums) _prepareVideoAlbums();
}

void QKImagePickerAlbumsViewController::_show(
    std::vector<std::shared_ptr<QKImagePickerAlbum>> albums) {
  albums_ = std::move(albums);
  table()->reloadData();
  // The front is the fullest album for photos and the manager's first one for videos. With no
  // albums the user stays on the empty list.
  if (!albums_.empty()) _pushToThumbPageWithAlbum(albums_.front(), false);
}

void QKImagePickerAlbumsViewController::_preparePhotoAlbums() {
  auto& manager = QKImagePickerManager::defaultManager();
  // The optional list is dereferenced on the strength of this check; the fetch below goes through
  // value_or, so a fetch that brought nothing shows an empty list.
  if (manager.hasPhotoAlbums()) {
    _show(sortedAlbumWithOriginalArr(*manager.photoAlbums()));
    return;
  }
  std::weak_ptr<QKImagePickerAlbumsViewController> weak =
      sharedAs<QKImagePickerAlbumsViewController>();
  // The block holds the controller weakly, so a screen closed during the fetch is not kept alive
  // by it, and the result is dropped.
  manager.fetchPhotoAlbumsWithCompletion([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->_show(
        sortedAlbumWithOriginalArr(QKImagePickerManager::defaultManager().photoAlbums().value_or(
            std::vector<std::shared_ptr<QKImagePickerAlbum>>{})));
  });
}

void QKImagePickerAlbumsViewController::_prepareVideoAlbums() {
  auto& manager = QKImagePickerManager::defaultManager();
  if (manager.hasVideoAlbums()) {
    // Unlike photos, videos are not sorted here and keep the manager's order.
    _show(*manager.videoAlbums());
    return;
  }
  // Shown just on the path that has to fetch, and hidden again before _show, so the loading sign
  // is gone when the grid is pushed.
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKImagePickerAlbumsViewController> weak =
      sharedAs<QKImagePickerAlbumsViewController>();
  manager.fetchVideoAlbumsWithCompletion([weak] {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    self->_show(QKImagePickerManager::defaultManager().videoAlbums().value_or(
        std::vector<std::shared_ptr<QKImagePickerAlbum>>{}));
  });
}

void QKImagePickerAlbumsViewController::_pushToThumbPageWithAlbum(
    const std::shared_ptr<QKImagePickerAlbum>& album,
    bool animated) {
  auto navigation = navigationController();
  // Outside a navigation controller there is nothing to push on, and the call does nothing.
  if (!album || !navigation) return;
  auto grid = std::make_shared<QKImagePickerThumbViewController>(*album, config_);
  // The grid gets the blocks as they are now; setting others on this controller later does not
  // reach a grid already made.
  grid->setPickAssetsFinishBlock(pickAssetsFinishBlock_);
  grid->setPickAssetsErrorBlock(pickAssetsErrorBlock_);
  navigation->pushViewController(grid, animated);
}

void QKImagePickerAlbumsViewController::cancelButtonTaped() {
  // The navigation controller is asked first, since the picker presents this screen inside one.
  // Neither the finish nor the error block is called on cancel.
  if (auto navigation = navigationController()) {
    navigation->dismissViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
}

long QKImagePickerAlbumsViewController::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                       long) {
  return static_cast<long>(albums_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKImagePickerAlbumsViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKImagePickerAlbumTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKImagePickerAlbumTableViewCell::kReuseIdentifier,
                                              path));
  // The lower bound matters for the cast: a negative row turned into size_t would become a huge
  // index. A row out of range gives the cell back without new content.
  if (cell && path.row >= 0 && path.row < static_cast<long>(albums_.size())) {
    cell->updateCellWithAlbum(*albums_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

void QKImagePickerAlbumsViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& path) {
  if (path.row >= 0 && path.row < static_cast<long>(albums_.size())) {
    // The row is left selected; viewWillAppear clears it when the user returns.
    _pushToThumbPageWithAlbum(albums_[static_cast<size_t>(path.row)], true);
  }
}
