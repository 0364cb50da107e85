/*
 * Provides the square thumbnail cell of the picker grid and a header view that shows a day with a
 * check mark. A cell asks the manager for its picture asynchronously, and the asset and request
 * number it keeps decide whether a late answer still belongs to it. In both views a tap on the
 * check mark flips the state and reports it through a block, while setChecked changes the state
 * silently. The header turns year, month and day into localized text.
 */
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/PHAsset.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerRecords.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

QK_CLASS(QKImagePickerThumbCollectionViewCell, platform::UICollectionViewCell);
QK_CLASS(QKImagePickerReusableView, platform::UIView);

namespace {

using platform::CGFloat;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;

constexpr CGFloat kMarkSide = 22;

// Each state has its own image, so flipping the button's selected flag is enough to change the
// picture.
std::shared_ptr<platform::UIButton> checkMark() {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_unselect"),
                   UIControlStateNormal);
  button->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_select"),
                   UIControlStateSelected);
  return button;
}

// Resizes the view to its content as a side effect; callers read the size and then set the final
// frame.
platform::CGSize fitted(platform::UIView& view) {
  view.sizeToFit();
  return view.frame().size;
}

}  // namespace

platform::CGSize QKImagePickerThumbCollectionViewCell::sizeForCell() {
  // A quarter of the screen width after 25 points are held back: a width of 375 gives (375 - 25) /
  // 4 = 87.5. The same size is used to request the thumbnail, so both must change together.
  const CGFloat side = (platform::UIScreen::mainScreen().bounds().width() - 25) / 4;
  return {side, side};
}

QKImagePickerThumbCollectionViewCell::QKImagePickerThumbCollectionViewCell(
    const platform::CGRect& frame)
    : UICollectionViewCell(frame) {
  // The filled picture stays inside its square.
  contentView()->setClipsToBounds(true);
}

// The getters of this cell only create their views; _prepare puts them into the content view.
const std::shared_ptr<platform::UIImageView>& QKImagePickerThumbCollectionViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<platform::UIImageView>();
    imageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
  }
  return imageView_;
}

const std::shared_ptr<platform::UIButton>& QKImagePickerThumbCollectionViewCell::checkedButton() {
  if (!checkedButton_) {
    checkedButton_ = checkMark();
    // The cell owns the button and the button owns this action, so a strong capture would keep the
    // cell alive for good.
    std::weak_ptr<QKImagePickerThumbCollectionViewCell> weak =
        sharedAs<QKImagePickerThumbCollectionViewCell>();
    checkedButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->selectedImage();
        },
        platform::UIControlEventTouchUpInside);
  }
  return checkedButton_;
}

const std::shared_ptr<platform::UIImageView>&
QKImagePickerThumbCollectionViewCell::videoIconImageView() {
  if (!videoIconImageView_) {
    videoIconImageView_ = std::make_shared<platform::UIImageView>(
        QKImagePickerUtil::imageWithName("qk_image_picker_video"));
  }
  return videoIconImageView_;
}

const std::shared_ptr<platform::UILabel>&
QKImagePickerThumbCollectionViewCell::videoDurationLabel() {
  if (!videoDurationLabel_) {
    videoDurationLabel_ = std::make_shared<platform::UILabel>();
    videoDurationLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
    videoDurationLabel_->setTextColor(platform::UIColor::whiteColor());
    videoDurationLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  }
  return videoDurationLabel_;
}

const std::shared_ptr<platform::UIImageView>&
QKImagePickerThumbCollectionViewCell::cloudImageView() {
  if (!cloudImageView_) {
    cloudImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_icloud_image"));
    cloudImageView_->setHidden(true);
  }
  return cloudImageView_;
}

const std::shared_ptr<platform::UIImageView>&
QKImagePickerThumbCollectionViewCell::livePhotoImageView() {
  if (!livePhotoImageView_) {
    livePhotoImageView_ = std::make_shared<platform::UIImageView>(
        platform::UIImage::imageNamed("qk_live_photo_image"));
    livePhotoImageView_->setHidden(true);
  }
  return livePhotoImageView_;
}

