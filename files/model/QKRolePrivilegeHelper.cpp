/*
 * Keeps the privilege ids last fetched and answers each flag by searching them. A reload goes out
 * through the installed request, and its reply replaces the whole array, on the helper that is
 * installed when the reply arrives.
 */
#include "files/model/QKRolePrivilegeHelper.h"

#include <mutex>
#include <utility>

#include "platform/foundation/InstalledInstance.h"

QKRolePrivilegeHelper& QKRolePrivilegeHelper::helper() { return platform::installedInstanceOf<QKRolePrivilegeHelper>().get(); }

std::shared_ptr<QKRolePrivilegeHelper> QKRolePrivilegeHelper::installShared(std::shared_ptr<QKRolePrivilegeHelper> made) {
  return platform::installedInstanceOf<QKRolePrivilegeHelper>().install(std::move(made));
}

std::shared_ptr<QKRolePrivilegeHelper::PrivilegesRequest>
QKRolePrivilegeHelper::setPrivilegesRequest(std::shared_ptr<PrivilegesRequest> request) {
  std::lock_guard<std::mutex> guard(requestMutex_);
  return std::exchange(privilegesRequest_, std::move(request));
}

void QKRolePrivilegeHelper::reloadPrivileges() {
  std::shared_ptr<PrivilegesRequest> request;
  {
    // The pointer is copied under the lock and called after its release, so a request that calls
    // setPrivilegesRequest from inside does not deadlock.
    std::lock_guard<std::mutex> guard(requestMutex_);
    request = privilegesRequest_;
  }
  if (!request) return;
  request->requestPrivileges(
      [](const std::optional<Json>& privileges) { helper().privilegeArray = privileges; });
}

bool QKRolePrivilegeHelper::hasPrivilege(int64_t privilegeId) const {
  if (!privilegeArray || !privilegeArray->is_array()) return false;
  for (const Json& id : *privilegeArray) {
    if (id.is_number_integer() && id.get<int64_t>() == privilegeId) return true;
    // A reply that carries 100.0 still grants id 100.
    if (id.is_number_float() && id.get<double>() == static_cast<double>(privilegeId)) return true;
  }
  return false;
}
