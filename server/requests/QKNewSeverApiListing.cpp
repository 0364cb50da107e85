// What the server knows about files and folders: metadata and listings,
// folder statistics, changes, searches and extra metadata.
#include <cmath>

#include "app/framework/QKMEdition.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"

using namespace qk_params;
using namespace qk_sends;

namespace {

constexpr const char* kMetadataPath = "/metadata/datahalvex";
constexpr const char* kMetadataRootPath = "/metadata/datahalvex/root";
constexpr const char* kInfoPath = "/info/datahalvex";

Json listingFlags(bool includeDeleted, bool list, bool withSeed, int64_t limit) {
  return {{"include_deleted", boolText(includeDeleted)},
          {"list", boolText(list)},
          {"with_seed", boolText(withSeed)},
          {"limit", std::to_string(limit)}};
}

// The keys of the two listings that always send "content_type".
Json typedListing(const Text& pathType, const Text& path, bool isIncludeDel, const Text& strType,
                  const Text& from, const Text& prefixNeid, bool withSeed, bool list,
                  int64_t limit, const Text& offset) {
  Json params = listingFlags(isIncludeDel, list, withSeed, limit);
  params["content_type"] = orEmpty(strType);
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "offset", offset);
  setWhenNotEmpty(params, "path_type", pathType);
  setWhenNotEmpty(params, "path", path);
  setWhenNotEmpty(params, "from", from);
  return params;
}

// The keys the two listings under "root" share.
Json rootListing(const Text& pathType, const Text& neid, bool isIncludeDel, const Text& strType,
                 const Text& from, const Text& prefixNeid, bool withSeed, bool list, int64_t limit,
                 const Text& offset, const Text& sortBy, const Text& orderBy) {
  Json params = listingFlags(isIncludeDel, list, withSeed, limit);
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "neid", neid);
  setWhenNotEmpty(params, "offset", offset);
  setWhenNotEmpty(params, "sort", sortBy);
  setWhenNotEmpty(params, "orderby", orderBy);
  setWhenNotEmpty(params, "path_type", pathType);
  setWhenNotEmpty(params, "content_type", strType);
  if (!isEmpty(from) && *from != "null") params["from"] = *from;
  return params;
}

// Whole seconds of a time, for a time that is one and not negative.
std::optional<std::string> wholeSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return std::to_string(static_cast<int64_t>(std::trunc(seconds)));
}

std::string bracketed(const std::vector<std::string>& neids) {
  return "[" + QKNewSeverApi::joinedValue(neids) + "]";
}

}  // namespace

void QKNewSeverApi::metaDatawithPathTypeWithPathWithNeid(
    const Text& pathType, const Text& path, const Text& neid, bool isIncludeDel,
    const Text& strType, const Text& from, const Text& prefixNeid, bool withSeed, bool list,
    int64_t limit, const Text& offset, const Text& sortBy, const Text& orderBy,
    EntryCompletion result) const {
  Json params = typedListing(pathType, path, isIncludeDel, strType, from, prefixNeid, withSeed,
                             list, limit, offset);
  setWhenNotEmpty(params, "sort", sortBy);
  setWhenNotEmpty(params, "orderby", orderBy);
  setWhenGiven(params, "neid", neid);
  sendEntry(
      clientWithPath(QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(path)), "GET", params),
      std::move(result));
}

void QKNewSeverApi::metaDatawithPathTypeWithPathNeid(
    const Text& pathType, const Text& path, const Text& neid, bool isIncludeDel,
    const Text& strType, const Text& from, const Text& prefixNeid, bool withSeed, bool list,
    int64_t limit, const Text& offset, const Text& sortBy, const Text& orderBy,
    EntryCompletion result) const {
  Json params = rootListing(pathType, neid, isIncludeDel, strType, from, prefixNeid, withSeed, list,
                            limit, offset, sortBy, orderBy);
  setWhenNotEmpty(params, "path", path);
  sendEntry(clientWithPath(kMetadataRootPath, "GET", params), std::move(result));
}

void QKNewSeverApi::metaDatawithPathType(const Text& pathType, const Text& neid,
                                         bool isIncludeDel, const Text& strType, const Text& from,
                                         const Text& prefixNeid, bool withSeed, bool list,
                                         int64_t limit, const Text& offset, const Text& sortBy,
                                         const Text& orderBy, EntryCompletion result) const {
  sendEntry(clientWithPath(kMetadataRootPath, "GET",
                           rootListing(pathType, neid, isIncludeDel, strType, from, prefixNeid,
                                       withSeed, list, limit, offset, sortBy, orderBy)),
            std::move(result));
}

