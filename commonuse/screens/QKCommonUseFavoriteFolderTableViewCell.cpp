/*
 * Draws one favourite folder as a row with an icon, a name, a file count and a "more" button. The
 * constructor builds the views once, and updateCellWithObj refills them for each folder, taking
 * the icon from iconImageBlock. Frames are computed by hand in placeSubViews, which runs again
 * after each refill. Taps on the button go out through moreButtonTapedBlock.
 */
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"

#include <algorithm>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCommonUseFavoriteFolderTableViewCell, QKSelectableTableViewCell);

using platform::CGFloat;

QKCommonUseFavoriteFolderTableViewCell::QKCommonUseFavoriteFolderTableViewCell(platform::UITableViewCellStyle style,
                                                                               std::string reuseIdentifier)
    : QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("folder_normal_80"));
  nameLabel_ = std::make_shared<platform::UILabel>();
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  nameLabel_->setNumberOfLines(1);
  // Cutting in the middle keeps both the start and the end of a long name readable.
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  countLabel_ = std::make_shared<platform::UILabel>();
  countLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  countLabel_->setTextColor(qk_colorWithRGB(0xA6AAB2));
  countLabel_->setNumberOfLines(1);
  moreButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  qk_setNormalImage(*moreButton_, platform::UIImage::imageNamed("qk_filelist_more"));
  moreButton_->addAction(
      [this](platform::UIControl& control, const platform::UIEvent*) {
        moreButtonTaped(static_cast<platform::UIButton&>(control));
      },
      platform::UIControlEventTouchUpInside);
  // The element type is spelled out because the views have different classes and a plain braced
  // list could not deduce one.
  for (const std::shared_ptr<platform::UIView>& view :
       std::vector<std::shared_ptr<platform::UIView>>{iconImageView_, nameLabel_, countLabel_, moreButton_}) {
    customContentView()->addSubview(view);
  }
  placeSubViews();
}

// Repeats five icons down the list: row 0 gives style 1, row 4 style 5, row 5 style 1 again and
// row 7 style 3. A negative row gives style 1.
std::shared_ptr<platform::UIImage> QKCommonUseFavoriteFolderTableViewCell::styleIconForRow(long row) {
  const long style = (row < 0 ? 0 : row % 5) + 1;
  return platform::UIImage::imageNamed("qk_favorite_icon_style_" + std::to_string(style));
}

// An object that is not a folder leaves the row unchanged.
void QKCommonUseFavoriteFolderTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolder>(object);
  if (!folder) return;
  favoriteFoler_ = folder;
  nameLabel_->setText(folder->name.value_or(""));
  // The count's wording is fixed, not looked up.
  countLabel_->setText(QKUnity::stringWithObjectFormat("%@ 个文件", std::to_string(folder->amount)));
  // The block is read now, so it must be set before this call. With no block, or a null image from
  // it, style 1 is used.
  auto icon = iconImageBlock ? iconImageBlock() : nullptr;
  iconImageView_->setImage(icon ? icon : platform::UIImage::imageNamed("qk_favorite_icon_style_1"));
  // Set both ways on each update, since a reused cell may have last shown the default folder,
  // which has no button.
  moreButton_->setHidden(folder->isDefaultFolder());
  placeSubViews();
}

void QKCommonUseFavoriteFolderTableViewCell::moreButtonTaped(platform::UIButton& button) {
  if (moreButtonTapedBlock) moreButtonTapedBlock(button);
}

void QKCommonUseFavoriteFolderTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  // This button is created last in the constructor, so once it exists the other views do too.
  if (!moreButton_) return;  // the base lays out before the row's views exist
  const auto bounds = customContentView()->bounds();
  const CGFloat width = bounds.width();
  const CGFloat height = bounds.height();
  iconImageView_->setFrame({16, (height - 25) / 2, 25, 25});
  moreButton_->setFrame({width - 40, 0, 40, height});
  const CGFloat left = 16 + 25 + 16;
  // At width 375 the text starts at 57 and is 278 wide, ending where the button begins; a very
  // narrow row gives 0, not a negative width.
  const CGFloat textWidth = std::max<CGFloat>(0, width - left - 40);
  nameLabel_->setFrame({left, 12, textWidth, 20});
  // Placed from the bottom edge: at height 60 it starts at 32, just where the name ends.
  countLabel_->setFrame({left, height - 12 - 16, textWidth, 16});
}
