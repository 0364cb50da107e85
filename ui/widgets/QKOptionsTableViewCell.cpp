/*
 * Builds the rows of an options list and keeps each in step with its item. The item's type decides
 * the row class, setItem copies the item's state into the views, and edits flow back into the same
 * item through textChanged. A tap flips the check box and runs the caller's block, but does not
 * change the item's selected flag here. Layout starts in placeSubViews, which sizes the input area
 * and then lets the subclass fill it.
 */
#include "ui/widgets/QKOptionsTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

QK_CLASS(QKOptionsTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKOptionsFieldTableViewCell, QKOptionsTableViewCell);
QK_CLASS(QKOptionsNumberTableViewCell, QKOptionsFieldTableViewCell);
QK_CLASS(QKOptionsTextTableViewCell, QKOptionsFieldTableViewCell);
QK_CLASS(QKOptionsTimeTableViewCell, QKOptionsFieldTableViewCell);

namespace {

// Horizontal positions in points: the box spans 15 to 37, and after the gap of 10 the title starts
// at 47.
constexpr platform::CGFloat kOptionCheckBoxLeft = 15;
constexpr platform::CGFloat kOptionGap = 10;
constexpr platform::CGFloat kOptionCheckBoxSide = 22;


// Measured on the main screen and not on the row, so a narrow row asks for just as much;
// placeSubViews may then cut it down.
platform::CGFloat optionHalfScreenWidth() {
  return platform::UIScreen::mainScreen().bounds().width() / 2;
}

// The field's own height, centred vertically in `area`.
platform::CGRect optionCentredRow(const platform::UIView& view, platform::CGFloat x,
                            platform::CGFloat width, const platform::CGRect& area) {
  // The height is capped at the area's, so y cannot go negative: a view that wants 20 in an area
  // 50 high sits at y 15. Since y counts from zero, callers must pass bounds and not a frame. A
  // negative width, as from a title with no room left, becomes zero.
  platform::CGFloat h = std::min(area.height(), view.sizeThatFits({width, 0}).height);
  return {x, (area.height() - h) / 2, std::max<platform::CGFloat>(0, width), h};
}

}  // namespace

