/*
 * Builds a list row once and places its parts again at layout. The constructor puts icon, title
 * and close button in a clear content view; layoutSubviews works out their frames from the row's
 * width and has QKFloatTools shape the background. Side and cell height are read there, so a
 * change to either shows at the next layout.
 */
#include "preview/float/QKFloatBallCell.h"

#include "foundation/ui/QKButtonClickRange.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/float/QKFloatTools.h"

QK_CLASS(QKFloatBallCell, platform::UITableViewCell);

QKFloatBallCell::QKFloatBallCell(platform::UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  setBackgroundColor(platform::UIColor::clearColor());
  contentView()->setBackgroundColor(platform::UIColor::clearColor());
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setNumberOfLines(2);
  closeButton_->setImage(platform::UIImage::imageNamed(kCloseImageName), platform::UIControlStateNormal);
  closeButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) { handleCloseButton(); },
                          platform::UIControlEventTouchUpInside, "handleCloseButton:");
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(closeButton_);
}

void QKFloatBallCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const platform::CGFloat cw = bounds().width();
  iconImageView_->setFrame({17, 0, 24, 24});
  // At a row width of 247.5 the title spans 53 to 203.5, which ends it 8 points before the close
  // button at 211.5.
  titleLabel_->setFrame({iconImageView_->frame().maxX() + 12, 0, cw - 24 - 25 - 48, 24});
  closeButton_->setFrame({cw - 36, 0, 15, 15});
  QKFloatTools::setView(*this, {cellHeight_ / 2, cellHeight_ / 2}, left_ ? 10 : 5, true);
  iconImageView_->layer().setCornerRadius(20);
  const platform::CGFloat middle = contentView()->bounds().midY();
  // The y of 0 given above is provisional: in a content view 54 high the icon ends up at 15 and
  // the button at 19.5.
  for (const auto& view : {std::static_pointer_cast<platform::UIView>(titleLabel_),
                           std::static_pointer_cast<platform::UIView>(closeButton_),
                           std::static_pointer_cast<platform::UIView>(iconImageView_)}) {
    platform::CGRect frame = view->frame();
    frame.origin.y = middle - frame.height() / 2;
    view->setFrame(frame);
  }
  setHitEdgeInsets(*closeButton_, {-20, -20, -20, -20});
}

void QKFloatBallCell::handleCloseButton() {
  // The delegate is a raw pointer, so it must outlive the row or be cleared first; with none set,
  // the tap does nothing.
  if (delegate_) delegate_->deleteBallCell(*this);
}
