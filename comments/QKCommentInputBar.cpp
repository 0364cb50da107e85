/*
 * Runs a comment entry bar that follows the keyboard and handles each mention in its text as one
 * unit. The text view asks before each change; the bar refuses it and edits a copy of the
 * attributed text instead. Typing, deleting, setting and clearing text all end in apply, which
 * brings the mentions' ranges, the length correction, the caret and the placeholder into line with
 * the new text. setUpWithConfig has to run first, since it creates the text view. prepareToShow
 * then attaches the bar and listens for keyboard changes, and preapareToDismiss undoes both.
 */
#include "comments/QKCommentInputBar.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UITextInputMode.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKCommentInputBar, QKInputBar);

namespace {

using platform::NSRange;

// Every mention the text holds, with the range it covers now.
std::vector<std::pair<std::shared_ptr<QKTextBinding>, NSRange>> mentionsOf(
    const platform::NSAttributedString& text,
    bool fromTheEnd = false) {
  std::vector<std::pair<std::shared_ptr<QKTextBinding>, NSRange>> found;
  // The ranges are gathered before anything is returned, so callers may change the text while
  // looping; they describe the text as it was at the call. Null bindings are left out.
  qk_enumerateBindingStringsInRange(
      text, {0, text.length()}, fromTheEnd,
      [&](const std::shared_ptr<QKTextBinding>& binding, NSRange range, bool&) {
        if (binding) found.emplace_back(binding, range);
      });
  return found;
}

// Half open: a mention over 3 to 9 holds a start of 3 or 8 but not 9. Only the location counts, so
// an empty range, a bare caret, can be inside too.
bool startsInside(NSRange range, NSRange mention) {
  return mention.location <= range.location && range.location < mention.end();
}

// Takes in any gap between the two: {2, 3} and {7, 2} give {2, 7}.
NSRange unionOf(NSRange a, NSRange b) {
  size_t start = std::min(a.location, b.location);
  size_t end = std::max(a.end(), b.end());
  return {start, end - start};
}

// The longest head of the text of at most `units` UTF-16 units that ends
// between two characters as a person sees them: never inside a surrogate
// pair or a combining sequence.
std::string headOfAtMost(const std::string& text, size_t units) {
  std::string head;
  size_t taken = 0;
  qk_enumerateCharactersUsingBlock(text, [&](std::string_view character, size_t, bool& stop) {
    const size_t length = platform::utf16Length(std::string(character));
    // Stops at the first character that does not fit, even if a shorter one follows. With 3 units
    // allowed, "ab" and then a two-unit emoji gives "ab".
    if (taken + length > units) {
      stop = true;
      return;
    }
    taken += length;
    head += character;
  });
  return head;
}

bool isFullScreenDevice() {
  return isFullScreen(platform::UIDevice::currentDevice());
}

}  // namespace

std::shared_ptr<const QKInputBarFactory> QKCommentInputBar::inputBarFactory() {
  return std::make_shared<const QKInputBarFactory>(std::map<long, QKInputBarFactory::Maker>{
      {0, [] { return std::make_shared<QKCommentInputBar>(); }}});
}

