#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKChainableConfig.h"

// The look of a row of code slots; options chain as
// config->setCodeLength()(4)->setCodeItemViewCornerRadius()(2).
class QKCodeInputViewConfig : public QKChainableConfig<QKCodeInputViewConfig> {
  QK_OBJECT(QKCodeInputViewConfig)

 public:
  QKCodeInputViewConfig() = default;
  static std::shared_ptr<QKCodeInputViewConfig> defaultConfig() {
    return std::make_shared<QKCodeInputViewConfig>();
  }

  // The two options that refuse a value: no slots is six, a zero size none.
  std::function<std::shared_ptr<QKCodeInputViewConfig>(unsigned long)> setCodeLength();
  std::function<std::shared_ptr<QKCodeInputViewConfig>(platform::CGSize)> setCodeItemViewSize();
  unsigned long codeLength() const { return codeLength_; }
  void setCodeLength(unsigned long length) { codeLength_ = length; }
  const platform::CGSize& codeItemViewSize() const { return codeItemViewSize_; }
  void setCodeItemViewSize(platform::CGSize size) { codeItemViewSize_ = size; }

#define QK_CODE_OPTION(Type, name, Name, value) \
  QK_CHAINABLE_OPTION(QKCodeInputViewConfig, Type, name, Name, value) \
 public: \
  void set##Name(Type v) { name##_ = std::move(v); }

  QK_CODE_OPTION(bool, showCursor, ShowCursor, true)
  QK_CODE_OPTION(double, cursorWith, CursorWith, 1)
  QK_CODE_OPTION(platform::UIColor, cursorColor, CursorColor, qk_colorWithRGB(0x2C7DF1))
  QK_CODE_OPTION(platform::UIColor, textColor, TextColor, platform::UIColor::blackColor())
  QK_CODE_OPTION(std::shared_ptr<platform::UIFont>, textFont, TextFont,
                 platform::UIFont::boldSystemFontOfSize(30))
  QK_CODE_OPTION(double, cursorAnimationDuration, CursorAnimationDuration, 1)
  QK_CODE_OPTION(platform::UIColor, codeItemViewNormalBackgroundColor, CodeItemViewNormalBackgroundColor,
                 platform::UIColor::whiteColor())
  QK_CODE_OPTION(platform::UIColor, codeItemViewSelectedBackgroundColor,
                 CodeItemViewSelectedBackgroundColor, platform::UIColor::whiteColor())
  QK_CODE_OPTION(platform::UIColor, codeItemViewDisableBackgroundColor, CodeItemViewDisableBackgroundColor,
                 qk_colorWithRGB(0xF2F2F2))
  QK_CODE_OPTION(platform::UIColor, codeItemViewNormalBorderColor, CodeItemViewNormalBorderColor,
                 qk_colorWithRGB(0xC6CDD7))
  QK_CODE_OPTION(platform::UIColor, codeItemViewSelectedBorderColor, CodeItemViewSelectedBorderColor,
                 qk_colorWithRGB(0x2C7DF1))
  QK_CODE_OPTION(platform::UIColor, codeItemViewDisableBorderColor, CodeItemViewDisableBorderColor,
                 qk_colorWithRGB(0xCCCCCC))
  QK_CODE_OPTION(double, codeItemViewBorderWidth, CodeItemViewBorderWidth, 0.5)
  QK_CODE_OPTION(double, codeItemViewCornerRadius, CodeItemViewCornerRadius, 0)
#undef QK_CODE_OPTION

 public:
  bool isShowCursor() const { return showCursor_; }

 private:
  unsigned long codeLength_ = 6;
  platform::CGSize codeItemViewSize_{44, 44};
};

enum : unsigned long {
  QKCodeItemViewStateNormal = 0,
  QKCodeItemViewStateSelected = 1,
  QKCodeItemViewStateFilled = 2,
  QKCodeItemViewStateDisable = 3,
};

class QKCodeItemView;

class QKCodeItemViewDelegate {
 public:
  virtual ~QKCodeItemViewDelegate() = default;
  virtual void codeItemViewDidTaped(QKCodeItemView& item) = 0;
};

// One slot of a code row: its character, a blinking cursor while it is the
// one to fill, and the colours of its state. Main thread only.
class QKCodeItemView : public platform::UIView {
  QK_OBJECT(QKCodeItemView)

 public:
  static constexpr const char* kOpacityAnimationKey = "OPACITY_ANIMATION_KEY";

  explicit QKCodeItemView(std::shared_ptr<QKCodeInputViewConfig> config);
  static std::shared_ptr<QKCodeItemView> itemViewWithConfig(std::shared_ptr<QKCodeInputViewConfig> config);

