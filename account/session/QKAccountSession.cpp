#include "account/session/QKAccountSession.h"

#include "account/session/QKSessionRecords.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"

void QKAccountSession::installSources() {
  QKReplyMakers::install(QKNewSeverApi::kUserInfoRecord, &QKUserInfoRecord::recordWithResponse);
  QKReplyMakers::install(QKNewSeverApi::kAccountInfoRecord, &AccountInfoRecord::recordWithResponse);
}
