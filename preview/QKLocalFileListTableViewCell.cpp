#include "preview/QKLocalFileListTableViewCell.h"

#include <algorithm>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/util/QKUnity.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"

QK_CLASS(QKLocalFileListTableViewCell, QKSelectableTableViewCell);

namespace {

platform::UIColor cellColour(int r, int g, int b) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

bool isImageRow(const std::shared_ptr<QKFileListModel>& file) {
  return file && QKUnity::isImageType(file->fileName.value_or(""));
}

}  // namespace

QKLocalFileListTableViewCell::QKLocalFileListTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_ = std::make_shared<platform::UIImageView>();
  iconImageView_->setClipsToBounds(true);
  nameLabel_ = std::make_shared<platform::UILabel>();
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(cellColour(40, 46, 61));
  nameLabel_->setNumberOfLines(3);
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  createDateLabel_ = std::make_shared<platform::UILabel>();
  createDateLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  createDateLabel_->setTextColor(cellColour(166, 170, 178));
  sizeLabel_ = std::make_shared<platform::UILabel>();
  sizeLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  sizeLabel_->setTextColor(cellColour(166, 170, 178));
  for (const auto& view : {std::static_pointer_cast<platform::UIView>(iconImageView_),
                           std::static_pointer_cast<platform::UIView>(nameLabel_),
                           std::static_pointer_cast<platform::UIView>(createDateLabel_),
                           std::static_pointer_cast<platform::UIView>(sizeLabel_)})
    customContentView()->addSubview(view);
}

double QKLocalFileListTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!file) return 0;
  if (qk_heightOfCell(*file) > 0) return qk_heightOfCell(*file);
  const double width = platform::UIScreen::mainScreen().bounds().width() - 85;
  const double name = qk_sizeWithFont(QKUtil::formatedfileNameOfFileModel(file),
                                      platform::UIFont::systemFontOfSize(17), {width, 1e6}, 3)
                          .height;
  const double height = std::max(name + 47, 64.0);
  qk_setHeightOfCell(*file, height);
  return height;
}

void QKLocalFileListTableViewCell::prepareForReuse() {
  QKSelectableTableViewCell::prepareForReuse();
  iconImageView_->setImage(nullptr);
}

void QKLocalFileListTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!file) return;
  fileModel_ = file;
  nameLabel_->setText(QKUtil::formatedfileNameOfFileModel(file));
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            file, 45, 45);
  createDateLabel_->setText(QKUtil::formatedCreateTimeOfFileModel(file).value_or(""));
  const std::string size = QKUtil::formatedSizeOfFileModel(file).value_or("");
  sizeLabel_->setText(size);
  sizeLabel_->setHidden(size.empty());
  setNeedsLayout();
  layoutIfNeeded();
}

void QKLocalFileListTableViewCell::layoutSubviews() {
  QKSelectableTableViewCell::layoutSubviews();
  const auto area = customContentView()->bounds();
  const bool image = isImageRow(fileModel_);
  const double iconSide = image ? 45 : 25;
  const double iconLeft = image ? 10 : 20;
  const double gap = image ? 10 : 20;
  iconImageView_->setFrame({iconLeft, area.midY() - iconSide / 2, iconSide, iconSide});
  const double textLeft = iconLeft + iconSide + gap;
  const double textWidth = std::max(0.0, area.width() - textLeft - 20);
  const double name = nameLabel_->sizeThatFits({textWidth, 0}).height;
  nameLabel_->setFrame({textLeft, 12, textWidth, name});
  const auto date = createDateLabel_->sizeThatFits({});
  createDateLabel_->setFrame({textLeft, area.height() - 12 - date.height, date.width, date.height});
  const auto size = sizeLabel_->sizeThatFits({});
  sizeLabel_->setFrame({createDateLabel_->frame().maxX() + 20, area.height() - 12 - size.height, size.width, size.height});
}
