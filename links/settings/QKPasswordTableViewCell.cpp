/*
 * Draws a link's code in two rows, one that shows it masked and one that edits it. Setters fill
 * the views at once, while frames are worked out in placeSubViews from the content view's size.
 * The editable row is its field's delegate: it filters typing and reports the expected length to
 * its blocks. It becomes the delegate at its first placement, so none of this happens before a
 * layout pass.
 */
#include "links/settings/QKPasswordTableViewCell.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKPasswordTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKPasswordSettingTableViewCell, QKBaseTableViewCell);

namespace {

constexpr platform::CGFloat kPasswordRowMargin = 16;
constexpr platform::CGFloat kPasswordRowGap = 5;

std::string passwordRowText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

}  // namespace

QKPasswordTableViewCell::QKPasswordTableViewCell() {
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  leftTitleLabel_->setTextColor(qk_deliverySettingRGB(40, 46, 61));
  leftTitleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  leftTitleLabel_->setNumberOfLines(1);
  passwordTextField_->setTextColor(qk_deliverySettingRGB(146, 156, 169));
  passwordTextField_->setFont(platform::UIFont::systemFontOfSize(14));
  passwordTextField_->setTextAlignment(platform::NSTextAlignment::kRight);
  passwordTextField_->setEnabled(false);
  arrowImageView_->setImage(platform::UIImage::imageNamed(kArrowImageName));
  arrowImageView_->setContentMode(platform::UIViewContentMode::Center);
  // The element type is spelled out because the pointers differ in type and a bare list could not
  // deduce one.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::UIView>>{
           iconImageView_, leftTitleLabel_, passwordTextField_, arrowImageView_}) {
    contentView()->addSubview(view);
  }
}

// Null leaves the icon that is already shown.
void QKPasswordTableViewCell::setIconImage(std::shared_ptr<platform::UIImage> image) {
  if (!image) return;
  iconImage_ = std::move(image);
  iconImageView_->setImage(iconImage_);
}

void QKPasswordTableViewCell::setTitle(std::optional<std::string> title) {
  if (!title) return;
  title_ = std::move(title);
  leftTitleLabel_->setText(*title_);
  // The title's width decides where the code begins, so a new title needs a new placement.
  setNeedsLayout();
}

// Unlike a missing title, a missing code is not ignored but replaces the old one. A new code is
// masked again even if the last one had been revealed.
void QKPasswordTableViewCell::setPassword(std::optional<std::string> password) {
  password_ = std::move(password);
  if (qk_isEmptyWithString(password_)) {
    passwordTextField_->setSecureTextEntry(false);
    passwordTextField_->setText(passwordRowText("no"));
  } else {
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setText(*password_);
  }
}

void QKPasswordTableViewCell::setIconImageHidden(bool hidden) {
  iconImageView_->setHidden(hidden);
  setNeedsLayout();
}

// A hidden arrow keeps its room, so no new placement is needed, unlike for the icon.
void QKPasswordTableViewCell::setArrowIndicatorHidden(bool hidden) {
  arrowImageView_->setHidden(hidden);
}

void QKPasswordTableViewCell::placeSubViews() {
  const platform::CGRect c = contentView()->bounds();
  iconImageView_->setFrame({kPasswordRowMargin, c.midY() - 15, 30, 30});
  arrowImageView_->setFrame({c.width() - kPasswordRowMargin - 20, c.midY() - 10, 20, 20});
  const platform::CGFloat titleLeft =
      iconImageView_->isHidden() ? kPasswordRowMargin : kPasswordRowMargin + 30 + kPasswordRowGap;
  // The title is never squeezed; the code gives way.
  const platform::CGFloat titleWidth =
      std::min(leftTitleLabel_->sizeThatFits({c.width(), c.height()}).width,
               std::max<platform::CGFloat>(arrowImageView_->frame().minX() - titleLeft, 0));
  leftTitleLabel_->setFrame({titleLeft, 0, titleWidth, c.height()});
  const platform::CGFloat codeLeft = titleLeft + titleWidth + kPasswordRowGap;
  const platform::CGFloat codeRight = arrowImageView_->frame().minX() - kPasswordRowGap;
  // With a title 100 wide the code runs from 156 to 334, so 178 wide. With the widest title it
  // would start at 344, past its end, and the width is held at 0.
  passwordTextField_->setFrame(
      {codeLeft, c.midY() - 15, std::max<platform::CGFloat>(codeRight - codeLeft, 0), 30});
}

