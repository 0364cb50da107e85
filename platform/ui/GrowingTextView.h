#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"

namespace platform {

class GrowingTextView;

// Every member is optional.
class GrowingTextViewDelegate {
 public:
  virtual ~GrowingTextViewDelegate() = default;
  virtual bool growingTextViewShouldChangeTextInRange(GrowingTextView&,
                                                      NSRange,
                                                      const std::string& /*text*/) {
    return true;
  }
  virtual void growingTextViewWillChangeHeight(GrowingTextView&, CGFloat /*height*/) {}
  virtual void growingTextViewDidChange(GrowingTextView&) {}
  virtual void growingTextViewDidChangeSelection(GrowingTextView&) {}
  virtual void growingTextViewDidBeginEditing(GrowingTextView&) {}
  virtual void growingTextViewDidEndEditing(GrowingTextView&) {}
};

// A text view that grows with its text from `minNumberOfLines` up to
// `maxNumberOfLines` lines, then scrolls: the ready-made component of the
// input bars. Its text lives in an internal text view whose delegate it is.
// Main thread only.
class GrowingTextView : public UIView, public UITextViewDelegate {
  QK_OBJECT(GrowingTextView)

  struct Passkey {};

 public:
  explicit GrowingTextView(Passkey);
  static std::shared_ptr<GrowingTextView> make(const CGRect& frame = {});

  const std::shared_ptr<UITextView>& internalTextView() const { return internal_; }
  // Held weakly.
  void setDelegate(const std::shared_ptr<GrowingTextViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  GrowingTextViewDelegate* delegate() const { return delegate_.lock().get(); }

  const std::string& text() const { return internal_->text(); }
  // Resizes and tells the delegate, as after typing.
  void setText(std::string text);
  int minNumberOfLines() const { return minLines_; }
  void setMinNumberOfLines(int lines) { minLines_ = lines < 1 ? 1 : lines; }
  int maxNumberOfLines() const { return maxLines_; }
  void setMaxNumberOfLines(int lines) { maxLines_ = lines < 1 ? 1 : lines; }

  // The change handling after each edit: the height follows the lines the
  // text takes, within the limits, then the delegate hears of the change.
  void textViewDidChange(UITextView& view) override;
  bool textViewShouldChangeTextInRangeReplacementText(UITextView&,
                                                      NSRange range,
                                                      const std::string& text) override;
  void textViewDidChangeSelection(UITextView&) override;
  void textViewDidBeginEditing(UITextView&) override;
  void textViewDidEndEditing(UITextView&) override;

  void layoutSubviews() override;

 private:
  CGFloat heightForLines(int lines) const;

  std::shared_ptr<UITextView> internal_ = std::make_shared<UITextView>();
  std::weak_ptr<GrowingTextViewDelegate> delegate_;
  int minLines_ = 1;
  int maxLines_ = 3;
};

}  // namespace platform
