// Comments, mentions, messages and announcements.
#include <utility>

#include "comments/model/QKComment.h"
#include "files/model/QKFileListModel.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkSupport.h"
#include "server/requests/QKCommentResponses.h"
#include "transport/QKCommentUser.h"
#include "transport/QKUserListResponse.h"

using namespace qk_common_use_ops;

namespace {

std::string commentText(const std::optional<std::string>& text) {
  return text.value_or("");
}

// The users of a mention list, from their dictionaries.
QKNetWork::CommentUsers mentionUsersOf(const std::vector<Json>& items) {
  QKNetWork::CommentUsers users;
  for (const Json& item : items) {
    if (!item.is_object()) continue;
    auto user = std::make_shared<QKCommentUser>();
    user->setModelProperties(item);
    users.push_back(user);
  }
  return users;
}

QKNewSeverApi::UserListCompletion userPageReply(std::shared_ptr<const QKSession> session,
                                                QKNetWork::UserPageCompletion completion) {
  return [session, completion](const std::shared_ptr<QKUserListResponse>& reply) {
    if (!reply || reply->errorInfo) {
      return completeOnce(*session, completion, false,
                          reply ? reply->errorInfo : QKNetWork::Error(), int64_t{0}, std::nullopt);
    }
    completeOnce(*session, completion, true, QKNetWork::Error(), reply->totalCount,
                 std::optional<QKNetWork::CommentUsers>(
                     reply->commentUsers.value_or(QKNetWork::CommentUsers())));
  };
}

// The older family's pair: a reply that came whole goes to the result
// block, error replies in a whole body among them; a failed request, an
// HTTP error status too, to the failure block with its error.
QKNetWorkCompletion::Pair olderFamilyPair(const QKSession& session,
                                          QKNetWork::Result result,
                                          QKNetWork::Failure failure) {
  QKNetWorkCompletion::Pair handlers =
      QKNetWorkCompletion::pair(session, std::move(result), std::move(failure));
  auto succeeded = handlers.result;
  auto failed = handlers.failure;
  handlers.result = [succeeded, failed](const std::shared_ptr<HttpResponse>& response) {
    const auto& http = response ? response->httpURLResponse : nullptr;
    if (http && http->statusCode() >= 400) {
      return failed(response->errorInfo ? response->errorInfo
                                        : QKNetWorkCompletion::unreadableReplyError());
    }
    succeeded(response);
  };
  return handlers;
}

}  // namespace

void QKNetWork::createComment(
    const std::shared_ptr<QKComment>& comment,
    const File& forFileModel,
    std::function<void(bool, const Error&, const std::shared_ptr<QKComment>&)> withCompletion) {
  using Made = std::shared_ptr<QKComment>;
  if (!comment || !forFileModel)
    return completeOnce(session(), withCompletion, false, Error(), Made());
  const auto& content = comment->content;
  QKNewSeverApi::CommentCreation creation{
      .file = QKFileRef{.pathType = sentText(forFileModel->pathType),
                        .neid = sentText(forFileModel->neid),
                        .nsid = sentText(forFileModel->nsid)},
      .commentType = content ? static_cast<long>(content->commentType) : 0,
      .commentIcon = content ? sentText(content->icon) : std::string(),
      .atUsers = sentText(comment->atUserIdString),
      .words = content ? sentText(content->words) : std::string(),
      .replyCommentId = sentText(comment->replyCommentId),
  };
  getNewSeverApi()->createCommentWithFilePathType(
      creation, [withCompletion,
                 session = signedIn()](const std::shared_ptr<QKCommentCreateResponse>& reply) {
        if (!reply || reply->errorInfo) {
          return completeOnce(*session, withCompletion, false, reply ? reply->errorInfo : Error(),
                              Made());
        }
        Made made = reply->comment ? QKComment::commentWithDictionary(*reply->comment) : nullptr;
        // A comment the server made has its id.
        if (!made || isBlankText(made->commentId)) {
          return completeOnce(*session, withCompletion, false,
                              QKNetWorkCompletion::unreadableReplyError(), Made());
        }
        completeOnce(*session, withCompletion, true, Error(), made);
      });
}

void QKNetWork::requestCommentsWithFileModel(const platform::ObjectPtr& model,
                                             int64_t pageIndex,
                                             int64_t pageSize,
                                             CommentPageCompletion completion) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(model);
  auto failed = [completion, pageIndex, session = signedIn()](const Error& error) {
    completeOnce(*session, completion, false, error, pageIndex, false, int64_t{0}, std::nullopt);
  };
  // A folder record without neid has no comments to ask for.
  if (!file || isBlankText(file->neid)) return failed(Error());
  getNewSeverApi()->listCommentsWithNeid(
      file->neid, static_cast<long>(pageIndex), static_cast<long>(pageSize),
      [completion, failed,
       session = signedIn()](const std::shared_ptr<QKCommentListResponse>& reply) {
        if (!reply || reply->errorInfo) return failed(reply ? reply->errorInfo : Error());
        completeOnce(*session, completion, true, Error(), reply->pageNumber, reply->isAuth,
                     reply->totalCount,
                     std::optional<Comments>(QKComment::commentsWithArray(reply->comments)));
      });
}