// The editable row ------------------------------------------------------------------

QKPasswordSettingTableViewCell::QKPasswordSettingTableViewCell() {
  leftTitleLabel_->setText(passwordRowText("Set password"));
  leftTitleLabel_->setTextColor(qk_deliverySettingRGB(40, 46, 61));
  leftTitleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  leftTitleLabel_->setBackgroundColor(platform::UIColor::whiteColor());
  leftTitleLabel_->setNumberOfLines(1);
  contentView()->addSubview(leftTitleLabel_);
  contentView()->addSubview(textFiled());
}

// Made on first call; the constructor already calls it, so the field exists for the row's whole
// life.
const std::shared_ptr<QKHintTextField>& QKPasswordSettingTableViewCell::textFiled() {
  if (!textFiled_) {
    textFiled_ = QKHintTextField::hintTextFieldWithFrame(
        {}, [](const QKHintTextFieldConfog::Ptr& config) {
          config->setHintViewColor()(qk_deliverySettingRGB(200, 206, 215));
        });
    textFiled_->setTextColor(qk_deliverySettingRGB(40, 46, 61));
    textFiled_->setTextAlignment(platform::NSTextAlignment::kRight);
    textFiled_->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  }
  return textFiled_;
}

void QKPasswordSettingTableViewCell::setPassword(std::optional<std::string> password) {
  password_ = std::move(password);
  if (qk_isEmptyWithString(password_)) {
    textFiled()->setText("");
    textFiled()->setPlaceholder(passwordRowText("no"));
  } else {
    textFiled()->setText(*password_);
  }
}

// The field still holds the old text here, so each length told is worked out from it. The order
// matters: deletion comes before the limit so that a full field can be shortened, and a line break
// or a full field is refused before anything is told.
bool QKPasswordSettingTableViewCell::textFieldShouldChangeCharactersInRangeReplacementString(
    platform::UITextField& field, platform::NSRange, const std::string& replacement) {
  const long length = static_cast<long>(qk_utf16Length(field.text()));
  if (replacement.empty()) {
    if (textStringChangedBlock_) textStringChangedBlock_(length - 1);
    return true;
  }
  if (replacement == "\n") return false;
  if (length >= static_cast<long>(kMaximumLength)) return false;
  // Told before the characters are looked at: an estimate, as the screen
  // validates the code when it saves.
  if (textStringChangedBlock_) textStringChangedBlock_(length + 1);
  // One wrong character refuses the whole replacement: of "ab-1" nothing enters. The test goes
  // byte by byte, and the bytes of a non-ASCII character in UTF-8 lie outside all three ranges.
  return std::all_of(replacement.begin(), replacement.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

bool QKPasswordSettingTableViewCell::textFieldShouldClear(platform::UITextField& field) {
  if (textStringShouldClearBlock_) {
    textStringShouldClearBlock_(static_cast<long>(qk_utf16Length(field.text())) + 1);
  }
  return true;
}

void QKPasswordSettingTableViewCell::placeSubViews() {
  const platform::CGRect c = contentView()->bounds();
  leftTitleLabel_->setFrame({kPasswordRowMargin, 10, c.width() / 2 - kPasswordRowMargin, c.height() - 20});
  // Half of the screen, not of the row: on a screen 375 wide the field is 187.5 wide, whatever the
  // row measures.
  const platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width() / 2;
  textFiled()->setFrame({c.width() - kPasswordRowMargin - width, c.midY() - 15, width, 30});
  // Done here because the constructor runs before any shared pointer owns the row. The check
  // leaves a delegate set by someone else in place.
  if (!textFiled()->delegate()) {
    textFiled()->setDelegate(sharedAs<QKPasswordSettingTableViewCell>());
  }
}
