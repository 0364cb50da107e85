#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  virtual void CollectionViewClick(int /*pageNumber*/, const platform::CGRect& /*frame*/) {}
};

// One item of the older viewer's grid: the page's cached picture, when it is
// written, under its number.
class CollectionItemView : public platform::UIImageView {
  QK_OBJECT(CollectionItemView)

 public:
  CollectionItemView(const platform::CGRect& frame, std::string cacheFolder);
  const std::shared_ptr<platform::UILabel>& pageIndexLabel() const { return pageIndexLabel_; }
  int pageIndex() const { return pageIndex_; }
  // Only a new number reads the picture again.
  void setPageIndex(int pageIndex);
  std::string cacheImagePath() const;
  std::shared_ptr<platform::UIImage> getImage() const;

 private:
  std::shared_ptr<platform::UILabel> pageIndexLabel_;
  std::string cacheFolder_;
  int pageIndex_ = 0;
};

// The older viewer's grid of page pictures, three to a row on the shorter
// side of the screen. Main thread only.
class QKPDFCollectionView : public platform::UICollectionView,
                            public platform::UICollectionViewDataSource,
                            public platform::UICollectionViewDelegate {
  QK_OBJECT(QKPDFCollectionView)

 public:
  static constexpr const char* kCellIdentifier = "collectionViewCellIdentifier";
  static std::shared_ptr<QKPDFCollectionView> make(const platform::CGRect& frame,
                                                   int64_t pageCount,
                                                   std::string cacheFolder);
  QKPDFCollectionView(const platform::CGRect& frame,
                      std::shared_ptr<platform::UICollectionViewFlowLayout> layout);

  int64_t pageCount() const { return pageCount_; }
  void setCollectionViewDelegate(CollectionViewDelegate* delegate) {
    collectionViewDelegate_ = delegate;
  }

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override {
    return pageCount_;
  }
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

 private:
  int64_t pageCount_ = 0;
  std::string cacheFolder_;
  CollectionViewDelegate* collectionViewDelegate_ = nullptr;
};
