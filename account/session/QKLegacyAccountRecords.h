#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/HttpResponse.h"

// Records of older replies and stored data. Nothing here creates them but
// their own readers; plain values of their owner: no locking.

// A reply listing the user's e-mail addresses; no parser fills it.
class UserEmailResponse : public HttpResponse {
  QK_OBJECT(UserEmailResponse)

 public:
  std::vector<Json> userEmailArr;
  void setUserEmailArr(std::vector<Json> addresses) { userEmailArr = std::move(addresses); }
};

class EmailResult : public platform::Object {
  QK_OBJECT(EmailResult)

 public:
  std::optional<std::string> description;
  std::optional<std::string> code;  // "version"
  std::optional<std::string> user;  // "user"

  // Anything but a dictionary gives an empty result.
  static std::shared_ptr<EmailResult> initWithAttributes(const Json& attributes);
};

class LoginUser : public platform::Object {
  QK_OBJECT(LoginUser)

 public:
  std::optional<std::string> _id;  // "id"
  std::optional<std::string> name;
  std::optional<std::string> pass;
  std::optional<std::string> guid;

  static std::shared_ptr<LoginUser> initWithAttributes(const Json& attributes);
};

class QKAutoLogin : public platform::Object {
  QK_OBJECT(QKAutoLogin)

 public:
  std::optional<std::string> name;
  std::optional<std::string> serviceType;
  std::optional<std::string> url;
  std::optional<double> defaultLogin;
};
