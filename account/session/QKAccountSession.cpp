#include "account/session/QKAccountSession.h"

#include <memory>

#include "account/session/QKSessionRecords.h"
#include "account/session/QKUserSecurityManager.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"

void QKAccountSession::installSources() {
  QKReplyMakers::install(QKNewSeverApi::kUserInfoRecord, &QKUserInfoRecord::recordWithResponse);
  QKReplyMakers::install(QKNewSeverApi::kAccountInfoRecord, &AccountInfoRecord::recordWithResponse);
  // The blocking domain login hands over its reply whatever the outcome.
  QKNewSeverApi::setLoginedHandler([](const std::shared_ptr<SessionResponse>& response) {
    QKUserSecurityManager::manager().handleLoginedWithSessionResponse(response);
  });
}
