#include "preview/QKPDFCollectionView.h"

#include <algorithm>
#include <filesystem>

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(CollectionItemView, platform::UIImageView);
QK_CLASS(QKPDFCollectionView, platform::UICollectionView);

CollectionItemView::CollectionItemView(const platform::CGRect& frame, std::string cacheFolder)
    : cacheFolder_(std::move(cacheFolder)) {
  setFrame(frame);
  pageIndexLabel_ = std::make_shared<platform::UILabel>(
      platform::CGRect{(frame.width() - 35) / 2, frame.height() - 25, 35, 20});
  pageIndexLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  pageIndexLabel_->setTextColor(platform::UIColor::whiteColor());
  pageIndexLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  pageIndexLabel_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.6));
  pageIndexLabel_->layer().setCornerRadius(5);
  addSubview(pageIndexLabel_);
}

std::string CollectionItemView::cacheImagePath() const {
  return (std::filesystem::path(cacheFolder_) / (std::to_string(pageIndex_) + ".png")).string();
}

std::shared_ptr<platform::UIImage> CollectionItemView::getImage() const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(cacheImagePath(), error)) return nullptr;
  return platform::UIImage::imageWithContentsOfFile(cacheImagePath());
}

void CollectionItemView::setPageIndex(int pageIndex) {
  if (pageIndex == pageIndex_) return;
  pageIndex_ = pageIndex;
  pageIndexLabel_->setText(std::to_string(pageIndex));
  setImage(getImage());
}

std::shared_ptr<QKPDFCollectionView> QKPDFCollectionView::make(const platform::CGRect& frame,
                                                               int64_t pageCount,
                                                               std::string cacheFolder) {
  auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
  layout->itemSize = {98, 128};
  layout->minimumInteritemSpacing = 5;
  const auto screen = platform::UIScreen::mainScreen().bounds();
  const float side = static_cast<float>((std::min(screen.width(), screen.height()) - 294) / 4);
  layout->sectionInset = {5, side, 5, side};
  auto grid = std::make_shared<QKPDFCollectionView>(frame, layout);
  grid->pageCount_ = pageCount;
  grid->cacheFolder_ = std::move(cacheFolder);
  grid->registerClass([] { return std::make_shared<platform::UICollectionViewCell>(); },
                      kCellIdentifier);
  grid->setDataSource(grid);
  grid->setDelegate(grid);
  return grid;
}

QKPDFCollectionView::QKPDFCollectionView(
    const platform::CGRect& frame,
    std::shared_ptr<platform::UICollectionViewFlowLayout> layout)
    : UICollectionView(frame, std::move(layout)) {
  // The system collection view's own black: the page under the grid does
  // not show between its pictures.
  setBackgroundColor(platform::UIColor::blackColor());
}

std::shared_ptr<platform::UICollectionViewCell>
QKPDFCollectionView::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                          const platform::NSIndexPath& path) {
  auto cell = view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path);
  if (!cell) return nullptr;
  std::shared_ptr<CollectionItemView> item;
  if (!cell->subviews().empty())
    item = std::dynamic_pointer_cast<CollectionItemView>(cell->subviews().front());
  if (!item) {
    item = std::make_shared<CollectionItemView>(platform::CGRect{0, 0, 98, 128}, cacheFolder_);
    cell->insertSubview(item, 0);
  }
  item->setPageIndex(static_cast<int>(path.item() + 1));
  return cell;
}

void QKPDFCollectionView::collectionViewDidSelectItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  if (!collectionViewDelegate_) return;
  platform::CGRect frame = view.frameForItemAtIndexPath(path);
  frame.origin.y -= contentOffset().y;
  collectionViewDelegate_->CollectionViewClick(static_cast<int>(path.item() + 1), frame);
}