QKCommentInputBar::~QKCommentInputBar() {
  // The observer is registered under this raw pointer, so it must be gone before the object is.
  if (observingKeyboard_) platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKCommentInputBar::setUpWithConfig(std::shared_ptr<QKInputBarConfig> config) {
  // A null config leaves config_ as it was; it is dereferenced from here on, so it must hold one
  // by now.
  if (config) config_ = std::move(config);
  setMaxLimitCountOfText(kMaxTextLength);
  maxCommentUserCount_ = kMaxMentionCount;
  setBackgroundColor(config_->backgroundColor());
  textView_ = platform::GrowingTextView::make({0, 0, 100, config_->inputBarHeight()});
  const auto& field = textView_->internalTextView();
  field->setTextContainerInset({0, 0, 0, 0});
  field->setFont(config_->textFont());
  field->setTextColor(config_->textColer());
  field->setBackgroundColor(config_->inputTextViewBackgroundColor());
  field->setReturnKeyType(platform::UIReturnKeyType::Send);
  textView_->setMaxNumberOfLines(config_->maxNumberOfLines());
  textView_->setBackgroundColor(config_->inputTextViewBackgroundColor());
  textView_->setClipsToBounds(true);
  textView_->layer().setBorderColor(config_->inputTextViewBorderColor());
  textView_->layer().setBorderWidth(config_->inputTextViewBorderWidth());
  textView_->layer().setCornerRadius(config_->inputTextViewCornerRadius());
  // Sized to one line before anyone listens.
  textView_->setText("");
  textView_->setDelegate(sharedAs<QKCommentInputBar>());
  placeHolderLabel_ = std::make_shared<platform::UILabel>();
  placeHolderLabel_->setFont(config_->textFont());
  placeHolderLabel_->setTextColor(config_->placeHolderColer());
  // The label lies over the text view, so it must let touches through to the field.
  placeHolderLabel_->setUserInteractionEnabled(false);
  addSubview(textView_);
  textView_->addSubview(placeHolderLabel_);
  QKInputBar::setEnable(false);
  setEnable(true);
  setFrame({0, 0, QKInputBarUtils::screenWidth(), defaultHeight()});
  layoutSubviews();
}

platform::NSAttributes QKCommentInputBar::typingAttributes() const {
  return platform::NSAttributes::text(config_->textFont(), config_->textColer());
}

std::string QKCommentInputBar::text() const {
  return textView_ ? textView_->text() : std::string();
}

void QKCommentInputBar::setText(std::string text) {
  // Plain text carries no bindings, so mentions that were in the bar are gone afterwards.
  setAttributedText(platform::NSAttributedString::make(std::move(text), typingAttributes()));
}

std::shared_ptr<platform::NSAttributedString> QKCommentInputBar::attributedText() const {
  return textView_ ? qk_attributedText(*textView_) : platform::NSAttributedString::make("");
}

void QKCommentInputBar::setAttributedText(std::shared_ptr<platform::NSAttributedString> text) {
  if (!textView_) return;
  // Works on a copy, so the caller's string is not altered. Null counts as empty text, and the
  // caret ends up behind the last character.
  auto copy = text ? text->mutableCopy() : platform::NSMutableAttributedString::make("");
  // The bar's font over all of it; the mentions' colours and bindings stay.
  platform::NSAttributes font;
  font.font = config_->textFont();
  copy->addAttributes(font, {0, copy->length()});
  size_t end = copy->length();
  apply(std::move(copy), end);
}

void QKCommentInputBar::setPlaceHolder(std::string placeHolder) {
  // An empty string does not clear the placeholder; the earlier one stays.
  if (placeHolder.empty()) return;
  QKInputBar::setPlaceHolder(placeHolder);
  if (placeHolderLabel_) placeHolderLabel_->setText(std::move(placeHolder));
  updatePlaceHolder();
}

void QKCommentInputBar::setEnable(bool enable) {
  QKInputBar::setEnable(enable);
  if (textView_) textView_->internalTextView()->setEditable(enable);
}

void QKCommentInputBar::updatePlaceHolder() {
  if (placeHolderLabel_) placeHolderLabel_->setHidden(!text().empty());
}

void QKCommentInputBar::apply(std::shared_ptr<platform::NSMutableAttributedString> text,
                              size_t caret) {
  // The bindings' ranges follow the text they cover, and the correction is
  // what the mentions present make it.
  int64_t correction = 0;
  for (auto& [binding, range] : mentionsOf(*text)) {
    size_t coloured = binding->textColorRange.length;
    binding->bindingRange = range;
    binding->textColorRange = {range.location, std::min(coloured, range.length)};
    // A mention counts as one unit towards the limit however long it is: one of 6 units raises the
    // correction by 5.
    correction += static_cast<int64_t>(range.length) - 1;
  }
  // Stored before the text goes into the view, so that callbacks set off by the change work with a
  // correction that fits the new text. The caret comes after the text because it is a position in
  // it.
  textLimitCorrection_ = correction;
  qk_setAttributedText(*textView_, std::move(text));
  textView_->internalTextView()->setSelectedRange({caret, 0});
  updatePlaceHolder();
}

// Removes the range and, in full, each mention it touches. With a mention over 3 to 9, deleting
// {8, 1} grows to {3, 6}. The caret is left where the deleted part began. Answers false, with the
// text untouched, for an empty range that meets no mention.
bool QKCommentInputBar::deleteRange(NSRange range) {
  auto copy = qk_attributedText(*textView_)->mutableCopy();
  NSRange deleted = range;
  bool hit = false;
  for (const auto& [binding, covered] : mentionsOf(*copy, true)) {
    if (!QKInputBarUtils::haveCommonPartWithRange(range, covered) && !startsInside(range, covered))
      continue;
    deleted = unionOf(deleted, covered);
    qk_removeTextBinding(*copy, binding, covered);
    copy->removeAttribute(platform::NSAttributeKey::kForegroundColor, covered);
    hit = true;
  }
  if (!hit && range.length == 0) return false;
  // Cuts the length off at the end of the text: {8, 5} in a text of 10 units becomes {8, 2}.
  deleted.length = std::min(deleted.length, copy->length() - std::min(deleted.location, copy->length()));
  copy->deleteCharactersInRange(deleted);
  apply(std::move(copy), deleted.location);
  return true;
}

bool QKCommentInputBar::withinComposition(NSRange range, int64_t limit) const {
  // A Chinese input method composes past the limit what began before it;
  // the committed text is measured again when it replaces the composition.
  if (!platform::UITextInputMode::currentInputMode().primaryLanguage().starts_with("zh")) return false;
  const auto& marked = textView_->internalTextView()->markedTextRange();
  if (!marked) return false;
  const auto start = static_cast<int64_t>(marked->location);
  // With a limit of 10 and a composition that began at 8, an edit at 9 may go past the limit. An
  // edit at 8 replaces the composition from its start, so it is measured, and so is one in a
  // composition that began at 10 or later.
  return start < limit && marked->location < range.location;
}

// Replaces the range with as much of the text as the limit leaves room for. The mentions that go
// are worked out first, since losing them changes both the length and the limit; the edit is then
// made on a copy and handed to apply.
void QKCommentInputBar::insert(NSRange range, const std::string& text) {
  auto current = qk_attributedText(*textView_);
  // Typing over part of a mention takes the whole mention with it.
  NSRange replaced = range;
  int64_t correction = textLimitCorrection_;
  for (const auto& [binding, covered] : mentionsOf(*current)) {
    if (!QKInputBarUtils::haveCommonPartWithRange(range, covered)) continue;
    replaced = unionOf(replaced, covered);
    correction -= static_cast<int64_t>(covered.length) - 1;
  }
  // With a maximum of 10 and one mention of 6 units the limit is 15. Adding 3 units to a text of
  // 14 would make 17, so remaining is -2 and only 1 of the 3 units fits.
  const int64_t limit = maxLimitCountOfText() + correction;
  const int64_t remaining = limit - static_cast<int64_t>(current->length() - replaced.length +
                                                         platform::utf16Length(text));
  std::string inserted = text;
  bool cut = false;
  if (remaining < 0 && !withinComposition(range, limit)) {
    const int64_t fitting = static_cast<int64_t>(platform::utf16Length(text)) + remaining;
    inserted = fitting >= 1 ? headOfAtMost(text, static_cast<size_t>(fitting)) : std::string();
    cut = true;
  }
  // When nothing fits, the edit still goes ahead if there is something to replace: the selected
  // text is removed and nothing takes its place.
  if (!inserted.empty() || replaced.length > 0) {
    auto edited = current->mutableCopy();
    // The bindings have to be removed before the characters are replaced, as the covered ranges
    // are positions in the text before the edit.
    for (const auto& [binding, covered] : mentionsOf(*edited)) {
      if (QKInputBarUtils::haveCommonPartWithRange(range, covered))
        qk_removeTextBinding(*edited, binding, covered);
    }
    edited->replaceCharactersInRange(replaced,
                                     platform::NSAttributedString(inserted, typingAttributes()));
    // Set before apply because growingTextViewDidChange reads it. For text that was cut it stays
    // empty, so the delegate gets no inputBarDidChangedWithChangedText for it. It is cleared below
    // so that a later change cannot report it again.
    replacementText_ = cut ? std::string() : inserted;
    apply(std::move(edited), replaced.location + platform::utf16Length(inserted));
  }
  replacementText_.clear();
  if (cut) {
    // Told last, when the shortened text is already in place. The number passed is the plain
    // maximum, without the correction for mentions.
    if (auto* d = delegate()) d->inputBarDidInputTextReachedMaxLimit(*this, maxLimitCountOfText());
  }
}

// Adds a mention at the end of the text, wherever the caret is. With containsAtChar false the text
// must already end in the "@" the user typed, and the mention takes it in. An empty name, or a
// text that has reached maxCommentUserCount_, changes nothing and reports nothing.
void QKCommentInputBar::addCommentAtUser(const std::string& name,
                                         const platform::ObjectPtr& bindingTarget,
                                         std::optional<platform::UIColor> textColor,
                                         bool containsAtChar) {
  if (!textView_ || name.empty()) return;
  auto copy = qk_attributedText(*textView_)->mutableCopy();
  if (static_cast<int64_t>(qk_bindingTargets(*copy).size()) >= maxCommentUserCount_) return;
  const std::string appended = (containsAtChar ? "@" : "") + name + kMentionSeparator;
  copy->appendAttributedString(platform::NSAttributedString(appended, typingAttributes()));
  const std::string content = "@" + name + kMentionSeparator;
  const size_t units = std::min(platform::utf16Length(content), copy->length());
  // Counted back from the end so that an "@" already there is covered: "Hi @" with the name "Ann"
  // gives a start of 3. The min above keeps the subtraction from wrapping round when the text is
  // shorter than the mention.
  const size_t start = copy->length() - units;
  auto binding = std::make_shared<QKTextBinding>(bindingTarget, content);
  binding->bindingRange = {start, units};
  binding->textColor = textColor;
  // The colour stops one unit before the mention's end.
  binding->textColorRange = {start, units - 1};
  qk_setTextBinding(*copy, binding);
  setAttributedText(std::move(copy));
}

std::vector<platform::ObjectPtr> QKCommentInputBar::mentionedTargets() const {
  return qk_bindingTargets(*attributedText());
}

// The delegate may refuse before anything has changed. The attributed text is fetched before
// clearInputText empties the field, and the bar is cleared only after both delegate calls have
// returned.
void QKCommentInputBar::sendText() {
  const std::string plain = text();
  if (auto* d = delegate(); d && !d->inputBarShouldSendText(*this, plain)) return;
  if (config_->shouldCloseKeyboardAfterTapedSend()) isAndResignFirstResponder();
  auto rich = attributedText();
  if (auto* d = delegate()) d->inputBarDidSendText(*this, plain);
  if (auto* d = delegate()) d->inputBarDidSendAttributedText(*this, rich);
  clearInputText();
}

bool QKCommentInputBar::isOnKeyWindow() const {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  return window && superview() == window;
}

void QKCommentInputBar::prepareToShow() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window || isOnKeyWindow()) return;
  const double screenHeight = QKInputBarUtils::screenHeight();
  auto f = frame();
  // Placed just below the screen before it is attached. Unless the config asks for permanent
  // display, it waits there until a keyboard change lifts it.
  setFrame({f.minX(), screenHeight, f.width(), f.height()});
  window->addSubview(sharedAs<QKCommentInputBar>());
  // The flag stays set if the bar was taken off its window without preapareToDismiss, and so
  // prevents a second registration when it is shown again.
  if (!observingKeyboard_) {
    std::weak_ptr<QKCommentInputBar> weak = sharedAs<QKCommentInputBar>();
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, platform::UIKeyboardWillChangeFrameNotification,
        [weak](const platform::NSNotification& note) {
          auto bar = weak.lock();
          if (!bar) return;
          const auto& info = note.userInfo;
          auto end = info.find(platform::UIKeyboardFrameEndUserInfoKey);
          // A note without an end frame is ignored. A missing duration or curve just counts as 0,
          // so the bar still moves.
          if (end == info.end()) return;
          auto frame = end->second.get<platform::CGRect>();
          if (!frame) return;
          double duration = 0;
          long curve = 0;
          if (auto d = info.find(platform::UIKeyboardAnimationDurationUserInfoKey); d != info.end())
            duration = d->second.as<double>();
          if (auto c = info.find(platform::UIKeyboardAnimationCurveUserInfoKey); c != info.end())
            curve = c->second.as<long>();
          bar->keyboardWillChangeFrame(*frame, duration, curve);
        });
    observingKeyboard_ = true;
  }
  if (config_->alwaysDisplay()) {
    std::weak_ptr<QKCommentInputBar> weak = sharedAs<QKCommentInputBar>();
    platform::UIView::animateWithDuration(config_->displayAnimationDuration(), [weak, screenHeight] {
      if (auto bar = weak.lock()) {
        auto now = bar->frame();
        bar->setFrame({now.minX(), screenHeight - now.height(), now.width(), now.height()});
      }
    });
  }
}

