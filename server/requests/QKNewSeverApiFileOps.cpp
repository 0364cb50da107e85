// Changes to files and folders: delete, undelete, purge and restore,
// versions, folder and template creation, move and batch copy or move.
#include "foundation/util/QKUtil.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"

using namespace qk_params;
using namespace qk_sends;

namespace {

constexpr const char* kCreateFolderPath = "/fileops/create_folder/datahalvex";

}  // namespace

void QKNewSeverApi::deleteFilePathType(const Text& pathType, const Text& path, const Text& from,
                                       const Text& prefixNeid, bool ignoreShare,
                                       EntryCompletion result) const {
  Json params = {{"path_type", orEmpty(pathType)},
                 {"from", orEmpty(from)},
                 {"ignore_share", boolText(ignoreShare)}};
  setWhenGiven(params, "prefix_neid", prefixNeid);
  sendEntry(
      clientWithPath(QKRequestPath("/fileops/delete/datahalvex").appendingFilePath(orEmpty(path)),
                     "POST", params),
      std::move(result));
}

void QKNewSeverApi::unDeleteFolderPathType(const Text& pathType, const Text& path,
                                           const Text& from, const Text& prefixNeid,
                                           EntryCompletion result) const {
  const Json params = {{"path_type", orDefault(pathType, "self")},
                       {"from", orEmpty(from)},
                       {"prefix_neid", orEmpty(prefixNeid)}};
  sendEntry(
      clientWithPath(QKRequestPath("/fileops/undelete/datahalvex").appendingFilePath(orEmpty(path)),
                     "POST", params),
      std::move(result));
}

void QKNewSeverApi::batchPurgeWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                                           const std::vector<std::string>& paths,
                                           const std::optional<std::vector<std::string>>& froms,
                                           const std::optional<std::vector<std::string>>& prefixNeids,
                                           const std::optional<std::vector<std::string>>& neids,
                                           BatchCompletion result) const {
  const Json pathes = dictofWithPathType(pathTypes, paths, froms, prefixNeids, neids, std::nullopt);
  const Json params = {
      {"json", QKUtil::dictionaryToString(Json{{"pathes", pathes}}).value_or("")}};
  sendAs<BatchResponse>(clientWithPath("/fileops/batch_purge", "POST", params), std::move(result));
}

void QKNewSeverApi::restore(const Text& path, const Text& pathType, const Text& from,
                            const Text& prefixNeid, const Text& rev, const Text& nsid,
                            EntryCompletion result) const {
  Json params = {{"path_type", orDefault(pathType, "self")},
                 {"from", orEmpty(from)},
                 {"prefix_neid", orEmpty(prefixNeid)},
                 {"rev", orEmpty(rev)}};
  setWhenNotEmpty(params, "nsid", nsid);
  sendEntry(clientWithPath(QKRequestPath("/restore/datahalvex").appendingFilePath(orEmpty(path)),
                           "POST", params),
            std::move(result));
}

void QKNewSeverApi::updateVersion(const Text& rev, const Text& neid, const Text& op,
                                  bool milestone, const Text& milestoneDesc, const Text& comment,
                                  ResponseCompletion completion) const {
  (void)comment;
  const Json params = {{"rev", orEmpty(rev)},
                       {"neid", orEmpty(neid)},
                       {"op", orEmpty(op)},
                       {"milestone", milestone ? "1" : "0"},
                       {"milestone_desc", orEmpty(milestoneDesc)}};
  sendPlain(clientWithPath("/revisions/update", "POST", params), std::move(completion));
}

void QKNewSeverApi::revisionList(const Text& path, const Text& pathType, const Text& neid,
                                 const Text& from, const Text& prefixNeid,
                                 const std::optional<Json>& limit,
                                 ResponseCompletion result) const {
  Json params = {{"path_type", orDefault(pathType, "self")},
                 {"from", orEmpty(from)},
                 {"prefix_neid", orEmpty(prefixNeid)}};
  // Only a text limit counts; a number was never sent.
  if (limit && limit->is_string()) setWhenNotEmpty(params, "rev_limit", limit->get<std::string>());
  setWhenNotEmpty(params, "neid", neid);
  sendMade(clientWithPath(QKRequestPath("/revisions/datahalvex").appendingFilePath(orEmpty(path)),
                          "GET", params),
           QKReplyMakers::kRevisionResponse, std::move(result));
}

