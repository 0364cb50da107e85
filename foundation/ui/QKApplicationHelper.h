#pragma once

#include <functional>

// The settings screen's view of the notification permission and its way to
// the app's page in the system Settings.

// Asks the current notification centre for its settings; the callback gets
// whether notifications are allowed (any status but not determined and
// denied) and the platform's status value. It runs on the centre's queue,
// not the main queue: a caller that updates the screen moves there itself.
// Without a callback the centre is still asked.
void checkNotificationSettingsWithCompletion(
    std::function<void(bool granted, long status)> completion);

// Opens the app's page in the system Settings; the callback (when given)
// gets whether it opened, on the main queue.
void openSettingsWithCompletion(std::function<void(bool success)> completion);