void QKNetWork::requestMyCommentsWithPageIndex(
    int64_t pageIndex,
    int64_t pageSize,
    std::function<void(bool, const Error&, int64_t, int64_t, const std::optional<Comments>&)>
        completion) {
  getNewSeverApi()->listMyCommentsWithPageIndex(
      static_cast<long>(pageIndex), static_cast<long>(pageSize), true,
      [completion, pageIndex,
       session = signedIn()](const std::shared_ptr<QKMyCommentListResponse>& reply) {
        if (!reply || reply->errorInfo) {
          return completeOnce(*session, completion, false, reply ? reply->errorInfo : Error(),
                              pageIndex, int64_t{0}, std::nullopt);
        }
        completeOnce(*session, completion, true, Error(), pageIndex, reply->totalCount,
                     std::optional<Comments>(QKComment::commentsWithArray(reply->comments)));
      });
}

void QKNetWork::deleteCommentWithCommentId(
    const std::optional<std::string>& commentId,
    const std::optional<std::string>& fileNeid,
    std::function<void(bool, const std::shared_ptr<HttpResponse>&)> completion) {
  getNewSeverApi()->deleteCommentWithCommentId(
      commentId, fileNeid,
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        completeOnce(*session, completion, response && !response->errorInfo, response);
      });
}

void QKNetWork::listCommentAuthsWithFileModel(const File& model,
                                              const std::optional<std::string>& querryString,
                                              int64_t pageIndex,
                                              int64_t pageSize,
                                              UserPageCompletion completion) {
  auto failed = [completion, session = signedIn()](const Error& error) {
    completeOnce(*session, completion, false, error, int64_t{0}, std::nullopt);
  };
  if (!model || isBlankText(model->neid) || isBlankText(model->nsid)) return failed(Error());
  getNewSeverApi()->listCommentAuthWithNeid(
      model->neid, model->nsid, sentText(querryString),
      static_cast<long>(zeroBasedOffset(pageIndex, pageSize)), static_cast<long>(pageSize),
      [completion, failed,
       session = signedIn()](const std::shared_ptr<QKCommentAuthResponse>& reply) {
        if (!reply || reply->errorInfo) return failed(reply ? reply->errorInfo : Error());
        completeOnce(*session, completion, true, Error(), reply->totalCount,
                     std::optional<CommentUsers>(mentionUsersOf(reply->commentUsers)));
      });
}

void QKNetWork::userListCheckWhetherAuth(const std::optional<std::string>& userIds,
                                         const std::optional<std::string>& neid,
                                         const std::optional<std::string>& nsid,
                                         Result result,
                                         Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->userListCheckWhetherAuth(sentText(userIds), sentText(neid), sentText(nsid),
                                             handlers.result, handlers.failure);
}

void QKNetWork::searchUserOfTeamWithKeywords(const std::optional<std::string>& keywords,
                                             int64_t pageIndex,
                                             int64_t pageSize,
                                             int64_t type,
                                             UserPageCompletion completion) {
  getNewSeverApi()->searchUserOfTeamWithKeywords(
      QKNewSeverApi::TeamUserSearch{.keywords = sentText(keywords),
                                    .pageIndex = pageIndex,
                                    .pageSize = pageSize,
                                    .type = type,
                                    .filterMaster = false,
                                    .containsSafety = true,
                                    .containsBusiness = true,
                                    .containsAdmin = true,
                                    .allowSelfCloud = false,
                                    .allowEntCloud = false},
      userPageReply(signedIn(), std::move(completion)));
}

void QKNetWork::allUserOfTeamWithPageIndex(int64_t pageIndex,
                                           int64_t pageSize,
                                           const std::optional<std::string>& keywords,
                                           UserPageCompletion completion) {
  getNewSeverApi()->allUsersOfTeamWithPageIndex(
      QKNewSeverApi::TeamUserPage{.pageIndex = pageIndex,
                                  .pageSize = pageSize,
                                  .keywords = sentText(keywords),
                                  .sortByName = true,
                                  .sortByEmail = false,
                                  .sortByCtime = false,
                                  .allowSelfCloud = false,
                                  .allowEntCloud = false},
      userPageReply(signedIn(), std::move(completion)));
}

// The older result-and-failure family: handed to the request layer as given.

void QKNetWork::pinglunCreate(const CommentPost& post, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pinglunCreate(post, handlers.result, handlers.failure);
}

void QKNetWork::pingLun(const Text& neid,
                        long pageNumner,
                        long pageSize,
                        Result result,
                        Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLun(neid, pageNumner, pageSize, handlers.result, handlers.failure);
}

