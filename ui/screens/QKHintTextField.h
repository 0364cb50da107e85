#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UITextField.h"
#include "ui/screens/QKChainableConfig.h"

// The look of a QKHintTextField's dot.
class QKHintTextFieldConfog : public QKChainableConfig<QKHintTextFieldConfog> {
  QK_OBJECT(QKHintTextFieldConfog)

 public:
  static Ptr defaultConfig() { return std::make_shared<QKHintTextFieldConfog>(); }

  platform::CGFloat hintViewSize() const { return hintViewSize_; }
  Setter<platform::CGFloat> setHintViewSize() {
    return chain(&QKHintTextFieldConfog::hintViewSize_);
  }
  const platform::UIColor& hintViewColor() const { return hintViewColor_; }
  Setter<platform::UIColor> setHintViewColor() {
    return chain(&QKHintTextFieldConfog::hintViewColor_);
  }
  platform::CGFloat hintViewMarginRight() const { return hintViewMarginRight_; }
  Setter<platform::CGFloat> setHintViewMarginRight() {
    return chain(&QKHintTextFieldConfog::hintViewMarginRight_);
  }

 private:
  platform::CGFloat hintViewSize_ = 10;
  platform::UIColor hintViewColor_ = platform::UIColor::colorWithRed(0, 0, 1);
  platform::CGFloat hintViewMarginRight_ = 9;
};

// A text field that shows a round dot at its right while it is not edited,
// a hint that the row takes input. The configuration is read when the dot
// is made; later changes to it are not applied. Main thread only.
class QKHintTextField : public platform::UITextField {
  QK_OBJECT(QKHintTextField)

 public:
  using ConfigBlock = std::function<void(const QKHintTextFieldConfog::Ptr&)>;

  QKHintTextField(const platform::CGRect& frame, QKHintTextFieldConfog::Ptr config);
  // The default configuration, adjusted by the block when there is one.
  QKHintTextField(const platform::CGRect& frame, const ConfigBlock& configUseBlock);
  static std::shared_ptr<QKHintTextField> hintTextFieldWithFrame(const platform::CGRect& frame,
                                                                 QKHintTextFieldConfog::Ptr config);
  static std::shared_ptr<QKHintTextField> hintTextFieldWithFrame(const platform::CGRect& frame,
                                                                 const ConfigBlock& configUseBlock);

  const QKHintTextFieldConfog::Ptr& config() const { return config_; }
  // A clear container, the dot's size plus a margin on each side wide,
  // holding the round dot at the left margin.
  const std::shared_ptr<platform::UIView>& hintView();

 private:
  void prepare();

  QKHintTextFieldConfog::Ptr config_;
  std::shared_ptr<platform::UIView> hintView_;
};

// A text-field delegate that answers the change question with a rule, for
// cells that cannot hand out a shared pointer to themselves while they are
// being built. The field holds it weakly; its owner keeps it.
class QKTextFieldChangeRule : public platform::UITextFieldDelegate {
 public:
  using Rule = std::function<bool(platform::UITextField&, platform::NSRange, const std::string&)>;
  explicit QKTextFieldChangeRule(Rule rule) : rule_(std::move(rule)) {}

  bool textFieldShouldChangeCharactersInRangeReplacementString(
      platform::UITextField& field,
      platform::NSRange range,
      const std::string& replacement) override {
    return !rule_ || rule_(field, range, replacement);
  }

 private:
  Rule rule_;
};

// Whether a replacement is made of the digits 0 to 9 alone; a deletion passes.
bool qk_isDigitsOnlyReplacement(const std::string& replacement);
// Whether a change keeps the field within `maxLength` UTF-16 units: a
// deletion always does; otherwise the length after the change counts, so a
// paste cannot carry the text past the limit.
bool qk_changeKeepsLength(const platform::UITextField& field,
                          platform::NSRange range,
                          const std::string& replacement,
                          long maxLength);
