#pragma once

#include <memory>
#include <optional>
#include <string>

class QKDelivery;
class QKFileListModel;

// Sends a share link to an outside channel and tells the user how it went.
// Main thread only.
class QKShareHelper {
 public:
  // Platform numbers.
  static constexpr long kMail = 18;
  static constexpr long kCopyLink = 21;
  static constexpr long kWeChat = 22;
  static constexpr long kQQ = 24;
  static constexpr long kDingTalk = 52;

  static QKShareHelper& helper();

  // Copying puts the link's address on the pasteboard ("Copy Link
  // Success"); the chat channels and mail are handed to the channel's
  // stand-in, which records them.
  void shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                     const std::shared_ptr<QKFileListModel>& fileModel,
                     long platform);

  // What was shared last: for the screens' tests.
  struct Shared {
    std::optional<std::string> url;
    long platform = 0;
    bool hadFileModel = false;
  };
  const std::optional<Shared>& lastShared() const { return last_; }
  void resetForTesting() { last_.reset(); }

 private:
  std::optional<Shared> last_;
};