void QKNewSeverApi::listFileRevisionsWithPath(const Text& path, const Text& neid,
                                              const Text& nsid, const Text& userId,
                                              const Text& accountId, int64_t pageIndex,
                                              int64_t pageSize,
                                              ResponseCompletion completion) const {
  Json params = {{"page_num", std::to_string(pageIndex)},
                 {"num_each_page", std::to_string(pageSize)}};
  setWhenNotEmpty(params, "neid", neid);
  setWhenNotEmpty(params, "nsid", nsid);
  setWhenNotEmpty(params, "uid", userId);
  setWhenNotEmpty(params, "account_id", accountId);
  sendMade(clientWithPath(
               QKRequestPath("/revisions_for_page/datahalvex").appendingFilePath(orEmpty(path)),
               "GET", params),
           QKReplyMakers::kRevisionResponse, std::move(completion));
}

void QKNewSeverApi::newFolderWithPathTypeNeidDcId(const Text& pathType, const Text& path,
                                                  const Text& from, const Text& prefixNeid,
                                                  const Text& neid, const Text& dcId,
                                                  EntryCompletion result) const {
  Json params = {{"path_type", orEmpty(pathType)}, {"from", orEmpty(from)}};
  setWhenGiven(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "dc_id", dcId);
  params["neid"] = orEmpty(neid);
  sendEntry(
      clientWithPath(QKRequestPath(kCreateFolderPath).appendingFilePath(trimmed(orEmpty(path))),
                     "POST", params),
      std::move(result));
}

void QKNewSeverApi::newFolderWithPathTypePidNsid(const Text& pathType, const Text& path,
                                                 const Text& from, const Text& prefixNeid,
                                                 const Text& pid, const Text& nsid,
                                                 EntryCompletion result) const {
  const std::string target = trimmed(orEmpty(path));
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", pathType);
  setWhenNotEmpty(params, "from", from);
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "pid", pid);
  setWhenNotEmpty(params, "nsid", nsid);
  if (!target.empty()) params["targetPath"] = target;
  params["is_update"] = "false";
  sendEntry(
      clientWithPath(QKRequestPath(kCreateFolderPath).appendingFilePath(target), "POST", params),
      std::move(result));
}

void QKNewSeverApi::fileTempleteInfosWitlRegionId(const Text& regionId,
                                                  ResponseCompletion completion) const {
  sendMade(clientWithPath("/template/file/infos", "GET", Json{{"regionId", orEmpty(regionId)}}),
           QKReplyMakers::kFileTempleteInfosResponse, std::move(completion));
}

void QKNewSeverApi::createFileFromTempleteWithTempleteId(const Text& templateId,
                                                         const Text& targetFolderNeid,
                                                         const Text& filePath,
                                                         const Text& regionId,
                                                         ResponseCompletion completion) const {
  const Json params = {{"templateid", orEmpty(templateId)},
                       {"folderNeid", orEmpty(targetFolderNeid)},
                       {"filepath", orEmpty(filePath)},
                       {"regionId", orEmpty(regionId)}};
  sendMade(clientWithPath("/template/file/create_file", "POST", params),
           QKReplyMakers::kFileTempleteCreateResponse, std::move(completion));
}

void QKNewSeverApi::moveWithSrcPathType(const Text& srcPathType, const Text& srcPath,
                                        const Text& srcFrom, const Text& srcNeid,
                                        const Text& srcNsid, const Text& srcPrefixNeid,
                                        const Text& dstPathType, const Text& dstPath,
                                        const Text& dstFrom, const Text& dstNsid,
                                        const Text& dstPrefixNeid, bool ignoreShare,
                                        EntryCompletion result) const {
  const Json params = {{"root", kRootSegment},
                       {"from_path", orEmpty(srcPath)},
                       {"from_path_type", orEmpty(srcPathType)},
                       {"from_from", orEmpty(srcFrom)},
                       {"from_neid", orEmpty(srcNeid)},
                       {"from_prefix_neid", orEmpty(srcPrefixNeid)},
                       {"to_path", orEmpty(dstPath)},
                       {"to_path_type", orEmpty(dstPathType)},
                       {"to_from", orEmpty(dstFrom)},
                       {"to_prefix_neid", orEmpty(dstPrefixNeid)},
                       {"ignore_share", boolText(ignoreShare)},
                       {"from_nsid", orEmpty(srcNsid)},
                       {"to_nsid", orEmpty(dstNsid)}};
  sendEntry(clientWithPath("/fileops/move", "POST", params), std::move(result));
}

void QKNewSeverApi::batchCopyWithJson(const Text& json, ResponseCompletion completion) const {
  sendPlain(clientWithPath("/fileops/batch_copy", "POST", Json{{"json", orEmpty(json)}}),
            std::move(completion));
}

void QKNewSeverApi::batchMoveWithJson(const Text& json, ResponseCompletion completion) const {
  sendPlain(clientWithPath("/fileops/batch_move", "POST", Json{{"json", orEmpty(json)}}),
            std::move(completion));
}
