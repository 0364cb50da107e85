/*
 * Decides whether a group of files passes the security level check and reports it through one
 * completion. Both public entry points only choose the tenant and user, from the shared objects or
 * from a given session, and then meet in ask. There the tenant's switch, the list of files and the
 * installed question are checked in that order, and the question is put only when all three allow
 * it.
 */
#include "files/model/QKSecurityLevelInspector.h"

#include <mutex>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/InstalledInstance.h"
#include "transport/QKSession.h"

QKSecurityLevelInspector& QKSecurityLevelInspector::sharedInspector() { return platform::installedInstanceOf<QKSecurityLevelInspector>().get(); }

std::shared_ptr<QKSecurityLevelInspector> QKSecurityLevelInspector::installShared(std::shared_ptr<QKSecurityLevelInspector> made) {
  return platform::installedInstanceOf<QKSecurityLevelInspector>().install(std::move(made));
}

void QKSecurityLevelInspector::inspectFiles(const Files& files, Completion completion) {
  ask(QKTenantCapability::sharedInstance(), QKLoginModel::shardStance(), files, std::move(completion));
}

void QKSecurityLevelInspector::inspectFiles(const Files& files, QKSession& session, Completion completion) {
  ask(QKTenantCapability::of(session), QKLoginModel::of(session), files, std::move(completion));
}

void QKSecurityLevelInspector::ask(const QKTenantCapability& tenant,
                                   const QKLoginModel& user,
                                   const Files& files,
                                   Completion completion) {
  // Comes before the files are looked at: with the switch off even an empty list passes, while
  // with it on a list of only null entries is refused.
  if (!tenant.securityLevelEnable) {
    if (completion) completion(true, std::nullopt);
    return;
  }
  // Calling an empty std::function throws, so a missing completion becomes one that does nothing
  // and the paths below can call it unchecked.
  Completion block =
      completion ? std::move(completion) : [](bool, const std::optional<std::string>&) {};
  std::vector<std::shared_ptr<QKFileListModel>> present;
  for (const auto& file : files) {
    if (file) present.push_back(file);
  }
  if (present.empty()) return block(false, std::string("No file to delete."));
  std::shared_ptr<GroupQuestion> question = sharedInspector().groupQuestion();
  // Without the server's answer nothing passes.
  if (!question) return block(false, std::nullopt);

  // The flag is shared because the callback outlives this call when the answer comes later, and
  // copies of the callback must see the same flag. A second answer is dropped.
  auto answered = std::make_shared<bool>(false);
  question->ask(user, present,
                [answered, block](bool pass, const std::optional<std::string>& message) {
                  if (*answered) return;
                  *answered = true;
                  // A message that comes with a pass is discarded; one that comes with a refusal
                  // is handed on as it is.
                  block(pass, pass ? std::nullopt : message);
                });
}

std::shared_ptr<QKSecurityLevelInspector::GroupQuestion> QKSecurityLevelInspector::setGroupQuestion(
    std::shared_ptr<GroupQuestion> question) {
  std::lock_guard lock(questionMutex_);
  return std::exchange(groupQuestion_, std::move(question));
}

std::shared_ptr<QKSecurityLevelInspector::GroupQuestion> QKSecurityLevelInspector::groupQuestion() {
  std::lock_guard lock(questionMutex_);
  return groupQuestion_;
}
