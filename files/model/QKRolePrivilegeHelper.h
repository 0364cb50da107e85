#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The administrator role privileges of the signed-in user, fetched after a
// login. One object for the process; main-queue state.
class QKRolePrivilegeHelper : public platform::Object {
  QK_OBJECT(QKRolePrivilegeHelper)

 public:
  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKRolePrivilegeHelper& helper();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKRolePrivilegeHelper> installShared(std::shared_ptr<QKRolePrivilegeHelper> made);

  // The privilege ids as the server sent them; none until loaded or after a
  // failed load. Ids compare as numbers: an id sent as text grants nothing.
  std::optional<Json> privilegeArray;

  // Asks the server for the privileges and keeps what it answers (none on
  // failure, which clears every flag). Does nothing while no request is
  // installed.
  void reloadPrivileges();
  // The facade sits above this layer: it installs how the privileges are
  // asked for. The request calls its argument once, on the main queue,
  // with the reply's privilege array or none.
  class PrivilegesRequest {
   public:
    virtual ~PrivilegesRequest() = default;
    virtual void requestPrivileges(
        std::function<void(const std::optional<Json>& privileges)> done) = 0;
  };
  // Answers the request installed before (nullptr: none).
  std::shared_ptr<PrivilegesRequest> setPrivilegesRequest(
      std::shared_ptr<PrivilegesRequest> request);

  bool hasPrivilege(int64_t privilegeId) const;

  bool isFileManagementEnable() const { return hasPrivilege(100); }
  bool isEntCustomEnable() const { return hasPrivilege(101); }
  bool isEntAuthentication() const { return hasPrivilege(102); }
  bool isAccountDefaultSettingEnable() const { return hasPrivilege(103); }
  bool isAutoAchiveSettingEnable() const { return hasPrivilege(104); }
  bool isSecuritySettingEnable() const { return hasPrivilege(105); }
  bool isSensitiveInformationRecognitionEnable() const { return hasPrivilege(106); }
  bool isSensitiveInformationControlEnable() const { return hasPrivilege(107); }
  bool isAccessManagementEnable() const { return hasPrivilege(108); }
  bool isLogManagementEnable() const { return hasPrivilege(109); }
  bool isSecurityPolicyRuleConfigurationEnable() const { return hasPrivilege(110); }
  bool isUserAndTeamManagementEnable() const { return hasPrivilege(111); }
  bool isAdministratorSettingEnable() const { return hasPrivilege(112); }
  bool isDocumentSettingEnable() const { return hasPrivilege(113); }
  bool isFolderTemplateEnable() const { return hasPrivilege(114); }
  bool isStatisticalAnalysisEnable() const { return hasPrivilege(115); }
  bool isRecycleBinEnable() const { return hasPrivilege(116); }
  bool isDeliveryMenagementEnable() const { return hasPrivilege(117); }
  bool isAnnouncementEnable() const { return hasPrivilege(118); }
  bool isSecurityPolicyEnable() const { return hasPrivilege(119); }

 private:
  std::mutex requestMutex_;
  std::shared_ptr<PrivilegesRequest> privilegesRequest_;
};
