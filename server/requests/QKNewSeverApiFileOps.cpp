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

void QKNewSeverApi::restore(const FileRevision& revision, EntryCompletion result) const {
  const QKFileRef& file = revision.file;
  Json params = {{"path_type", orDefault(file.pathType, "self")},
                 {"from", orEmpty(file.from)},
                 {"prefix_neid", orEmpty(file.prefixNeid)},
                 {"rev", orEmpty(revision.rev)}};
  setWhenNotEmpty(params, "nsid", file.nsid);
  sendEntry(
      clientWithPath(QKRequestPath("/restore/datahalvex").appendingFilePath(orEmpty(file.path)),
                     "POST", params),
      std::move(result));
}

void QKNewSeverApi::updateVersion(const VersionUpdate& update,
                                  ResponseCompletion completion) const {
  const Json params = {{"rev", orEmpty(update.rev)},
                       {"neid", orEmpty(update.neid)},
                       {"op", orEmpty(update.op)},
                       {"milestone", update.milestone ? "1" : "0"},
                       {"milestone_desc", orEmpty(update.milestoneDesc)}};
  sendPlain(clientWithPath("/revisions/update", "POST", params), std::move(completion));
}

void QKNewSeverApi::revisionList(const RevisionListing& listing, ResponseCompletion result) const {
  const QKFileRef& file = listing.file;
  Json params = {{"path_type", orDefault(file.pathType, "self")},
                 {"from", orEmpty(file.from)},
                 {"prefix_neid", orEmpty(file.prefixNeid)}};
  // Only a text limit counts; a number was never sent.
  if (listing.limit && listing.limit->is_string()) {
    setWhenNotEmpty(params, "rev_limit", listing.limit->get<std::string>());
  }
  setWhenNotEmpty(params, "neid", file.neid);
  sendMade(
      clientWithPath(QKRequestPath("/revisions/datahalvex").appendingFilePath(orEmpty(file.path)),
                     "GET", params),
      replyMakers(), QKReplyMakers::kRevisionResponse, std::move(result));
}

void QKNewSeverApi::listFileRevisionsWithPath(const RevisionPage& page,
                                              ResponseCompletion completion) const {
  Json params = {{"page_num", std::to_string(page.pageIndex)},
                 {"num_each_page", std::to_string(page.pageSize)}};
  setWhenNotEmpty(params, "neid", page.file.neid);
  setWhenNotEmpty(params, "nsid", page.file.nsid);
  setWhenNotEmpty(params, "uid", page.userId);
  setWhenNotEmpty(params, "account_id", page.accountId);
  sendMade(clientWithPath(QKRequestPath("/revisions_for_page/datahalvex")
                              .appendingFilePath(orEmpty(page.file.path)),
                          "GET", params),
           replyMakers(), QKReplyMakers::kRevisionResponse, std::move(completion));
}

void QKNewSeverApi::newFolderWithPathTypeNeidDcId(const FolderInDataCenter& folder,
                                                  EntryCompletion result) const {
  const QKFileRef& file = folder.file;
  Json params = {{"path_type", orEmpty(file.pathType)}, {"from", orEmpty(file.from)}};
  setWhenGiven(params, "prefix_neid", file.prefixNeid);
  setWhenNotEmpty(params, "dc_id", folder.dcId);
  params["neid"] = orEmpty(file.neid);
  sendEntry(clientWithPath(
                QKRequestPath(kCreateFolderPath).appendingFilePath(trimmed(orEmpty(file.path))),
                "POST", params),
            std::move(result));
}

void QKNewSeverApi::newFolderWithPathTypePidNsid(const FolderUnderParent& folder,
                                                 EntryCompletion result) const {
  const QKFileRef& file = folder.file;
  const std::string target = trimmed(orEmpty(file.path));
  Json params = Json::object();
  setWhenNotEmpty(params, "path_type", file.pathType);
  setWhenNotEmpty(params, "from", file.from);
  setWhenNotEmpty(params, "prefix_neid", file.prefixNeid);
  setWhenNotEmpty(params, "pid", folder.pid);
  setWhenNotEmpty(params, "nsid", file.nsid);
  if (!target.empty()) params["targetPath"] = target;
  params["is_update"] = "false";
  sendEntry(
      clientWithPath(QKRequestPath(kCreateFolderPath).appendingFilePath(target), "POST", params),
      std::move(result));
}

void QKNewSeverApi::fileTempleteInfosWitlRegionId(const Text& regionId,
                                                  ResponseCompletion completion) const {
  sendMade(clientWithPath("/template/file/infos", "GET", Json{{"regionId", orEmpty(regionId)}}),
           replyMakers(), QKReplyMakers::kFileTempleteInfosResponse, std::move(completion));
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
  sendMade(clientWithPath("/template/file/create_file", "POST", params), replyMakers(),
           QKReplyMakers::kFileTempleteCreateResponse, std::move(completion));
}

void QKNewSeverApi::moveWithSrcPathType(const FileMove& move, EntryCompletion result) const {
  const QKFileRef& source = move.source;
  const QKFileRef& destination = move.destination;
  const Json params = {{"root", kRootSegment},
                       {"from_path", orEmpty(source.path)},
                       {"from_path_type", orEmpty(source.pathType)},
                       {"from_from", orEmpty(source.from)},
                       {"from_neid", orEmpty(source.neid)},
                       {"from_prefix_neid", orEmpty(source.prefixNeid)},
                       {"to_path", orEmpty(destination.path)},
                       {"to_path_type", orEmpty(destination.pathType)},
                       {"to_from", orEmpty(destination.from)},
                       {"to_prefix_neid", orEmpty(destination.prefixNeid)},
                       {"ignore_share", boolText(move.ignoreShare)},
                       {"from_nsid", orEmpty(source.nsid)},
                       {"to_nsid", orEmpty(destination.nsid)}};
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
