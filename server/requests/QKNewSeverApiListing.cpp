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
Json typedListing(const QKNewSeverApi::MetadataListing& listing) {
  const QKFileRef& folder = listing.file;
  Json params = listingFlags(listing.isIncludeDel, listing.list, listing.withSeed, listing.limit);
  params["content_type"] = orEmpty(listing.strType);
  setWhenNotEmpty(params, "prefix_neid", folder.prefixNeid);
  setWhenNotEmpty(params, "offset", listing.offset);
  setWhenNotEmpty(params, "path_type", folder.pathType);
  setWhenNotEmpty(params, "path", folder.path);
  setWhenNotEmpty(params, "from", folder.from);
  return params;
}

// The keys the two listings under "root" share.
Json rootListing(const QKNewSeverApi::MetadataListing& listing) {
  const QKFileRef& folder = listing.file;
  Json params = listingFlags(listing.isIncludeDel, listing.list, listing.withSeed, listing.limit);
  setWhenNotEmpty(params, "prefix_neid", folder.prefixNeid);
  setWhenNotEmpty(params, "neid", folder.neid);
  setWhenNotEmpty(params, "offset", listing.offset);
  setWhenNotEmpty(params, "sort", listing.sortBy);
  setWhenNotEmpty(params, "orderby", listing.orderBy);
  setWhenNotEmpty(params, "path_type", folder.pathType);
  setWhenNotEmpty(params, "content_type", listing.strType);
  if (!isEmpty(folder.from) && *folder.from != "null") params["from"] = *folder.from;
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

void QKNewSeverApi::metaDatawithPathTypeWithPathWithNeid(const MetadataListing& listing,
                                                         EntryCompletion result) const {
  Json params = typedListing(listing);
  setWhenNotEmpty(params, "sort", listing.sortBy);
  setWhenNotEmpty(params, "orderby", listing.orderBy);
  setWhenGiven(params, "neid", listing.file.neid);
  sendEntry(
      clientWithPath(QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(listing.file.path)),
                     "GET", params),
      std::move(result));
}

void QKNewSeverApi::metaDatawithPathTypeWithPathNeid(const MetadataListing& listing,
                                                     EntryCompletion result) const {
  Json params = rootListing(listing);
  setWhenNotEmpty(params, "path", listing.file.path);
  sendEntry(clientWithPath(kMetadataRootPath, "GET", params), std::move(result));
}

void QKNewSeverApi::metaDatawithPathType(const MetadataListing& listing,
                                         EntryCompletion result) const {
  sendEntry(clientWithPath(kMetadataRootPath, "GET", rootListing(listing)), std::move(result));
}

void QKNewSeverApi::fileMetadataWithPath(const FileMetadataListing& listing,
                                         EntryCompletion completion) const {
  const QKFileRef& file = listing.file;
  const Json params = {{"neid", orEmpty(file.neid)},
                       {"nsid", orEmpty(file.nsid)},
                       {"path_type", orEmpty(file.pathType)},
                       {"from", orEmpty(file.from)},
                       {"prefix_neid", orEmpty(file.prefixNeid)},
                       {"include_deleted", boolText(listing.includeDeletedFiles)},
                       {"list", boolText(listing.listSubFiles)},
                       {"offset", std::to_string(listing.offset)},
                       {"limit", std::to_string(listing.limit)},
                       {"sort", orEmpty(listing.sortName)},
                       {"orderby", orEmpty(listing.orderByName)},
                       {"content_type", orEmpty(listing.contentType)}};
  sendEntry(clientWithPath(QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(file.path)),
                           "GET", params),
            std::move(completion));
}

