/*
 * Runs a screen around one collection view, made on first use with the screen as its data source
 * and delegate. Loading goes through the base class, then prepare, then placeSubViews, and scroll
 * callbacks adjust the bar's shadow style and end editing.
 */
#include "ui/screens/QKBaseCollectionViewController.h"

#include <utility>
#include <vector>

#include "foundation/ui/QKScrollViewHelper.h"
#include "ui/screens/QKScrollViewRefresh.h"

QKBaseCollectionViewController::~QKBaseCollectionViewController() {
  // Reads the field and not the getter, which would build a view during destruction. Clearing both
  // links matters if someone else still holds the collection view.
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

const std::shared_ptr<platform::UICollectionViewFlowLayout>&
QKBaseCollectionViewController::collectionViewFlowLayout() {
  if (!layout_) layout_ = std::make_shared<platform::UICollectionViewFlowLayout>();
  return layout_;
}

const std::shared_ptr<platform::UICollectionView>&
QKBaseCollectionViewController::collectionView() {
  if (!collectionView_) collectionView_ = makeCollectionView();
  return collectionView_;
}

std::shared_ptr<platform::UICollectionView> QKBaseCollectionViewController::makeCollectionView() {
  auto made = std::make_shared<platform::UICollectionView>(platform::CGRect{}, collectionViewFlowLayout());
  auto self = sharedAs<QKBaseCollectionViewController>();
  made->setDataSource(self);
  made->setDelegate(self);
  return made;
}

std::weak_ptr<QKListPaging> QKBaseCollectionViewController::pagingSelf() {
  // The temporary shared pointer converts the screen to its paging interface; the weak result does
  // not keep the screen alive.
  return std::shared_ptr<QKListPaging>(sharedAs<QKBaseCollectionViewController>());
}

void QKBaseCollectionViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // The collection view must be inside view() before placeSubViews pins the two together.
  prepare();
  placeSubViews();
}

void QKBaseCollectionViewController::prepare() {
  view()->addSubview(collectionView());
}

void QKBaseCollectionViewController::placeSubViews() {
  pins_.replace(qk_pinToEdges(collectionView(), view()));
}

void QKBaseCollectionViewController::loadMoreCompletedAndRemove() {
  qk_removeRefreshFooter(*collectionView());
}

void QKBaseCollectionViewController::scrollViewDidScroll(platform::UIScrollView& scroll) {
  // An offset of 1 gives style 2; at 0, or pulled down below 0, the screen's default returns.
  setNavigationBarShadowStyle(qk_offsetY(scroll) > 0 ? 2 : defaultNavigationBarShadowStyle());
}

void QKBaseCollectionViewController::scrollViewWillBeginDragging(platform::UIScrollView&) {
  endEditingOnKeyWindow();
}