void QKNetWork::replyPingLun(const Text& neid,
                             const Text& commentId,
                             long pageNumner,
                             long pageSize,
                             Result result,
                             Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->replyPingLun(neid, commentId, pageNumner, pageSize, handlers.result,
                                 handlers.failure);
}

void QKNetWork::pingLunTotalNumber(const Text& neid, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunTotalNumber(neid, handlers.result, handlers.failure);
}

void QKNetWork::pingLunListPageSize(long pageSize, long number, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunListPageSize(pageSize, number, handlers.result, handlers.failure);
}

void QKNetWork::pingLunDelete(const Text& commentId,
                              const Text& neid,
                              Result result,
                              Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunDelete(commentId, neid, handlers.result, handlers.failure);
}

void QKNetWork::pingLunClear(Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunClear(handlers.result, handlers.failure);
}

void QKNetWork::pingLunReadCommentId(const Text& commentId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunReadCommentId(commentId, handlers.result, handlers.failure);
}

void QKNetWork::pingLunGetRedPoint(Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunGetRedPoint(handlers.result, handlers.failure);
}

void QKNetWork::pingLunGetRecoveryComment(const Text& neid, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->pingLunGetRecoveryComment(commentText(neid), handlers.result, handlers.failure);
}

void QKNetWork::commentBatchUpdate(const Text& latestId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->commentBatchUpdate(latestId, handlers.result, handlers.failure);
}

void QKNetWork::membersOfFileID(const Text& fileID,
                                long pageSize,
                                long pageIndex,
                                Result result,
                                Failure failure) {
  memberWithKeyword(std::string(), fileID, pageSize, pageIndex, std::move(result),
                    std::move(failure));
}

void QKNetWork::memberWithKeyword(const Text& keyword,
                                  const Text& fileID,
                                  long pageSize,
                                  long pageIndex,
                                  Result result,
                                  Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->memberWithKeyword(keyword, fileID, pageSize, pageIndex, handlers.result,
                                      handlers.failure);
}

void QKNetWork::gongGaoCreate(const Text& title, const Text& body, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoCreate(commentText(title), commentText(body), handlers.result,
                                  handlers.failure);
}

void QKNetWork::gongGaoUpdate(const Text& noticeId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoUpdate(noticeId, handlers.result, handlers.failure);
}

void QKNetWork::gongGaoTop(const Text& noticeId,
                           const Text& top_index,
                           Result result,
                           Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoTop(noticeId, commentText(top_index), handlers.result, handlers.failure);
}

void QKNetWork::gongGaoViewed(const Text& noticeId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoViewed(noticeId, handlers.result, handlers.failure);
}

void QKNetWork::gongGaoList(long limit,
                            long offset,
                            const Text& orderby,
                            const Text& sort,
                            Result result,
                            Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoList(limit, offset, commentText(orderby), commentText(sort),
                                handlers.result, handlers.failure);
}

void QKNetWork::gongGaoPull(long limit,
                            long offset,
                            const Text& orderby,
                            const Text& sort,
                            Result result,
                            Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->gongGaoPull(limit, offset, commentText(orderby), commentText(sort),
                                handlers.result, handlers.failure);
}

void QKNetWork::noticeBatchModify(const Text& latestId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->noticeBatchModify(latestId, handlers.result, handlers.failure);
}

void QKNetWork::setMessageStatus(const Text& logId, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->setMessageStatus(logId, handlers.result, handlers.failure);
}

void QKNetWork::dongTaiListPageNumber(long pageNumber,
                                      long pageSize,
                                      Result result,
                                      Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->dongTaiListPageNumber(pageNumber, pageSize, handlers.result, handlers.failure);
}

void QKNetWork::dongTaiClear(const Text& uid, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->dongTaiClear(uid, handlers.result, handlers.failure);
}

void QKNetWork::msgList(const Text& limit, const Text& offset, Result result) {
  getNewSeverApi()->msgList(
      commentText(limit), commentText(offset),
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(result)));
}

void QKNetWork::msgUnreadResult(Result result) {
  getNewSeverApi()->msgUnreadResult(
      QKNetWorkCompletion::response<HttpResponse>(session(), std::move(result)));
}

void QKNetWork::bookmarkCreate(const Text& neid, Result result, Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->bookmarkCreate(neid, handlers.result, handlers.failure);
}

void QKNetWork::bookmarkListPageIndex(long pageIndex,
                                      long pageSize,
                                      Result result,
                                      Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->bookmarkListPageIndex(pageIndex, pageSize, handlers.result, handlers.failure);
}

void QKNetWork::bookmarkDelete(const std::vector<std::string>& ids,
                               Result result,
                               Failure failure) {
  const auto handlers = olderFamilyPair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->bookmarkDelete(ids, handlers.result, handlers.failure);
}
