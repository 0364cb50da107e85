#include "comments/QKCommentInputBar.h"

#include <algorithm>

#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKCommentInputBar, QKInputBar);

namespace {

// The input bar factory makes this bar for configurations of type 0.
[[maybe_unused]] const bool kRegistered = [] {
  QKInputBar::registerMakerForType(0, [] { return std::make_shared<QKCommentInputBar>(); });
  return true;
}();

}  // namespace

namespace {

// Every mention the text holds, with the range it covers now.
std::vector<std::pair<std::shared_ptr<QKTextBinding>, platform::NSRange>> mentionsOf(
    const platform::NSAttributedString& text) {
  std::vector<std::pair<std::shared_ptr<QKTextBinding>, platform::NSRange>> found;
  qk_enumerateBindingStringsInRange(
      text, {0, text.length()}, false,
      [&](const std::shared_ptr<QKTextBinding>& binding, platform::NSRange range, bool&) {
        if (binding) found.emplace_back(binding, range);
      });
  return found;
}

}  // namespace

void QKCommentInputBar::setUpWithConfig(std::shared_ptr<QKInputBarConfig> config) {
  if (config) config_ = std::move(config);
  setMaxLimitCountOfText(kMaxTextLength);
  setEnable(true);
  setBackgroundColor(config_->backgroundColor());
  textView_ = platform::GrowingTextView::make();
  textView_->setMaxNumberOfLines(config_->maxNumberOfLines());
  textView_->internalTextView()->setFont(config_->textFont());
  textView_->setBackgroundColor(config_->inputTextViewBackgroundColor());
  textView_->setDelegate(sharedAs<QKCommentInputBar>());
  addSubview(textView_);
  setFrame({0, 0, QKInputBarUtils::screenWidth(), config_->inputBarHeight()});
}

platform::NSAttributes QKCommentInputBar::typingAttributes() const {
  return platform::NSAttributes::text(config_->textFont(), config_->textColer());
}

std::string QKCommentInputBar::text() const {
  return textView_ ? textView_->text() : std::string();
}

void QKCommentInputBar::setText(std::string text) {
  setAttributedText(platform::NSAttributedString::make(std::move(text), typingAttributes()));
}

std::shared_ptr<platform::NSAttributedString> QKCommentInputBar::attributedText() const {
  return textView_ ? qk_attributedText(*textView_) : platform::NSAttributedString::make("");
}

void QKCommentInputBar::setAttributedText(std::shared_ptr<platform::NSAttributedString> text) {
  if (!textView_) return;
  auto copy = text ? text->mutableCopy() : platform::NSMutableAttributedString::make("");
  size_t end = copy->length();
  apply(std::move(copy), end);
}

void QKCommentInputBar::apply(std::shared_ptr<platform::NSMutableAttributedString> text,
                              size_t caret) {
  // The bindings' ranges follow the text they cover.
  for (auto& [binding, range] : mentionsOf(*text)) {
    size_t coloured = binding->textColorRange.length;
    binding->bindingRange = range;
    binding->textColorRange = {range.location, std::min(coloured, range.length)};
  }
  qk_setAttributedText(*textView_, std::move(text));
  textView_->internalTextView()->setSelectedRange({caret, 0});
}

bool QKCommentInputBar::replace(platform::NSRange range, const std::string& text) {
  auto current = qk_attributedText(*textView_);
  size_t length = current->length();
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  // A mention goes as a whole: widen the edit over every mention it shares
  // a character with, or whose inside it types into.
  platform::NSRange widened = range;
  for (const auto& [binding, covered] : mentionsOf(*current)) {
    bool inside =
        range.length == 0 && covered.location < range.location && range.location < covered.end();
    if (!inside && !QKInputBarUtils::haveCommonPartWithRange(range, covered)) continue;
    size_t start = std::min(widened.location, covered.location);
    size_t end = std::max(widened.end(), covered.end());
    widened = {start, end - start};
  }
  long room = kMaxTextLength - static_cast<long>(length - widened.length);
  std::string inserted = text;
  if (static_cast<long>(platform::utf16Length(inserted)) > room) {
    inserted = qk_substringWithString(inserted, 0, static_cast<size_t>(std::max(0L, room)));
    if (auto* d = delegate()) d->inputBarDidInputTextReachedMaxLimit(*this, kMaxTextLength);
    if (inserted.empty() && widened.length == 0) return false;
  }
  auto edited = current->mutableCopy();
  edited->replaceCharactersInRange(widened,
                                   platform::NSAttributedString(inserted, typingAttributes()));
  apply(std::move(edited), widened.location + platform::utf16Length(inserted));
  if (auto* d = delegate()) d->inputBarDidChangedWithChangedText(*this, inserted);
  return true;
}

