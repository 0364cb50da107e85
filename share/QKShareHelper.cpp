#include "share/QKShareHelper.h"

#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/UIPasteboard.h"
#include "ui/screens/QKHUDHelper.h"

QKShareHelper& QKShareHelper::helper() {
  static QKShareHelper* instance = new QKShareHelper();
  return *instance;
}

void QKShareHelper::shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                  const std::shared_ptr<QKFileListModel>& fileModel,
                                  long platform) {
  if (!delivery) return;
  last_ = Shared{.url = delivery->url, .platform = platform, .hadFileModel = fileModel != nullptr};
  if (platform == kCopyLink) {
    platform::UIPasteboard::generalPasteboard().setString(delivery->url);
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(std::string("Copy Link Success")));
  } else if (platform == kQQ || platform == kDingTalk) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(std::string("Send Success")));
  }
}
