/*
 * Turns raw server responses into the typed replies of the recent, bookmark and favourite-folder
 * requests. Each factory first copies the transport fields and then reads its own keys, if the
 * body is readable, so a failed request still gives a reply that carries its error. The two paged
 * replies share takePage. installSources wraps the factories as makers of one common type and puts
 * them in the registry.
 */
#include "commonuse/model/QKCommonUseResponses.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "server/requests/QKReplyMakers.h"

namespace {

// The reply's object when it may be read: no error, a dictionary.
const Json* readable(const HttpResponse& response) {
  // The order matters: the body must be known to hold a value before it is asked whether it is a
  // dictionary.
  if (response.errorInfo || !response.responseObject || !response.responseObject->is_object()) {
    return nullptr;
  }
  // The pointer looks into the response passed in, so it must not be kept longer than that
  // response.
  return &*response.responseObject;
}

// Reply must derive from HttpResponse and have a default constructor; the caller then fills in the
// fields of its own class.
template <class Reply>
std::shared_ptr<Reply> copied(const HttpResponse& response) {
  auto reply = std::make_shared<Reply>();
  reply->setHttpResponse(response);
  return reply;
}

}  // namespace

std::shared_ptr<QKRecentInfoListResponse> QKRecentInfoListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = copied<QKRecentInfoListResponse>(response);
  const Json* object = readable(response);
  // An unreadable body and a value that is not an array both skip the block, so recentInfos stays
  // nullopt instead of turning into an empty list.
  if (const Json* content = object ? qk_arrayValueForKey(*object, "content") : nullptr;
      content && content->is_array()) {
    std::vector<std::shared_ptr<QKCommonUseRecentInfo>> infos;
    for (const Json& item : *content) {
      // Rejected items are left out, so three items with one rejected give two records.
      if (auto info = QKCommonUseRecentInfo::recentInfoWithDictionary(item)) infos.push_back(info);
    }
    reply->recentInfos = std::move(infos);
  }
  return reply;
}

std::shared_ptr<QKRecentInfoCreateResponse> QKRecentInfoCreateResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = copied<QKRecentInfoCreateResponse>(response);
  if (const Json* object = readable(response)) {
    if (qk_containsObjectForKey(*object, "neid"))
      reply->fileNeid = qk_stringValueForKey(*object, "neid");
    if (qk_containsObjectForKey(*object, "id"))
      reply->rencentId = qk_stringValueForKey(*object, "id");
  }
  return reply;
}

std::shared_ptr<QKRecentInfoDeleteResponse> QKRecentInfoDeleteResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = copied<QKRecentInfoDeleteResponse>(response);
  const Json* object = readable(response);
  if (const Json* content = object ? qk_arrayValueForKey(*object, "content") : nullptr) {
    // Stored whole, without walking its items as the list replies do.
    reply->contents = *content;
  }
  return reply;
}

// Meant for a freshly made reply: the early returns do not reset anything, so hasMoreData and
// fileModels keep the false and nullopt they started with.
void QKFilePageResponse::takePage(const HttpResponse& response) {
  setHttpResponse(response);
  const Json* object = readable(response);
  if (!object) return;
  hasMoreData = qk_boolValueForKey(*object, "has_more");
  const Json* content = qk_arrayValueForKey(*object, "content");
  if (!content || !content->is_array()) return;
  std::vector<std::shared_ptr<QKFileListModel>> files;
  // Pages of files carry the file list's own record format.
  for (const Json& item : *content) {
    auto file = QKFileListModel::fileListModelWithDictionary(item);
    // An item that cannot be read keeps its place as an empty model, so five items give five
    // models at the same positions.
    files.push_back(file ? file : std::make_shared<QKFileListModel>());
  }
  fileModels = std::move(files);
}

std::shared_ptr<QKRecentPictureListResponse> QKRecentPictureListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = std::make_shared<QKRecentPictureListResponse>();
  reply->takePage(response);
  return reply;
}

std::shared_ptr<QKBookmarkListResponse> QKBookmarkListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = std::make_shared<QKBookmarkListResponse>();
  reply->takePage(response);
  return reply;
}

std::shared_ptr<QKFavoriteFolerListResponse> QKFavoriteFolerListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = copied<QKFavoriteFolerListResponse>(response);
  const Json* object = readable(response);
  if (const Json* result = object ? qk_arrayValueForKey(*object, "result") : nullptr;
      result && result->is_array()) {
    std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>> folders;
    for (const Json& item : *result) {
      if (auto folder = QKCommonUseFavoriteFolder::folderWithDictionary(item))
        folders.push_back(folder);
    }
    reply->favoriteFolders = std::move(folders);
  }
  return reply;
}

namespace {

// The explicit return type turns the derived pointer into one to HttpResponse, so that the makers
// share one signature.
template <class Reply>
QKReplyMakers::Maker makerOf() {
  return [](const HttpResponse& response) -> std::shared_ptr<HttpResponse> {
    return Reply::responseWithHttpResponse(response);
  };
}

}  // namespace

// Keep each key beside its own class: the makers have the same type, so a mixed-up pair would
// still compile.
void QKCommonUseResponses::installSources(QKReplyMakers& makers) {
  makers.install(QKReplyMakers::kRecentInfoListResponse, makerOf<QKRecentInfoListResponse>());
  makers.install(QKReplyMakers::kRecentInfoCreateResponse, makerOf<QKRecentInfoCreateResponse>());
  makers.install(QKReplyMakers::kRecentInfoDeleteResponse, makerOf<QKRecentInfoDeleteResponse>());
  makers.install(QKReplyMakers::kRecentPictureListResponse, makerOf<QKRecentPictureListResponse>());
  makers.install(QKReplyMakers::kBookmarkListResponse, makerOf<QKBookmarkListResponse>());
  makers.install(QKReplyMakers::kFavoriteFolerListResponse, makerOf<QKFavoriteFolerListResponse>());
}
