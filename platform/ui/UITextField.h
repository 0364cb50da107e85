#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIReturnKeyType.h"

namespace platform {

class CGContext;
class UITextField;

// Posted with the field as the object.
inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";

enum class UITextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class UITextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

enum class UIKeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
  WebSearch = 10,
  ASCIICapableNumberPad = 11,
};

enum class UITextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };


// Every member is optional; the defaults answer as if there were no delegate.
class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
  virtual void textFieldDidBeginEditing(UITextField&) {}
  virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
  virtual void textFieldDidEndEditing(UITextField&) {}
  // The range counts UTF-16 units of the current text.
  virtual bool textFieldShouldChangeCharactersInRangeReplacementString(
      UITextField&,
      NSRange,
      const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(UITextField&) { return true; }
  virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

// One line of editable text. Editing is being the first responder. Setting
// the text in code sends nothing; the typing calls (insertText,
// deleteBackward, the clear button and the return key) ask the delegate
// first, then send the editing events and post the change notification, as
// the keyboard would.
class UITextField : public UIControl {
  QK_OBJECT(UITextField)

 public:
  // The caret's width, in points.
  static constexpr CGFloat kCaretWidth = 1;

  UITextField();
  explicit UITextField(const CGRect& frame);

  const std::string& text() const { return text_; }
  // Puts the caret at the end.
  void setText(std::string text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);
  // The placeholder as shown: the one set, or the plain one in the field's
  // font and the placeholder grey; nullptr without a placeholder. Setting
  // the plain placeholder drops an attributed one.
  std::shared_ptr<NSAttributedString> attributedPlaceholder() const;
  void setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder);

  // Never nullptr: 17-point system font unless set.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  const UIColor& textColor() const { return textColor_; }
  void setTextColor(std::optional<UIColor> color);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
  // The caret's colour; none for the platform's.
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = color; }
  UITextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }
  UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }
  UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  UITextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(UITextAutocapitalizationType type) { autocapitalization_ = type; }
  // What the field shows in place of the keyboard, and above it.
  const std::shared_ptr<UIView>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<UIView> view) { inputView_ = std::move(view); }
  const std::shared_ptr<UIView>& inputAccessoryView() const { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }
  // Whether the return key is disabled while the field is empty.
  bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
  void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }

  // Views at the ends of the field, shown by their modes.
  const std::shared_ptr<UIView>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<UIView> view);
  UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(UITextFieldViewMode mode);
  const std::shared_ptr<UIView>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<UIView> view);
  UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(UITextFieldViewMode mode);

  UITextFieldDelegate* delegate() const;
  // Held weakly.
  void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // The selection in UTF-16 units; an empty range is the caret.
  NSRange selectedRange() const { return selection_; }
  // Cut to the text.
  void setSelectedRange(NSRange range);
  // Selects the whole text while editing.
  void selectAll();

  // Typing, while editing: each answers whether the text changed.
  bool insertText(const std::string& text);
  bool deleteBackward();
  // The clear button: answers whether the text was cleared.
  bool clearText();
  // The return key: answers whether the delegate let it end on exit; a
  // disabled key (an empty field that enables it automatically) does nothing.
  bool pressReturn();

  // The area of the text between the side views.
  virtual CGRect textRectForBounds(const CGRect& bounds) const;
  virtual CGRect editingRectForBounds(const CGRect& bounds) const {
    return textRectForBounds(bounds);
  }
  virtual CGRect leftViewRectForBounds(const CGRect& bounds) const;
  virtual CGRect rightViewRectForBounds(const CGRect& bounds) const;
  void layoutSubviews() override;
  // One line of the font, the width of the text.
  CGSize sizeThatFits(const CGSize& size) const override;
  void drawRect(const CGRect& rect) const override;

 protected:
  // ` text="..."` (stars when secure) or ` placeholder="..."`, ` editing`.
  std::string describeSelf() const override;

 private:
  bool replaceSelection(NSRange range, const std::string& replacement);
  bool showsView(UITextFieldViewMode mode) const;
  // While editing: the caret at the insertion point, or the selection's tint.
  void drawSelection(CGContext& context, const CGRect& line, const std::string& visible) const;
  void updateSideViews();

  std::string text_;
  std::string placeholder_;
  std::shared_ptr<NSAttributedString> attributedPlaceholder_;
  std::shared_ptr<UIFont> font_;
  UIColor textColor_ = UIColor::blackColor();
  std::optional<UIColor> tintColor_;
  NSTextAlignment alignment_ = NSTextAlignment::kNatural;
  UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
  UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  bool secure_ = false;
  UIKeyboardType keyboardType_ = UIKeyboardType::Default;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  bool enablesReturnKeyAutomatically_ = false;
  UITextAutocapitalizationType autocapitalization_ = UITextAutocapitalizationType::Sentences;
  std::shared_ptr<UIView> inputView_;
  std::shared_ptr<UIView> inputAccessoryView_;
  std::shared_ptr<UIView> leftView_;
  UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never;
  std::shared_ptr<UIView> rightView_;
  UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::Never;
  std::weak_ptr<UITextFieldDelegate> delegate_;
  NSRange selection_;
  bool editing_ = false;
};

}  // namespace platform
