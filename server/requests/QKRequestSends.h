#pragma once

#include <memory>
#include <string>

#include "platform/net/NSURLError.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"

// The sends of the endpoint methods: the reply as it is, typed, or as the
// reply class a layer above makes. A missing completion drops the reply.
// A missing client is a path the frame refused (QKNewSeverApi::
// endpointClient): nothing is sent, and the completion gets the
// invalid-parameter response at once.
namespace qk_sends {

inline std::shared_ptr<HttpResponse> refusedPathResponse() {
  return QKNewSeverApi::invalidParameterResponse("path");
}

inline void sendPlain(const std::shared_ptr<QKHttpClient>& client,
                      QKHttpClient::Completion completion) {
  if (!client) {
    if (completion) completion(refusedPathResponse());
    return;
  }
  client->sendRequestWithCompletion([completion](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(response);
  });
}

// Blocks a background calling thread.
inline std::shared_ptr<HttpResponse> sendBlocking(const std::shared_ptr<QKHttpClient>& client) {
  return client ? client->sendSyncRequest() : refusedPathResponse();
}

// The typed response made by Reply::responseWithHttpResponse.
template <class Reply, class Completion>
void sendAs(const std::shared_ptr<QKHttpClient>& client, Completion completion) {
  sendPlain(client, [completion](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(Reply::responseWithHttpResponse(*response));
  });
}

template <typename Completion>
void sendEntry(const std::shared_ptr<QKHttpClient>& client, Completion completion) {
  sendAs<EntryResponse>(client, std::move(completion));
}

// The reply as the maker of the registry given makes it: the request
// object's (QKNewSeverApi::replyMakers()), kept until the reply is there.
inline void sendMade(const std::shared_ptr<QKHttpClient>& client,
                     std::shared_ptr<const QKReplyMakers> makers,
                     const char* replyClass,
                     QKHttpClient::Completion completion) {
  const std::string name = replyClass;
  sendPlain(client, [makers = std::move(makers), name,
                     completion](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(makers->make(name, response));
  });
}

inline void sendPair(const std::shared_ptr<QKHttpClient>& client,
                     QKHttpClient::Completion result,
                     QKHttpClient::Failure failure) {
  if (!client) {
    if (failure) failure(refusedPathResponse()->errorInfo);
    return;
  }
  client->sendRequestofSuccess(
      [result](const std::shared_ptr<HttpResponse>& response) {
        if (result) result(response);
      },
      [failure](const std::shared_ptr<ErrorInfo>& error) {
        if (failure) failure(error);
      });
}

// The failure a progress send of a refused path gets at once: no reply, a
// bad-URL error saying why.
inline void failRefused(const QKHttpClient::RawFailure& failure) {
  if (failure) {
    failure(QKHttpOperation{}, platform::Error{"QKNewSeverApi", platform::NSURLErrorBadURL,
                                               QKNewSeverApi::kInvalidParameterCode});
  }
}

}  // namespace qk_sends
