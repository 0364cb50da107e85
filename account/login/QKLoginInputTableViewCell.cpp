/*
 * Lays out a bordered text field with an optional button on the right and an optional area code
 * button on the left, and passes text and editing events on to a delegate and blocks. The base
 * cell drives everything through the virtual rightButton and areaCodeButton, which subclasses
 * answer with a button they make once and keep. prepare builds the view tree from those answers,
 * placeSubViews sets the frames, and each subclass's prepare runs the base one first and then sets
 * its own keyboard. Typed and assigned text both end in inputTextFieldChanged.
 */
#include "account/login/QKLoginInputTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "app/config/QKUnityLanguage.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTextFieldHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

QK_CLASS(QKLoginInputTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKLoginPasswordInputTableViewCell, QKLoginInputTableViewCell);
QK_CLASS(QKLoginNameInputTableViewCell, QKLoginInputTableViewCell);
QK_CLASS(QKCellPhoneNumberInputTableViewCell, QKLoginInputTableViewCell);
QK_CLASS(QKInternationalNumberCell, QKLoginInputTableViewCell);

namespace {

// Also the colour of the placeholder and of the divider at rest; the editing colour doubles as the
// field's tint and the area code's title colour.
const platform::UIColor kIdleBorder = qk_colorWithRGB(0xC6CDD7);
const platform::UIColor kEditingBorder = qk_colorWithRGB(0x2C7DF1);
constexpr double kInset = 20;
constexpr double kFieldHeight = 44;

}  // namespace

QKLoginInputTableViewCell::QKLoginInputTableViewCell()
    : inputBackgroundView_(std::make_shared<platform::UIView>()),
      rightButtonContainer_(std::make_shared<platform::UIView>()),
      areaCodeButtonContainer_(std::make_shared<platform::UIView>()),
      dividerView_(std::make_shared<platform::UIView>()) {
  inputBackgroundView_->layer().setBorderWidth(0.5);
  inputBackgroundView_->layer().setCornerRadius(2);
  dividerView_->setBackgroundColor(kIdleBorder);
}

// Made on first use because the delegate and the target need shared_from_this, which does not work
// inside the constructor. Setters such as setText can therefore be called before prepare, but not
// before a shared_ptr owns the cell.
const std::shared_ptr<platform::UITextField>& QKLoginInputTableViewCell::inputTextField() {
  if (inputTextField_) return inputTextField_;
  auto field = std::make_shared<platform::UITextField>();
  field->setBackgroundColor(platform::UIColor::clearColor());
  field->setTextColor(qk_colorWithRGB(0x050F28));
  qk_setPlaceHolderColor(*field, kIdleBorder);
  field->setFont(platform::UIFont::systemFontOfSize(16));
  field->setClearButtonMode(platform::UITextFieldViewMode::WhileEditing);
  // Only a default: the subclasses that need another keyboard replace it in their prepare.
  field->setKeyboardType(platform::UIKeyboardType::NumberPad);
  field->setContentVerticalAlignment(platform::UIControlContentVerticalAlignment::Center);
  field->setLeftViewMode(platform::UITextFieldViewMode::Always);
  field->setRightViewMode(platform::UITextFieldViewMode::Always);
  field->setTintColor(kEditingBorder);
  // This shared_ptr shares ownership with the cell but points at its delegate base, so no separate
  // delegate object is needed.
  field->setDelegate(std::shared_ptr<platform::UITextFieldDelegate>(
      shared_from_this(), static_cast<platform::UITextFieldDelegate*>(this)));
  // The cell owns the field and the field keeps the action, so capturing the cell strongly would
  // keep both alive for good.
  std::weak_ptr<QKLoginInputTableViewCell> weak = sharedAs<QKLoginInputTableViewCell>();
  field->addTarget(
      shared_from_this(),
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->inputTextFieldChanged();
      },
      platform::UIControlEventEditingChanged);
  inputTextField_ = std::move(field);
  return inputTextField_;
}