  const std::shared_ptr<QKCodeInputViewConfig>& config() const { return config_; }
  const std::shared_ptr<platform::UILabel>& numberLabel();
  const std::shared_ptr<platform::CAShapeLayer>& cursorLayer();
  unsigned long state() const { return state_; }
  void setState(unsigned long state);
  const std::optional<std::string>& code() const { return code_; }
  void setCode(const std::optional<std::string>& code);
  void setDelegate(QKCodeItemViewDelegate* delegate) { delegate_ = delegate; }
  bool isCursorShown() const;

 private:
  void _prepare();
  void viewTaped();
  void showCursor(bool show, const platform::UIColor& colour);

  std::shared_ptr<QKCodeInputViewConfig> config_;
  std::shared_ptr<platform::UILabel> numberLabel_;
  std::shared_ptr<platform::CAShapeLayer> cursorLayer_;
  unsigned long state_ = QKCodeItemViewStateNormal;
  QKCodeItemViewDelegate* delegate_ = nullptr;  // the row, which owns this slot
  std::optional<std::string> code_;
};

class QKCodeInputView;

class QKCodeInputViewDelegate {
 public:
  virtual ~QKCodeInputViewDelegate() = default;
  virtual void codeInputViewDidCodeChangedWithCode(QKCodeInputView&, const std::string&) {}
  virtual void codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView&, const std::string&) {}
};

// A row of code slots over one hidden field that takes the keyboard. A tap
// on a slot starts typing; the last character ends it and reports the
// code once. Only single digits are taken (any character in debug), never
// a paste. Main thread only.
class QKCodeInputView : public platform::UIView,
                        public platform::UITextFieldDelegate,
                        public QKCodeItemViewDelegate {
  QK_OBJECT(QKCodeInputView)

 public:
  using ConfigUseBlock = std::function<void(QKCodeInputViewConfig&)>;

  QKCodeInputView(const platform::CGRect& frame, std::shared_ptr<QKCodeInputViewConfig> config);
  static std::shared_ptr<QKCodeInputView> inputViewWithFrame(const platform::CGRect& frame,
                                                             std::shared_ptr<QKCodeInputViewConfig> config);
  static std::shared_ptr<QKCodeInputView> inputViewWithFrame(const platform::CGRect& frame,
                                                             const ConfigUseBlock& configUseBlock);

  const std::shared_ptr<QKCodeInputViewConfig>& config() const { return config_; }
  const std::vector<std::shared_ptr<QKCodeItemView>>& codeItems() const { return codeItems_; }
  const std::shared_ptr<platform::UITextField>& fakeTextField();
  const std::shared_ptr<platform::UIView>& contentView();
  bool isEditing() const { return editing_; }
  void setEditing(bool editing);
  bool isDisable() const { return disable_; }
  void setDisable(bool disable);
  bool isDebug() const { return debug_; }
  void setDebug(bool debug);
  void setDelegate(const std::shared_ptr<QKCodeInputViewDelegate>& delegate) { delegate_ = delegate; }
  void reset();

  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::UITextField& field,
                                                               platform::NSRange range,
                                                               const std::string& replacement) override;
  void textFieldDidEndEditing(platform::UITextField&) override { setEditing(false); }
  void codeItemViewDidTaped(QKCodeItemView& item) override;
  void inputTextFieldChanged();

  void layoutSubviews() override;

 private:
  void _prepare();
  void _placeSubViews();

  std::shared_ptr<QKCodeInputViewConfig> config_;
  std::vector<std::shared_ptr<QKCodeItemView>> codeItems_;
  std::shared_ptr<platform::UITextField> fakeTextField_;
  std::shared_ptr<platform::UIView> contentView_;
  bool editing_ = false;
  bool disable_ = false;
  bool debug_ = false;
  std::weak_ptr<QKCodeInputViewDelegate> delegate_;
};

// The code row under an optional title, as a row of the login screens.
// Its owner becomes the row's delegate to take the code. Released builds
// take digits only; the row's debug flag stays off here.
class QKCodeInputTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCodeInputTableViewCell)

 public:
  QKCodeInputTableViewCell();

  const std::shared_ptr<platform::UIView>& containerView() const { return containerView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QKCodeInputView>& codeInputView() const { return codeInputView_; }
  const std::optional<std::string>& displayTitle() const { return displayTitle_; }
  void setDisplayTitle(std::optional<std::string> title);

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIView> containerView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<QKCodeInputView> codeInputView_;
  std::optional<std::string> displayTitle_;
};
