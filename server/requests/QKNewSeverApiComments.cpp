// Comment requests of the REST API.

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKStringHelper.h"
#include "server/requests/QKCommentResponses.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sessreq {

// Turns a page number counted from 1 into the offset of its first entry: page 3 of 20 gives (3 -
// 1) * 20 = 40. Page 0 and negative pages count as the first page, so 0 and 1 both give offset 0.
std::string pageOffset(long page, long pageSize) {
  return std::to_string((page < 1 ? 0 : page - 1) * pageSize);
}

// Splits one completion into the two blocks of the comment calls. An error answer of the server,
// such as a status 500, still goes to result with its errorInfo set; failure is called for
// transport errors alone. Exactly one block is chosen per response, and either may be empty.
QKHttpClient::Completion resultOrFailure(QKHttpClient::Completion result,
                                         QKNewSeverApi::CommentFailure failure) {
  // Both blocks are captured by copy because the answer comes after the calling method has
  // returned. The response itself is dereferenced unchecked and must not be null.
  return [result, failure](const std::shared_ptr<HttpResponse>& response) {
    const auto& error = response->errorInfo;
    // Two signs count as a transport failure: the network error type, or the code "1006" whatever
    // the type.
    const bool transportFailure =
        error && (error->type == ErrorInfo::kNetworkErrorType || error->code == "1006");
    if (transportFailure) {
      // Without a failure block a transport error ends here silently; it is not passed to result
      // instead.
      if (failure) failure(response->errorInfo);
    } else if (result) {
      result(response);
    }
  };
}

// The usual way out for calls with a result and a failure block: it joins the two and sends. Calls
// with a single completion use send directly and so receive transport errors through that
// completion.
void sendPair(const QKNewSeverApi& api,
              const QKRequestPath& path,
              const std::string& method,
              const Json& params,
              QKHttpClient::Completion result,
              QKNewSeverApi::CommentFailure failure) {
  send(api, path, method, params, resultOrFailure(std::move(result), std::move(failure)));
}

}  // namespace sessreq

// Fetches one page of a file's comments. Callers count pages from 1, while the server is given an
// entry offset.
void QKNewSeverApi::pingLun(const std::optional<std::string>& neid, long pageNumner, long pageSize,
                            QKHttpClient::Completion result, CommentFailure failure) {
  using namespace sessreq;
  // Paths are written without the version prefix; this one reaches the server as
  // "/v2/comment/get". An absent neid is sent as an empty value, not left out.
  send(*this, "/comment/get", "GET",
       {{"neid", text(neid)},
        {"limit", std::to_string(pageSize)},
        {"offset", pageOffset(pageNumner, pageSize)}},
       resultOrFailure(std::move(result), std::move(failure)));
}

void QKNewSeverApi::replyPingLun(const std::optional<std::string>& neid,
                                 const std::optional<std::string>& commentId, long pageNumner,
                                 long pageSize, QKHttpClient::Completion result,
                                 CommentFailure failure) {
  using namespace sessreq;
  // Differs from pingLun in the path and the added commentId, whose replies are paged by the same
  // rule.
  send(*this, "/comment/getReply", "GET",
       {{"neid", text(neid)},
        {"commentId", text(commentId)},
        {"limit", std::to_string(pageSize)},
        {"offset", pageOffset(pageNumner, pageSize)}},
       resultOrFailure(std::move(result), std::move(failure)));
}

// Note the argument order: here the page size comes before the page, the other way round from
// pingLun and replyPingLun. Both are long, so the compiler does not notice a swap.
void QKNewSeverApi::memberWithKeyword(const std::optional<std::string>& keyword,
                                      const std::optional<std::string>& fileID, long pageSize,
                                      long pageIndex, QKHttpClient::Completion result,
                                      CommentFailure failure) {
  using namespace sessreq;
  // The fileID is sent under the key neid. Without a keyword an empty query is sent.
  // listCommentAuthWithNeid uses the same path but passes its offset through as it is.
  send(*this, "/comment/get_auth_list", "GET",
       {{"neid", text(fileID)},
        {"limit", std::to_string(pageSize)},
        {"offset", pageOffset(pageIndex, pageSize)},
        {"query", text(keyword)}},
       resultOrFailure(std::move(result), std::move(failure)));
}

