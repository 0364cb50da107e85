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

// The desktop's clipboard as the pasteboard sees it: a text. Main thread
// only (the display's library is called there alone).
class SystemClipboard {
 public:
  virtual ~SystemClipboard() = default;
  virtual std::optional<std::string> text() = 0;
  virtual void setText(const std::string& text) = 0;
};

// The system pasteboard: the items the user (or a test) last copied, each a
// text or a URL. What it holds is a device fact: the app reads back what was
// put there, and changeCount grows with every change. While a display runs
// it installs its clipboard: texts (and URLs, as text) set on the main
// thread go there at once, those set elsewhere on the main queue; reads on
// the main thread take up what another program copied. Headless, the items
// stay in memory. Safe on any thread.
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

  // The display's clipboard, or none (headless again). Main thread.
  void setSystemClipboard(std::shared_ptr<SystemClipboard> clipboard);
  // The display says its clipboard changed: another program's copy counts
  // as a change, the echo of our own does not. Main thread.
  void systemClipboardDidChange();

 private:
  using Item = std::variant<std::string, std::shared_ptr<NSURL>>;

  void replaceItems(std::vector<Item> items);
  // The clipboard's text taken up when it differs from ours. Main thread.
  void takeUpSystemClipboard() const;
  static std::optional<std::string> textOf(const std::vector<Item>& items);

  mutable std::mutex mutex_;
  mutable std::vector<Item> items_;
  mutable int64_t changeCount_ = 0;
  // Set and read on the main thread only.
  std::shared_ptr<SystemClipboard> clipboard_;
};

}  // namespace platform
