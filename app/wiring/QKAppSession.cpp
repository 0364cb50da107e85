#include "app/wiring/QKAppSession.h"

#include "account/manager/QKLoginUserManager.h"
#include "analytics/aop/QKAOPAnalysisManager.h"
#include "app/framework/QKMServiceManager.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKPreviewCaches.h"
#include "platform/graphics/PDFPageDrawing.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"
#include "ui/screens/QKImageViewHelper.h"

std::shared_ptr<const QKUserContext> QKAppSession::make(QKSettingsStore& settings) {
  // A facade made before (a test's) keeps its own session: that one is
  // handed down then.
  const std::shared_ptr<QKNetWork> facade = QKNetWork::makeShardstance(std::make_shared<QKSession>(), settings);
  const std::shared_ptr<QKSession> session = facade->signedIn();
  // The login user manager signs in through this facade and keeps its
  // user in this session.
  auto loginUserManager = std::make_shared<QKLoginUserManager>(facade);
  QKLoginUserManager::installShared(loginUserManager);
  qk_setImageRequestSession(session);
  QKPreviewFloatManager::shareInstance()->endWithSession(*session);
  QKPreviewFloatManager::shareInstance()->setSettings(settings);
  QKArchiveEntryCopies::sharedInstance().endWithSession(*session);
  QKPreviewCaches::endWithSession(*session);
  // The PDF drawing processes hold the user's documents and passwords: none
  // draws on for the next user.
  session->addClearer([] { platform::PDFPageDrawer::endSessionProcesses(); });
  auto context = std::make_shared<const QKUserContext>(session, facade, settings, std::move(loginUserManager));
  // Made as the program loads, and read from the first tap on.
  QKAOPAnalysisManager::manager().setUserContext(context);
  // Every screen and service the container makes from now on is handed
  // the user's facade, session and preferences with its making.
  (void)QKMServiceManager::sharedManager().setUserContext(context);
  return context;
}
