#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"
#include "account/login/QKUserHistoryMenu.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKLoginInputTableViewCell;

class QKLoginInputCellDelegate {
 public:
  virtual ~QKLoginInputCellDelegate() = default;
  virtual void inputCellDidTextChanged(QKLoginInputTableViewCell& cell,
                                       const std::optional<std::string>& text) = 0;
};

// A text input row of the login screens: a rounded backdrop whose border
// turns blue while editing, optionally with a button at its right end or
// an area-code button at its left. A screen makes each cell once, with
// make<Cell>(), keeps it and answers it from its data source. Every change
// of the text, typed or set, reaches the delegate and then the change
// block. Main thread only.
class QKLoginInputTableViewCell : public QKBaseTableViewCell,
                                  public platform::UITextFieldDelegate {
  QK_OBJECT(QKLoginInputTableViewCell)

 public:
  using TextBlock = std::function<void(const std::optional<std::string>& text)>;

  QKLoginInputTableViewCell();

  // A prepared cell: its subclass's buttons exist only after construction.
  template <class Cell = QKLoginInputTableViewCell>
  static std::shared_ptr<Cell> make() {
    auto cell = std::make_shared<Cell>();
    cell->prepare();
    return cell;
  }

  const std::shared_ptr<platform::UITextField>& inputTextField();
  const std::shared_ptr<platform::UIView>& inputBackgroundView() const {
    return inputBackgroundView_;
  }
  const std::shared_ptr<platform::UIView>& rightButtonContainer() const {
    return rightButtonContainer_;
  }
  const std::shared_ptr<platform::UIView>& areaCodeButtonContainer() const {
    return areaCodeButtonContainer_;
  }
  const std::shared_ptr<platform::UIView>& dividerView() const { return dividerView_; }
  virtual std::shared_ptr<platform::UIButton> rightButton() { return nullptr; }
  virtual std::shared_ptr<platform::UIButton> areaCodeButton() { return nullptr; }

  void setInputTextChangedBlock(TextBlock block) { inputTextChangedBlock_ = std::move(block); }
  void setInputDidEndEditBlock(TextBlock block) { inputDidEndEditBlock_ = std::move(block); }
  void setInputDidBeginEditBlock(TextBlock block) { inputDidBeginEditBlock_ = std::move(block); }
  void setDelegate(const std::shared_ptr<QKLoginInputCellDelegate>& delegate) {
    delegate_ = delegate;
  }

  const std::optional<std::string>& placeHolder() const { return placeHolder_; }
  void setPlaceHolder(std::optional<std::string> placeHolder);
  // Colours the placeholders set after it; one already shown keeps its own.
  void setPlaceHolderColor(std::optional<platform::UIColor> color);
  void setKeyBoardType(platform::UIKeyboardType type);

  std::optional<std::string> text();
  // As if typed: the delegate and the change block hear of it.
  void setText(std::optional<std::string> text);

  // The field's delegate answers.
  bool textFieldShouldBeginEditing(platform::UITextField& field) override;
  void textFieldDidBeginEditing(platform::UITextField& field) override;
  void textFieldDidEndEditing(platform::UITextField& field) override;

  virtual void prepare();

 protected:
  void placeSubViews() override;
  void inputTextFieldChanged();
  void _handleTextFieldEditing(bool editing);
  // The arrow image of a list button: half a turn while the list is open,
  // at rest otherwise; always set from the rest position.
  static void turnArrow(platform::UIButton& button, bool open, double duration);

  std::shared_ptr<platform::UITextField> inputTextField_;
  std::shared_ptr<platform::UIView> inputBackgroundView_;
  std::shared_ptr<platform::UIView> rightButtonContainer_;
  std::shared_ptr<platform::UIView> areaCodeButtonContainer_;
  std::shared_ptr<platform::UIView> dividerView_;

 private:
  TextBlock inputTextChangedBlock_;
  TextBlock inputDidEndEditBlock_;
  TextBlock inputDidBeginEditBlock_;
  std::weak_ptr<QKLoginInputCellDelegate> delegate_;
  std::optional<std::string> placeHolder_;
  std::optional<platform::UIColor> placeHolderColor_;
};

// The password row: ASCII keyboard, an eye button that shows or hides it.
class QKLoginPasswordInputTableViewCell : public QKLoginInputTableViewCell {
  QK_OBJECT(QKLoginPasswordInputTableViewCell)

 public:
  std::shared_ptr<platform::UIButton> rightButton() override;
  bool isShowPass() const { return showPass_; }
  void setShowPass(bool showPass);
  void prepare() override;

 private:
  std::shared_ptr<platform::UIButton> rightButton_;
  bool showPass_ = false;
};

// The user-name row: default keyboard, an arrow that drops the remembered
// names down under the row; a chosen name closes the list and goes to the
// owner's block.
class QKLoginNameInputTableViewCell : public QKLoginInputTableViewCell,
                                      public QKUserHistoryMenuDelegate {
  QK_OBJECT(QKLoginNameInputTableViewCell)

 public:
  std::shared_ptr<platform::UIButton> rightButton() override;
  bool isShowUserList() const { return showUserList_; }
  void setShowUserList(bool show);
  void dismissMenu() { setShowUserList(false); }
  const std::shared_ptr<QKUserHistoryMenu>& userMenu();
  void setSelectedUserNameBlock(std::function<void(const std::string&)> block) {
    selectedUserNameBlock_ = std::move(block);
  }
  // Told whenever the list opens or closes.
  void setUserListShownBlock(std::function<void(bool shown)> block) { userListShownBlock_ = std::move(block); }
  void prepare() override;

  void menuDidSelectedUserName(QKUserHistoryMenu&, const std::string& name) override;
  void didCanceledInMenu(QKUserHistoryMenu&) override { dismissMenu(); }

 private:
  std::shared_ptr<platform::UIButton> rightButton_;
  std::shared_ptr<QKUserHistoryMenu> userMenu_;
  bool showUserList_ = false;
  std::function<void(const std::string&)> selectedUserNameBlock_;
  std::function<void(bool)> userListShownBlock_;
};

// The mobile-number row: phone pad, no button.
class QKCellPhoneNumberInputTableViewCell : public QKLoginInputTableViewCell {
  QK_OBJECT(QKCellPhoneNumberInputTableViewCell)

 public:
  void prepare() override;
};

// The international number row: phone pad, an area-code button at the left
// whose tap hands its title to the owner, who may open the picker.
class QKInternationalNumberCell : public QKLoginInputTableViewCell {
  QK_OBJECT(QKInternationalNumberCell)

 public:
  std::shared_ptr<platform::UIButton> areaCodeButton() override;
  void changAreaCodeButtonTitle(const std::optional<std::string>& title);
  void setAreaCodeButtonTapedBlock(TextBlock block) { areaCodeButtonTapedBlock_ = std::move(block); }
  void prepare() override;

 private:
  std::shared_ptr<platform::UIButton> areaCodeButton_;
  TextBlock areaCodeButtonTapedBlock_;
};
