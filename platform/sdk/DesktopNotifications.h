#pragma once

#include <functional>
#include <string>

namespace platform {

// Local notifications as the desktop's notifications (libnotify), where a
// notification server runs on the session bus. Without a bus or a server
// nothing is shown and nothing fails. Main thread only: a click on a
// notification is reported on the main queue, which polls the desktop's
// answers while a notification is open.
class DesktopNotifications {
 public:
  // Whether a notification server answers now.
  static bool serverAvailable();
  // Shows one; false when it could not be shown. `opened` runs when the user
  // opens (clicks) it.
  static bool show(const std::string& summary, const std::string& body, std::function<void()> opened);
  // Takes every shown notification off the desktop.
  static void closeAll();
};

}  // namespace platform
