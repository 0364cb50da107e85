/*
 * Builds the typed replies of the comment requests. Each factory wraps the transport reply, lets
 * one shared check decide whether the body can be read, and then takes its counts and record lists
 * from keys of its own. When the check fails, the object is still returned, with its fields at
 * their defaults.
 */
#include "server/requests/QKCommentResponses.h"

#include "foundation/values/QKDictionaryHelper.h"

namespace {

// The dictionaries of the list under the key, in order; nothing else.
std::vector<Json> recordsOf(const Json& reply, const char* key) {
  // Stays empty when the key yields no list, so callers can't tell a missing list from an empty
  // one.
  std::vector<Json> records;
  if (const Json* list = qk_arrayValueForKey(reply, key)) {
    for (const auto& item : *list) {
      if (item.is_object()) records.push_back(item);
    }
  }
  return records;
}

template <class T>
std::shared_ptr<T> commentReply(const HttpResponse& response) {
  auto reply = std::make_shared<T>();
  reply->setHttpResponse(response);
  return reply;
}

// Tests that a body is present before dereferencing it. Factories call this on the new object, so
// it must come after commentReply has set the response.
bool readable(const HttpResponse& reply) {
  return !reply.errorInfo && reply.responseObject && reply.responseObject->is_object();
}

}  // namespace

std::shared_ptr<QKCommentCreateResponse> QKCommentCreateResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = commentReply<QKCommentCreateResponse>(response);
  if (readable(*reply)) reply->comment = reply->responseObject;
  return reply;
}

std::shared_ptr<QKCommentListResponse> QKCommentListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = commentReply<QKCommentListResponse>(response);
  if (!readable(*reply)) return reply;
  const Json& object = *reply->responseObject;
  reply->pageNumber = qk_integerValueForKey(object, "page_num");
  reply->isAuth = qk_boolValueForKey(object, "isAuth");
  // This is the server's number, not the size of the list below: a reply may say 3 and carry one
  // comment.
  reply->totalCount = qk_integerValueForKey(object, "comments_total");
  reply->comments = recordsOf(object, "comments");
  return reply;
}

std::shared_ptr<QKMyCommentListResponse> QKMyCommentListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = commentReply<QKMyCommentListResponse>(response);
  if (!readable(*reply)) return reply;
  // The keys differ from those of QKCommentListResponse, so the two factories can't share their
  // reads.
  reply->totalCount = qk_integerValueForKey(*reply->responseObject, "totalNum");
  reply->comments = recordsOf(*reply->responseObject, "commlist");
  return reply;
}

std::shared_ptr<QKCommentAuthResponse> QKCommentAuthResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = commentReply<QKCommentAuthResponse>(response);
  if (!readable(*reply)) return reply;
  reply->totalCount = qk_integerValueForKey(*reply->responseObject, "total_size");
  reply->commentUsers = recordsOf(*reply->responseObject, "contents");
  return reply;
}