// Runs once, from whichever comes first, layout or the first asset. It cannot move into the
// constructor, because checkedButton() takes a weak reference to the cell and an object under
// construction has no shared owner yet.
void QKImagePickerThumbCollectionViewCell::_prepare() {
  if (prepared_) return;
  prepared_ = true;
  // The order is the stacking order: the picture goes in first and lies under the check mark, the
  // icons and the label.
  for (const std::shared_ptr<platform::UIView>& view :
       {std::static_pointer_cast<platform::UIView>(imageView()),
        std::static_pointer_cast<platform::UIView>(checkedButton()),
        std::static_pointer_cast<platform::UIView>(videoIconImageView()),
        std::static_pointer_cast<platform::UIView>(videoDurationLabel()),
        std::static_pointer_cast<platform::UIView>(cloudImageView()),
        std::static_pointer_cast<platform::UIView>(livePhotoImageView())}) {
    contentView()->addSubview(view);
  }
  // Hides the video icon and the duration until an answer says the asset is a video.
  setIsPhoto(true);
}

void QKImagePickerThumbCollectionViewCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  _prepare();
  const auto bounds = contentView()->bounds();
  imageView()->setFrame(bounds);
  // In a cell 87.5 wide the mark starts at 87.5 - 7 - 22 = 58.5, which leaves 7 points at the top
  // and on the right.
  checkedButton()->setFrame({bounds.width() - 7 - kMarkSide, 7, kMarkSide, kMarkSide});
  const auto duration = fitted(*videoDurationLabel());
  // The right edge stays 5 points from the side, so a longer duration grows to the left.
  videoDurationLabel()->setFrame({bounds.width() - 5 - duration.width,
                                  bounds.height() - duration.height, duration.width,
                                  duration.height});
  const auto icon = fitted(*videoIconImageView());
  // The icon is centred on the label's middle line, so the label must be placed first. With a
  // label 15 high in a cell of 87.5, the middle is at 80 and an icon 10 high starts at 75.
  videoIconImageView()->setFrame(
      {5, videoDurationLabel()->frame().midY() - icon.height / 2, icon.width, icon.height});
  const auto cloud = fitted(*cloudImageView());
  cloudImageView()->setFrame({8, 8, cloud.width, cloud.height});
  const auto live = fitted(*livePhotoImageView());
  livePhotoImageView()->setFrame({6, bounds.height() - 6 - live.height, live.width, live.height});
}

void QKImagePickerThumbCollectionViewCell::setIsPhoto(bool isPhoto) {
  isPhoto_ = isPhoto;
  videoIconImageView()->setHidden(isPhoto);
  videoDurationLabel()->setHidden(isPhoto);
}

void QKImagePickerThumbCollectionViewCell::prepareForReuse() {
  imageView()->setImage(nullptr);
  // A late thumbnail of the asset shown before never reaches this cell.
  if (request_ != platform::PHInvalidImageRequestID)
    platform::PHImageManager::defaultManager().cancelImageRequest(request_);
  // Clearing both fields returns the cell to its empty state. Even if the cancelled request still
  // answers, its asset no longer equals shownAsset_ and the callback drops it.
  request_ = platform::PHInvalidImageRequestID;
  shownAsset_ = nullptr;
}

