#pragma once

#include "platform/foundation/NSNotificationCenter.h"

// Adds the app's agent to the agent of the process's web views once the
// launch has finished: every page the app shows then names the client.
class QKShareUserAgent {
 public:
  // Run as the program loads the class: hears the launch's end.
  static void load();
  // Registers the older view's agent with the app's at once, then the
  // newer view's with it once that view's page has answered.
  static void didReceivedUIApplicationDidFinishLaunchingNotification(const platform::NSNotification& notification);
};
