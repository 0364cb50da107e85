// Announcement, message and dynamics requests of the REST API.

#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace {

// "/notice/<operation>/<id>"; an id that would leave its segment sends
// nothing and answers the invalid-parameter response as the result.
void sendNoticeOperation(const QKNewSeverApi& api, const char* operation,
                         const std::optional<std::string>& noticeId, const Json& params,
                         QKHttpClient::Completion result, QKNewSeverApi::CommentFailure failure) {
  sessreq::sendPair(
      api,
      QKRequestPath("/notice/").appendingFixed(operation).appendingSegment(sessreq::text(noticeId)),
      "POST", params, std::move(result), std::move(failure));
}

}  // namespace

void QKNewSeverApi::gongGaoCreate(const std::string& title, const std::string& body,
                                  QKHttpClient::Completion result, CommentFailure failure) {
  sessreq::sendPair(*this, "/notice/create", "POST", {{"title", title}, {"body", body}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::gongGaoDelete(const Text& noticeId, QKHttpClient::Completion result,
                                  CommentFailure failure) {
  sendNoticeOperation(*this, "delete", noticeId, Json::object(), std::move(result),
                      std::move(failure));
}

void QKNewSeverApi::gongGaoUpdate(const Text& noticeId, QKHttpClient::Completion result,
                                  CommentFailure failure) {
  sendNoticeOperation(*this, "update", noticeId, Json::object(), std::move(result),
                      std::move(failure));
}

void QKNewSeverApi::gongGaoTop(const Text& noticeId, const std::string& top_index,
                               QKHttpClient::Completion result, CommentFailure failure) {
  sendNoticeOperation(*this, "top", noticeId, {{"top_index", top_index}}, std::move(result),
                      std::move(failure));
}

void QKNewSeverApi::gongGaoViewed(const Text& noticeId, QKHttpClient::Completion result,
                                  CommentFailure failure) {
  sendNoticeOperation(*this, "viewed", noticeId, Json::object(), std::move(result),
                      std::move(failure));
}

void QKNewSeverApi::gongGaoList(long limit, long offset, const std::string& orderby,
                                const std::string& sort, QKHttpClient::Completion result,
                                CommentFailure failure) {
  gongGaoPull(limit, offset * limit, orderby, sort, std::move(result), std::move(failure));
}

void QKNewSeverApi::gongGaoPull(long limit, long offset, const std::string& orderby,
                                const std::string& sort, QKHttpClient::Completion result,
                                CommentFailure failure) {
  sessreq::sendPair(*this, "/notice/pull", "GET",
                    {{"limit", std::to_string(limit)},
                     {"offset", std::to_string(offset)},
                     {"orderby", orderby},
                     {"sort", sort}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::noticeBatchModify(const Text& latestId, QKHttpClient::Completion result,
                                      CommentFailure failure) {
  sessreq::sendPair(*this, "/notice/batch_modify", "POST", {{"latestId", sessreq::text(latestId)}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::noticeForceResult(QKHttpClient::Completion completion) {
  sessreq::send(*this, "/notice/force/get", "GET", Json::object(), std::move(completion));
}

void QKNewSeverApi::msgList(const std::string& limit, const std::string& offset,
                            QKHttpClient::Completion completion) {
  sessreq::send(*this, "/msg/list", "GET", {{"limit", limit}, {"offset", offset}},
                std::move(completion));
}

void QKNewSeverApi::msgUnreadResult(QKHttpClient::Completion completion) {
  sessreq::send(*this, "/msg/unread", "GET", Json::object(), std::move(completion));
}

void QKNewSeverApi::setMessageStatus(const Text& logId, QKHttpClient::Completion result,
                                     CommentFailure failure) {
  sessreq::sendPair(*this, "/message/set_msg_status", "POST", {{"logId", sessreq::text(logId)}},
                    std::move(result), std::move(failure));
}

void QKNewSeverApi::dongTaiListPageNumber(long pageNumber, long pageSize,
                                          QKHttpClient::Completion result, CommentFailure failure) {
  sessreq::sendPair(
      *this, "/message/list_msg", "GET",
      {{"page_num", std::to_string(pageNumber)}, {"page_size", std::to_string(pageSize)}},
      std::move(result), std::move(failure));
}

void QKNewSeverApi::dongTaiClear(const Text& uid, QKHttpClient::Completion result,
                                 CommentFailure failure) {
  sessreq::sendPair(*this, "/message/clear_msg", "POST", {{"uid", sessreq::text(uid)}},
                    std::move(result), std::move(failure));
}
