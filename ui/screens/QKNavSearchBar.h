#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/screens/QKNavSearchBarConfig.h"

class QKNavSearchBar;

// What a navigation search bar tells; every member is optional, the
// defaults answering as if there were no delegate. The first argument is
// always the bar.
class QKNavSearchBarDelegate {
 public:
  virtual ~QKNavSearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(QKNavSearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(QKNavSearchBar&) {}
  virtual bool searchBarShouldEndEditing(QKNavSearchBar&) { return true; }
  virtual void searchBarTextDidEndEditing(QKNavSearchBar&) {}
  virtual void searchBarTextDidChange(QKNavSearchBar&, const std::string& /*text*/) {}
  virtual bool searchBarShouldChangeTextInRangeReplacementText(QKNavSearchBar&,
                                                               platform::NSRange,
                                                               const std::string& /*text*/) {
    return true;
  }
  virtual void searchBarSearchButtonClicked(QKNavSearchBar&) {}
  virtual void searchBarCancelButtonClicked(QKNavSearchBar&) {}
};

// The search icon and the grey text shown in an empty search field.
class QKNavSearchBarPlaceHolderView : public platform::UIView {
  QK_OBJECT(QKNavSearchBarPlaceHolderView)

 public:
  explicit QKNavSearchBarPlaceHolderView(std::shared_ptr<QKNavSearchBarConfig> config);
  static std::shared_ptr<QKNavSearchBarPlaceHolderView> placeHolderViewWithConfig(
      std::shared_ptr<QKNavSearchBarConfig> config);

  const std::shared_ptr<QKNavSearchBarConfig>& config() const { return config_; }
  const std::string& placeHolder() const { return placeHolder_; }
  void setPlaceHolder(std::string placeHolder);
  // Hides the text (the icon stays) when false.
  void showPlaceHolder(bool show);
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& placeHolderLabel();

  // The width its icon, margins and text take, at the bar's height.
  double contentWidth();
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKNavSearchBarConfig> config_;
  std::string placeHolder_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> placeHolderLabel_;
};

// The search field of a navigation bar: a rounded background with the
// placeholder and a one-line field, and optionally a cancel button. The
// placeholder text shows only while the field is empty; with placeholder
// position 1 it moves from the centre to the left edge while the user edits.
// Main thread only.
class QKNavSearchBar : public platform::UIView, public platform::UITextFieldDelegate {
  QK_OBJECT(QKNavSearchBar)

  struct Passkey {};

 public:
  using ConfigBlock = std::function<void(const QKNavSearchBarConfig::Ptr&)>;
  static constexpr double kPlaceHolderAnimationDuration = 0.2;

  QKNavSearchBar(Passkey, const platform::CGRect& frame, QKNavSearchBarConfig::Ptr config);
  static std::shared_ptr<QKNavSearchBar> searchBarWithFrame(const platform::CGRect& frame,
                                                            QKNavSearchBarConfig::Ptr config);
  static std::shared_ptr<QKNavSearchBar> searchBarWithFrame(const platform::CGRect& frame,
                                                            const ConfigBlock& configUserBlock);

  const QKNavSearchBarConfig::Ptr& config() const { return config_; }
  QKNavSearchBarDelegate* delegate() const { return delegate_.lock().get(); }
  // Held weakly.
  void setDelegate(const std::shared_ptr<QKNavSearchBarDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::string& placeHolder() const { return placeHolder_; }
  void setPlaceHolder(std::string placeHolder);
  const std::string& text() const { return textField_->text(); }
  // As if the user had typed it: the placeholder and the delegate follow.
  void setText(std::string text);
  platform::UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(platform::UIKeyboardType type);
  const std::shared_ptr<platform::UIView>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<platform::UIView> view);
  const std::shared_ptr<platform::UIView>& inputAccessoryView() const {
    return inputAccessoryView_;
  }
  void setInputAccessoryView(std::shared_ptr<platform::UIView> view);
  // Applied to the field, not kept.
  void setAutoCapitalizationMode(platform::UITextAutocapitalizationType mode) {
    textField_->setAutocapitalizationType(mode);
  }

  bool isFirstResponder() const { return textField_->isFirstResponder(); }
  bool becomeFirstResponder() override { return textField_->becomeFirstResponder(); }
  bool resignFirstResponder() override { return textField_->resignFirstResponder(); }
  // Whether the placeholder stands at the background's left edge.
  bool isPlaceHolderAtLeft() const { return placeHolderAtLeft_; }

  const std::shared_ptr<platform::UIView>& searchBackgroundView() const {
    return searchBackgroundView_;
  }
  const std::shared_ptr<QKNavSearchBarPlaceHolderView>& placeHolderView() const {
    return placeHolderView_;
  }
  const std::shared_ptr<platform::UITextField>& textField() const { return textField_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }

  // As a navigation bar's title view, the bar takes all the width it is given.
  platform::CGSize sizeThatFits(const platform::CGSize& size) const override;
  void layoutSubviews() override;

  bool textFieldShouldBeginEditing(platform::UITextField&) override;
  void textFieldDidBeginEditing(platform::UITextField&) override;
  bool textFieldShouldEndEditing(platform::UITextField&) override;
  void textFieldDidEndEditing(platform::UITextField&) override;
  bool textFieldShouldChangeCharactersInRangeReplacementString(
      platform::UITextField&,
      platform::NSRange range,
      const std::string& replacement) override;
  bool textFieldShouldClear(platform::UITextField&) override;
  bool textFieldShouldReturn(platform::UITextField&) override;

 private:
  void prepare();
  void textFieldDidChange();
  void cancelButtonTaped();
  void movePlaceHolder(bool toLeft);

  QKNavSearchBarConfig::Ptr config_;
  std::weak_ptr<QKNavSearchBarDelegate> delegate_;
  std::string placeHolder_;
  platform::UIKeyboardType keyboardType_ = platform::UIKeyboardType::Default;
  std::shared_ptr<platform::UIView> inputView_;
  std::shared_ptr<platform::UIView> inputAccessoryView_;
  bool placeHolderAtLeft_ = false;
  std::shared_ptr<platform::UIView> searchBackgroundView_;
  std::shared_ptr<QKNavSearchBarPlaceHolderView> placeHolderView_;
  std::shared_ptr<platform::UITextField> textField_;
  std::shared_ptr<platform::UIButton> cancelButton_;
};
