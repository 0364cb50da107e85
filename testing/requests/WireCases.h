#pragma once

// The cases of the request tables and what they share: each case makes one
// call and the table's runner (RequestWireTest) compares what the server
// received and what came back.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/requests/QKNewSeverApi.h"
#include "testing/server/WireTest.h"
#include "transport/QKHttpClient.h"

namespace qktest {

// A case whose reply the case checks itself: the pairs the server received
// sorted by key and without the CSRF pair, a sent "_" equal to the time of
// the send shown as "<now>".
struct WireRequestCase {
  const char* name;
  std::function<void(QKHttpClient::Completion)> send;
  const char* endpoint;
  const char* method;
  RefRequest::Pairs parameters;
  std::function<void(const std::shared_ptr<HttpResponse>&)> reply;
  // Only this edition's; none: both.
  std::optional<RefEdition> edition = std::nullopt;
  // The decoded URL path the server received, when it matters.
  std::optional<std::string> urlPath = std::nullopt;
  // The query's pairs are the ones compared, not all the request's.
  bool inQuery = false;
};

// A case of a request whose typed reply `send` checks, then hands nothing on.
struct ApiWireCase {
  const char* name;
  std::function<void()> send;
  const char* endpoint;
  const char* method;
  std::string path;
  RefRequest::Pairs parameters;  // sorted by key, without the CSRF pair
  bool inQuery = false;          // the pairs are the query's
};

// A case whose reply is summarised as JSON: what a case picks of it,
// {"error": code} for an error, "nothing" for no reply, "failure" for a
// transport failure. The parameters are keyed, "S" left out.
using WireDone = std::function<void(nlohmann::json)>;
using WireCall = std::function<void(QKNewSeverApi&, WireDone)>;

struct WireCase {
  std::string name;
  WireCall call;
  std::string method;  // "" when nothing must be sent
  std::string path;    // as the server decoded it, "/v2/..."
  SessionParams params;
  nlohmann::json reply;
};

inline nlohmann::json wireError(const std::shared_ptr<HttpResponse>& response) {
  if (!response) return "nothing";
  if (!response->errorInfo) return nullptr;
  return {{"error", response->errorInfo->code.value_or("")}};
}

// A typed reply's error, "nothing" for none, null for a reply without error.
template <class Reply>
nlohmann::json wireTypedError(const std::shared_ptr<Reply>& reply) {
  if (!reply) return "nothing";
  if (!reply->errorInfo) return nullptr;
  return {{"error", reply->errorInfo->code.value_or("")}};
}

// The reply's value under the key (the whole object without one).
inline nlohmann::json wireField(const std::shared_ptr<HttpResponse>& response, const char* key) {
  if (auto error = wireError(response); !error.is_null()) return error;
  if (!response->responseObject) return nullptr;
  if (!key) return *response->responseObject;
  return response->responseObject->value(key, nlohmann::json());
}

// The values under `key` of each object of the list.
inline nlohmann::json wirePluck(const nlohmann::json& list, const char* key) {
  nlohmann::json out = nlohmann::json::array();
  if (!list.is_array()) return list;
  for (const auto& item : list)
    out.push_back(item.is_object() ? item.value(key, nlohmann::json()) : item);
  return out;
}

// A call of the result/failure pair, summarised by `pick`.
inline WireCall wirePair(
    std::function<void(QKNewSeverApi&, QKHttpClient::Completion, QKNewSeverApi::CommentFailure)>
        call,
    std::function<nlohmann::json(const std::shared_ptr<HttpResponse>&)> pick) {
  return [call, pick](QKNewSeverApi& api, WireDone done) {
    call(
        api, [done, pick](const std::shared_ptr<HttpResponse>& r) { done(pick(r)); },
        [done](const std::shared_ptr<ErrorInfo>&) { done("failure"); });
  };
}

// A call with one completion handing the reply over as it is.
inline WireCall wirePlain(
    std::function<void(QKNewSeverApi&, QKHttpClient::Completion)> call,
    std::function<nlohmann::json(const std::shared_ptr<HttpResponse>&)> pick) {
  return [call, pick](QKNewSeverApi& api, WireDone done) {
    call(api, [done, pick](const std::shared_ptr<HttpResponse>& r) { done(pick(r)); });
  };
}

inline std::function<nlohmann::json(const std::shared_ptr<HttpResponse>&)> wireKey(
    const char* key) {
  return [key](const std::shared_ptr<HttpResponse>& r) { return wireField(r, key); };
}

}  // namespace qktest
