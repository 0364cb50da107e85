#include "ui/widgets/QKOptionsTableViewCell.h"

#include <algorithm>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKOptionsTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKOptionsNumberTableViewCell, QKOptionsTableViewCell);
QK_CLASS(QKOptionsTextTableViewCell, QKOptionsTableViewCell);
QK_CLASS(QKOptionsTimeTableViewCell, QKOptionsTableViewCell);

namespace {

constexpr platform::CGFloat kOptionCheckBoxLeft = 15;
constexpr platform::CGFloat kOptionGap = 10;
constexpr platform::CGFloat kOptionCheckBoxSide = 22;

platform::UIColor optionRGB(int r, int g, int b, platform::CGFloat a = 1) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}

platform::CGFloat optionHalfScreenWidth() {
  return platform::UIScreen::mainScreen().bounds().width() / 2;
}

// The field's own height, centred vertically in `area`.
platform::CGRect optionCentredRow(const platform::UIView& view, platform::CGFloat x,
                            platform::CGFloat width, const platform::CGRect& area) {
  platform::CGFloat h = std::min(area.height(), view.sizeThatFits({width, 0}).height);
  return {x, (area.height() - h) / 2, std::max<platform::CGFloat>(0, width), h};
}

}  // namespace

QKOptionsTableViewCell::QKOptionsTableViewCell(platform::UITableViewCellStyle style,
                                               std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      checkBox_(QKCheckBoxButton::buttonWithType(platform::UIButtonType::Custom)) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  checkBox_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { checkBoxButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  contentView()->addSubview(checkBox_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(customContentView_);
}

QKOptionsTableViewCell::~QKOptionsTableViewCell() {
  checkBox_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

std::optional<std::string> QKOptionsTableViewCell::reuseIdentifierWithItem(
    const QKOptionsItemPtr& item) {
  if (!item) return std::nullopt;
  switch (item->type()) {
    case QKOptionsItem::kPlain:
      return reuseIdentifierFor<QKOptionsTableViewCell>();
    case QKOptionsItem::kNumber:
      return reuseIdentifierFor<QKOptionsNumberTableViewCell>();
    case QKOptionsItem::kText:
      return reuseIdentifierFor<QKOptionsTextTableViewCell>();
    case QKOptionsItem::kTime:
      return reuseIdentifierFor<QKOptionsTimeTableViewCell>();
    default:
      return std::nullopt;
  }
}

void QKOptionsTableViewCell::setItem(QKOptionsItemPtr item) {
  item_ = std::move(item);
  if (!item_) return;
  titleLabel_->setText(item_->title().value_or(""));
  bool selectable = item_->isSelectable();
  checkBox_->setSelected(selectable && item_->isSelected());
  checkBox_->setUserInteractionEnabled(selectable);
  checkBox_->setEnabled(selectable);
  // Only the chosen row can be typed into.
  customContentView_->setUserInteractionEnabled(item_->isSelected());
  setNeedsLayout();
}

void QKOptionsTableViewCell::checkBoxButtonTaped() {
  // The box toggles at once; the screen's reload then shows the group's choice.
  checkBox_->setSelected(!checkBox_->isSelected());
  if (!checkBoxButtonTapedBlock_) return;
  auto block = checkBoxButtonTapedBlock_;
  block();
}

void QKOptionsTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  checkBox_->setFrame({kOptionCheckBoxLeft, c.midY() - kOptionCheckBoxSide / 2, kOptionCheckBoxSide, kOptionCheckBoxSide});
  platform::CGFloat contentWidth = customContentWidth();
  platform::CGFloat contentLeft = c.width() - kOptionGap - contentWidth;
  customContentView_->setFrame({contentLeft, 0, contentWidth, c.height()});
  platform::CGFloat titleLeft = checkBox_->frame().maxX() + kOptionGap;
  titleLabel_->setFrame(optionCentredRow(*titleLabel_, titleLeft, contentLeft - kOptionGap - titleLeft, c));
  placeCustomContent();
}

std::shared_ptr<QKHintTextField> QKOptionsTableViewCell::makeField(
    platform::UIKeyboardType keyboard) {
  auto field = std::make_shared<QKHintTextField>(
      platform::CGRect{}, [](const QKHintTextFieldConfog::Ptr& config) {
        config->setHintViewColor()(optionRGB(200, 206, 215));
      });
  field->setKeyboardType(keyboard);
  field->setTextAlignment(platform::NSTextAlignment::kRight);
  field->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  return field;
}

// The number row.

QKOptionsNumberTableViewCell::QKOptionsNumberTableViewCell(platform::UITableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : QKOptionsTableViewCell(style, std::move(reuseIdentifier)),
      field_(makeField(platform::UIKeyboardType::NumberPad)),
      digitsOnly_(std::make_shared<QKTextFieldChangeRule>(
          [](platform::UITextField&, platform::NSRange, const std::string& replacement) {
            return qk_isDigitsOnlyReplacement(replacement);
          })) {
  field_->setBackgroundColor(platform::UIColor::whiteColor());
  field_->setDelegate(digitsOnly_);
  field_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (item()) item()->setValue(field_->text());
      },
      platform::UIControlEventEditingChanged);
  customContentView()->addSubview(field_);
}

QKOptionsNumberTableViewCell::~QKOptionsNumberTableViewCell() {
  field_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKOptionsNumberTableViewCell::setItem(QKOptionsItemPtr item) {
  QKOptionsTableViewCell::setItem(std::move(item));
  if (this->item()) field_->setText(this->item()->value().value_or(""));
}

platform::CGFloat QKOptionsNumberTableViewCell::customContentWidth() const {
  return optionHalfScreenWidth();
}

void QKOptionsNumberTableViewCell::placeCustomContent() {
  auto area = customContentView()->bounds();
  field_->setFrame(optionCentredRow(*field_, 0, area.width(), area));
}

// The text row.

QKOptionsTextTableViewCell::QKOptionsTextTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKOptionsTableViewCell(style, std::move(reuseIdentifier)),
      field_(makeField(platform::UIKeyboardType::Default)) {
  field_->setBackgroundColor(platform::UIColor::whiteColor());
  field_->addAction([this](platform::UIControl&, const platform::UIEvent*) { textChanged(); },
                    platform::UIControlEventEditingChanged);
  customContentView()->addSubview(field_);
}

QKOptionsTextTableViewCell::~QKOptionsTextTableViewCell() {
  field_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKOptionsTextTableViewCell::setItem(QKOptionsItemPtr item) {
  QKOptionsTableViewCell::setItem(std::move(item));
  if (!this->item()) return;
  field_->setText(this->item()->value().value_or(""));
  if (auto* text = dynamic_cast<QKTextOptionsItem*>(this->item().get()))
    field_->setKeyboardType(static_cast<platform::UIKeyboardType>(text->keyboardType()));
}

void QKOptionsTextTableViewCell::textChanged() {
  if (!item()) return;
  const std::string& text = field_->text();
  if (platform::utf16Length(text) <= maxLength_ && text.find(' ') == std::string::npos) {
    item()->setValue(text);
  } else {
    // Undo the whole edit, back to the last accepted text.
    field_->setText(item()->value().value_or(""));
  }
}

platform::CGFloat QKOptionsTextTableViewCell::customContentWidth() const {
  return optionHalfScreenWidth();
}

void QKOptionsTextTableViewCell::placeCustomContent() {
  auto area = customContentView()->bounds();
  field_->setFrame(optionCentredRow(*field_, 0, area.width(), area));
}

// The time row.

QKOptionsTimeTableViewCell::QKOptionsTimeTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKOptionsTableViewCell(style, std::move(reuseIdentifier)),
      field_(makeField(platform::UIKeyboardType::NumberPad)),
      digitsOnly_(std::make_shared<QKTextFieldChangeRule>(
          [](platform::UITextField&, platform::NSRange, const std::string& replacement) {
            return qk_isDigitsOnlyReplacement(replacement);
          })) {
  field_->setDelegate(digitsOnly_);
  field_->addAction([this](platform::UIControl&, const platform::UIEvent*) { textChanged(); },
                    platform::UIControlEventEditingChanged);
  lineView_->setBackgroundColor(optionRGB(198, 205, 215, 0.4));
  unitLabel_->setTextColor(optionRGB(40, 46, 61));
  unitLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  unitLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  customContentView()->addSubview(field_);
  customContentView()->addSubview(lineView_);
  customContentView()->addSubview(unitLabel_);
}

QKOptionsTimeTableViewCell::~QKOptionsTimeTableViewCell() {
  field_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

void QKOptionsTimeTableViewCell::setItem(QKOptionsItemPtr item) {
  QKOptionsTableViewCell::setItem(std::move(item));
  auto* time = dynamic_cast<QKTimeOptionsItem*>(this->item().get());
  if (!time) return;
  if (time->isSelected())
    field_->becomeFirstResponder();
  else
    field_->resignFirstResponder();
  field_->setText(qk_stringWithInteger(time->number()));
  unitLabel_->setText(time->timeUnitName());
}

void QKOptionsTimeTableViewCell::textChanged() {
  auto* time = dynamic_cast<QKTimeOptionsItem*>(item().get());
  if (!time) return;
  time->setNumber(qk_integerValue(field_->text()));  // also the value's text
}

platform::CGFloat QKOptionsTimeTableViewCell::customContentWidth() const {
  return optionHalfScreenWidth();
}

void QKOptionsTimeTableViewCell::placeCustomContent() {
  constexpr platform::CGFloat kUnitWidth = 80;
  constexpr platform::CGFloat kLineInset = 10;
  auto area = customContentView()->bounds();
  platform::CGFloat unitLeft = area.width() - kUnitWidth;
  platform::CGFloat lineLeft = unitLeft - 0.5;
  unitLabel_->setFrame(optionCentredRow(*unitLabel_, unitLeft, kUnitWidth, area));
  lineView_->setFrame(
      {lineLeft, kLineInset, 0.5, std::max<platform::CGFloat>(0, area.height() - 2 * kLineInset)});
  field_->setFrame(optionCentredRow(*field_, 0, lineLeft - 5, area));
}
