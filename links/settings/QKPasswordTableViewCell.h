#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKHintTextField.h"

// A row that shows an extraction code: icon, title, the code at the right
// and an arrow. The code is shown, never typed here; the screen reacts to
// taps on the row. Main thread only.
class QKPasswordTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKPasswordTableViewCell)

 public:
  static constexpr const char* kArrowImageName = "fabushaidan_dirtion";

  QKPasswordTableViewCell();

  const std::shared_ptr<platform::UIImage>& iconImage() const { return iconImage_; }
  // nullptr keeps the image shown.
  void setIconImage(std::shared_ptr<platform::UIImage> image);
  const std::optional<std::string>& title() const { return title_; }
  // Nothing keeps the title shown.
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& password() const { return password_; }
  // An empty code shows "no" in plain text; any other goes behind bullets
  // until setSecureTextEntry(false).
  void setPassword(std::optional<std::string> password);
  void setIconImageHidden(bool hidden);
  void setArrowIndicatorHidden(bool hidden);
  void setSecureTextEntry(bool secure) { passwordTextField_->setSecureTextEntry(secure); }

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return leftTitleLabel_; }
  const std::shared_ptr<platform::UITextField>& passwordTextField() const {
    return passwordTextField_;
  }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrowImageView_; }

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImage> iconImage_;
  std::optional<std::string> title_;
  std::optional<std::string> password_;
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> leftTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UITextField> passwordTextField_ =
      std::make_shared<platform::UITextField>();
  std::shared_ptr<platform::UIImageView> arrowImageView_ = std::make_shared<platform::UIImageView>();
};

// The editable extraction-code row of the public settings screens: takes
// ASCII letters and digits only, no more once 20 are there, and tells the
// screen the length it expects after each keystroke. Main thread only.
class QKPasswordSettingTableViewCell : public QKBaseTableViewCell,
                                       public platform::UITextFieldDelegate {
  QK_OBJECT(QKPasswordSettingTableViewCell)

 public:
  static constexpr size_t kMaximumLength = 20;
  using LengthBlock = std::function<void(long length)>;

  QKPasswordSettingTableViewCell();

  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return leftTitleLabel_; }
  const std::shared_ptr<QKHintTextField>& textFiled();
  const std::optional<std::string>& password() const { return password_; }
  // An empty value leaves the field empty with "no" as its placeholder, so
  // that "no" is never read back as the code.
  void setPassword(std::optional<std::string> password);
  void setTextStringChangedBlock(LengthBlock block) { textStringChangedBlock_ = std::move(block); }
  void setTextStringShouldClearBlock(LengthBlock block) {
    textStringShouldClearBlock_ = std::move(block);
  }

  bool textFieldShouldChangeCharactersInRangeReplacementString(
      platform::UITextField& field,
      platform::NSRange range,
      const std::string& replacement) override;
  bool textFieldShouldClear(platform::UITextField& field) override;

  platform::CGFloat displayViewHeight() const override { return 50; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> leftTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<QKHintTextField> textFiled_;
  std::optional<std::string> password_;
  LengthBlock textStringChangedBlock_;
  LengthBlock textStringShouldClearBlock_;
};
