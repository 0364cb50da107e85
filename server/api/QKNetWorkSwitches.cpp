// The server's switches and the user's capabilities.

#include <algorithm>
#include <utility>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "account/session/QKUserInfo.h"
#include "files/model/QKDcModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKSpaceNode.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/QKTypedResponses.h"

namespace {

// Console configuration (type 0), and the name codes of the request layer.
constexpr long kConsoleConfigType = 0;
constexpr long kUserConfigType = 1;
constexpr long kNoConfigName = 0;
constexpr long kNodesSortConfigName = 1;
constexpr long kApproveConfigName = 3;

// The reply text as JSON; none for no reply, an error reply or a text that
// does not parse.
std::optional<Json> parsedReply(const std::shared_ptr<HttpResponse>& reply) {
  if (!reply || reply->errorInfo || !reply->response) return std::nullopt;
  Json parsed = Json::parse(*reply->response, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// The first object of a reply list, none otherwise.
std::optional<Json> firstObjectOfList(const std::shared_ptr<HttpResponse>& reply) {
  std::optional<Json> parsed = parsedReply(reply);
  if (!parsed || !parsed->is_array() || parsed->empty() || !parsed->front().is_object()) {
    return std::nullopt;
  }
  return parsed->front();
}

struct WaterMark {
  bool enabled = false;
  bool download = false;
  std::string text;
};

// Entries found by "name"; a later one overrides an earlier.
WaterMark waterMarkOf(const Json& entries) {
  WaterMark mark;
  for (const Json& entry : entries) {
    if (!entry.is_object()) continue;
    const std::string name = qk_stringValueForKey(entry, "name");
    if (name == "is_open_watermark") {
      mark.download = qk_boolValueForKey(entry, "value");
    } else if (name == "wartermark_text") {
      mark.text = qk_stringValueForKey(entry, "value");
    } else if (name == "watermark_enable") {
      mark.enabled = qk_boolValueForKey(entry, "value");
    }
  }
  return mark;
}

std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> spaceNodesOf(
    const std::shared_ptr<HttpResponse>& reply) {
  std::optional<Json> first = firstObjectOfList(reply);
  if (!first) return std::nullopt;
  const Json* value = qk_arrayValueForKey(*first, "value");
  if (!value) return std::nullopt;
  std::vector<std::shared_ptr<QKSpaceNode>> nodes;
  for (const Json& element : *value) {
    if (auto node = QKSpaceNode::modelWithDictionary(element)) nodes.push_back(std::move(node));
  }
  return nodes;
}

bool approveEnableOf(const std::shared_ptr<HttpResponse>& reply) {
  std::optional<Json> first = firstObjectOfList(reply);
  return first && qk_boolValueForKey(*first, "value");
}

// The reply object when its "userPrivileges" is a list.
std::optional<Json> privilegesReplyOf(const std::shared_ptr<HttpResponse>& reply) {
  std::optional<Json> parsed = parsedReply(reply);
  if (!parsed || !parsed->is_object() || !qk_arrayValueForKey(*parsed, "userPrivileges")) {
    return std::nullopt;
  }
  return parsed;
}

// The file ids of every space, spaces in the order their first file comes.
std::vector<std::pair<std::optional<std::string>, std::string>> neidsBySpace(
    const std::vector<std::shared_ptr<QKFileListModel>>& files) {
  std::vector<std::pair<std::optional<std::string>, std::string>> spaces;
  for (const auto& file : files) {
    if (!file) continue;
    auto space = std::find_if(spaces.begin(), spaces.end(),
                              [&](const auto& entry) { return entry.first == file->nsid; });
    if (space == spaces.end()) space = spaces.insert(spaces.end(), {file->nsid, std::string()});
    if (!space->second.empty()) space->second += ",";
    space->second += qk_safeStringWithAnyValue(file->neid);
  }
  return spaces;
}

}  // namespace

void QKNetWork::waterMarkServerInfoWithCompletion(WaterMarkCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->serverConfigInfoWithConfigType(
      kConsoleConfigType, std::nullopt, kNoConfigName,
      [done](const std::shared_ptr<HttpResponse>& reply) {
        if (!reply || reply->errorInfo) {
          return done(false, reply ? reply->errorInfo : nullptr, false, false, std::nullopt);
        }
        std::optional<Json> parsed = parsedReply(reply);
        if (!parsed || !parsed->is_array()) {
          return done(false, nullptr, false, false, std::nullopt);
        }
        WaterMark mark = waterMarkOf(*parsed);
        done(true, nullptr, mark.enabled, mark.download, mark.text);
      });
}

void QKNetWork::waterMarkAndEODStatusOfServerWithCompletion(WaterMarkAndEODCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  waterMarkServerInfoWithCompletion([done](bool success, const std::shared_ptr<ErrorInfo>& error,
                                           bool enabled, bool download,
                                           const std::optional<std::string>& text) {
    done(success, error, enabled, download, text, true);
  });
}

std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> QKNetWork::syncCustomNodeSortInfo() {
  auto api = getNewSeverApi();
  return QKBlockingCall::wait<std::optional<std::vector<std::shared_ptr<QKSpaceNode>>>>([api] {
    return spaceNodesOf(
        api->syncServerConfigInfoWithConfigType(kConsoleConfigType, "0", kNodesSortConfigName));
  });
}

bool QKNetWork::syncRequestApproveEnable() {
  auto api = getNewSeverApi();
  return QKBlockingCall::wait<bool>([api] {
    return approveEnableOf(
        api->syncServerConfigInfoWithConfigType(kConsoleConfigType, "0", kApproveConfigName));
  });
}

void QKNetWork::requestRolePrivilegesWithCompletion(RolePrivilegesCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->requestRolePrivilegesWithUserId(
      loginRecord().userId, [done](const std::shared_ptr<HttpResponse>& reply) {
        std::optional<Json> privileges = privilegesReplyOf(reply);
        done(privileges ? std::optional<Json>((*privileges)["userPrivileges"]) : std::nullopt);
      });
}

std::optional<Json> QKNetWork::syncRequestRolePrivileges() {
  auto api = getNewSeverApi();
  std::optional<std::string> userId = loginRecord().userId;
  return QKBlockingCall::wait<std::optional<Json>>([api, userId] {
    return privilegesReplyOf(api->syncRequestRolePrivilegesWithUserId(userId));
  });
}

void QKNetWork::requestRolePrivilegesForHelper(
    std::function<void(const std::optional<Json>& privileges)> done) {
  shardstance()->requestRolePrivilegesWithCompletion(std::move(done));
}

void QKNetWork::refreshvDocsPrivilege(std::function<void()> done) {
  auto api = getNewSeverApi();
  // The user information of a reply without error; none otherwise.
  QKBlockingCall::publish<std::shared_ptr<QKUserInfo>>(
      [api]() -> std::shared_ptr<QKUserInfo> {
        auto reply = api->getUserInfoByUserName();
        if (!reply || reply->errorInfo || !reply->userInfo) return nullptr;
        return QKUserInfo::userInfoWithDictionary(*reply->userInfo);
      },
      [session = signedIn(), done = std::move(done)](std::shared_ptr<QKUserInfo> user) {
        if (user) {
          QKLoginModel& login = QKLoginModel::of(*session);
          login.localEditSwitch = user->localEditSwitch;
          login.docsLimitEnable = user->docsLimitEnable;
        }
        if (done) done();
      });
}

void QKNetWork::functionSetDczSwitchAccountId(
    const std::optional<std::string>& accountId,
    std::function<void(const std::shared_ptr<HttpResponse>&)> completion) {
  getNewSeverApi()->functionSetDczSwitchAccountId(
      accountId, QKNetWorkCompletion::response<HttpResponse>(session(), std::move(completion)));
}

void QKNetWork::requestUserConfigWithRetryTimes(long retryTimes, UserConfigCompletion completion) {
  if (retryTimes <= 0) {
    return QKNetWorkCompletion::now(session(), completion, std::shared_ptr<QKConfigResponse>());
  }
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  getNewSeverApi()->getConfigWithType(
      kUserConfigType, loginRecord().accountId, std::nullopt,
      [self, retryTimes, done](const std::shared_ptr<QKConfigResponse>& response) {
        if (response && !response->errorInfo) return done(response);
        if (retryTimes - 1 <= 0) return done(response);
        self->requestUserConfigWithRetryTimes(retryTimes - 1, done);
      });
}

void QKNetWork::requestTenantCapabilities(const std::string& tenant,
                                          const std::string& currentUser,
                                          ErrorCompletion completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->requestTenantCapabilities(
      tenant, currentUser,
      [done, weakSession = std::weak_ptr<QKSession>(session_)](const std::shared_ptr<HttpResponse>& reply) {
        std::shared_ptr<ErrorInfo> error = reply ? reply->errorInfo : nullptr;
        std::optional<Json> parsed = parsedReply(reply);
        const bool enabled =
            parsed && qk_boolValueForKey(*parsed, "security_classification_switch");
        // The reply runs on the main queue, where the record lives.
        platform::runOnMain([enabled, done, error, weakSession] {
          if (const std::shared_ptr<QKSession> session = weakSession.lock())
            QKTenantCapability::of(*session).securityLevelEnable = enabled;
          done(error);
        });
      });
}

void QKNetWork::currentUser(const QKLoginModel& user,
                            const std::vector<std::shared_ptr<QKFileListModel>>& files,
                            AllowedCompletion completion) {
  auto spaces = neidsBySpace(files);
  if (spaces.empty()) {
    return QKNetWorkCompletion::now(session(), completion, false,
                                    ErrorInfo::errorInfoWithType("", "", kNoFileToCheckMessage));
  }
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  // Every space's answer, on the main queue; the last one answers.
  struct Tally {
    size_t pending;
    bool allowed = true;
    std::shared_ptr<ErrorInfo> error;
  };
  auto tally = std::make_shared<Tally>(Tally{spaces.size(), true, nullptr});
  const std::string userId = qk_safeStringWithAnyValue(user.userId);
  const std::string accountId = qk_safeStringWithAnyValue(user.accountId);
  for (const auto& [space, neids] : spaces) {
    getNewSeverApi()->currentUser(
        userId, accountId, neids, space, [tally, done](const std::shared_ptr<HttpResponse>& reply) {
          platform::runOnMain([tally, done, reply] {
            if (!reply || reply->errorInfo) {
              if (tally->allowed || !tally->error)
                tally->error = reply ? reply->errorInfo : nullptr;
              tally->allowed = false;
            } else {
              std::optional<Json> parsed = parsedReply(reply);
              if (!parsed || !qk_boolValueForKey(*parsed, "success")) tally->allowed = false;
            }
            if (--tally->pending == 0)
              done(tally->allowed, tally->allowed ? nullptr : tally->error);
          });
        });
  }
}

namespace {

std::function<void(const std::shared_ptr<QKUserODCManageResponse>&)> odcCompletion(
    const QKSession& session,
    QKNetWork::ODCManagedCompletion completion) {
  auto done = QKNetWorkCompletion::once(session, std::move(completion));
  return [done](const std::shared_ptr<QKUserODCManageResponse>& reply) {
    if (!reply || reply->errorInfo) return done(false, reply ? reply->errorInfo : nullptr, false);
    done(true, nullptr, reply->isManaged());
  };
}

}  // namespace

void QKNetWork::userODCManagedWithCompletion(ODCManagedCompletion completion) {
  getNewSeverApi()->requestUserODCManagedWithCompletion(
      odcCompletion(session(), std::move(completion)));
}

void QKNetWork::userODCManagedWithFileModels(
    const std::vector<std::shared_ptr<QKFileListModel>>& files,
    ODCManagedCompletion completion) {
  Json neids = Json::array();
  for (const auto& file : files) {
    if (file) neids.push_back(qk_safeStringWithAnyValue(file->neid));
  }
  if (neids.empty()) return QKNetWorkCompletion::now(session(), completion, false, nullptr, false);
  getNewSeverApi()->requestUserODCManagedWithNeidJson(
      neids.dump(), odcCompletion(session(), std::move(completion)));
}

void QKNetWork::userODCManagedWithFileModel(const std::shared_ptr<QKFileListModel>& file,
                                            ODCManagedCompletion completion) {
  if (!file) return QKNetWorkCompletion::now(session(), completion, false, nullptr, false);
  userODCManagedWithFileModels({file}, std::move(completion));
}

void QKNetWork::checkDLPStateWithFileModels(
    const std::vector<std::shared_ptr<QKFileListModel>>& files,
    DLPStateCompletion completion) {
  Json neids = Json::array();
  for (const auto& file : files) {
    if (file) neids.push_back(qk_safeStringWithAnyValue(file->neid));
  }
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  const std::optional<std::string> sent =
      neids.empty() ? std::nullopt : std::optional<std::string>(neids.dump());
  getNewSeverApi()->checkDLPStateWithNeidJson(
      sent, [done](const std::shared_ptr<HttpResponse>& reply) {
        done(reply && !reply->errorInfo, reply);
      });
}

void QKNetWork::requestDataCenterListWithCompletion(DataCenterListCompletion completion) {
  using List = std::optional<std::vector<std::shared_ptr<QKDcModel>>>;
  if (!passesGate(completion, false, nullptr, List())) return;
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  const QKLoginModel& login = loginRecord();
  getNewSeverApi()->getDataCenterListWithAccountId(
      login.accountId, login.userId,
      [done](const std::shared_ptr<QKDataCenterListResponse>& reply) {
        if (!reply || reply->errorInfo)
          return done(false, reply ? reply->errorInfo : nullptr, List());
        List list = reply->dataCenters ? QKDcModel::modelsWithArray(*reply->dataCenters) : List();
        if (!list) return done(false, QKNetWorkCompletion::unreadableReplyError(), List());
        done(true, nullptr, list);
      });
}

void QKNetWork::getDcListWithAccountId(
    const std::optional<std::string>& accountId,
    const std::optional<std::string>& uid,
    std::function<void(const std::shared_ptr<SessionResponse>&)> result) {
  if (!passesGate(result, std::shared_ptr<SessionResponse>())) return;
  getNewSeverApi()->getDcListWithAccountId(
      accountId, uid, QKNetWorkCompletion::response<SessionResponse>(session(), std::move(result)));
}
