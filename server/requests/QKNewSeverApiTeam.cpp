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
Json grantLocationParams(const QKFileRef& file) {
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", file.pathType);
  setWhenNotEmpty(params, "neid", file.neid);
  setWhenNotEmpty(params, "from", file.from);
  setWhenNotEmpty(params, "prefix_neid", file.prefixNeid);
  setWhenNotEmpty(params, "nsid", file.nsid);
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

void QKNewSeverApi::listByResource(const ResourceGrants& grants, ResponseCompletion result) const {
  const Json params = {{"neid", orEmpty(grants.file.neid)},
                       {"path_type", orEmpty(grants.file.pathType)},
                       {"with_profile", teamFlag(grants.with_profile)}};
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantListPath).appendingFilePath(orEmpty(grants.file.path)),
                     "GET", params),
      std::move(result));
}

void QKNewSeverApi::batchCreate(const GrantBatch& batch, ResponseCompletion result) const {
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", batch.file.pathType);
  setWhenNotEmpty(params, "neid", batch.file.neid);
  if (!batch.entry_infos.empty()) params["entry_infos"] = grantEntryInfosOf(batch.entry_infos);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantBatchPath).appendingFilePath(orEmpty(batch.file.path)),
                     "POST", params),
      std::move(result));
}

void QKNewSeverApi::userTeamSearch(const Text& keyword,
                                   const Text& num_each_page,
                                   const Text&,
                                   const Text& type,
                                   ResponseCompletion result) const {
  Json params = requiredPairs({{"num_each_page", &num_each_page}, {"type", &type}});
  if (params.is_string() || !keyword) {
    if (result) result(missingParameterResponse(params.is_string() ? params.get<std::string>() : "keyword"));
    return;
  }
  // An empty keyword is a search too: it lists everybody.
  params["keyword"] = *keyword;
  qk_sends::sendPlain(clientWithPath(kTeamUserSearchPath, "GET", params), std::move(result));
}

void QKNewSeverApi::listAuthWithFilPath(const FileGrants& grants,
                                        ResponseCompletion completion) const {
  Json params = grantLocationParams(grants.file);
  setWhenNotEmpty(params, "team_id", grants.teamId);
  setWhenNotEmpty(params, "agent_type", grants.agentType);
  params["with_parent"] = boolText(grants.includeParent);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantListPath).appendingFilePath(orEmpty(grants.file.path)),
                     "GET", params),
      std::move(completion));
}

void QKNewSeverApi::batchCreateAuthWithFilPath(const FileGrantChanges& changes,
                                               ResponseCompletion completion) const {
  Json params = grantLocationParams(changes.file);
  setWhenNotEmpty(params, "entry_infos", changes.entryInfoJson);
  setWhenNotEmpty(params, "delete_json", changes.deleteInfoJson);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kGrantBatchPath).appendingFilePath(orEmpty(changes.file.path)),
                     "POST", params),
      std::move(completion));
}

void QKNewSeverApi::searchUserOfTeamWithKeywords(const TeamUserSearch& search,
                                                 UserListCompletion completion) const {
  const Json params = {{"keyword", orEmpty(search.keywords)},
                       {"page_num", std::to_string(search.pageIndex)},
                       {"num_each_page", std::to_string(search.pageSize)},
                       {"type", teamSearchType(search.type)},
                       {"is_filter_master", teamFlag(search.filterMaster)},
                       {"is_contain_safety", teamFlag(search.containsSafety)},
                       {"is_contain_business", teamFlag(search.containsBusiness)},
                       {"is_contain_admin", teamFlag(search.containsAdmin)},
                       {"is_allow_self_cloud", teamFlag(search.allowSelfCloud)},
                       {"is_allow_ent_cloud", teamFlag(search.allowEntCloud)}};
  qk_sends::sendPlain(clientWithPath(kTeamUserSearchPath, "GET", params),
                      teamUserListReply(std::move(completion)));
}

void QKNewSeverApi::allUsersOfTeamWithPageIndex(const TeamUserPage& page,
                                                UserListCompletion completion) const {
  const Json params = {{"page_num", std::to_string(page.pageIndex)},
                       {"num_each_page", std::to_string(page.pageSize)},
                       {"keyword", orEmpty(page.keywords)},
                       {"sort_by_name", teamFlag(page.sortByName)},
                       {"sort_by_email", teamFlag(page.sortByEmail)},
                       {"sort_by_ctime", teamFlag(page.sortByCtime)},
                       {"is_allow_self_cloud", teamFlag(page.allowSelfCloud)},
                       {"is_allow_ent_cloud", teamFlag(page.allowEntCloud)}};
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
