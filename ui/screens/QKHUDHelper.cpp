#include "ui/screens/QKHUDHelper.h"

#include <memory>
#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKToast.h"

namespace {

std::optional<std::string>& lastMessage() {
  static std::optional<std::string> message;
  return message;
}

}  // namespace

void QKHUDHelper::showToastWithMessage(const std::optional<std::string>& message) {
  showToastWithMessage(message, nullptr);
}

void QKHUDHelper::showToastWithMessage(const std::optional<std::string>& message,
                                       std::shared_ptr<platform::UIView> inView,
                                       long aliveTime) {
  platform::checkMainThread("QKHUDHelper::showToastWithMessage");
  if (qk_isEmptyWithString(message)) return;
  if (!inView) inView = platform::UIApplication::sharedApplication().keyWindow();
  if (!inView) return;
  auto toast = QKToast::toastWithView(std::move(inView), [](QKToastConfig& config) {
    config.setCornerRadius()(20);
    config.setMessageFont()(platform::UIFont::systemFontOfSize(14));
    config.setVerticalPadding()(10);
    config.setHorizontalPadding()(18);
  });
  toast->makeToast(message, aliveTime);
  lastMessage() = message;
}

std::optional<std::string> QKHUDHelper::lastToastMessage() {
  return lastMessage();
}

void QKHUDHelper::resetToastRecordForTesting() {
  lastMessage().reset();
}
