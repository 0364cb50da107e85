#pragma once

// The push layer's poster of local notifications as a test sees it: keeps
// what it is asked to post. Tests only.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "transfer/engine/QKTransmissionNotification.h"

namespace qktest {

struct PostedLocalNotification {
  std::string body;
  long badge = -1;
  std::optional<std::string> action;
  platform::Dictionary userInfo;

  bool operator==(const PostedLocalNotification&) const = default;
  friend void PrintTo(const PostedLocalNotification& posted, std::ostream* out) {
    *out << '"' << posted.body << "\" badge " << posted.badge << " action "
         << posted.action.value_or("(none)");
    for (const auto& [key, value] : posted.userInfo)
      *out << ' ' << key << '=' << value.description();
  }
};

class LocalNotificationPosterDouble : public QKTransmissionNotification::LocalNotificationPoster {
 public:
  std::vector<PostedLocalNotification> posted;

  void postLocalNotification(const std::string& alertBody,
                             long badge,
                             const std::optional<std::string>& alertAction,
                             const platform::Dictionary& userInfo) override {
    posted.push_back({alertBody, badge, alertAction, userInfo});
  }
};

}  // namespace qktest
