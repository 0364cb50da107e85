#include "app/wiring/QKAppSession.h"

#include "account/manager/QKLoginUserManager.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKPreviewCaches.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"
#include "ui/screens/QKImageViewHelper.h"

std::shared_ptr<QKSession> QKAppSession::make(QKSettingsStore& settings) {
  // A facade made before (a test's) keeps its own session: that one is
  // handed down then.
  const std::shared_ptr<QKNetWork> facade = QKNetWork::makeShardstance(std::make_shared<QKSession>(), settings);
  const std::shared_ptr<QKSession> session = facade->signedIn();
  // The login user manager signs in through this facade and keeps its
  // user in this session.
  QKLoginUserManager::installShared(std::make_shared<QKLoginUserManager>(facade));
  qk_setImageRequestSession(session);
  QKPreviewFloatManager::shareInstance()->endWithSession(*session);
  QKArchiveEntryCopies::sharedInstance().endWithSession(*session);
  QKPreviewCaches::endWithSession(*session);
  return session;
}
