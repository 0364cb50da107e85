#pragma once

#include <functional>
#include <memory>

#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

// One picture tile of the row: the picture, and on the fourth tile of a
// larger group the "+n" badge. Main thread only.
class _QKCommonUseRecentPictureCollectionViewCell : public platform::UICollectionViewCell,
                                                    public virtual QKUserContextClient {
  QK_OBJECT(_QKCommonUseRecentPictureCollectionViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "_QKCommonUseRecentPictureCollectionViewCell";

  explicit _QKCommonUseRecentPictureCollectionViewCell(std::shared_ptr<const QKUserContext> context,
                                                       const platform::CGRect& frame = {});

  const std::shared_ptr<platform::AnimatedImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::UILabel>& countLabel() const { return countLabel_; }
  bool isDisplayCountLabel() const { return displayCountLabel_; }
  void setDisplayCountLabel(bool display);

  // A missing picture changes nothing.
  void updateCellWithFileModel(const std::shared_ptr<QKFileListModel>& fileModel, double side);
  // Below 5 no badge; else "+(count - 4)".
  void setPictureCount(int64_t count);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::AnimatedImageView> imageView_;
  std::shared_ptr<platform::UILabel> countLabel_;
  bool displayCountLabel_ = false;
};

// The recent list's row of a group of pictures uploaded together (type 4):
// the group's icon, up to four square tiles in a strip, the time under it.
// A tap on a tile goes to imageTapedBlock; outside selection mode only.
class QKCommonUseRecentPictureTableViewCell : public QKSelectableTableViewCell,
                                              public platform::UICollectionViewDataSource,
                                              public platform::UICollectionViewDelegate,
                                              public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseRecentPictureTableViewCell)

 public:
  static constexpr long kTileCount = 4;
  // Index, the tile's image view (none when the cell is no tile), whether
  // the tap was on the "more" tile.
  using ImageTapedBlock =
      std::function<void(long index, const std::shared_ptr<platform::UIImageView>& imageView, bool isMoreButton)>;

  explicit QKCommonUseRecentPictureTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<QKCommonUseRecentInfo>& recentInfo() const { return recentInfo_; }
  ImageTapedBlock imageTapedBlock;

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& createDateLabel() const { return createDateLabel_; }
  const std::shared_ptr<platform::UICollectionView>& pictureCollectionView() const { return pictureCollectionView_; }
  const std::shared_ptr<platform::UICollectionViewFlowLayout>& pictureCollectionViewLayout() const {
    return pictureCollectionViewLayout_;
  }

  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // The tile side + 12 + 13 + 10 + 12, whatever the object.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  // (screen width - 15 - 35 - 15 - 15) / 4.
  static platform::CGFloat _pictureCellSize();
  double leadingOfCheckButton() const override { return 13; }
  void layoutSubviews() override;

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(platform::UICollectionView&,
                                                                            const platform::NSIndexPath&) override;
  void collectionViewDidSelectItemAtIndexPath(platform::UICollectionView& view,
                                              const platform::NSIndexPath& path) override;

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKCommonUseRecentInfo> recentInfo_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UICollectionView> pictureCollectionView_;
  std::shared_ptr<platform::UICollectionViewFlowLayout> pictureCollectionViewLayout_;
};
