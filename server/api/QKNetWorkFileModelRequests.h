#pragma once

#include <functional>
#include <optional>

#include "files/model/QKFileModelHelper.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"

// What the file model's helpers ask the server, answered through the shared
// facade; QKNetWorkFileModelSources::installSources() sets one of each.

// The role privileges of the signed-in user.
class QKNetWorkPrivilegesRequest final : public QKRolePrivilegeHelper::PrivilegesRequest {
 public:
  void requestPrivileges(std::function<void(const std::optional<Json>& privileges)> done) override;
};

// The security-level check of a selection: one request per nsid.
class QKNetWorkGroupQuestion final : public QKSecurityLevelInspector::GroupQuestion {
 public:
  void ask(const QKLoginModel& user,
           const QKSecurityLevelInspector::Files& group,
           QKSecurityLevelInspector::Completion answer) override;
};

// The latest-version check and the document-protection state.
class QKNetWorkFileModelRequests final : public QKFileModelHelper::ServerRequests {
 public:
  void metadata(
      const QKFileModelHelper::Record& model,
      std::function<void(bool, const QKFileModelHelper::Record&, const QKFileModelHelper::Error&)>
          answer) override;
  void odcManaged(std::function<void(bool, bool)> answer) override;
};

namespace QKNetWorkFileModelSources {

// Sets one of each on the helpers the app's wiring makes at launch (and
// installs behind their doors).
void installSources(QKRolePrivilegeHelper& privileges, QKSecurityLevelInspector& inspector,
                    QKFileModelHelper& fileModel);

}  // namespace QKNetWorkFileModelSources
