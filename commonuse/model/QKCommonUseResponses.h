#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/Json.h"
#include "transport/HttpResponse.h"

class QKReplyMakers;

// The typed replies of the recent, favourite-folder and bookmark requests.
// Each keeps the response's fields and fills its own only from a reply
// without error information; a list key that did not come leaves its list
// absent. Plain values.

class QKRecentInfoListResponse : public HttpResponse {
  QK_OBJECT(QKRecentInfoListResponse)

 public:
  std::optional<std::vector<std::shared_ptr<QKCommonUseRecentInfo>>> recentInfos;  // "content"

  static std::shared_ptr<QKRecentInfoListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKRecentInfoCreateResponse : public HttpResponse {
  QK_OBJECT(QKRecentInfoCreateResponse)

 public:
  std::optional<std::string> fileNeid;   // "neid"
  std::optional<std::string> rencentId;  // "id"

  static std::shared_ptr<QKRecentInfoCreateResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKRecentInfoDeleteResponse : public HttpResponse {
  QK_OBJECT(QKRecentInfoDeleteResponse)

 public:
  std::optional<Json> contents;  // "content", as sent

  static std::shared_ptr<QKRecentInfoDeleteResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

// A page of file records: "has_more" and the records of "content".
class QKFilePageResponse : public HttpResponse {
  QK_OBJECT(QKFilePageResponse)

 public:
  bool hasMoreData = false;
  std::optional<std::vector<std::shared_ptr<QKFileListModel>>> fileModels;

 protected:
  void takePage(const HttpResponse& response);
};

class QKRecentPictureListResponse : public QKFilePageResponse {
  QK_OBJECT(QKRecentPictureListResponse)

 public:
  static std::shared_ptr<QKRecentPictureListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKBookmarkListResponse : public QKFilePageResponse {
  QK_OBJECT(QKBookmarkListResponse)

 public:
  static std::shared_ptr<QKBookmarkListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKFavoriteFolerListResponse : public HttpResponse {
  QK_OBJECT(QKFavoriteFolerListResponse)

 public:
  std::optional<std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>>>
      favoriteFolders;  // "result"

  static std::shared_ptr<QKFavoriteFolerListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

// The request layer hands these replies over as their makers make them.
class QKCommonUseResponses {
 public:
  QKCommonUseResponses() = delete;
  // Installs the six replies' makers under their class names into the
  // registry given. Called once, by the app's wiring at launch, with the
  // facade's.
  static void installSources(QKReplyMakers& makers);
};

// The reply as its class: the response itself when a maker already made
// it so, else a new one made from it; none for none.
template <class Reply>
std::shared_ptr<Reply> qk_replyAs(const std::shared_ptr<HttpResponse>& response) {
  if (!response) return nullptr;
  if (auto typed = std::dynamic_pointer_cast<Reply>(response)) return typed;
  return Reply::responseWithHttpResponse(*response);
}