void QKNewSeverApi::fileMetadataWithPath(const Text& path, const Text& neid, const Text& nsid,
                                         const Text& pathType, const Text& from,
                                         const Text& prefixNeid, const Text& contentType,
                                         bool includeDeletedFiles, bool listSubFiles,
                                         int64_t offset, int64_t limit, const Text& sortName,
                                         const Text& orderByName,
                                         EntryCompletion completion) const {
  const Json params = {{"neid", orEmpty(neid)},
                       {"nsid", orEmpty(nsid)},
                       {"path_type", orEmpty(pathType)},
                       {"from", orEmpty(from)},
                       {"prefix_neid", orEmpty(prefixNeid)},
                       {"include_deleted", boolText(includeDeletedFiles)},
                       {"list", boolText(listSubFiles)},
                       {"offset", std::to_string(offset)},
                       {"limit", std::to_string(limit)},
                       {"sort", orEmpty(sortName)},
                       {"orderby", orEmpty(orderByName)},
                       {"content_type", orEmpty(contentType)}};
  sendEntry(
      clientWithPath(QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(path)), "GET", params),
      std::move(completion));
}

std::shared_ptr<EntryResponse> QKNewSeverApi::syncRequestSubEntriesWithFilePathType(
    const Text& pathType, const Text& filePath, const Text& neid, bool includeDeletedFile,
    const Text& contentType, const Text& from, const Text& prefixNeid, bool seed, bool list,
    const Text& sortBy, const Text& orderBy) const {
  Json params = listingFlags(includeDeletedFile, list, seed, 100000);
  params["offset"] = "0";
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  params["neid"] = orEmpty(neid);
  params["path_type"] = orEmpty(pathType);
  params["path"] = orEmpty(filePath);
  params["content_type"] = orEmpty(contentType);
  setWhenNotEmpty(params, "from", from);
  params["sort"] = isEmpty(sortBy) ? std::string("desc") : *sortBy;
  params["orderby"] = isEmpty(orderBy) ? std::string("mtime") : *orderBy;
  auto response = sendBlocking(clientWithPath(
      QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(filePath)), "GET", params));
  if (!response || response->errorInfo) return nullptr;
  return EntryResponse::responseWithHttpResponse(*response);
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getmetaDataRequest(
    const Text& pathType, const Text& path, bool isIncludeDel, const Text& strType,
    const Text& from, const Text& prefixNeid, const Text& neid, bool withSeed, bool list,
    int64_t limit, const Text& offset) const {
  Json params = typedListing(pathType, path, isIncludeDel, strType, from, prefixNeid, withSeed,
                             list, limit, offset);
  setWhenNotEmpty(params, "neid", neid);
  return clientWithPath(kMetadataRootPath, "GET", params)->request();
}

void QKNewSeverApi::requestFileInfoWithNeid(const Text& neid, const Text& nsid,
                                            const Text& pathType, const Text& prefixNeid,
                                            const Text& from, const Text& currentUserId,
                                            const Text& tenantId,
                                            ResponseCompletion completion) const {
  Json params = {{"neid", orEmpty(neid)},
                 {"nsid", orEmpty(nsid)},
                 {"path_type", orEmpty(pathType)},
                 {"uid", orEmpty(currentUserId)},
                 {"account_id", orEmpty(tenantId)}};
  setWhenGiven(params, "prefix_neid", prefixNeid);
  setWhenGiven(params, "from", from);
  sendPlain(clientWithPath(kInfoPath, "GET", params), std::move(completion));
}

namespace {

Json folderInfoParams(const Text& pathType, const Text& from, const Text& prefixNeid) {
  return {{"path_type", orDefault(pathType, "self")},
          {"from", orEmpty(from)},
          {"prefix_neid", orEmpty(prefixNeid)}};
}

}  // namespace

