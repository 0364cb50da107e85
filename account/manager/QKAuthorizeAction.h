#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"

// What is to happen once someone is signed in, made from an opened link.
// A plain value: no locking.
class QKAuthorizeAction : public platform::Object {
  QK_OBJECT(QKAuthorizeAction)

 public:
  enum : int64_t {
    kActionLogin = 0,
    // A file or a URL another app handed over.
    kActionOpenURL = 2,
    kActionDelivery = 3,
    kActionGuestLogin = 4,
    // The server path of a link found on the pasteboard.
    kActionLinkFileReference = 5,
  };

  int64_t actionType = kActionLogin;
  std::shared_ptr<platform::NSURL> openURL;
  std::optional<std::string> sharePerson;
  std::optional<std::string> linkFilePassword;
  std::optional<std::string> linkToken;

  bool needUserLogin() const { return actionType == kActionOpenURL; }

  static std::shared_ptr<QKAuthorizeAction> actionWithType(
      int64_t type, std::shared_ptr<platform::NSURL> url = nullptr);

  // The share-link page of a URL of this app's scheme, or of a universal
  // link to one of the download pages (without their query); none for
  // anything else, or a link page that is no web address or has no
  // parameters.
  static std::shared_ptr<QKAuthorizeAction> deliveryActionWithURL(
      const std::shared_ptr<platform::NSURL>& url);
  // The same, with the download pages of this app's universal links.
  static std::shared_ptr<QKAuthorizeAction> deliveryActionWithURL(
      const std::shared_ptr<platform::NSURL>& url, const std::vector<std::string>& universalPages);
};