void QKCommentInputBar::preapareToDismiss() {
  if (!superview()) return;
  isAndResignFirstResponder();
  // The observer goes before the slide out, so that later keyboard changes do not pull the bar
  // back up during it. Clearing the flag lets the next prepareToShow register again.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  observingKeyboard_ = false;
  const double screenHeight = QKInputBarUtils::screenHeight();
  std::weak_ptr<QKCommentInputBar> weak = sharedAs<QKCommentInputBar>();
  platform::UIView::animateWithDuration(
      config_->displayAnimationDuration(), 0, {},
      [weak, screenHeight] {
        if (auto bar = weak.lock()) {
          auto now = bar->frame();
          bar->setFrame({now.minX(), screenHeight, now.width(), now.height()});
        }
      },
      [weak](bool) {
        if (auto bar = weak.lock()) bar->removeFromSuperview();
      });
}

void QKCommentInputBar::keyboardWillChangeFrame(const platform::CGRect& end,
                                                double duration,
                                                long curve) {
  if (platform::UIApplication::sharedApplication().applicationState() !=
      platform::UIApplicationState::Active)
    return;
  const double screenHeight = QKInputBarUtils::screenHeight();
  const double height = frame().height();
  const double keyboardTop = end.minY();
  double top;
  // A keyboard whose top is at or below the screen's bottom edge is hidden. On a screen 800 high
  // with a bar of 50, the bar's top then goes to 750 if always displayed, else to 800. A keyboard
  // top of 500 puts it at 450 on a device without the strip.
  if (keyboardTop >= screenHeight) {
    top = config_->alwaysDisplay() ? screenHeight - height : screenHeight;
  } else {
    // The safe-area strip goes behind the keyboard.
    top = keyboardTop - (isFullScreenDevice() ? height - kSafeAreaStrip : height);
  }
  if (std::abs(top - frame().minY()) < 0.001) return;
  std::weak_ptr<QKCommentInputBar> weak = sharedAs<QKCommentInputBar>();
  platform::UIView::animateWithDuration(duration, 0, qk_animationOptionsForCurve(curve), [weak, top] {
    if (auto bar = weak.lock()) {
      auto now = bar->frame();
      bar->setFrame({now.minX(), top, now.width(), now.height()});
    }
  });
}

