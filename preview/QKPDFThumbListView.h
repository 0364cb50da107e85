#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIView.h"

class QKPDFDocument;
class QKPDFThumbListView;

class QKPDFThumbListViewDelegate {
 public:
  virtual ~QKPDFThumbListViewDelegate() = default;
  virtual void thumbListViewDidSelectItemAtIndex(QKPDFThumbListView&, uint64_t) {}
};

// The grid of large page tiles over the PDF viewers' page area. It only
// reports a tap; the strip keeps the selection. Main thread only.
class QKPDFThumbListView : public platform::UIView,
                           public platform::UICollectionViewDataSource,
                           public platform::UICollectionViewDelegate {
  QK_OBJECT(QKPDFThumbListView)

 public:
  explicit QKPDFThumbListView(const platform::CGRect& frame = {});

  std::shared_ptr<QKPDFDocument> PDFDocument() const { return document_.lock(); }
  void setPDFDocument(const std::shared_ptr<QKPDFDocument>& document) { document_ = document; }
  QKPDFThumbListViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPDFThumbListViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UICollectionView>& collectionView();
  const std::shared_ptr<platform::UICollectionViewFlowLayout>& collectionViewLayout();
  void reloadData();
  // The tiles on show take the strip's choice of page; a reload would lay
  // every page of the grid out again.
  void showSelection();

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;
  void layoutSubviews() override { collectionView()->setFrame(bounds()); }

 private:
  std::weak_ptr<QKPDFDocument> document_;
  std::weak_ptr<QKPDFThumbListViewDelegate> delegate_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<platform::UICollectionViewFlowLayout> collectionViewLayout_;
};
