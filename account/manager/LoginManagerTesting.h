// What the manager's and the authorisation service's tests both read of the
// app's stored login.
#pragma once

#include <optional>
#include <string>

#include "account/manager/QKLoginUserManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUserDefaults.h"
#include "server/api/QKNetWork.h"

namespace qktest {

// The preferences' keys of the enterprise sign-on.
inline constexpr const char* kEnterpriseAuthenticatedKey = "ISYORN";
inline constexpr const char* kEnterpriseCodeKey = "ENTERPRISECODE";

inline std::optional<std::string> storedUserId() {
  return QKUserDefaults::qk_stringForKey(QKNetWork::kUserIdDefaultsKey);
}

}  // namespace qktest
