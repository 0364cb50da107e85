#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIToolbar.h"
#include "preview/QKThumbImageBarLayout.h"

class QKPDFDocument;
class QKThumbImageBar;

class QKThumbImageBarDelegate {
 public:
  virtual ~QKThumbImageBarDelegate() = default;
  virtual void thumbImageBarDidSelectedImageAtIndex(QKThumbImageBar&, uint64_t) {}
};

// The white strip of page tiles along the bottom of the PDF viewers. It
// keeps which page is selected in the document's pages. Main thread only.
class QKThumbImageBar : public platform::UIToolbar,
                        public platform::UICollectionViewDataSource,
                        public platform::UICollectionViewDelegate {
  QK_OBJECT(QKThumbImageBar)

 public:
  explicit QKThumbImageBar(const platform::CGRect& frame = {});

  std::shared_ptr<QKPDFDocument> document() const { return document_.lock(); }
  void setDocument(const std::shared_ptr<QKPDFDocument>& document) { document_ = document; }
  QKThumbImageBarDelegate* qk_delegate() const { return delegate_.lock().get(); }
  void setQk_delegate(const std::shared_ptr<QKThumbImageBarDelegate>& delegate) {
    delegate_ = delegate;
  }
  uint64_t selectedIndex() const { return selectedIndex_; }
  const platform::UIEdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const platform::UIEdgeInsets& insets);
  const std::shared_ptr<platform::UICollectionView>& collectionView();
  const std::shared_ptr<QKThumbImageBarLayout>& collectionViewLayout();

  // Reloads and selects selectedIndex(), telling the delegate.
  void reloadData();
  // Selects and centres the tile without telling the delegate.
  void selectImageAtIndex(uint64_t index);
  void relayout();
  void _handleSelectImageAtIndex(uint64_t index);

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;
  void layoutSubviews() override;

 private:
  void _prepare();
  void _placeSubViews();
  // Marks the page and shows it on the tiles; false when there is no such
  // page.
  bool markSelected(uint64_t index);

  std::weak_ptr<QKPDFDocument> document_;
  std::weak_ptr<QKThumbImageBarDelegate> delegate_;
  uint64_t selectedIndex_ = 0;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<QKThumbImageBarLayout> collectionViewLayout_;
  platform::UIEdgeInsets contentInsets_;
};
