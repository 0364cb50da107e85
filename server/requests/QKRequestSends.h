#pragma once

#include <memory>
#include <string>

#include "server/requests/QKReplyMakers.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"

// The asynchronous sends of the file-side requests: the reply as it is, as
// an EntryResponse, or as the reply class a layer above makes. A missing
// completion drops the reply.
namespace qk_sends {

inline void sendPlain(const std::shared_ptr<QKHttpClient>& client,
                      QKHttpClient::Completion completion) {
  client->sendRequestWithCompletion([completion](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(response);
  });
}

template <typename Completion>
void sendEntry(const std::shared_ptr<QKHttpClient>& client, Completion completion) {
  client->sendRequestWithCompletion([completion](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(EntryResponse::responseWithHttpResponse(*response));
  });
}

inline void sendMade(const std::shared_ptr<QKHttpClient>& client, const char* replyClass,
                     QKHttpClient::Completion completion) {
  const std::string name = replyClass;
  client->sendRequestWithCompletion(
      [name, completion](const std::shared_ptr<HttpResponse>& response) {
        if (completion) completion(QKReplyMakers::make(name, response));
      });
}

inline void sendPair(const std::shared_ptr<QKHttpClient>& client, QKHttpClient::Completion result,
                     QKHttpClient::Failure failure) {
  client->sendRequestofSuccess(
      [result](const std::shared_ptr<HttpResponse>& response) {
        if (result) result(response);
      },
      [failure](const std::shared_ptr<ErrorInfo>& error) {
        if (failure) failure(error);
      });
}

}  // namespace qk_sends