QKOptionsTableViewCell::QKOptionsTableViewCell(platform::UITableViewCellStyle style,
                                               std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      checkBox_(QKCheckBoxButton::buttonWithType(platform::UIButtonType::Custom)) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  // The app style's check box images: without them the mark draws nothing.
  checkBox_->setImage(platform::UIImage::imageNamed("Authorise_Normal"), platform::UIControlStateNormal);
  checkBox_->setImage(platform::UIImage::imageNamed("Authorise_Select"), platform::UIControlStateSelected);
  checkBox_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { checkBoxButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  // A click on a box's label ticks the box, as on the desktop.
  titleLabel_->setUserInteractionEnabled(true);
  titleLabel_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([this](platform::UIGestureRecognizer&) {
        // The tap on the label bypasses the button's own touch handling, so the enabled state has
        // to be asked for here. Without this a row that is not selectable could still be ticked
        // through its title.
        if (checkBox_->isEnabled()) checkBoxButtonTaped();
      }));
  contentView()->addSubview(checkBox_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(customContentView_);
}

QKOptionsTableViewCell::~QKOptionsTableViewCell() {
  // The box is handed out by checkBox() and may outlive the row, while its action holds a plain
  // pointer to the row. Removing the action keeps a later touch from calling into a destroyed
  // object.
  checkBox_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

std::optional<std::string> QKOptionsTableViewCell::reuseIdentifierWithItem(
    const QKOptionsItemPtr& item) {
  if (!item) return std::nullopt;
  // A new item kind needs its own case here; without one the caller gets no identifier and so no
  // row class.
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
  // A null item leaves the old title and marks on screen. The textChanged handlers then write
  // nowhere, because they check the item first.
  if (!item_) return;
  titleLabel_->setText(item_->title().value_or(""));
  bool selectable = item_->isSelectable();
  // The box needs both flags, so an item that code has chosen but the user may not select shows as
  // unticked. The input area below looks at the selected flag alone.
  checkBox_->setSelected(selectable && item_->isSelected());
  checkBox_->setUserInteractionEnabled(selectable);
  checkBox_->setEnabled(selectable);
  // Only the chosen row can be typed into.
  customContentView_->setUserInteractionEnabled(item_->isSelected());
  // The split between title and input depends on the title's width, so new text needs a new layout
  // pass.
  setNeedsLayout();
}

void QKOptionsTableViewCell::checkBoxButtonTaped() {
  // The box toggles at once; the screen's reload then shows the group's choice.
  checkBox_->setSelected(!checkBox_->isSelected());
  if (!checkBoxButtonTapedBlock_) return;
  // The block may replace or clear the stored one while it runs, and a std::function must not be
  // destroyed during its own call. Running a copy avoids that.
  auto block = checkBoxButtonTapedBlock_;
  block();
}

void QKOptionsTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  checkBox_->setFrame({kOptionCheckBoxLeft, c.midY() - kOptionCheckBoxSide / 2, kOptionCheckBoxSide, kOptionCheckBoxSide});
  platform::CGFloat titleLeft = checkBox_->frame().maxX() + kOptionGap;
  platform::CGFloat contentWidth = customContentWidth();
  if (contentWidth > 0) {
    // The title keeps its whole text where the field can give up room: a
    // number or a time needs far less than half the row.
    constexpr platform::CGFloat kOptionLeastContentWidth = 110;
    // Rounded up, so that a fractional text width does not leave the label slightly too narrow for
    // its text.
    const platform::CGFloat title = std::ceil(titleLabel_->sizeThatFits({0, 0}).width);
    const platform::CGFloat spare = c.width() - kOptionGap - titleLeft - title - kOptionGap;
    // The input takes what the title leaves, but not less than 110 unless it asked for less. In a
    // row 375 wide with 187.5 wanted, a title of 150 leaves 375 - 10 - 47 - 150 - 10 = 158, which
    // the input gets. A title of 200 leaves 108, so the input gets 110 and the title has to do
    // with 198.
    contentWidth = std::max(std::min(contentWidth, spare), std::min(contentWidth, kOptionLeastContentWidth));
  }
  // A plain row has width 0 here, so its title runs on until 20 points before the right edge.
  platform::CGFloat contentLeft = c.width() - kOptionGap - contentWidth;
  customContentView_->setFrame({contentLeft, 0, contentWidth, c.height()});
  titleLabel_->setFrame(optionCentredRow(*titleLabel_, titleLeft, contentLeft - kOptionGap - titleLeft, c));
  // Has to come last, since the subclasses read the bounds that customContentView_ was given just
  // above.
  placeCustomContent();
}

QKOptionsFieldTableViewCell::QKOptionsFieldTableViewCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier,
                                                         bool digitsOnly)
    : QKOptionsTableViewCell(style, std::move(reuseIdentifier)),
      field_(std::make_shared<QKHintTextField>(
          platform::CGRect{}, [](const QKHintTextFieldConfog::Ptr& config) {
            config->setHintViewColor()(qk_colorWithRGB(0xC8CED7));
          })) {
  field_->setKeyboardType(digitsOnly ? platform::UIKeyboardType::NumberPad
                                     : platform::UIKeyboardType::Default);
  field_->setTextAlignment(platform::NSTextAlignment::kRight);
  field_->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  // The number pad alone does not keep letters out, because text can also be pasted. The rule
  // therefore checks each replacement before it enters the field, and the member keeps the rule
  // alive as long as the row.
  if (digitsOnly) {
    digitsOnly_ = std::make_shared<QKTextFieldChangeRule>(
        [](platform::UITextField&, platform::NSRange, const std::string& replacement) {
          return qk_isDigitsOnlyReplacement(replacement);
        });
    field_->setDelegate(digitsOnly_);
  }
  // The action reaches the virtual textChanged only on a later edit, when the subclass is
  // complete. Calling it directly from this constructor would hit a pure virtual method.
  field_->addAction([this](platform::UIControl&, const platform::UIEvent*) { textChanged(); },
                    platform::UIControlEventEditingChanged);
  customContentView()->addSubview(field_);
}

QKOptionsFieldTableViewCell::~QKOptionsFieldTableViewCell() {
  // As with the check box, the field is shared through textFiled() and its action holds a plain
  // pointer to the row.
  field_->removeTarget(nullptr, platform::UIControlEventAllEvents);
}

platform::CGFloat QKOptionsFieldTableViewCell::customContentWidth() const {
  return optionHalfScreenWidth();
}

void QKOptionsFieldTableViewCell::placeCustomContent() {
  auto area = customContentView()->bounds();
  field_->setFrame(optionCentredRow(*field_, 0, area.width(), area));
}

// The number row.

QKOptionsNumberTableViewCell::QKOptionsNumberTableViewCell(platform::UITableViewCellStyle style,
                                                           std::string reuseIdentifier)
    : QKOptionsFieldTableViewCell(style, std::move(reuseIdentifier), true) {
  textFiled()->setBackgroundColor(platform::UIColor::whiteColor());
}

