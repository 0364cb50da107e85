/*
 * Fills, measures and lays out the two kinds of row the picker tables use. The folder row's height
 * is computed statically, before a cell exists, so measuring and filling format the name through
 * the same helper and font. Frames are set in placeSubViews() from the content view's bounds, and
 * the margins there have to agree with the numbers used for measuring.
 */
#include "files/picker/QKFileMoveTableViewCell.h"

#include <algorithm>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKSpaceNode.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"

using platform::CGFloat;

QKFileMoveMenuTableViewCell::QKFileMoveMenuTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(titleLabel_);
}

void QKFileMoveMenuTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto node = std::dynamic_pointer_cast<QKSpaceNode>(object);
  if (!node) return;
  iconImageView_->setImage(platform::UIImage::imageNamed(node->nodeImageName().value_or("")));
  titleLabel_->setText(node->spaceName.value_or(""));
}

void QKFileMoveMenuTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  // Half the icon's 25 points is taken off the middle to centre it: in a 60-point row it starts at
  // 30 - 12.5 = 17.5.
  iconImageView_->setFrame({20, bounds.midY() - 12.5, 25, 25});
  // The 75 is the left edge of 65 plus 10 on the right, so a 375-wide row gives 300. The max keeps
  // the width from going negative while the cell has no size yet.
  titleLabel_->setFrame({65, 0, std::max<CGFloat>(0, bounds.width() - 75), bounds.height()});
}

QKFileMoveTableViewCell::QKFileMoveTableViewCell(std::shared_ptr<const QKUserContext> context,
                                                 platform::UITableViewCellStyle style,
                                                 std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  // Aspect fill may draw past the frame, so the overflow has to be cut off.
  iconImageView_->setClipsToBounds(true);
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  nameLabel_->setNumberOfLines(3);
  createDateLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  createDateLabel_->setTextColor(qk_colorWithRGB(0xA6AAB2));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(createDateLabel_);
}

CGFloat QKFileMoveTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!model) return 64;
  // A negative value means no height has been stored on this record yet.
  if (double cached = qk_heightOfCell(*model); cached >= 0) return cached;
  auto name = QKUtil::formatedFileAttributedStringWithFileModel(model, platform::UIFont::systemFontOfSize(17));
  // The 80 equals the left edge of 65 and right margin of 15 in placeSubViews(); a change there
  // has to be made here too.
  const CGFloat width = platform::UIScreen::mainScreen().bounds().width() - 80;
  CGFloat nameHeight = 0;
  if (name) {
    auto measured = platform::boundingRectWithSize(*name, {width, 0},
                                                   platform::NSStringDrawingUsesLineFragmentOrigin);
    // At most three lines.
    const CGFloat line = platform::UIFont::systemFontOfSize(17)->lineHeight();
    // The cap matches setNumberOfLines(3) on the label.
    nameHeight = std::min(measured.height(), line * 3);
  }
  // The 49 covers 12 above the name, 28 for the date with its bottom margin, and 9 spare. A
  // 40-point name gives 89; a name of 15 or less gets the minimum of 64.
  const CGFloat height = std::max<CGFloat>(64, nameHeight + 49);
  qk_setHeightOfCell(*model, height);
  return height;
}

void QKFileMoveTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!model) return;
  nameLabel_->setAttributedText(
      QKUtil::formatedFileAttributedStringWithFileModel(model, platform::UIFont::systemFontOfSize(17)));
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            model, 35, 35);
  createDateLabel_->setText(QKUtil::formatedCreateTimeOfFileModel(model).value_or(""));
}

void QKFileMoveTableViewCell::prepareForReuse() {
  QKBaseTableViewCell::prepareForReuse();
  // A recycled row would otherwise show the previous record's icon until the new one is set.
  iconImageView_->setImage(nullptr);
}

void QKFileMoveTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({15, bounds.midY() - 17.5, 35, 35});
  const CGFloat left = 65;
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - left - 15);
  // The date is pinned to the bottom and placed first, because the name takes the space above it.
  // In a 64-point row the date starts at 36 and the name gets 24.
  createDateLabel_->setFrame({left, bounds.height() - 12 - 16, width, 16});
  nameLabel_->setFrame({left, 12, width, std::max<CGFloat>(0, createDateLabel_->frame().minY() - 12)});
}
