// Comment requests of the REST API.

#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sessreq {

std::string pageOffset(long page, long pageSize) {
  return std::to_string((page < 1 ? 0 : page - 1) * pageSize);
}

// A server's answer, error or not, is the result; only a failure to get
// one goes to `failure`.
QKHttpClient::Completion resultOrFailure(QKHttpClient::Completion result,
                                         QKNewSeverApi::CommentFailure failure) {
  return [result, failure](const std::shared_ptr<HttpResponse>& response) {
    const auto& error = response->errorInfo;
    const bool transportFailure =
        error && (error->type == ErrorInfo::kNetworkErrorType || error->code == "1006");
    if (transportFailure) {
      if (failure) failure(response->errorInfo);
    } else if (result) {
      result(response);
    }
  };
}

}  // namespace sessreq

void QKNewSeverApi::pingLun(const std::optional<std::string>& neid, long pageNumner, long pageSize,
                            QKHttpClient::Completion result, CommentFailure failure) {
  using namespace sessreq;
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
  send(*this, "/comment/getReply", "GET",
       {{"neid", text(neid)},
        {"commentId", text(commentId)},
        {"limit", std::to_string(pageSize)},
        {"offset", pageOffset(pageNumner, pageSize)}},
       resultOrFailure(std::move(result), std::move(failure)));
}

void QKNewSeverApi::memberWithKeyword(const std::optional<std::string>& keyword,
                                      const std::optional<std::string>& fileID, long pageSize,
                                      long pageIndex, QKHttpClient::Completion result,
                                      CommentFailure failure) {
  using namespace sessreq;
  send(*this, "/comment/get_auth_list", "GET",
       {{"neid", text(fileID)},
        {"limit", std::to_string(pageSize)},
        {"offset", pageOffset(pageIndex, pageSize)},
        {"query", text(keyword)}},
       resultOrFailure(std::move(result), std::move(failure)));
}