void QKLoginInputTableViewCell::prepare() {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  setBackgroundColor(platform::UIColor::whiteColor());
  // Records the colour that inputTextField() gives the placeholder, so that the member and the
  // field agree from the start.
  placeHolderColor_ = kIdleBorder;
  _handleTextFieldEditing(false);
  // The background goes in before the field, so that the field is drawn above it.
  contentView()->addSubview(inputBackgroundView_);
  contentView()->addSubview(inputTextField());
  // A button goes into a container of its own, and the container joins the tree only when there is
  // a button to hold.
  if (auto button = rightButton()) {
    contentView()->addSubview(rightButtonContainer_);
    rightButtonContainer_->addSubview(button);
  }
  if (auto button = areaCodeButton()) {
    contentView()->addSubview(areaCodeButtonContainer_);
    areaCodeButtonContainer_->addSubview(button);
    contentView()->addSubview(dividerView_);
  }
}

// For a content view 375 wide and 60 high, the background is at x 20, y 8 and is 335 by 44. A
// plain field then runs from x 30 to 345.
void QKLoginInputTableViewCell::placeSubViews() {
  const auto content = contentView()->bounds();
  const double width = std::max(0.0, content.size.width - 2 * kInset);
  const platform::CGRect back{kInset, (content.size.height - kFieldHeight) / 2, width, kFieldHeight};
  inputBackgroundView_->setFrame(back);
  auto field = inputTextField();
  double fieldLeft = back.minX() + 10;
  double fieldRight = back.maxX() - 10;
  if (auto button = rightButton()) {
    // In the same 375-wide example the container starts at 355 - 10 - 25 = 320, which becomes the
    // field's right end. The button takes the right 20 of its 25 points, which leaves a gap of 5
    // after the text.
    const platform::CGRect container{back.maxX() - 10 - 25, (content.size.height - 44) / 2, 25, 44};
    rightButtonContainer_->setFrame(container);
    button->setFrame({container.size.width - 20, 0, 20, 44});
    fieldRight = container.minX();
  }
  if (auto button = areaCodeButton()) {
    // The container spans x 20 to 85, the divider sits at 90 and is 0.5 wide, and the field starts
    // at 95.5.
    const platform::CGRect container{back.minX(), (content.size.height - 44) / 2, 65, 44};
    areaCodeButtonContainer_->setFrame(container);
    button->setFrame({container.size.width - 60, 0, 60, 44});
    dividerView_->setFrame({container.maxX() + 5, back.minY(), 0.5, 44});
    fieldLeft = dividerView_->frame().maxX() + 5;
    fieldRight = back.maxX() - 10;
  }
  field->setFrame({fieldLeft, back.minY(), std::max(0.0, fieldRight - fieldLeft), back.size.height});
}

void QKLoginInputTableViewCell::setPlaceHolder(std::optional<std::string> placeHolder) {
  // The member keeps the difference between no placeholder and an empty one; the field is given an
  // empty string for both.
  placeHolder_ = std::move(placeHolder);
  qk_setPlaceHoler(*inputTextField(), placeHolder_.value_or(""));
}

void QKLoginInputTableViewCell::setPlaceHolderColor(std::optional<platform::UIColor> color) {
  placeHolderColor_ = color;
  qk_setPlaceHolderColor(*inputTextField(), color);
}

void QKLoginInputTableViewCell::setKeyBoardType(platform::UIKeyboardType type) {
  inputTextField()->setKeyboardType(type);
}

std::optional<std::string> QKLoginInputTableViewCell::text() {
  return inputTextField()->text();
}

void QKLoginInputTableViewCell::setText(std::optional<std::string> text) {
  inputTextField()->setText(text.value_or(""));
  // Assigning text to a field does not raise EditingChanged, so the listeners are told here. A
  // listener that calls setText on the same cell comes straight back in, so it needs a condition
  // that ends the loop.
  inputTextFieldChanged();
}

void QKLoginInputTableViewCell::inputTextFieldChanged() {
  auto keep = shared_from_this();  // a block may drop the screen holding the cell
  // Read once, so that the delegate and the block get the same value; the delegate is told first.
  auto current = text();
  if (auto delegate = delegate_.lock()) delegate->inputCellDidTextChanged(*this, current);
  if (inputTextChangedBlock_) inputTextChangedBlock_(current);
}

