#include "platform/ui/UIPasteboard.h"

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
  std::lock_guard<std::mutex> lock(mutex_);
  return itemsOf<std::string>(items_);
}

void UIPasteboard::setStrings(std::vector<std::string> texts) {
  std::vector<Item> items;
  for (auto& text : texts) items.emplace_back(std::move(text));
  replaceItems(std::move(items));
}

std::shared_ptr<NSURL> UIPasteboard::URL() const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto urls = itemsOf<std::shared_ptr<NSURL>>(items_);
  if (urls.empty()) return nullptr;
  return urls.front();
}

void UIPasteboard::setURL(std::shared_ptr<NSURL> url) {
  std::vector<Item> items;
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
  std::lock_guard<std::mutex> lock(mutex_);
  items_ = std::move(items);
  ++changeCount_;
}

}  // namespace platform