void QKImagePickerThumbCollectionViewCell::updateCellWithObj(const platform::ObjectPtr& asset) {
  _prepare();
  // Showing the same asset again keeps the finished picture and avoids a flicker. If its picture
  // never arrived, the call goes on and asks again.
  if (imageView()->image() && asset == shownAsset_) return;
  if (asset != shownAsset_ && request_ != platform::PHInvalidImageRequestID) {
    platform::PHImageManager::defaultManager().cancelImageRequest(request_);
  }
  imageView()->setImage(nullptr);
  // Must be set before the request, because the callback accepts an answer only for the asset
  // stored here.
  shownAsset_ = asset;
  // The kind is not known until the answer comes, so the marks of an earlier video are hidden
  // meanwhile.
  setIsPhoto(true);
  if (auto photo = std::dynamic_pointer_cast<platform::PHAsset>(asset)) {
    livePhotoImageView()->setHidden(photo->mediaSubtypes() !=
                                    platform::kPHAssetMediaSubtypePhotoLive);
    // Every file of the library is on this device.
    cloudImageView()->setHidden(true);
  }
  std::weak_ptr<QKImagePickerThumbCollectionViewCell> weak =
      sharedAs<QKImagePickerThumbCollectionViewCell>();
  request_ = QKImagePickerManager::defaultManager().fetchThumbnailForAsset(
      asset, QKImagePickerManager::pixelSize(sizeForCell()),
      [weak, asset](std::shared_ptr<platform::UIImage> image, bool isPhoto, double duration) {
        auto self = weak.lock();
        // The cell may be gone or may show another asset by now; in either case the answer is
        // dropped.
        if (!self || self->shownAsset_ != asset) return;
        // The request is finished, so a later reuse has nothing to cancel.
        self->request_ = platform::PHInvalidImageRequestID;
        // Without an image the view stays empty, which lets a later update for the same asset try
        // again; the kind and duration are still applied.
        if (image) self->imageView()->setImage(image);
        self->setIsPhoto(isPhoto);
        self->videoDurationLabel()->setText(
            QKImagePickerUtil::formatedDurationStringWithDuration(duration));
        // The new text has a different width, and the label is placed from its right edge.
        self->setNeedsLayout();
      });
}

// Sets the mark from outside: no animation, and the block is not called.
void QKImagePickerThumbCollectionViewCell::setChecked(bool checked) {
  checkedButton()->setSelected(checked);
  imageView()->setAlpha(checked ? 0.5 : 1.0);
}

// Handles the tap. The bounce plays only when the mark is being turned on, so the test has to come
// before the flag is flipped.
void QKImagePickerThumbCollectionViewCell::selectedImage() {
  if (!checkedButton()->isSelected()) {
    auto bounce = platform::CAKeyframeAnimation::animationWithKeyPath("transform");
    bounce->setValues({0.7, 1.2, 0.8, 1.0});
    bounce->setDuration(0.3);
    // Adding an animation under a key replaces the one already there, so quick taps do not pile
    // up.
    checkedButton()->layer().addAnimation(bounce, "transform");
  }
  checkedButton()->setSelected(!checkedButton()->isSelected());
  imageView()->setAlpha(checkedButton()->isSelected() ? 0.5 : 1.0);
  // The block gets the new state after the cell already shows it, so a setChecked call made inside
  // the block has the last word.
  if (selectImageBlock_) selectImageBlock_(checkedButton()->isSelected());
}

QKImagePickerReusableView::QKImagePickerReusableView(const platform::CGRect& frame)
    : UIView(frame) {}

// Unlike in the cell, creating a view here also adds it to the header, so the first layout pass or
// setter builds what it needs.
const std::shared_ptr<platform::UIButton>& QKImagePickerReusableView::checkedButton() {
  if (!checkedButton_) {
    checkedButton_ = checkMark();
    std::weak_ptr<QKImagePickerReusableView> weak = sharedAs<QKImagePickerReusableView>();
    checkedButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->selectedMoment();
        },
        platform::UIControlEventTouchUpInside);
    addSubview(checkedButton_);
  }
  return checkedButton_;
}

const std::shared_ptr<platform::UILabel>& QKImagePickerReusableView::dateLabel() {
  if (!dateLabel_) {
    dateLabel_ = std::make_shared<platform::UILabel>();
    dateLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
    dateLabel_->setTextColor(platform::UIColor::blackColor());
    dateLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    addSubview(dateLabel_);
  }
  return dateLabel_;
}

