// The requests behind folder authorisation and the choice of people: the
// privilege roles, the grants on a file or folder in both generations, the
// user and team searches and the mention check of the comments.
#include <cstdlib>

#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"
#include "server/requests/QKSessionRequestSupport.h"

using namespace qk_params;

namespace {

constexpr const char* kGrantListPath = "/auth/list_by_resource";
constexpr const char* kGrantBatchPath = "/auth/batch_create/datahalvex";
constexpr const char* kTeamUserSearchPath = "/user_team/search";

const char* teamFlag(bool value) {
  return value ? "1" : "0";
}

QKHttpClient::Completion teamUserListReply(QKNewSeverApi::UserListCompletion completion) {
  return [completion = std::move(completion)](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(QKUserListResponse::responseWithHttpResponse(*response));
  };
}

// The role as a JSON number: a number as it is, a text of digits read as
// one; anything else stays null, which the server refuses.
Json grantPrivilegeNumber(const Json& value) {
  if (value.is_number()) return value;
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0') return number;
  }
  return nullptr;
}

std::string grantEntryInfosOf(const std::vector<QKNewSeverApi::AuthGrant>& grants) {
  Json list = Json::array();
  for (const auto& grant : grants) {
    Json item = {{"agent_id", orEmpty(grant.agent_id)}, {"agent_type", orEmpty(grant.agent_type)}};
    setWhenNotEmpty(item, "is_subteam_inheritable", grant.is_subteam_inheritable);
    item["privilege_id"] = grantPrivilegeNumber(grant.privilege_id);
    setWhenNotEmpty(item, "allowed_mask", grant.allowed_mask);
    setWhenNotEmpty(item, "denied_mask", grant.denied_mask);
    list.push_back(std::move(item));
  }
  return list.dump(2);
}

// Where the private edition's grant requests point: each when not empty.
Json grantLocationParams(const Text& pathType,
                         const Text& neid,
                         const Text& from,
                         const Text& prefixNeid,
                         const Text& nsid) {
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", pathType);
  setWhenNotEmpty(params, "neid", neid);
  setWhenNotEmpty(params, "from", from);
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "nsid", nsid);
  return params;
}

const char* teamSearchType(int64_t type) {
  switch (type) {
    case 0:
      return "user";
    case 1:
      return "team";
    case 2:
      return "all";
    default:
      return "";
  }
}

}  // namespace

void QKNewSeverApi::listPrivilegeOffset(const Text&,
                                        const Text& limit,
                                        ResponseCompletion result) const {
  qk_sends::sendPlain(
      clientWithPath("/auth/privilege/list", "GET", Json{{"limit", orEmpty(limit)}}),
      std::move(result));
}

void QKNewSeverApi::listByResource(const std::string& path,
                                   const Text& path_type,
                                   const Text&,
                                   const Text& neid,
                                   const Text&,
                                   const Text&,
                                   const Text&,
                                   bool,
                                   bool with_profile,
                                   ResponseCompletion result) const {
  const Json params = {{"neid", orEmpty(neid)},
                       {"path_type", orEmpty(path_type)},
                       {"with_profile", teamFlag(with_profile)}};
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantListPath).appendingFilePath(path), "GET", params),
      std::move(result));
}

void QKNewSeverApi::batchCreate(const std::string& path,
                                const Text& path_type,
                                const Text&,
                                const Text& neid,
                                const Text&,
                                const std::vector<AuthGrant>& entry_infos,
                                ResponseCompletion result) const {
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", path_type);
  setWhenNotEmpty(params, "neid", neid);
  if (!entry_infos.empty()) params["entry_infos"] = grantEntryInfosOf(entry_infos);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantBatchPath).appendingFilePath(path), "POST", params),
      std::move(result));
}

void QKNewSeverApi::userTeamSearch(const Text& keyword,
                                   const Text& num_each_page,
                                   const Text&,
                                   const Text& type,
                                   ResponseCompletion result) const {
  const Json params =
      requiredPairs({{"keyword", &keyword}, {"num_each_page", &num_each_page}, {"type", &type}});
  if (params.is_string()) {
    if (result) result(missingParameterResponse(params.get<std::string>()));
    return;
  }
  qk_sends::sendPlain(clientWithPath(kTeamUserSearchPath, "GET", params), std::move(result));
}

