#pragma once

#include <memory>

#include "account/session/AccountInfo.h"
#include "account/session/QKUserInfo.h"
#include "transport/HttpResponse.h"

// What the request layer's parsers give for the user and account records
// (QKNewSeverApi::getUserInfo, parseAccountInfo): a response that carries
// the value it was handed and the record made from it.

class QKUserInfoRecord : public HttpResponse {
  QK_OBJECT(QKUserInfoRecord)

 public:
  std::shared_ptr<QKUserInfo> userInfo;

  // The maker installed under QKNewSeverApi::kUserInfoRecord.
  static std::shared_ptr<HttpResponse> recordWithResponse(const HttpResponse& carrier);
};

class AccountInfoRecord : public HttpResponse {
  QK_OBJECT(AccountInfoRecord)

 public:
  std::shared_ptr<AccountInfo> accountInfo;

  // The maker installed under QKNewSeverApi::kAccountInfoRecord.
  static std::shared_ptr<HttpResponse> recordWithResponse(const HttpResponse& carrier);
};
