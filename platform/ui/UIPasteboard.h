#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"

namespace platform {

// The system pasteboard: the items the user (or a test) last copied, each a
// text or a URL. What it holds is a device fact: the app reads back what was
// put there, and changeCount grows with every change. Safe on any thread.
class UIPasteboard : public Object {
  QK_OBJECT(UIPasteboard)

  struct Passkey {};

 public:
  explicit UIPasteboard(Passkey) {}

  static UIPasteboard& generalPasteboard();

  // The first text item; none when there is none.
  std::optional<std::string> string() const;
  // Each setter replaces every item; none (or no texts) empties the pasteboard.
  void setString(std::optional<std::string> text);
  // Every text item, in order.
  std::vector<std::string> strings() const;
  void setStrings(std::vector<std::string> texts);
  // The first URL item; none when there is none. A text item is not a URL.
  std::shared_ptr<NSURL> URL() const;
  void setURL(std::shared_ptr<NSURL> url);
  int64_t changeCount() const;

  // Empties the pasteboard and starts the count again, for a test that needs
  // a known pasteboard.
  void resetForTesting();

 private:
  using Item = std::variant<std::string, std::shared_ptr<NSURL>>;

  void replaceItems(std::vector<Item> items);

  mutable std::mutex mutex_;
  std::vector<Item> items_;
  int64_t changeCount_ = 0;
};

}  // namespace platform
