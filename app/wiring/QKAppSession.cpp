#include "app/wiring/QKAppSession.h"

#include "files/model/QKArchiveEntryCopies.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"
#include "ui/screens/QKImageViewHelper.h"

std::shared_ptr<QKSession> QKAppSession::make(QKSettingsStore& settings) {
  // A facade made before (a test's) keeps its own session: that one is
  // handed down then.
  const std::shared_ptr<QKSession> session =
      QKNetWork::makeShardstance(std::make_shared<QKSession>(), settings)->signedIn();
  qk_setImageRequestSession(session);
  QKPreviewFloatManager::shareInstance()->endWithSession(*session);
  QKArchiveEntryCopies::sharedInstance().endWithSession(*session);
  return session;
}
