#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "transport/HttpResponse.h"

// Replies of the private edition's comment requests. The comment and user
// records belong to the comment feature above, which maps them; these keep
// each record's dictionary for it and read their own counts. Each fills its
// fields only from a reply without error information. Plain values.

class QKCommentCreateResponse : public HttpResponse {
  QK_OBJECT(QKCommentCreateResponse)

 public:
  // The whole reply object: the new comment.
  std::optional<Json> comment;

  static std::shared_ptr<QKCommentCreateResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKCommentListResponse : public HttpResponse {
  QK_OBJECT(QKCommentListResponse)

 public:
  int64_t pageNumber = 0;      // "page_num"
  bool isAuth = false;         // "isAuth"
  int64_t totalCount = 0;      // "comments_total"
  std::vector<Json> comments;  // "comments"

  static std::shared_ptr<QKCommentListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKMyCommentListResponse : public HttpResponse {
  QK_OBJECT(QKMyCommentListResponse)

 public:
  int64_t totalCount = 0;      // "totalNum"
  std::vector<Json> comments;  // "commlist"

  static std::shared_ptr<QKMyCommentListResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKCommentAuthResponse : public HttpResponse {
  QK_OBJECT(QKCommentAuthResponse)

 public:
  int64_t totalCount = 0;          // "total_size"
  std::vector<Json> commentUsers;  // "contents"

  static std::shared_ptr<QKCommentAuthResponse> responseWithHttpResponse(
      const HttpResponse& response);
};
