#include "comments/QKUserMessageTableViewCell.h"

#include <algorithm>

#include "app/config/server/QKServerConfigHelper.h"
#include "comments/model/QKComment.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKUserMessageTableViewCell, QKBaseTableViewCell);

namespace user_message_row {
namespace {

constexpr platform::CGFloat kIconSide = 38;
constexpr platform::CGFloat kMargin = 10;
constexpr platform::CGFloat kTop = 8;
constexpr platform::CGFloat kRowTimeHeight = 12;

std::shared_ptr<platform::UIFont> rowTitleFont() { return platform::UIFont::systemFontOfSize(16); }

platform::CGFloat rowTextHeight(const std::string& text, platform::CGFloat width) {
  return qk_sizeWithFont(text, rowTitleFont(), {std::max<platform::CGFloat>(0, width), 1e9},
                         QKUserMessageTableViewCell::kMaximumLines)
      .height;
}

}  // namespace
}  // namespace user_message_row

QKUserMessageTableViewCell::QKUserMessageTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  titleLabel_->setNumberOfLines(kMaximumLines);
  titleLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  titleLabel_->setFont(user_message_row::rowTitleFont());
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  timeLabel_->setNumberOfLines(1);
  timeLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  timeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(timeLabel_);
}

std::string QKUserMessageTableViewCell::rowTextOf(const platform::ObjectPtr& object) {
  if (auto dongTai = std::dynamic_pointer_cast<QKDongTaiModel>(object)) return dongTai->description();
  if (auto comment = std::dynamic_pointer_cast<QKComment>(object))
    return comment->notificationContent(QKServerConfigHelper::spaceNodes());
  if (auto announcement = std::dynamic_pointer_cast<QKGongGaoModel>(object)) {
    if (!announcement->isPinned()) return announcement->titleText();
    return QKUnity::getLocalizedString(std::string("Topping")) + announcement->titleText();
  }
  return "";
}

platform::CGFloat QKUserMessageTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  if (!object) return 0;
  const platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width() - 68;
  const platform::CGFloat height = user_message_row::rowTextHeight(rowTextOf(object), width) + 36;
  return std::max(kMinimumHeight, height);
}

void QKUserMessageTableViewCell::placeSubViews() {
  using namespace user_message_row;
  const auto bounds = contentView()->bounds();
  const platform::CGFloat left = kMargin + kIconSide + kMargin;
  const platform::CGFloat width = std::max<platform::CGFloat>(0, bounds.width() - left - kMargin);
  iconImageView_->setFrame({kMargin, kTop, kIconSide, kIconSide});
  const platform::CGFloat textHeight = rowTextHeight(titleLabel_->text(), width);
  titleLabel_->setFrame({left, kTop, width, textHeight});
  timeLabel_->setFrame({left, std::max<platform::CGFloat>(0, bounds.height() - kTop - kRowTimeHeight - 2),
                        width, kRowTimeHeight + 2});
}
