#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIReturnKeyType.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

class UIButton;
class UITextView;
class UITextViewLayout;

// Posted with the text view as the object after each change the user makes.
inline constexpr const char* UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification =
    "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

// Every member is optional; the defaults answer as if there were no delegate.
class UITextViewDelegate {
 public:
  virtual ~UITextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
  virtual void textViewDidBeginEditing(UITextView&) {}
  virtual bool textViewShouldEndEditing(UITextView&) { return true; }
  virtual void textViewDidEndEditing(UITextView&) {}
  // The range counts UTF-16 units of the current text.
  virtual bool textViewShouldChangeTextInRangeReplacementText(UITextView&,
                                                              NSRange,
                                                              const std::string& /*text*/) {
    return true;
  }
  virtual void textViewDidChange(UITextView&) {}
  // The selection moved by a call of setSelectedRange (a tap or a drag).
  virtual void textViewDidChangeSelection(UITextView&) {}
};

// Where the text of a text view is laid out.
struct NSTextContainer {
  // The space kept at each end of every line.
  CGFloat lineFragmentPadding = 5;
};

// A scrolling view of text, editable unless switched off. Editing is being
// the first responder. It draws its text wrapped within the text container
// (the bounds less the container inset and the line padding), from the top,
// in the text's own attributes over the view's font and colour, and scrolls
// it with the content offset. Setting the text in code tells nobody; the typing
// calls (insertText, deleteBackward, replaceRange) ask the delegate first,
// then tell it and post the change notification, as the keyboard would.
// Main thread only.
class UITextView : public UIScrollView {
  QK_OBJECT(UITextView)

 public:
  UITextView();
  explicit UITextView(const CGRect& frame);
  ~UITextView() override;

  const std::string& text() const { return text_->string(); }
  // The text in the view's font and colour; the caret goes to the end.
  virtual void setText(std::string text);
  // Never nullptr.
  std::shared_ptr<NSAttributedString> attributedText() const { return text_->copy(); }
  virtual void setAttributedText(std::shared_ptr<NSAttributedString> text);
  // nullptr unless set (the default font draws). Setting the font or the
  // colour applies it to the whole text, as the platform does.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // Black unless set; nullopt restores it.
  const UIColor& textColor() const { return textColor_; }
  void setTextColor(std::optional<UIColor> color);
  // Natural unless set; applies to the whole text too.
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  // The desktop has no on-screen keyboard, and a phone's send key is the
  // one way to finish some texts: a view whose return key is Send shows
  // that key at its trailing end while it edits, and a tap on it presses
  // the key (as Return does). Its text keeps clear of it.
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type);
  // nullptr until the view has a send key.
  const std::shared_ptr<UIButton>& returnKey() const { return returnKey_; }
  static constexpr CGFloat kReturnKeyWidth = 52;

  // The bar shown above the keyboard while the view edits.
  const std::shared_ptr<UIView>& inputAccessoryView() const { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }

  // Space between the view's edges and its text container (8 top and bottom
  // by default, as the platform's).
  const UIEdgeInsets& textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(const UIEdgeInsets& insets) {
    textContainerInset_ = insets;
    setNeedsLayout();
  }
  NSTextContainer& textContainer() { return textContainer_; }
  const NSTextContainer& textContainer() const { return textContainer_; }

  UITextViewDelegate* delegate() const;
  // Held weakly.
  void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { delegate_ = delegate; }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // The selection in UTF-16 units, cut to the text. Setting another one
  // tells the delegate.
  NSRange selectedRange() const { return selection_; }
  void setSelectedRange(NSRange range);

  // Typing, while editing: each answers whether the text changed.
  bool insertText(const std::string& text);
  bool deleteBackward();
  bool replaceRange(NSRange range, const std::string& text);

  // Composition (an input method's text not yet committed): the marked
  // text replaces the marked range, else the selection, as typing does
  // (asking the delegate), and stays marked; unmarking commits it as it
  // stands. Typing, a new text or leaving editing commits it too.
  bool setMarkedText(const std::string& text);
  void unmarkText() { markedRange_.reset(); }
  const std::optional<NSRange>& markedTextRange() const { return markedRange_; }

  // Edit-menu actions by selector name ("copy:", "selectAll:", ...): what
  // the view offers for its state.
  virtual bool canPerformAction(std::string_view action, const Object* sender) const;

  // Where the text goes, in content coordinates; its height does not limit.
  CGRect textRect() const;
  void drawRect(const CGRect& rect) const override;
  void layoutSubviews() override;

  // How many paragraph layouts the view has made: a frame lays out only the
  // paragraphs in view that it has not laid out before, an edit only the
  // paragraphs it touched.
  size_t paragraphLayoutsMade() const;

 protected:
  std::string describeSelf() const override;
  void layoutAfterScroll() override;

 private:
  std::shared_ptr<NSMutableAttributedString> text_ = NSMutableAttributedString::make("");
  std::shared_ptr<UIFont> font_;
  UIColor textColor_ = UIColor::blackColor();
  NSTextAlignment alignment_ = NSTextAlignment::kNatural;
  UIEdgeInsets textContainerInset_{8, 0, 8, 0};
  NSTextContainer textContainer_;
  std::weak_ptr<UITextViewDelegate> delegate_;
  NSRange selection_;
  std::optional<NSRange> markedRange_;
  bool editable_ = true;
  bool selectable_ = true;
  bool editing_ = false;
  std::shared_ptr<UIView> inputAccessoryView_;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  std::shared_ptr<UIButton> returnKey_;
  // The text laid out by paragraphs, kept from frame to frame; the content
  // size follows its height.
  std::unique_ptr<UITextViewLayout> layout_;
  bool layingOut_ = false;

  NSAttributes drawingDefaults() const;
  void syncLayoutGeometry() const;
  // Lays out the paragraphs in view; one that scrolled in from above with
  // only an estimated height moves the offset by what it grew, so that what
  // was already shown stays where it was.
  void layOutVisibleParagraphs();
  void textDidReset();
  bool showsReturnKey() const { return returnKeyType_ == UIReturnKeyType::Send; }
  // Shown while editing, at the trailing end of what is in view.
  void placeReturnKey();
};

}  // namespace platform