void QKImagePickerReusableView::layoutSubviews() {
  UIView::layoutSubviews();
  const auto bounds = this->bounds();
  // Centres the mark vertically: in a header 40 high it starts at (40 - 22) / 2 = 9.
  checkedButton()->setFrame({8, (bounds.height() - kMarkSide) / 2, kMarkSide, kMarkSide});
  const auto text = fitted(*dateLabel());
  // With the mark at 8 and 22 wide, the text starts at 8 + 22 + 5 = 35.
  const CGFloat left = checkedButton()->frame().maxX() + 5;
  dateLabel()->setFrame({left, (bounds.height() - text.height) / 2,
                         std::min(text.width, std::max<CGFloat>(0, bounds.width() - left - 8)),
                         text.height});
}

void QKImagePickerReusableView::setChecked(bool checked) {
  checkedButton()->setSelected(checked);
}

void QKImagePickerReusableView::selectedMoment() {
  checkedButton()->setSelected(!checkedButton()->isSelected());
  // Only the header's own mark changes here; selecting the pictures of that day is left to the
  // block.
  if (selectMomentBlock_) selectMomentBlock_(checkedButton()->isSelected());
}

void QKImagePickerReusableView::setMomentCollection(const QKMomentCollection& moment) {
  // The current time is passed in, so dateTextForDay depends on its arguments and not on the
  // clock.
  dateLabel()->setText(
      dateTextForDay(static_cast<int64_t>(moment.year), static_cast<int64_t>(moment.month),
                     static_cast<int64_t>(moment.day), std::chrono::system_clock::now()));
  setNeedsLayout();
}

// Tries today, then yesterday, then a formatted date. The date leaves out the year when it falls
// in the current one.
std::string QKImagePickerReusableView::dateTextForDay(int64_t year,
                                                      int64_t month,
                                                      int64_t day,
                                                      platform::NSDate now) {
  auto calendar = platform::NSCalendar::currentCalendar();
  const auto units =
      platform::NSCalendarUnitYear | platform::NSCalendarUnitMonth | platform::NSCalendarUnitDay;
  platform::NSDateComponents wanted;
  wanted.year = year;
  wanted.month = month;
  wanted.day = day;
  const auto date = calendar->dateFromComponents(wanted);
  // If the calendar cannot build a date from the three numbers, the text is empty.
  if (!date) return "";
  // Compares calendar days and not elapsed time, so 23:59 and 00:01 two minutes later count as
  // different days.
  auto sameDay = [&](platform::NSDate other) {
    const auto parts = calendar->components(units, other);
    return parts.year == year && parts.month == month && parts.day == day;
  };
  if (sameDay(now)) return QKUnity::getLocalizedString(std::string("Today"));
  platform::NSDateComponents back;
  // The calendar steps back one day instead of 24 hours being subtracted, which stays right when
  // clocks change and a day has 23 or 25 hours. It also crosses borders: from 1 January it reaches
  // 31 December of the year before.
  back.day = -1;
  if (auto yesterday = calendar->dateByAddingComponents(back, now);
      yesterday && sameDay(*yesterday)) {
    return QKUnity::getLocalizedString(std::string("Yesterday"));
  }
  auto bundle = platform::NSBundle::mainBundle();
  // The language comes from the localization the app runs in, so the date matches the app's other
  // texts. Without a bundle or an entry, English is used.
  const auto languages = bundle ? bundle->preferredLocalizations() : std::vector<std::string>{};
  auto locale =
      platform::NSLocale::localeWithLocaleIdentifier(languages.empty() ? "en" : languages.front());
  platform::NSDateFormatter formatter;
  formatter.setLocale(locale);
  const bool thisYear = calendar->components(units, now).year == year;
  // The template names only the parts, and the locale decides their order, so the same day can
  // read "May 4" or "4 May". Other years use the locale's long pattern.
  formatter.setDateFormat(thisYear
                              ? platform::NSDateFormatter::dateFormatFromTemplate("MMMM d", *locale)
                              : platform::NSDateFormatter::longDatePattern(*locale));
  return formatter.stringFromDate(*date);
}
