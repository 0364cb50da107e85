/*
 * Asks for confirmation, then runs the caller's request with a loading indicator over the page's
 * view. The open alert holds the page weakly, while the callbacks of a request under way hold it
 * strongly. Either outcome hides the indicator first; then a failure shows a toast and a success
 * runs `cleared`.
 */
#include "comments/QKUserMessagesClearing.h"

#include "foundation/ui/QKAlertHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewController.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

namespace user_messages_clearing {
namespace {

std::string clearingText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

void sendClear(const std::shared_ptr<platform::UIViewController>& page, const QKClearRequest& request,
               const std::function<void()>& cleared) {
  QKHUDHelper::showHUDLoadingInView(page->view());
  // Shared by the failure callback and by a reply that is null or carries an error, so both end in
  // the same way.
  auto failed = [page] {
    QKHUDHelper::hideHUDLoadingInView(page->view());
    QKHUDHelper::showToastWithMessage(clearingText("Operation failed, please check the network"), page->view());
  };
  request(
      [page, failed, cleared](const std::shared_ptr<HttpResponse>& response) {
        // An error reply cleared nothing: the rows stay.
        if (!response || response->errorInfo) return failed();
        QKHUDHelper::hideHUDLoadingInView(page->view());
        if (cleared) cleared();
      },
      [failed](const std::shared_ptr<ErrorInfo>&) { failed(); });
}

}  // namespace
}  // namespace user_messages_clearing

void qk_clearMessagesAfterAsking(const std::shared_ptr<platform::UIViewController>& page,
                                 QKClearRequest request,
                                 std::function<void()> cleared) {
  using user_messages_clearing::clearingText;
  // An empty std::function throws when called, so a missing request ends here, before the user is
  // asked. `cleared` may be empty and is tested before its call.
  if (!page || !request) return;
  auto alert = qk_alertControllerWithTitle(clearingText("Message"), clearingText("confirm deletion"),
                                           clearingText("cancel"), clearingText("determine"), {});
  std::weak_ptr<platform::UIViewController> weak = page;
  qk_showInViewController(alert, page,
                          [weak, request, cleared](const std::shared_ptr<platform::UIAlertController>&,
                                                   const std::shared_ptr<platform::UIAlertAction>& action, long) {
                            // A page gone by the time of the answer sends nothing. The confirming
                            // button is known by its style, so translated titles do not matter.
                            auto self = weak.lock();
                            if (self && action && action->style() == platform::UIAlertActionStyle::Destructive)
                              user_messages_clearing::sendClear(self, request, cleared);
                          });
}