void QKNewSeverApi::pingLunTotalNumber(const Text& neid, QKHttpClient::Completion result,
                                       CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/get_totalnum", "GET", {{"neid", sessreq::text(neid)}},
                    std::move(result), std::move(failure));
}

// This endpoint takes page numbers, so pageNumber goes out unchanged and pageOffset is not
// applied: page 1 is sent as "1", not as offset 0.
void QKNewSeverApi::pingLunListPageSize(long pageNumber, long numEachPage,
                                        QKHttpClient::Completion result, CommentFailure failure) {
  sessreq::sendPair(
      *this, "/comment/list_comment", "GET",
      {{"page_num", std::to_string(pageNumber)}, {"num_each_page", std::to_string(numEachPage)}},
      std::move(result), std::move(failure));
}

void QKNewSeverApi::pinglunCreate(const CommentPost& post,
                                  QKHttpClient::Completion result,
                                  CommentFailure failure) {
  using sessreq::text;
  // All five fields are sent every time. A comment that answers nobody has an empty reply_id and
  // reply_name.
  sessreq::sendPair(*this, "/comment/create", "POST",
                    {{"neid", post.neid},
                     {"content", text(post.content)},
                     {"a_list", text(post.userList)},
                     {"reply_id", text(post.replyComment)},
                     {"reply_name", text(post.reply_name)}},
                    std::move(result), std::move(failure));
}

// The comment comes first here and the file second. Both are of the same type, so a swap would
// compile. The key is comment_id, where other comment calls use id.
void QKNewSeverApi::pingLunDelete(const Text& commentId, const Text& neid,
                                  QKHttpClient::Completion result, CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/delete", "POST",
                    {{"neid", sessreq::text(neid)}, {"comment_id", sessreq::text(commentId)}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::pingLunClear(QKHttpClient::Completion result, CommentFailure failure) {
  // The empty object is spelled out because a Json made from bare braces would be null rather than
  // an object without members.
  sessreq::sendPair(*this, "/comment/clear_comment", "POST", Json::object(), std::move(result),
                    std::move(failure));
}

void QKNewSeverApi::pingLunReadCommentId(const Text& commentId, QKHttpClient::Completion result,
                                         CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/set_comment", "POST", {{"id", sessreq::text(commentId)}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::pingLunGetRedPoint(QKHttpClient::Completion result, CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/get_redpoint", "GET", Json::object(), std::move(result),
                    std::move(failure));
}

// The neid is a plain string here, so unlike in the neighbouring calls the caller cannot leave it
// absent.
void QKNewSeverApi::pingLunGetRecoveryComment(const std::string& neid,
                                              QKHttpClient::Completion result,
                                              CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/get_recoverycomment", "GET", {{"neid", neid}},
                    std::move(result), std::move(failure));
}

// Sends the newest comment the user has seen, so a whole run of comments is updated by one
// request.
void QKNewSeverApi::commentBatchUpdate(const Text& latestId, QKHttpClient::Completion result,
                                       CommentFailure failure) {
  sessreq::sendPair(*this, "/comment/batch_update", "POST", {{"latestId", sessreq::text(latestId)}},
                    std::move(result), std::move(failure));
}

// Sends all eight fields even when icon, mentions or reply target are absent; those become empty
// values. The type is sent as decimal text, 2 as "2". The answer reaches the completion as a
// QKCommentCreateResponse.
void QKNewSeverApi::createCommentWithFilePathType(const CommentCreation& comment,
                                                  CommentCreateCompletion completion) {
  using sessreq::text;
  // A list of pairs keeps the server's order of the fields.
  const Json params = Json::array({{{"path_type", text(comment.file.pathType)}},
                                   {{"neid", text(comment.file.neid)}},
                                   {{"nsid", text(comment.file.nsid)}},
                                   {{"comm_type", std::to_string(comment.commentType)}},
                                   {{"comm_icon", text(comment.commentIcon)}},
                                   {{"commTos", text(comment.atUsers)}},
                                   {{"words", text(comment.words)}},
                                   {{"id", text(comment.replyCommentId)}}});
  sessreq::sendTyped<QKCommentCreateResponse>(*this, "/comment/create_comment", "POST", params,
                                              std::move(completion));
}