// Answers true only if it moved the focus itself; a field that already had it gives false, just as
// a missing text view does. isAndResignFirstResponder mirrors this.
bool QKCommentInputBar::notAndBecomeFirstResponder() {
  if (!textView_) return false;
  const auto& field = textView_->internalTextView();
  if (field->isFirstResponder()) return false;
  field->becomeFirstResponder();
  return true;
}

bool QKCommentInputBar::isAndResignFirstResponder() {
  if (!textView_) return false;
  const auto& field = textView_->internalTextView();
  if (!field->isFirstResponder()) return false;
  field->resignFirstResponder();
  return true;
}

void QKCommentInputBar::clearInputText() {
  if (textView_) apply(platform::NSMutableAttributedString::make(""), 0);
  // apply has already brought this to 0 for the empty text; the line matters when there is no text
  // view.
  textLimitCorrection_ = 0;
}

double QKCommentInputBar::defaultHeight() const {
  return config_->inputBarHeight() + (isFullScreenDevice() ? kSafeAreaStrip : 0);
}

int64_t QKCommentInputBar::canInputTextLength() const {
  // Not held at zero: a text longer than the limit gives a negative number.
  return realMaxLimitCountOfText() - static_cast<int64_t>(attributedText()->length());
}

void QKCommentInputBar::setFrame(const platform::CGRect& frame) {
  const double screenHeight = QKInputBarUtils::screenHeight();
  // Has to be read before the base class takes the new frame. What is reported is the distance
  // from the bar's top to the bottom of the screen, so it includes the keyboard: moving the top
  // from 750 to 450 on a screen 800 high reports 350. Changes of 0.1 or less, or of the width
  // alone, are not reported.
  const double before = screenHeight - this->frame().minY();
  QKInputBar::setFrame(frame);
  const double after = screenHeight - frame.minY();
  if (std::abs(after - before) > 0.1) {
    if (auto* d = delegate()) d->inputBarDidFrameChangedWithSize(*this, {frame.width(), after});
  }
}