void QKOptionsNumberTableViewCell::setItem(QKOptionsItemPtr item) {
  // The base takes the item over, so the parameter is empty afterwards. The next line must read
  // the stored one through this->item(), as the parameter hides nothing but the plain name.
  QKOptionsTableViewCell::setItem(std::move(item));
  if (this->item()) textFiled()->setText(this->item()->value().value_or(""));
}

void QKOptionsNumberTableViewCell::textChanged() {
  if (item()) item()->setValue(textFiled()->text());
}

// The text row.

QKOptionsTextTableViewCell::QKOptionsTextTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKOptionsFieldTableViewCell(style, std::move(reuseIdentifier), false) {
  textFiled()->setBackgroundColor(platform::UIColor::whiteColor());
}

void QKOptionsTextTableViewCell::setItem(QKOptionsItemPtr item) {
  QKOptionsTableViewCell::setItem(std::move(item));
  if (!this->item()) return;
  textFiled()->setText(this->item()->value().value_or(""));
  // The item keeps the keyboard as a plain integer that is cast unchecked, so it must be a value
  // of the platform's enum. An item of another kind leaves the keyboard as it was.
  if (auto* text = dynamic_cast<QKTextOptionsItem*>(this->item().get()))
    textFiled()->setKeyboardType(static_cast<platform::UIKeyboardType>(text->keyboardType()));
}

void QKOptionsTextTableViewCell::textChanged() {
  if (!item()) return;
  const std::string& text = textFiled()->text();
  // The limit is inclusive and counts UTF-16 units, so a character outside the basic plane, such
  // as most emoji, uses two. maxLength_ starts at 0, so setMaxLength has to run before typing;
  // until then only empty text passes. Each accepted text becomes the value that the next refused
  // edit returns to.
  if (platform::utf16Length(text) <= maxLength_ && text.find(' ') == std::string::npos) {
    item()->setValue(text);
  } else {
    // Undo the whole edit, back to the last accepted text.
    textFiled()->setText(item()->value().value_or(""));
  }
}

// The time row.

QKOptionsTimeTableViewCell::QKOptionsTimeTableViewCell(platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKOptionsFieldTableViewCell(style, std::move(reuseIdentifier), true) {
  lineView_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7, 0.4));
  unitLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  unitLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  unitLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  customContentView()->addSubview(lineView_);
  customContentView()->addSubview(unitLabel_);
}

void QKOptionsTimeTableViewCell::setItem(QKOptionsItemPtr item) {
  QKOptionsTableViewCell::setItem(std::move(item));
  auto* time = dynamic_cast<QKTimeOptionsItem*>(this->item().get());
  if (!time) return;
  // Rows are reused, so a row that is not chosen must give the focus up; otherwise the keyboard
  // could stay with a field that now shows another item.
  if (time->isSelected())
    textFiled()->becomeFirstResponder();
  else
    textFiled()->resignFirstResponder();
  textFiled()->setText(qk_stringWithInteger(time->number()));
  unitLabel_->setText(time->timeUnitName());
}

void QKOptionsTimeTableViewCell::textChanged() {
  auto* time = dynamic_cast<QKTimeOptionsItem*>(item().get());
  if (!time) return;
  // The text goes through a number, unlike in the number row, so the item stores the parsed value
  // and not the characters as typed. The field itself is not rewritten.
  time->setNumber(qk_integerValue(textFiled()->text()));  // also the value's text
}

void QKOptionsTimeTableViewCell::placeCustomContent() {
  constexpr platform::CGFloat kUnitWidth = 80;
  constexpr platform::CGFloat kLineInset = 10;
  auto area = customContentView()->bounds();
  // Works from the right edge inwards. With an area 187.5 wide the unit starts at 107.5, the
  // divider at 107 and the field gets 102; at the least width of 110 the field still has 24.5.
  // This replaces the base's placement, so the field has to be placed here too.
  platform::CGFloat unitLeft = area.width() - kUnitWidth;
  platform::CGFloat lineLeft = unitLeft - 0.5;
  unitLabel_->setFrame(optionCentredRow(*unitLabel_, unitLeft, kUnitWidth, area));
  lineView_->setFrame(
      {lineLeft, kLineInset, 0.5, std::max<platform::CGFloat>(0, area.height() - 2 * kLineInset)});
  textFiled()->setFrame(optionCentredRow(*textFiled(), 0, lineLeft - 5, area));
}