void QKLoginInputTableViewCell::_handleTextFieldEditing(bool editing) {
  const auto color = editing ? kEditingBorder : kIdleBorder;
  inputBackgroundView_->layer().setBorderColor(color);
  // The divider is in the view tree only when there is an area code button. Asking for the button
  // may create it, which is why prepare can call this before adding any views.
  if (areaCodeButton()) dividerView_->setBackgroundColor(color);
}

bool QKLoginInputTableViewCell::textFieldShouldBeginEditing(platform::UITextField&) {
  // The border changes here, before the field has become active; textFieldDidEndEditing is the
  // counterpart that restores it.
  _handleTextFieldEditing(true);
  return true;
}

void QKLoginInputTableViewCell::textFieldDidBeginEditing(platform::UITextField& field) {
  if (inputDidBeginEditBlock_) inputDidBeginEditBlock_(field.text());
}

void QKLoginInputTableViewCell::textFieldDidEndEditing(platform::UITextField& field) {
  _handleTextFieldEditing(false);
  if (inputDidEndEditBlock_) inputDidEndEditBlock_(field.text());
}

// Sets an absolute position and does not add to the last one, so calling it twice with the same
// state leaves the arrow where it is. Open is a half turn: a and d are -1, b and c are 0 apart
// from rounding.
void QKLoginInputTableViewCell::turnArrow(platform::UIButton& button, bool open, double duration) {
  auto arrow = button.imageView();
  // A button without an image view has nothing to turn.
  if (!arrow) return;
  platform::CGAffineTransform turn;  // identity: the rest position
  if (open) {
    turn.a = std::cos(M_PI);
    turn.b = std::sin(M_PI);
    turn.c = -std::sin(M_PI);
    turn.d = std::cos(M_PI);
  }
  platform::UIView::animateWithDuration(duration, [arrow, turn] { arrow->setTransform(turn); });
}

// --- Password ---

std::shared_ptr<platform::UIButton> QKLoginPasswordInputTableViewCell::rightButton() {
  // The base asks for the button in prepare and again on each layout, so the same one must come
  // back; a new one would be given a frame but never be added to the tree.
  if (rightButton_) return rightButton_;
  rightButton_ = std::make_shared<platform::UIButton>();
  rightButton_->setImage(platform::UIImage::imageNamed("qk_login_hide_pass"),
                         platform::UIControlStateNormal);
  std::weak_ptr<QKLoginPasswordInputTableViewCell> weak =
      sharedAs<QKLoginPasswordInputTableViewCell>();
  rightButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->setShowPass(!self->isShowPass());
      },
      platform::UIControlEventTouchUpInside);
  return rightButton_;
}

// The icon shows the current state, not what a tap will do. The field is reached through the
// member and not the accessor, so this call never creates it; if the field does not exist yet, its
// secure entry is left unset.
void QKLoginPasswordInputTableViewCell::setShowPass(bool showPass) {
  showPass_ = showPass;
  rightButton()->setImage(
      platform::UIImage::imageNamed(showPass ? "qk_login_show_pass" : "qk_login_hide_pass"),
      platform::UIControlStateNormal);
  if (inputTextField_) inputTextField_->setSecureTextEntry(!showPass);
}

void QKLoginPasswordInputTableViewCell::prepare() {
  QKLoginInputTableViewCell::prepare();
  inputTextField()->setKeyboardType(platform::UIKeyboardType::ASCIICapable);
  // Comes after the field has been made, so the password is masked from the start.
  setShowPass(false);
}

// --- User name ---