bool QKCommentInputBar::addMention(const platform::ObjectPtr& target,
                                   const std::string& name,
                                   std::optional<platform::UIColor> color) {
  if (!textView_ || !target) return false;
  auto current = qk_attributedText(*textView_);
  auto targets = qk_bindingTargets(*current);
  bool known = std::find(targets.begin(), targets.end(), target) != targets.end();
  if (!known && targets.size() >= kMaxMentionCount) return false;
  std::string content = "@" + name + kMentionSeparator;
  size_t units = platform::utf16Length(content);
  auto selection = textView_->internalTextView()->selectedRange();
  if (current->length() - std::min(selection.length, current->length()) + units >
      static_cast<size_t>(kMaxTextLength)) {
    if (auto* d = delegate()) d->inputBarDidInputTextReachedMaxLimit(*this, kMaxTextLength);
    return false;
  }
  if (!replace(selection, content)) return false;
  size_t start = textView_->internalTextView()->selectedRange().location - units;
  auto binding = std::make_shared<QKTextBinding>(target, content);
  binding->bindingRange = {start, units};
  binding->textColor = color;
  binding->textColorRange = {start, units - 1};
  auto edited = qk_attributedText(*textView_)->mutableCopy();
  qk_setTextBinding(*edited, binding);
  apply(std::move(edited), start + units);
  return true;
}

std::vector<platform::ObjectPtr> QKCommentInputBar::mentionedTargets() const {
  return qk_bindingTargets(*attributedText());
}

void QKCommentInputBar::sendText() {
  std::string plain = text();
  auto* d = delegate();
  if (d && !d->inputBarShouldSendText(*this, plain)) return;
  auto rich = attributedText();
  if (auto* again = delegate()) {
    again->inputBarDidSendText(*this, plain);
    again->inputBarDidSendAttributedText(*this, rich);
  }
  clearInputText();
  if (config_->shouldCloseKeyboardAfterTapedSend()) isAndResignFirstResponder();
}

bool QKCommentInputBar::notAndBecomeFirstResponder() {
  if (!textView_) return false;
  const auto& field = textView_->internalTextView();
  return field->isFirstResponder() || field->becomeFirstResponder();
}

bool QKCommentInputBar::isAndResignFirstResponder() {
  if (!textView_) return false;
  const auto& field = textView_->internalTextView();
  return field->isFirstResponder() && field->resignFirstResponder();
}

void QKCommentInputBar::clearInputText() {
  if (textView_) apply(platform::NSMutableAttributedString::make(""), 0);
}

double QKCommentInputBar::defaultHeight() const {
  return config_->inputBarHeight();
}

int64_t QKCommentInputBar::canInputTextLength() const {
  return std::max<int64_t>(0, kMaxTextLength - static_cast<int64_t>(attributedText()->length()));
}

bool QKCommentInputBar::growingTextViewShouldChangeTextInRange(platform::GrowingTextView&,
                                                               platform::NSRange range,
                                                               const std::string& text) {
  // The bar makes every edit itself, so that mentions stay whole and typed
  // text never takes on a mention's attributes.
  replace(range, text);
  return false;
}

void QKCommentInputBar::growingTextViewWillChangeHeight(platform::GrowingTextView&, double height) {
  double barHeight = std::max(config_->inputBarHeight(), height + 2 * 7.0);
  auto f = frame();
  setFrame({f.minX(), f.minY(), f.width(), barHeight});
  if (auto* d = delegate()) d->inputBarDidFrameChangedWithSize(*this, {f.width(), barHeight});
}

void QKCommentInputBar::growingTextViewDidChange(platform::GrowingTextView& view) {
  if (auto* d = delegate()) d->inputBarDidChangedWithText(*this, view.text());
}

void QKCommentInputBar::layoutSubviews() {
  if (!textView_) return;
  auto bounds = this->bounds();
  double margin = config_->inputViewMarginHorizontal();
  double height = textView_->frame().height();
  textView_->setFrame(
      {margin, (bounds.height() - height) / 2, std::max(0.0, bounds.width() - 2 * margin), height});
}
