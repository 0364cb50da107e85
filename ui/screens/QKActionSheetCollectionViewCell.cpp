#include "ui/screens/QKActionSheetCollectionViewCell.h"

#include <algorithm>
#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"

namespace {

std::shared_ptr<platform::UIImage> cellSheetImageNamed(const std::optional<std::string>& name) {
  return qk_isEmptyWithString(name) ? nullptr : platform::UIImage::imageNamed(*name);
}

}  // namespace

QKActionSheetCollectionViewCell::QKActionSheetCollectionViewCell(const platform::CGRect& frame)
    : platform::UICollectionViewCell(frame) {
  contentView()->addSubview(centerView());
  centerView()->addSubview(imageView());
  centerView()->addSubview(titleLabel());
  setNeedsLayout();
}

const std::shared_ptr<platform::UIView>& QKActionSheetCollectionViewCell::centerView() {
  if (!centerView_) centerView_ = std::make_shared<platform::UIView>();
  return centerView_;
}

const std::shared_ptr<platform::UIImageView>& QKActionSheetCollectionViewCell::imageView() {
  if (!imageView_) imageView_ = std::make_shared<platform::UIImageView>();
  return imageView_;
}

const std::shared_ptr<platform::UILabel>& QKActionSheetCollectionViewCell::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  }
  return titleLabel_;
}

void QKActionSheetCollectionViewCell::setConfig(QKActionSheetConfig::Ptr config) {
  config_ = std::move(config);
  setNeedsLayout();
}

void QKActionSheetCollectionViewCell::setItem(std::shared_ptr<QKActionSheetItem> item) {
  item_ = std::move(item);
  if (!item_) return;
  setUserInteractionEnabled(item_->enabled);
  if (item_->enabled) {
    imageView()->setImage(cellSheetImageNamed(item_->iconName));
    titleLabel()->setTextColor(item_->titleColor);
  } else {
    imageView()->setImage(cellSheetImageNamed(
        qk_isEmptyWithString(item_->disableIconName) ? item_->iconName : item_->disableIconName));
    titleLabel()->setTextColor(item_->disableTitleColor);
  }
  titleLabel()->setText(item_->title.value_or(""));
  if (item_->titleFont) titleLabel()->setFont(item_->titleFont);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKActionSheetCollectionViewCell::setHighlighted(bool highlighted) {
  platform::UICollectionViewCell::setHighlighted(highlighted);
  if (!item_) return;
  if (!highlighted) {
    imageView()->setImage(cellSheetImageNamed(item_->iconName));
  } else if (!qk_isEmptyWithString(item_->selectedIconName)) {
    imageView()->setImage(cellSheetImageNamed(item_->selectedIconName));
  }
}

void QKActionSheetCollectionViewCell::prepareForReuse() {
  platform::UICollectionViewCell::prepareForReuse();
  item_.reset();
  setUserInteractionEnabled(true);
  imageView()->setImage(nullptr);
  titleLabel()->setText("");
}

void QKActionSheetCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  auto defaults = QKActionSheetConfig::defaultConfig();
  const auto& config = config_ ? *config_ : *defaults;
  double image = config.itemImageSize();
  double space = config.itemSpaceBetweenImageAndTitle();
  auto bounds = contentView()->bounds();
  // The title as wide as the cell, wrapped at a word onto the configured
  // lines rather than cut inside one; the block sits in the middle.
  titleLabel()->setNumberOfLines(static_cast<int>(std::max<unsigned long>(1, config.numberOfLines())));
  titleLabel()->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  double titleHeight = titleLabel()->sizeThatFits({bounds.width(), 1e6}).height;
  double height = image + space + titleHeight;
  centerView()->setFrame({0, (bounds.height() - height) / 2, bounds.width(), height});
  imageView()->setFrame({(bounds.width() - image) / 2, 0, image, image});
  titleLabel()->setFrame({0, image + space, bounds.width(), titleHeight});
}

QKActionSheetCollectionViewBlankCell::QKActionSheetCollectionViewBlankCell(
    const platform::CGRect& frame)
    : platform::UICollectionViewCell(frame) {
  setUserInteractionEnabled(false);
}
