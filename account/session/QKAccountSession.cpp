/*
 * Registers the two record makers by name, so that code holding the registry can build these
 * records without depending on their classes.
 */
#include "account/session/QKAccountSession.h"

#include "account/session/QKSessionRecords.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionResponses.h"

void QKAccountSession::installSources(QKReplyMakers& makers) {
  makers.install(QKNewSeverApi::kUserInfoRecord, &QKUserInfoRecord::recordWithResponse);
  makers.install(QKNewSeverApi::kAccountInfoRecord, &AccountInfoRecord::recordWithResponse);
}
