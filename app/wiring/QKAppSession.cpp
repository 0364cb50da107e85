#include "app/wiring/QKAppSession.h"

#include "account/manager/QKLoginUserManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKPreviewCaches.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKUserContextClient.h"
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
  auto context = std::make_shared<const QKUserContext>(session, facade, settings, std::move(loginUserManager));
  // Every screen and service the container makes from now on reads the
  // user's facade, session and preferences from here.
  QKMediator::sharedInstance().prepareEachNew<QKUserContextClient>(
      [context](QKUserContextClient& made) { made.setUserContext(context); });
  return context;
}
