#include "ui/widgets/QKDetailDeleteTableViewCell.h"

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDetailDeleteTableViewCell, QKDetailTableViewCell);

QKDetailDeleteTableViewCell::QKDetailDeleteTableViewCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : QKDetailTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectedBackgroundView(
      viewWithColor(platform::UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0)));
  qk_setNormalImage(*deleteButton_, platform::UIImage::imageNamed(kDeleteImageName));
  deleteButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (!deleteButtonTapedBlock_) return;
        auto block = deleteButtonTapedBlock_;
        block(deleteButton_);
      },
      platform::UIControlEventTouchUpInside);
  contentView()->addSubview(deleteButton_);
}

QKDetailDeleteTableViewCell::~QKDetailDeleteTableViewCell() {
  deleteButton_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKDetailDeleteTableViewCell::placeSubViews() {
  constexpr platform::CGFloat kSide = 16;
  QKDetailTableViewCell::placeSubViews();
  platform::CGRect c = contentView()->bounds();
  deleteButton_->setFrame({c.width() - 16 - kSide, c.midY() - kSide / 2, kSide, kSide});
}
