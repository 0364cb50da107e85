#include "account/session/QKAccountSession.h"

#include <memory>

#include "account/session/QKLoginModel.h"
#include "account/session/QKSessionRecords.h"
#include "account/session/QKUserSecurityManager.h"
#include "platform/foundation/Dispatch.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/NetworkTools.h"

void QKAccountSession::installSources() {
  QKReplyMakers::install(QKNewSeverApi::kUserInfoRecord, &QKUserInfoRecord::recordWithResponse);
  QKReplyMakers::install(QKNewSeverApi::kAccountInfoRecord, &AccountInfoRecord::recordWithResponse);
  // The blocking domain login hands over its reply whatever the outcome.
  QKNewSeverApi::setLoginedHandler([](const std::shared_ptr<SessionResponse>& response) {
    QKUserSecurityManager::manager().handleLoginedWithSessionResponse(response);
  });
  // The login record lives on the main queue; a beacon may be sent from
  // any thread.
  NetworkTools::setCurrentLoginSource([] {
    NetworkTools::Login login;
    platform::DispatchQueue::main().sync([&] {
      const QKLoginModel& record = QKLoginModel::shardStance();
      login = {record.userId, record.accountId};
    });
    return login;
  });
}