void QKCommentInputBar::layoutSubviews() {
  if (!textView_) return;
  const auto bounds = this->bounds();
  const double margin = config_->inputViewMarginHorizontal();
  // The field keeps the height it has; only its position and width are worked out here.
  const double lineHeight = textView_->frame().height();
  // A one-line field sits in the middle of the bar's own height; a taller
  // one grows upwards with the bar.
  const double oneLine =
      std::ceil((config_->textFont() ? config_->textFont() : platform::UIFont::defaultFont())
                    ->lineHeight());
  // With a bar height of 50 and a line of 20 the field starts at 15. The top does not depend on
  // the field's present height, so it stays put while lines are added.
  const double top = std::max(0.0, (config_->inputBarHeight() - oneLine) / 2);
  textView_->setFrame({margin, top, std::max(0.0, bounds.width() - 2 * margin), lineHeight});
  const double padding = textView_->internalTextView()->textContainer().lineFragmentPadding;
  // Indented by the field's own padding so that the placeholder begins where typed text does.
  placeHolderLabel_->setFrame({padding, 0, std::max(0.0, bounds.width() - 2 * margin - 2 * padding),
                               oneLine});
}

bool QKCommentInputBar::growingTextViewShouldChangeTextInRange(platform::GrowingTextView&,
                                                               NSRange range,
                                                               const std::string& text) {
  // The bar makes every edit itself, so that mentions stay whole and typed
  // text never takes on a mention's attributes.
  if (text == "\n") {
    // Only a change that is exactly one newline sends. Pasted text such as "a\nb" is not equal to
    // it and goes to insert with its line break.
    sendText();
    replacementText_.clear();
    return false;
  }
  if (text.empty()) {
    deleteRange(range);
    return false;
  }
  insert(range, text);
  return false;
}

