#include "app/wiring/QKLegacyTaskSources.h"

#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "transfer/legacy/QKTaskStore.h"

void QKLegacyTaskSources::installSources() {
  QKNetWork::setLoginUserIdWriter([](const std::string& userId) {
    QKSetting::setLoginUserId(userId);
    QKTaskStore::setUserId(userId);
  });
}