void QKNewSeverApi::getFolderInfo(const Text& path, const Text& pathType, const Text& from,
                                  const Text& prefixNeid, ResponseCompletion result) const {
  sendMade(clientWithPath(QKRequestPath(kInfoPath).appendingFilePath(orEmpty(path)), "GET",
                          folderInfoParams(pathType, from, prefixNeid)),
           QKReplyMakers::kFolderInfoResponse, std::move(result));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::getFolder(const Text& path, const Text& pathType,
                                                       const Text& from, const Text& prefixNeid,
                                                       const Text& neid) const {
  Json params = folderInfoParams(pathType, from, prefixNeid);
  params["neid"] = orEmpty(neid);
  auto response = sendBlocking(
      clientWithPath(QKRequestPath(kInfoPath).appendingFilePath(orEmpty(path)), "GET", params));
  // A reply that is an error yields no folder information.
  if (!response || response->errorInfo || !response->responseObject ||
      !response->responseObject->is_object() ||
      response->responseObject->value("type", Json()) == Json("error")) {
    return nullptr;
  }
  return QKReplyMakers::make(QKReplyMakers::kFolderInfoResponse, response);
}

void QKNewSeverApi::requestFolderInfoWithFilePath(const Text& path, const Text& pathType,
                                                  const Text& from, const Text& prefixNeid,
                                                  const Text& neid,
                                                  ResponseCompletion completion) const {
  const Json params = {{"path_type", orEmpty(pathType)},
                       {"from", orEmpty(from)},
                       {"prefix_neid", orEmpty(prefixNeid)},
                       {"neid", orEmpty(neid)}};
  sendMade(clientWithPath(QKRequestPath(kInfoPath).appendingFilePath(orEmpty(path)), "GET", params),
           QKReplyMakers::kFolderInfoResponse, std::move(completion));
}

void QKNewSeverApi::deltaWithCursor(const Text& cursor, const Text& pathType, const Text& path,
                                    const Text& from, DeltaCompletion result) const {
  const Json params = {
      {"cursor", orEmpty(cursor)}, {"path_type", orEmpty(pathType)}, {"from", orEmpty(from)}};
  sendAs<DeltaResponse>(
      clientWithPath(QKRequestPath("/delta/datahalvex").appendingFilePath(orEmpty(path)), "POST",
                     params),
      std::move(result));
}

void QKNewSeverApi::searchWithPathType(const Text& pathType, const Text& path, const Text& from,
                                       const Text& prefixNeid, const Text& orderBy,
                                       const Text& content, EntryCompletion result) const {
  Json params = {{"path_type", orEmpty(pathType)},
                 {"orderby", orDefault(orderBy, "name")},
                 {"from", orEmpty(from)}};
  setWhenGiven(params, "query", content);
  setWhenGiven(params, "prefix_neid", prefixNeid);
  sendEntry(clientWithPath(QKRequestPath("/search/datahalvex").appendingFilePath(orEmpty(path)),
                           "GET", params),
            std::move(result));
}

void QKNewSeverApi::ftsSearchWithKeyword(const Text& keyword, const Text& path, const Text& neid,
                                         const Text& pathType, int64_t offset,
                                         const Text& prefixNeid, const Text& from, bool withFTS,
                                         const Text& creator, int64_t sizeStart, int64_t sizeEnd,
                                         double timeStart, double timeEnd, const Text& type,
                                         const Text& language,
                                         ResponseCompletion completion) const {
  Json params = {{"query", orEmpty(keyword)},
                 {"path", orEmpty(path)},
                 {"neid", orEmpty(neid)},
                 {"path_type", orEmpty(pathType)},
                 {"offset", std::to_string(offset)},
                 {"with_fts", boolText(withFTS)}};
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "from", from);
  setWhenNotEmpty(params, "creator", creator);
  if (sizeStart >= 0) params["size_start"] = std::to_string(sizeStart);
  if (sizeEnd >= 0) params["size_end"] = std::to_string(sizeEnd);
  setWhenGiven(params, "time_start", wholeSeconds(timeStart));
  setWhenGiven(params, "time_end", wholeSeconds(timeEnd));
  setWhenNotEmpty(params, "type", type);
  setWhenNotEmpty(params, "language", language);
  sendMade(clientWithPath("/fts_search", "GET", params), QKReplyMakers::kSearchResultResponse,
           std::move(completion));
}

