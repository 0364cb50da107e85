#pragma once

#include <functional>
#include <memory>

#include "transport/QKHttpClient.h"

namespace platform {
class UIViewController;
}  // namespace platform

// Clearing a page of the messages screen: "Message" / "confirm deletion"
// asks first and only "determine" goes on; the request runs under the
// page's loading indicator; an error reply or a failure keeps the rows and
// says "Operation failed, please check the network"; a reply without error
// runs `cleared`. Main thread only.
using QKClearRequest = std::function<void(QKHttpClient::Completion, QKHttpClient::Failure)>;
void qk_clearMessagesAfterAsking(const std::shared_ptr<platform::UIViewController>& page,
                                 QKClearRequest request,
                                 std::function<void()> cleared);
