/*
 * Asks the notification centre whether notifications are allowed, and opens the app's page in the
 * system Settings. Both answers arrive through handlers, so each callback is moved into its
 * handler and lives as long as that does.
 */
#include "foundation/ui/QKApplicationHelper.h"

#include "platform/foundation/NSURL.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UNUserNotificationCenter.h"

void checkNotificationSettingsWithCompletion(
    std::function<void(bool granted, long status)> completion) {
  platform::UNUserNotificationCenter::currentNotificationCenter()
      ->getNotificationSettingsWithCompletionHandler(
          [completion = std::move(completion)](
              const std::shared_ptr<platform::UNNotificationSettings>& settings) {
            if (!completion) return;
            const auto status = settings->authorizationStatus();
            // Decided by exclusion: Provisional and Ephemeral count as granted just as Authorized
            // does, and so would a further status.
            const bool granted = status != platform::UNAuthorizationStatus::NotDetermined &&
                                 status != platform::UNAuthorizationStatus::Denied;
            completion(granted, static_cast<long>(status));
          });
}

void openSettingsWithCompletion(std::function<void(bool success)> completion) {
  auto url = platform::NSURL::URLWithString(platform::UIApplicationOpenSettingsURLString);
  platform::UIApplication::sharedApplication().openURL(
      url, platform::Dictionary{}, [completion = std::move(completion)](bool success) {
        // Calling an empty std::function throws, so it is tested first.
        if (completion) completion(success);
      });
}
