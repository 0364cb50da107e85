#pragma once

// Table-driven wire tests of the request methods whose replies the tests
// summarise as JSON: each case makes one call, and the test compares what
// the server received (method, path, parameters) and the summary of the
// reply.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/requests/QKNewSeverApi.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionWireTesting.h"

namespace qktest {

// The reply in a comparable form: what a case picks of it, {"error": code}
// for an error, "nothing" for no reply, "failure" for a transport failure.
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

// Runs the cases in order against the fixture's server.
inline void runWireCases(RefServer& server, QKNewSeverApi& api, const std::vector<WireCase>& cases,
                         const std::function<SessionParams()>& received) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = server.requestCount();
    bool finished = false;
    nlohmann::json reply;
    c.call(api, [&](nlohmann::json r) {
      reply = std::move(r);
      finished = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_EQ(reply, c.reply);
    if (c.method.empty()) {
      EXPECT_EQ(server.requestCount(), before);
      continue;
    }
    ASSERT_EQ(server.requestCount(), before + 1);
    auto last = server.lastRequest();
    EXPECT_EQ(last->method, c.method);
    EXPECT_EQ(last->path, c.path);
    EXPECT_EQ(received(), c.params);
    // The CSRF text of a POST is in its body, the address carries nothing.
    if (c.method == "POST") {
      EXPECT_EQ(last->rawQuery, "");
    }
    if (c.method == "POST" && server.edition() == RefEdition::Private) {
      ASSERT_FALSE(last->form.empty());
      EXPECT_EQ(last->form.back().first, "S");
    }
  }
}

}  // namespace qktest