std::shared_ptr<EntryResponse> QKNewSeverApi::syncRequestSubEntriesWithFilePathType(
    const SubEntriesListing& listing) const {
  const QKFileRef& folder = listing.file;
  Json params = listingFlags(listing.includeDeletedFile, listing.list, listing.seed, 100000);
  params["offset"] = "0";
  setWhenNotEmpty(params, "prefix_neid", folder.prefixNeid);
  params["neid"] = orEmpty(folder.neid);
  params["path_type"] = orEmpty(folder.pathType);
  params["path"] = orEmpty(folder.path);
  params["content_type"] = orEmpty(listing.contentType);
  setWhenNotEmpty(params, "from", folder.from);
  params["sort"] = isEmpty(listing.sortBy) ? std::string("desc") : *listing.sortBy;
  params["orderby"] = isEmpty(listing.orderBy) ? std::string("mtime") : *listing.orderBy;
  auto response = sendBlocking(clientWithPath(
      QKRequestPath(kMetadataPath).appendingFilePath(orEmpty(folder.path)), "GET", params));
  if (!response || response->errorInfo) return nullptr;
  return EntryResponse::responseWithHttpResponse(*response);
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getmetaDataRequest(
    const MetadataListing& listing) const {
  Json params = typedListing(listing);
  setWhenNotEmpty(params, "neid", listing.file.neid);
  return clientWithPath(kMetadataRootPath, "GET", params)->request();
}

void QKNewSeverApi::requestFileInfoWithNeid(const FileInfoQuery& query,
                                            ResponseCompletion completion) const {
  const QKFileRef& file = query.file;
  Json params = {{"neid", orEmpty(file.neid)},
                 {"nsid", orEmpty(file.nsid)},
                 {"path_type", orEmpty(file.pathType)},
                 {"uid", orEmpty(query.currentUserId)},
                 {"account_id", orEmpty(query.tenantId)}};
  setWhenGiven(params, "prefix_neid", file.prefixNeid);
  setWhenGiven(params, "from", file.from);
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
           replyMakers(), QKReplyMakers::kFolderInfoResponse, std::move(result));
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
  return replyMakers_->make(QKReplyMakers::kFolderInfoResponse, response);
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
           replyMakers(), QKReplyMakers::kFolderInfoResponse, std::move(completion));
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

void QKNewSeverApi::searchWithPathType(const TitleSearch& search, EntryCompletion result) const {
  const QKFileRef& folder = search.file;
  Json params = {{"path_type", orEmpty(folder.pathType)},
                 {"orderby", orDefault(search.orderBy, "name")},
                 {"from", orEmpty(folder.from)}};
  setWhenGiven(params, "query", search.content);
  setWhenGiven(params, "prefix_neid", folder.prefixNeid);
  sendEntry(
      clientWithPath(QKRequestPath("/search/datahalvex").appendingFilePath(orEmpty(folder.path)),
                     "GET", params),
      std::move(result));
}

void QKNewSeverApi::ftsSearchWithKeyword(const KeywordSearch& search,
                                         ResponseCompletion completion) const {
  const QKFileRef& folder = search.file;
  Json params = {{"query", orEmpty(search.keyword)},
                 {"path", orEmpty(folder.path)},
                 {"neid", orEmpty(folder.neid)},
                 {"path_type", orEmpty(folder.pathType)},
                 {"offset", std::to_string(search.offset)},
                 {"with_fts", boolText(search.withFTS)}};
  setWhenNotEmpty(params, "prefix_neid", folder.prefixNeid);
  setWhenNotEmpty(params, "from", folder.from);
  setWhenNotEmpty(params, "creator", search.creator);
  if (search.sizeStart >= 0) params["size_start"] = std::to_string(search.sizeStart);
  if (search.sizeEnd >= 0) params["size_end"] = std::to_string(search.sizeEnd);
  setWhenGiven(params, "time_start", wholeSeconds(search.timeStart));
  setWhenGiven(params, "time_end", wholeSeconds(search.timeEnd));
  setWhenNotEmpty(params, "type", search.type);
  setWhenNotEmpty(params, "language", search.language);
  sendMade(clientWithPath("/fts_search", "GET", params), replyMakers(),
           QKReplyMakers::kSearchResultResponse, std::move(completion));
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
  setWhenGiven(params, "path_type", query.file.pathType);
  setWhenGiven(params, "prefix_neid", query.file.prefixNeid);
  setWhenGiven(params, "prefix_nsid", query.prefixNsid);
  params["with_label"] = boolText(query.includeLabel);
  params["next_index"] = std::to_string(query.nextIndex);
  params["is_exact"] = boolText(query.exactableSeach);
  params["is_exact_path"] = boolText(query.exactSeachPath);
  params["with_content"] = boolText(query.includeContent);
  params["is_participles"] = boolText(query.fuzzySearch);
  params["is_full_halvex"] = boolText(query.fullHalvexSearch);
  const QKRequestPath path = QKRequestPath("/search_fulltext/datahalvex")
                                 .appendingFilePath(orEmpty(query.file.path))
                                 .appendingFixed("/");
  sendMade(clientWithPath(path, "GET", params), replyMakers(), QKReplyMakers::kSearchResultResponse,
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
