/*
 * Keeps one process-wide list of text and URL items and mirrors its first text to the system
 * clipboard when one is installed. Setters go through replaceItems(), which stores under the mutex
 * and writes to the clipboard on the main thread. The item getters first let
 * takeUpSystemClipboard() bring in a differing outside text.
 */
#include "platform/ui/UIPasteboard.h"

#include "platform/foundation/Dispatch.h"

namespace platform {

namespace {

template <class T, class Items>
std::vector<T> itemsOf(const Items& items) {
  std::vector<T> out;
  for (const auto& item : items) {
    if (const T* value = std::get_if<T>(&item)) out.push_back(*value);
  }
  return out;
}

}  // namespace

UIPasteboard& UIPasteboard::generalPasteboard() {
  static const std::shared_ptr<UIPasteboard> pasteboard = std::make_shared<UIPasteboard>(Passkey());
  return *pasteboard;
}

std::optional<std::string> UIPasteboard::string() const {
  auto texts = strings();
  if (texts.empty()) return std::nullopt;
  return texts.front();
}

void UIPasteboard::setString(std::optional<std::string> text) {
  std::vector<Item> items;
  if (text) items.emplace_back(std::move(*text));
  replaceItems(std::move(items));
}

std::vector<std::string> UIPasteboard::strings() const {
  // Must come before the lock: it takes the same mutex, which isn't recursive.
  takeUpSystemClipboard();
  std::lock_guard<std::mutex> lock(mutex_);
  return itemsOf<std::string>(items_);
}

void UIPasteboard::setStrings(std::vector<std::string> texts) {
  std::vector<Item> items;
  for (auto& text : texts) items.emplace_back(std::move(text));
  replaceItems(std::move(items));
}

std::shared_ptr<NSURL> UIPasteboard::URL() const {
  takeUpSystemClipboard();
  std::lock_guard<std::mutex> lock(mutex_);
  auto urls = itemsOf<std::shared_ptr<NSURL>>(items_);
  if (urls.empty()) return nullptr;
  return urls.front();
}

void UIPasteboard::setURL(std::shared_ptr<NSURL> url) {
  std::vector<Item> items;
  // A null URL adds no item, so it empties the pasteboard instead of storing a null.
  if (url) items.emplace_back(std::move(url));
  replaceItems(std::move(items));
}

int64_t UIPasteboard::changeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return changeCount_;
}

void UIPasteboard::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.clear();
  changeCount_ = 0;
}

void UIPasteboard::replaceItems(std::vector<Item> items) {
  std::optional<std::string> text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    items_ = std::move(items);
    // Counts every replacement, even by equal items or by none.
    ++changeCount_;
    text = textOf(items_);
  }
  // The text is captured by value, as the block may run later on the main queue, after the items
  // have changed again. With no text it writes an empty one, which clears the clipboard's text
  // too.
  auto write = [this, text = text.value_or("")] {
    if (clipboard_) clipboard_->setText(text);
  };
  if (isMainThread()) {
    write();
  } else {
    DispatchQueue::main().async(write);
  }
}

// The one text that stands for the whole list: the first text or non-null URL, so {"a", "b"} gives
// "a".
std::optional<std::string> UIPasteboard::textOf(const std::vector<Item>& items) {
  for (const auto& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    if (const auto* url = std::get_if<std::shared_ptr<NSURL>>(&item); url && *url) return (*url)->absoluteString();
  }
  return std::nullopt;
}

void UIPasteboard::takeUpSystemClipboard() const {
  if (!isMainThread() || !clipboard_) return;
  const std::optional<std::string> outside = clipboard_->text();
  std::lock_guard<std::mutex> lock(mutex_);
  // Equal text means our own copy came back, so the items stay as they are. After setStrings({"a",
  // "b"}) the clipboard holds "a" and both items survive; an outside "c" replaces both and adds
  // one to the count. No text and an empty text are treated alike.
  if (outside.value_or("") == textOf(items_).value_or("")) return;
  items_.clear();
  if (outside && !outside->empty()) items_.emplace_back(*outside);
  ++changeCount_;
}

void UIPasteboard::setSystemClipboard(std::shared_ptr<SystemClipboard> clipboard) {
  clipboard_ = std::move(clipboard);
}

void UIPasteboard::systemClipboardDidChange() {
  takeUpSystemClipboard();
}

}  // namespace platform