void QKNewSeverApi::listCommentsWithNeid(const Text& neid, long pageIndex, long pageSize,
                                         CommentListCompletion completion) {
  // No request without a file: the completion is called with null before this method returns, so
  // callers must accept both a null reply and an immediate call. The check also makes the
  // dereference of neid below valid.
  if (qk_isEmptyWithString(neid)) {
    if (completion) completion(nullptr);
    return;
  }
  // The page index is passed on as page_num without conversion to an offset.
  sessreq::sendTyped<QKCommentListResponse>(*this, "/comment/get_comment", "GET",
                                            {{"neid", *neid},
                                             {"page_num", std::to_string(pageIndex)},
                                             {"num_each_page", std::to_string(pageSize)}},
                                            std::move(completion));
}

// Asks the same path as pingLunListPageSize, with a flag that says whether the server should count
// all entries. The flag travels as the text "true" or "false".
void QKNewSeverApi::listMyCommentsWithPageIndex(long pageIndex, long pageSize, bool needTotal,
                                                MyCommentListCompletion completion) {
  sessreq::sendTyped<QKMyCommentListResponse>(*this, "/comment/list_comment", "GET",
                                              {{"page_num", std::to_string(pageIndex)},
                                               {"num_each_page", std::to_string(pageSize)},
                                               {"is_need_total", sessreq::flag(needTotal)}},
                                              std::move(completion));
}

void QKNewSeverApi::listCommentAuthWithNeid(const Text& neid, const Text& nsid,
                                            const Text& querryString, long offset, long limit,
                                            CommentAuthCompletion completion) {
  // Both the file and its space are needed; if either is absent or empty, nothing is sent and the
  // completion gets null at once. The query may be absent.
  if (qk_isEmptyWithString(neid) || qk_isEmptyWithString(nsid)) {
    if (completion) completion(nullptr);
    return;
  }
  // The offset counts entries, not pages: offset 5 with limit 3 asks for the sixth to the eighth
  // match.
  sessreq::sendTyped<QKCommentAuthResponse>(*this, "/comment/get_auth_list", "GET",
                                            {{"neid", *neid},
                                             {"nsid", *nsid},
                                             {"query", sessreq::text(querryString)},
                                             {"offset", std::to_string(offset)},
                                             {"limit", std::to_string(limit)}},
                                            std::move(completion));
}

// The editions delete through different paths and name the comment's key differently, so callers
// should come through here rather than pick a twin. With no edition set, nothing is sent and the
// completion gets null.
void QKNewSeverApi::deleteCommentWithCommentId(const Text& commentId, const Text& fileNeid,
                                               QKHttpClient::Completion completion) {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      deleteCommentWithCommentIdVersionPrivate(commentId, fileNeid, std::move(completion));
      break;
    case QKMEdition::VersionPublic:
      deleteCommentWithCommentIdVersionPublic(commentId, fileNeid, std::move(completion));
      break;
    case QKMEdition::None:
      if (completion) completion(nullptr);
      break;
  }
}

// The private server expects the comment under the key id.
void QKNewSeverApi::deleteCommentWithCommentIdVersionPrivate(const Text& commentId,
                                                             const Text& fileNeid,
                                                             QKHttpClient::Completion completion) {
  sessreq::send(*this, "/comment/delete_comment", "POST",
                {{"id", sessreq::text(commentId)}, {"neid", sessreq::text(fileNeid)}},
                std::move(completion));
}

// The public server expects comment_id, on the same path as pingLunDelete. There the blocks are
// split, while here one completion receives every outcome.
void QKNewSeverApi::deleteCommentWithCommentIdVersionPublic(const Text& commentId,
                                                            const Text& fileNeid,
                                                            QKHttpClient::Completion completion) {
  sessreq::send(*this, "/comment/delete", "POST",
                {{"comment_id", sessreq::text(commentId)}, {"neid", sessreq::text(fileNeid)}},
                std::move(completion));
}