void QKCommentInputBar::growingTextViewWillChangeHeight(platform::GrowingTextView&,
                                                        double height) {
  // Relies on the text view still having its old height. The bar's bottom edge stays where it is:
  // a field growing from 20 to 40 turns a bar at 450 with height 50 into one at 430 with height
  // 70. Shrinking gives a negative value and moves the top down.
  const double grown = height - textView_->frame().height();
  auto f = frame();
  setFrame({f.minX(), f.minY() - grown, f.width(), f.height() + grown});
  layoutSubviews();
}

void QKCommentInputBar::growingTextViewDidChange(platform::GrowingTextView& view) {
  if (!replacementText_.empty()) {
    // Taken out and cleared before the delegate is called, so that a change the delegate makes in
    // turn does not report the same text twice.
    const std::string changed = std::move(replacementText_);
    replacementText_.clear();
    if (auto* d = delegate()) d->inputBarDidChangedWithChangedText(*this, changed);
  }
  if (auto* d = delegate()) d->inputBarDidChangedWithText(*this, view.text());
  if (view.text().empty()) view.internalTextView()->setTextColor(config_->textColer());
  updatePlaceHolder();
}

// Keeps a bare caret out of the middle of a mention; a selection with a length is left alone. In a
// mention over 3 to 9, a caret at 5 goes to 3 and one at 6 goes to 9.
void QKCommentInputBar::growingTextViewDidChangeSelection(platform::GrowingTextView& view) {
  const auto& field = view.internalTextView();
  const NSRange selection = field->selectedRange();
  if (selection.length != 0) return;
  const size_t caret = selection.location;
  for (const auto& [binding, covered] : mentionsOf(*qk_attributedText(view), true)) {
    if (!(covered.location <= caret && caret < covered.end())) continue;
    const size_t snapped = caret - covered.location < covered.length / 2 ? covered.location
                                                                         : covered.end();
    // Set only when it really moves; a caret already at the mention's start causes no further
    // selection change, so the method cannot keep calling itself through the view.
    if (snapped != caret) field->setSelectedRange({snapped, 0});
    return;
  }
}
