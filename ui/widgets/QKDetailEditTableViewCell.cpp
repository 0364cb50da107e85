#include "ui/widgets/QKDetailEditTableViewCell.h"

#include <algorithm>

#include "platform/graphics/UIFont.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKTextFieldTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKDetailEditTableViewCell, QKTextFieldTableViewCell);
QK_CLASS(QKEditTextTableViewCell, QKTextFieldTableViewCell);

namespace {

constexpr platform::CGFloat kEditInset = 16;


// The field of both edit rows.
std::shared_ptr<QKHintTextField> makeEditField() {
  auto field = std::make_shared<QKHintTextField>(
      platform::CGRect{}, [](const QKHintTextFieldConfog::Ptr& config) {
        config->setHintViewColor()(qk_colorWithRGB(0xC8CED7));
      });
  field->setTextColor(qk_colorWithRGB(0x282E3D));
  field->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  return field;
}

// The typing rule; it reads the row's limit at each change.
std::shared_ptr<QKTextFieldChangeRule> makeLengthRule(const long* maxTextLength) {
  return std::make_shared<QKTextFieldChangeRule>(
      [maxTextLength](platform::UITextField& f, platform::NSRange range, const std::string& r) {
        return qk_changeKeepsLength(f, range, r, *maxTextLength);
      });
}

}  // namespace

QKTextFieldTableViewCell::QKTextFieldTableViewCell(platform::UITableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      field_(makeEditField()),
      limit_(makeLengthRule(&maxTextLength_)) {
  field_->setDelegate(limit_);
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  contentView()->addSubview(field_);
}

QKDetailEditTableViewCell::QKDetailEditTableViewCell(platform::UITableViewCellStyle style,
                                                     std::string reuseIdentifier)
    : QKTextFieldTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(std::nullopt);
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  textField()->setTextAlignment(platform::NSTextAlignment::kRight);
  contentView()->addSubview(titleLabel_);
}

void QKDetailEditTableViewCell::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  titleLabel_->setText(title_.value_or(""));
  titleLabel_->setHidden(!title_);
  setNeedsLayout();
}

void QKDetailEditTableViewCell::placeSubViews() {
  constexpr platform::CGFloat kFieldLeftAfterTitle = 132;
  platform::CGRect c = contentView()->bounds();
  platform::CGSize titleSize = titleLabel_->sizeThatFits({0, 0});
  titleLabel_->setFrame({kEditInset, (c.height() - titleSize.height) / 2,
                         std::min(titleSize.width, kFieldLeftAfterTitle - kEditInset),
                         titleSize.height});
  platform::CGFloat left = titleLabel_->isHidden() ? kEditInset : kFieldLeftAfterTitle;
  textField()->setFrame({left, 0, std::max<platform::CGFloat>(0, c.width() - left - kEditInset),
                    c.height()});
}

QKEditTextTableViewCell::QKEditTextTableViewCell(platform::UITableViewCellStyle style,
                                                 std::string reuseIdentifier)
    : QKTextFieldTableViewCell(style, std::move(reuseIdentifier)) {
  iconView_->setHidden(true);
  contentView()->addSubview(iconView_);
}

void QKEditTextTableViewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  iconImage_ = std::move(image);
  iconView_->setImage(iconImage_);
  iconView_->setHidden(!iconImage_);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKEditTextTableViewCell::placeSubViews() {
  constexpr platform::CGFloat kIconSide = 30;
  constexpr platform::CGFloat kFieldLeftAfterIcon = 62;
  platform::CGRect c = contentView()->bounds();
  iconView_->setFrame({kEditInset, (c.height() - kIconSide) / 2, kIconSide, kIconSide});
  platform::CGFloat left = iconView_->isHidden() ? kEditInset : kFieldLeftAfterIcon;
  textField()->setFrame({left, 0, std::max<platform::CGFloat>(0, c.width() - left - kEditInset),
                    c.height()});
}
