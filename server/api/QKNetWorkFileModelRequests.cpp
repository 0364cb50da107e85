#include "server/api/QKNetWorkFileModelRequests.h"

#include <memory>
#include <utility>

#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"

void QKNetWorkPrivilegesRequest::requestPrivileges(
    std::function<void(const std::optional<Json>& privileges)> done) {
  QKNetWork::requestRolePrivilegesForHelper(std::move(done));
}

void QKNetWorkGroupQuestion::ask(const QKLoginModel& user,
                                 const QKSecurityLevelInspector::Files& group,
                                 QKSecurityLevelInspector::Completion answer) {
  QKNetWork::shardstance()->currentUser(
      user, group, [answer](bool allowed, const std::shared_ptr<ErrorInfo>& error) {
        answer(allowed, error ? error->message : std::nullopt);
      });
}

void QKNetWorkFileModelRequests::metadata(
    const QKFileModelHelper::Record& model,
    std::function<void(bool, const QKFileModelHelper::Record&, const QKFileModelHelper::Error&)>
        answer) {
  QKNetWork::shardstance()->requestMetadataWithLocalFileModel(
      model,
      [answer](bool success, const std::shared_ptr<ErrorInfo>& error,
               const std::shared_ptr<QKFileListModel>& fresh) { answer(success, fresh, error); });
}

void QKNetWorkFileModelRequests::odcManaged(std::function<void(bool, bool)> answer) {
  QKNetWork::shardstance()->userODCManagedWithCompletion(
      [answer](bool success, const std::shared_ptr<ErrorInfo>&, bool managed) {
        answer(success, managed);
      });
}

namespace QKNetWorkFileModelSources {

void installSources(QKRolePrivilegeHelper& privileges, QKSecurityLevelInspector& inspector,
                    QKFileModelHelper& fileModel) {
  // The role privileges of the signed-in user.
  privileges.setPrivilegesRequest(std::make_shared<QKNetWorkPrivilegesRequest>());
  // The security-level check of a selection: one request per nsid.
  inspector.setGroupQuestion(std::make_shared<QKNetWorkGroupQuestion>());
  // The file model's latest-version check and document-protection state.
  fileModel.setServerRequests(std::make_shared<QKNetWorkFileModelRequests>());
}

}  // namespace QKNetWorkFileModelSources
