#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/sdk/CrashReportingClient.h"

// The signed-in user as the app knows it.
class QKSentryUser : public platform::Object {
  QK_OBJECT(QKSentryUser)

 public:
  std::optional<std::string> userName;
  std::optional<std::string> userId;
  std::optional<std::string> createrName;
  std::optional<std::string> size;
  std::optional<std::string> quota;
  std::optional<std::string> role;
  std::optional<std::string> accountId;

  // The client's record: the id, the name, and the non-empty ones among
  // "createName", "size", "quota", "role" and "accountId" as extra.
  platform::CrashReportUser qks_toSentryUser() const;
};
