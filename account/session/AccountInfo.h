#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

// The enterprise account of the signed-in user ("/account/info/get").
// Absent fields are std::nullopt. A plain value of its owner: no locking.
class AccountInfo : public platform::Object {
  QK_OBJECT(AccountInfo)

 public:
  std::optional<std::string> _id;
  std::optional<std::string> complete_trial_task;
  std::optional<std::string> company;
  std::optional<std::string> contact;
  std::optional<std::string> timeCreate;          // "ctime"
  std::optional<std::string> default_user_quota;
  std::optional<std::string> accountDescription;  // "description"
  std::optional<std::string> description_en;
  std::optional<std::string> email;
  std::optional<std::string> timeExpire;          // "etime"
  std::optional<std::string> industry;
  std::optional<std::string> mobile;
  std::optional<std::string> timeModify;          // "mtime"
  std::optional<std::string> name;
  std::optional<std::string> name_en;
  std::optional<std::string> phone;
  std::optional<std::string> scale;
  std::optional<std::string> status;
  std::optional<std::string> timeStart;           // "stime"
  std::optional<std::string> type;
  std::optional<std::string> website;
  // From the "domain" object, by setDomain.
  std::optional<std::string> first_level_domain;
  std::optional<std::string> second_level_domain;

  // The fields above under their keys, then setDomain of the same
  // dictionary. Anything but a dictionary gives an empty account.
  static std::shared_ptr<AccountInfo> initWithDataDic(const Json& dictionary);
  // "first_level" and "second_level" of the dictionary's "domain" object;
  // without one both stay as they were.
  void setDomain(const Json& dictionary);
};