void QKNewSeverApi::listAuthWithFilPath(const std::string& path,
                                        const Text& pathType,
                                        const Text& neid,
                                        const Text& from,
                                        const Text& prefixNeid,
                                        const Text& teamId,
                                        const Text& agentType,
                                        bool includeParent,
                                        const Text& nsid,
                                        ResponseCompletion completion) const {
  Json params = grantLocationParams(pathType, neid, from, prefixNeid, nsid);
  setWhenNotEmpty(params, "team_id", teamId);
  setWhenNotEmpty(params, "agent_type", agentType);
  params["with_parent"] = boolText(includeParent);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantListPath).appendingFilePath(path), "GET", params),
      std::move(completion));
}

void QKNewSeverApi::batchCreateAuthWithFilPath(const std::string& path,
                                               const Text& pathType,
                                               const Text& neid,
                                               const Text& from,
                                               const Text& prefixNeid,
                                               const Text& nsid,
                                               const Text& entryInfoJson,
                                               const Text& deleteInfoJson,
                                               ResponseCompletion completion) const {
  Json params = grantLocationParams(pathType, neid, from, prefixNeid, nsid);
  setWhenNotEmpty(params, "entry_infos", entryInfoJson);
  setWhenNotEmpty(params, "delete_json", deleteInfoJson);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantBatchPath).appendingFilePath(path), "POST", params),
      std::move(completion));
}

void QKNewSeverApi::searchUserOfTeamWithKeywords(const Text& keywords,
                                                 int64_t pageIndex,
                                                 int64_t pageSize,
                                                 int64_t type,
                                                 bool filterMaster,
                                                 bool containsSafety,
                                                 bool containsBusiness,
                                                 bool containsAdmin,
                                                 bool allowSelfCloud,
                                                 bool allowEntCloud,
                                                 UserListCompletion completion) const {
  const Json params = {{"keyword", orEmpty(keywords)},
                       {"page_num", std::to_string(pageIndex)},
                       {"num_each_page", std::to_string(pageSize)},
                       {"type", teamSearchType(type)},
                       {"is_filter_master", teamFlag(filterMaster)},
                       {"is_contain_safety", teamFlag(containsSafety)},
                       {"is_contain_business", teamFlag(containsBusiness)},
                       {"is_contain_admin", teamFlag(containsAdmin)},
                       {"is_allow_self_cloud", teamFlag(allowSelfCloud)},
                       {"is_allow_ent_cloud", teamFlag(allowEntCloud)}};
  qk_sends::sendPlain(clientWithPath(kTeamUserSearchPath, "GET", params),
                      teamUserListReply(std::move(completion)));
}

void QKNewSeverApi::allUsersOfTeamWithPageIndex(int64_t pageIndex,
                                                int64_t pageSize,
                                                const Text& keywords,
                                                bool sortByName,
                                                bool sortByEmail,
                                                bool sortByCtime,
                                                bool allowSelfCloud,
                                                bool allowEntCloud,
                                                int64_t,
                                                UserListCompletion completion) const {
  const Json params = {{"page_num", std::to_string(pageIndex)},
                       {"num_each_page", std::to_string(pageSize)},
                       {"keyword", orEmpty(keywords)},
                       {"sort_by_name", teamFlag(sortByName)},
                       {"sort_by_email", teamFlag(sortByEmail)},
                       {"sort_by_ctime", teamFlag(sortByCtime)},
                       {"is_allow_self_cloud", teamFlag(allowSelfCloud)},
                       {"is_allow_ent_cloud", teamFlag(allowEntCloud)}};
  qk_sends::sendPlain(clientWithPath("/user/list_for_pages", "GET", params),
                      teamUserListReply(std::move(completion)));
}

void QKNewSeverApi::userListCheckWhetherAuth(const Text& pushId,
                                             const Text& neid,
                                             const Text& nsid,
                                             ResponseCompletion resutl,
                                             QKHttpClient::Failure failure) const {
  const Json params = requiredPairs({{"pushId", &pushId}, {"neid", &neid}, {"nsid", &nsid}});
  if (params.is_string()) {
    if (resutl) resutl(missingParameterResponse(params.get<std::string>()));
    return;
  }
  qk_sends::sendPlain(clientWithPath("/comment/check_whether_auth", "POST", params),
                      sessreq::resultOrFailure(std::move(resutl), std::move(failure)));
}
