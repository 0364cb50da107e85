#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/graphics/PHImageManager.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class QKMomentCollection;

// One asset of the thumbnail grid: the picture, its check mark and the marks
// of a video (icon and length) or a live photo. It shows and reports; the
// grid keeps the selection. A thumbnail that arrives for another asset than
// the one shown now is dropped. Main thread.
class QKImagePickerThumbCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKImagePickerThumbCollectionViewCell)

 public:
  static constexpr const char* kReuseIdentifier =
      "QKImagePickerThumbCollectionViewCellReuseIdentifier";
  static std::string reuseIdentifier() { return kReuseIdentifier; }
  // (screen width - 25) / 4 points square.
  static platform::CGSize sizeForCell();

  explicit QKImagePickerThumbCollectionViewCell(const platform::CGRect& frame = {});

  const std::shared_ptr<platform::UIImageView>& imageView();
  const std::shared_ptr<platform::UIButton>& checkedButton();
  const std::shared_ptr<platform::UIImageView>& videoIconImageView();
  const std::shared_ptr<platform::UILabel>& videoDurationLabel();
  const std::shared_ptr<platform::UIImageView>& cloudImageView();
  const std::shared_ptr<platform::UIImageView>& livePhotoImageView();

  bool isPhoto() const { return isPhoto_; }
  void setIsPhoto(bool isPhoto);
  void setSelectImageBlock(std::function<void(bool)> block) {
    selectImageBlock_ = std::move(block);
  }

  void prepareForReuse() override;
  void updateCellWithObj(const platform::ObjectPtr& asset);
  void setChecked(bool checked);
  // The mark's tap.
  void selectedImage();
  // The asset whose thumbnail is on show or asked for.
  const platform::ObjectPtr& shownAsset() const { return shownAsset_; }

  void layoutSubviews() override;

 private:
  void _prepare();

  bool prepared_ = false;
  bool isPhoto_ = true;
  std::function<void(bool)> selectImageBlock_;
  platform::ObjectPtr shownAsset_;
  platform::PHImageRequestID request_ = platform::PHInvalidImageRequestID;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UIButton> checkedButton_;
  std::shared_ptr<platform::UIImageView> videoIconImageView_;
  std::shared_ptr<platform::UILabel> videoDurationLabel_;
  std::shared_ptr<platform::UIImageView> cloudImageView_;
  std::shared_ptr<platform::UIImageView> livePhotoImageView_;
};

// The header of one day of a grid by day: its check mark and its date.
class QKImagePickerReusableView : public platform::UIView {
  QK_OBJECT(QKImagePickerReusableView)

 public:
  static constexpr const char* kReuseIdentifier =
      "QKImagePickerThumbCollectionSectionHeaderReuseIdentifier";
  static constexpr platform::CGFloat kHeight = 48;

  explicit QKImagePickerReusableView(const platform::CGRect& frame = {});

  const std::shared_ptr<platform::UIButton>& checkedButton();
  const std::shared_ptr<platform::UILabel>& dateLabel();
  long reusableIndexpathSection() const { return reusableIndexpathSection_; }
  void setReusableIndexpathSection(long section) { reusableIndexpathSection_ = section; }
  void setSelectMomentBlock(std::function<void(bool)> block) {
    selectMomentBlock_ = std::move(block);
  }

  void setMomentCollection(const QKMomentCollection& moment);
  void setChecked(bool checked);
  void selectedMoment();

  // "Today", "Yesterday", the month and day of this year, or the long date of
  // another year, in the language of the app's first preferred localisation.
  static std::string dateTextForDay(int64_t year, int64_t month, int64_t day, platform::NSDate now);

  void layoutSubviews() override;

 private:
  long reusableIndexpathSection_ = 0;
  std::function<void(bool)> selectMomentBlock_;
  std::shared_ptr<platform::UIButton> checkedButton_;
  std::shared_ptr<platform::UILabel> dateLabel_;
};