void QKNewSeverApi::ftsSearchWithQuerry(const FullTextQuery& query,
                                        ResponseCompletion completion) const {
  // A date before 1970 has no unsigned form: it is the start of 1970.
  auto date = [](std::optional<double> seconds) -> Text {
    if (!seconds) return std::nullopt;
    return wholeSeconds(*seconds).value_or("0");
  };
  Json params = {{"query", orEmpty(query.query)}};
  if (query.limit >= 0) params["limit"] = std::to_string(query.limit);
  setWhenGiven(params, "content_type", query.contentType);
  setWhenGiven(params, "type", query.type);
  setWhenGiven(params, "time_start", date(query.startDate));
  setWhenGiven(params, "time_end", date(query.endDate));
  if (query.minSize >= 0) params["size_start"] = std::to_string(query.minSize);
  if (query.maxSize >= 0) params["size_end"] = std::to_string(query.maxSize);
  setWhenGiven(params, "creator", query.creator);
  params["with_desc"] = boolText(query.includeDesc);
  setWhenGiven(params, "path_type", query.pathType);
  setWhenGiven(params, "prefix_neid", query.prefixNeid);
  setWhenGiven(params, "prefix_nsid", query.prefixNsid);
  params["with_label"] = boolText(query.includeLabel);
  params["next_index"] = std::to_string(query.nextIndex);
  params["is_exact"] = boolText(query.exactableSeach);
  params["is_exact_path"] = boolText(query.exactSeachPath);
  params["with_content"] = boolText(query.includeContent);
  params["is_participles"] = boolText(query.fuzzySearch);
  params["is_full_halvex"] = boolText(query.fullHalvexSearch);
  const QKRequestPath path = QKRequestPath("/search_fulltext/datahalvex")
                                 .appendingFilePath(orEmpty(query.path))
                                 .appendingFixed("/");
  sendMade(clientWithPath(path, "GET", params), QKReplyMakers::kSearchResultResponse,
           std::move(completion));
}

void QKNewSeverApi::extraMetaDataNeidArray(const std::vector<std::string>& neids,
                                           ResponseCompletion result,
                                           QKHttpClient::Failure failure) const {
  using Twin = void (*)(const QKNewSeverApi&, const std::vector<std::string>&, ResponseCompletion,
                        QKHttpClient::Failure);
  const Twin versionPrivate = [](const QKNewSeverApi& api, const std::vector<std::string>& ids,
                                 ResponseCompletion r, QKHttpClient::Failure f) {
    api.extraMetaDataNeidArrayVersionPrivate(ids, std::move(r), std::move(f));
  };
  const Twin versionPublic = [](const QKNewSeverApi& api, const std::vector<std::string>& ids,
                                ResponseCompletion r, QKHttpClient::Failure f) {
    api.extraMetaDataNeidArrayVersionPublic(ids, std::move(r), std::move(f));
  };
  qkm_callEdition(versionPrivate, versionPublic, *this, neids, std::move(result),
                  std::move(failure));
}

void QKNewSeverApi::extraMetaDataNeidArrayVersionPublic(const std::vector<std::string>& neids,
                                                        ResponseCompletion result,
                                                        QKHttpClient::Failure failure) const {
  sendPair(clientWithPath("/extra_meta", "GET", Json{{"neids", bracketed(neids)}}),
           std::move(result), std::move(failure));
}

void QKNewSeverApi::extraMetaDataNeidArrayVersionPrivate(const std::vector<std::string>& neids,
                                                         ResponseCompletion result,
                                                         QKHttpClient::Failure failure) const {
  sendPair(clientWithPath("/extra_metadata", "POST", Json{{"json", bracketed(neids)}}),
           std::move(result), std::move(failure));
}

void QKNewSeverApi::checkFileExistedWithFilePath(const Text& path, const Text& prefixNeid,
                                                 const Text& nsid, const Text& from,
                                                 const Text& neid,
                                                 ResponseCompletion completion) const {
  Json params = Json::object();
  setWhenGiven(params, "path", path);
  setWhenGiven(params, "prefix_neid", prefixNeid);
  setWhenGiven(params, "nsid", nsid);
  setWhenGiven(params, "from", from);
  setWhenGiven(params, "neid", neid);
  sendPlain(clientWithPath("/fileops/fileExists", "POST", params), std::move(completion));
}

void QKNewSeverApi::pathInfo(const std::string& url, ResponseCompletion result) const {
  normalRequestWithUrlString(url, "GET", std::move(result));
}

void QKNewSeverApi::fileModelWithURL(const std::string& url, ResponseCompletion completion) const {
  normalRequestWithUrlString(url, "GET", std::move(completion));
}
