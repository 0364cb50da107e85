#include "account/session/QKSessionRecords.h"

#include "platform/foundation/Json.h"

std::shared_ptr<HttpResponse> QKUserInfoRecord::recordWithResponse(const HttpResponse& carrier) {
  auto record = std::make_shared<QKUserInfoRecord>();
  record->setHttpResponse(carrier);
  record->userInfo = QKUserInfo::userInfoWithDictionary(carrier.responseObject.value_or(Json()));
  return record;
}

std::shared_ptr<HttpResponse> AccountInfoRecord::recordWithResponse(const HttpResponse& carrier) {
  auto record = std::make_shared<AccountInfoRecord>();
  record->setHttpResponse(carrier);
  record->accountInfo = AccountInfo::initWithDataDic(carrier.responseObject.value_or(Json()));
  return record;
}
