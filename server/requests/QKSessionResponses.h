#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "transport/HttpResponse.h"

class QKReplyMakers;

// Typed replies of the login, session and password requests. Each copies the
// base fields and reads its own only from a reply without error information.
// Plain values of their owner: no locking.

// The user record itself belongs to the account layer above; the reply
// keeps the user's dictionary, which that layer maps, and the new session.
class SessionResponse : public HttpResponse {
  QK_OBJECT(SessionResponse)

 public:
  // The reply's dictionary when it is one whose "type" is not "error".
  std::optional<Json> userInfo;

  static std::shared_ptr<SessionResponse> responseWithHttpResponse(const HttpResponse& response);
  // A reply that carries only an error.
  static std::shared_ptr<SessionResponse> responseWithError(std::shared_ptr<ErrorInfo> error);
  // "X-VANTOR-SESS-ID" of the user, none without one.
  std::optional<std::string> sessionId() const;
  // The server asks for a second verification before the login counts:
  // "captcha" read as a boolean in any of its forms (true, 1, "1", "YES").
  // The facade and the login screen both read it here.
  bool asksForSecondVerification() const;
  // The account layer's user record made from userInfo by its maker in the
  // registry given (QKNewSeverApi::getUserInfo); nothing without userInfo.
  std::shared_ptr<HttpResponse> userRecord(const QKReplyMakers& makers) const;
};

class QKEnterpriseServerAddressResponse : public HttpResponse {
  QK_OBJECT(QKEnterpriseServerAddressResponse)

 public:
  // "ent_login_addr" as sent.
  std::string enterpriseLoginAddressText;
  std::string enterpriseName;          // "ent_name"
  std::string entLoginUrl;             // "ent_login_url"
  std::string entSSOLoginType;         // "ent_sso_login_type"
  std::string entSSOUrl;               // "ent_sso_url"
  std::string entSSOName;              // "ent_sso_name"

  // The enterprise's login server: the scheme, "://", the host and ":" and
  // the port when there is one; path, query and fragment dropped. None for
  // an empty text or one that names no scheme and host.
  std::optional<std::string> enterpriseLoginAddress() const;

  static std::shared_ptr<QKEnterpriseServerAddressResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

// The extra sign-in methods of an enterprise, handed over as they came.
class QKMoreLoginConfigResponse : public HttpResponse {
  QK_OBJECT(QKMoreLoginConfigResponse)

 public:
  static std::shared_ptr<QKMoreLoginConfigResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

// Whether the device is registered for two-factor login: "registered" of a
// reply without error information (a flag, a number or a text such as "yes"
// or "false"); YES when a successful reply leaves it out, NO for an error.
class QKDeviceRegistedResponse : public HttpResponse {
  QK_OBJECT(QKDeviceRegistedResponse)

 public:
  bool deviceRegisted = false;

  static std::shared_ptr<QKDeviceRegistedResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

// Replies whose records belong to the layers above: each keeps the reply's
// object of a reply without error information for them to read.
#define QK_SESSION_REPLY(Name, field)                                              \
  class Name : public HttpResponse {                                               \
    QK_OBJECT(Name)                                                                \
                                                                                   \
   public:                                                                         \
    std::optional<Json> field;                                                     \
    static std::shared_ptr<Name> responseWithHttpResponse(const HttpResponse& response) { \
      auto typed = std::make_shared<Name>();                                       \
      typed->setHttpResponse(response);                                            \
      if (!typed->errorInfo) typed->field = typed->responseObject;                 \
      return typed;                                                                \
    }                                                                              \
  };

// The account's data centres.
QK_SESSION_REPLY(QKDataCenterListResponse, dataCenters)
QK_SESSION_REPLY(AccountInfoResponse, accountInfo)

#undef QK_SESSION_REPLY

// The enterprise's outside-app sign-in configurations: the sections
// "dingding", "corp_wx" and "feishu", each with the "id" the server wants
// back with the app's code and its "configuration". Every value is read as
// text (a number as its decimal text); a missing or malformed section
// leaves its fields empty, as does a reply with error information.
//
// The DingTalk app secret is only tested for presence: it is needed by no
// request of the client, so neither it nor the reply's body that carried it
// is kept.
class QKMorvelQrcodeResultResponse : public HttpResponse {
  QK_OBJECT(QKMorvelQrcodeResultResponse)

 public:
  std::string dingTalkConfigId;
  std::string dingTalkAppIdMobile;
  // Whether "appSecretMobile" is a non-empty text (qk_isEmptyWithString).
  bool hasDingTalkAppSecretMobile = false;
  std::string weWorkConfigId;
  std::string weWorkSchema;
  std::string weWorkCorpId;
  std::string weWorkAgentId;
  std::string larkConfigId;
  std::string larkAppIdMobile;
  std::string larkScheme;

  static std::shared_ptr<QKMorvelQrcodeResultResponse> responseWithHttpResponse(
      const HttpResponse& response);

 private:
  void _morvelQrcodeResponseWithDictionary();
};

// The user's server configuration is a record of the configuration above
// this layer; its owner installs the maker (QKReplyMakers::kConfigResponse)
// that reads it from the reply.
class QKServerConfig;

// The reply of a configuration request: the configuration of a reply
// without error information, made by the maker installed in the registry
// given; none otherwise and none without a maker.
class QKConfigResponse : public HttpResponse {
  QK_OBJECT(QKConfigResponse)

 public:
  std::shared_ptr<QKServerConfig> config;

  static std::shared_ptr<QKConfigResponse> responseWithHttpResponse(const HttpResponse& response,
                                                                    const QKReplyMakers& makers);
};