std::shared_ptr<platform::UIButton> QKLoginNameInputTableViewCell::rightButton() {
  if (rightButton_) return rightButton_;
  rightButton_ = std::make_shared<platform::UIButton>();
  rightButton_->setImage(platform::UIImage::imageNamed("qk_login_arrow_down"),
                         platform::UIControlStateNormal);
  std::weak_ptr<QKLoginNameInputTableViewCell> weak = sharedAs<QKLoginNameInputTableViewCell>();
  rightButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        // Flips the flag kept by setShowUserList, so whatever closes the list must also reset that
        // flag, or the next tap does nothing visible.
        if (auto self = weak.lock()) self->setShowUserList(!self->isShowUserList());
      },
      platform::UIControlEventTouchUpInside);
  return rightButton_;
}

const std::shared_ptr<QKUserHistoryMenu>& QKLoginNameInputTableViewCell::userMenu() {
  if (!userMenu_) {
    // The menu is tied to the input background, which exists from construction on, so it can be
    // made at any time after that.
    userMenu_ = QKUserHistoryMenu::menuWithTarget(inputBackgroundView_);
    userMenu_->setDelegate(std::shared_ptr<QKUserHistoryMenuDelegate>(
        shared_from_this(), static_cast<QKUserHistoryMenuDelegate*>(this)));
  }
  return userMenu_;
}

void QKLoginNameInputTableViewCell::setShowUserList(bool show) {
  showUserList_ = show;
  turnArrow(*rightButton(), show, 0.2);
  if (show) {
    userMenu()->show();
  } else {
    userMenu()->dismiss();
  }
  // Called last, when the flag, the arrow and the menu already have their new state. It runs on
  // each call, even if the state did not change.
  if (userListShownBlock_) userListShownBlock_(show);
}

void QKLoginNameInputTableViewCell::prepare() {
  QKLoginInputTableViewCell::prepare();
  inputTextField()->setKeyboardType(platform::UIKeyboardType::Default);
  dismissMenu();
}

void QKLoginNameInputTableViewCell::menuDidSelectedUserName(QKUserHistoryMenu&,
                                                            const std::string& name) {
  // The block may release the last owner of the cell; this reference keeps it alive until the
  // method returns.
  auto keep = shared_from_this();
  dismissMenu();
  if (selectedUserNameBlock_) selectedUserNameBlock_(name);
}

// --- Mobile number ---

void QKCellPhoneNumberInputTableViewCell::prepare() {
  QKLoginInputTableViewCell::prepare();
  inputTextField()->setKeyboardType(platform::UIKeyboardType::PhonePad);
}

// --- International number ---

std::shared_ptr<platform::UIButton> QKInternationalNumberCell::areaCodeButton() {
  if (areaCodeButton_) return areaCodeButton_;
  areaCodeButton_ = std::make_shared<platform::UIButton>();
  // Language type 1 starts with +1 and the others with +86, until changAreaCodeButtonTitle
  // replaces it.
  areaCodeButton_->setTitle(QKUnity::currentLanguageType() == 1 ? "+1" : "+86",
                            platform::UIControlStateNormal);
  areaCodeButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  areaCodeButton_->setTitleColor(kEditingBorder, platform::UIControlStateNormal);
  areaCodeButton_->setContentHorizontalAlignment(
      platform::UIControlContentHorizontalAlignment::Center);
  std::weak_ptr<QKInternationalNumberCell> weak = sharedAs<QKInternationalNumberCell>();
  areaCodeButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto self = weak.lock();
        // The code is read from the button at the moment of the tap. The title is the only place
        // where this cell keeps it, so the block gets whatever was set last.
        if (self && self->areaCodeButtonTapedBlock_)
          self->areaCodeButtonTapedBlock_(
              self->areaCodeButton_->titleForState(platform::UIControlStateNormal));
      },
      platform::UIControlEventTouchUpInside);
  return areaCodeButton_;
}

void QKInternationalNumberCell::changAreaCodeButtonTitle(const std::optional<std::string>& title) {
  areaCodeButton()->setTitle(title, platform::UIControlStateNormal);
}

void QKInternationalNumberCell::prepare() {
  QKLoginInputTableViewCell::prepare();
  inputTextField()->setKeyboardType(platform::UIKeyboardType::PhonePad);
  areaCodeButton()->setHidden(false);
}
