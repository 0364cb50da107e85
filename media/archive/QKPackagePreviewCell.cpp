/*
 * Lays out and runs one row of an archive listing: an icon, a name with an optional size, a
 * checkbox and a separator. The setters remember the last name and size and skip the label when
 * nothing changed. A tap flips the checkbox and then tells the weakly held delegate, while the
 * cell type takes effect during layout. Rows are recycled, so state left by the previous entry
 * matters in several places.
 */
#include "media/archive/QKPackagePreviewCell.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPackagePreviewCell, platform::UITableViewCell);

using platform::CGFloat;

QKPackagePreviewCell::QKPackagePreviewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  // The tick alone shows whether an entry is chosen, so the row itself has no selected look.
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  setupSubviews();
}

void QKPackagePreviewCell::setupSubviews() {
  iconImageView_->setContentMode(platform::UIViewContentMode::Center);
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  sizeLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  sizeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  labelContainerView_->addSubview(nameLabel_);
  labelContainerView_->addSubview(sizeLabel_);
  checkboxButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  checkboxButton_->setImage(platform::UIImage::imageNamed("unzip_checkbox_normal"), platform::UIControlStateNormal);
  checkboxButton_->setImage(platform::UIImage::imageNamed("unzip_checkbox_selected"),
                            platform::UIControlStateSelected);
  // The button belongs to the cell and dies with it, so it may call back
  // through `this`.
  checkboxButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { checkboxButtonSelected(); },
      platform::UIControlEventTouchUpInside);
  separatorLine_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(labelContainerView_);
  contentView()->addSubview(checkboxButton_);
  contentView()->addSubview(separatorLine_);
}

void QKPackagePreviewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  iconImageView_->setImage(std::move(image));
}

// The comparison is with the remembered name, not the label's text, so text written to the label
// from elsewhere survives a call with the same name.
void QKPackagePreviewCell::setFileName(const std::string& name) {
  if (fileName_ == name) return;
  fileName_ = name;
  nameLabel_->setText(name);
}

void QKPackagePreviewCell::setSize(const std::string& size) {
  if (size_ == size) return;
  size_ = size;
  sizeLabel_->setText(size);
}

// Only the checkbox is reset. Name, size, icon, cell type and delegate carry over, so whoever
// reuses the row has to set those that differ.
void QKPackagePreviewCell::prepareForReuse() {
  platform::UITableViewCell::prepareForReuse();
  checkboxButton_->setSelected(false);
  checkboxButton_->setHidden(false);
}

// Flips first and reports second, so the delegate hears the new state: two taps on a fresh row
// give true, then false. Changing the button's selected state from code does not pass through here
// and reports nothing.
void QKPackagePreviewCell::checkboxButtonSelected() {
  checkboxButton_->setSelected(!checkboxButton_->isSelected());
  if (auto d = delegate_.lock()) d->packagePreviewCell(*this, checkboxButton_->isSelected());
}

void QKPackagePreviewCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({kMargin, bounds.midY() - kSideLength / 2, kSideLength, kSideLength});
  checkboxButton_->setFrame(
      {bounds.width() - kMargin - kSideLength, bounds.midY() - kSideLength / 2, kSideLength, kSideLength});
  // Has to come before the separator, whose left edge is read from the container's frame.
  layoutLabelContainerView();
  const CGFloat left = labelContainerView_->frame().minX();
  separatorLine_->setFrame({left, bounds.height() - 0.5, std::max<CGFloat>(0, bounds.width() - left), 0.5});
}

// Room for the checkbox is kept even while it is hidden, so names have the same width in both
// cases. The block is centred by its height: in a row 67 high, a name of 20 and a size of 16 make
// 20 + 8 + 16 = 44 and start at 11.5, while a folder's name alone starts at 23.5.
void QKPackagePreviewCell::layoutLabelContainerView() {
  const auto bounds = contentView()->bounds();
  const CGFloat left = kMargin + kSideLength + kMargin;
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - left - kMargin - kSideLength - kMargin);
  const CGFloat nameHeight = nameLabel_->sizeThatFits({width, 0}).height;
  CGFloat height = nameHeight;
  if (cellType_ == kFolder) {
    sizeLabel_->setHidden(true);
    nameLabel_->setFrame({0, 0, width, nameHeight});
  } else {
    // A recycled row may have shown a folder before, so the label has to be brought back
    // explicitly.
    sizeLabel_->setHidden(false);
    const CGFloat sizeHeight = sizeLabel_->sizeThatFits({width, 0}).height;
    nameLabel_->setFrame({0, 0, width, nameHeight});
    sizeLabel_->setFrame({0, nameHeight + 8, width, sizeHeight});
    height = nameHeight + 8 + sizeHeight;
  }
  labelContainerView_->setFrame({left, bounds.midY() - height / 2, width, height});
}
