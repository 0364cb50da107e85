#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/requests/QKReplyMakers.h"
#include "testing/requests/ApiWireFixture.h"

namespace qktest {

// What the layers above make of a reply, as a test double: the reply class
// it was made as and the response's fields.
class MadeReplyDouble : public HttpResponse {
  QK_OBJECT(MadeReplyDouble)

 public:
  std::string replyClass;
};

// The wire fixture with a maker double installed for every reply class of
// the layers above, and a runner for tables of request cases.
class FileSideWireTest : public QKNewSeverApiWireTest {
 protected:
  using Pairs = RefRequest::Pairs;
  using Text = std::optional<std::string>;
  using Send = std::function<void(QKHttpClient::Completion)>;
  using Check = std::function<void(const std::shared_ptr<HttpResponse>&)>;

  struct Case {
    const char* name;
    Send send;
    const char* endpoint;
    const char* method;
    // The pairs the server received, sorted by key, without the CSRF pair.
    Pairs parameters;
    Check reply;
    // Only this edition's; none: both.
    std::optional<RefEdition> edition = std::nullopt;
    // The decoded URL path the server received, when it matters.
    std::optional<std::string> urlPath = std::nullopt;
  };

  void SetUp() override {
    QKNewSeverApiWireTest::SetUp();
    for (const char* name : kMadeClasses) {
      const std::string replyClass = name;
      saved_[replyClass] = QKReplyMakers::install(replyClass, [replyClass](const HttpResponse& r) {
        auto made = std::make_shared<MadeReplyDouble>();
        made->setHttpResponse(r);
        made->replyClass = replyClass;
        return made;
      });
    }
  }

  void TearDown() override {
    for (auto& [name, maker] : saved_) QKReplyMakers::install(name, maker);
    QKNewSeverApiWireTest::TearDown();
  }

  // Waits for a completion that receives a response.
  std::shared_ptr<HttpResponse> awaitReply(const Send& send) {
    std::shared_ptr<HttpResponse> reply;
    bool done = false;
    send([&](const std::shared_ptr<HttpResponse>& r) {
      reply = r;
      done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return reply ? reply : std::make_shared<HttpResponse>();
  }

  void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      if (c.edition && *c.edition != GetParam()) continue;
      SCOPED_TRACE(c.name);
      server().clearRequests();
      const long long before = static_cast<long long>(std::time(nullptr));
      auto reply = awaitReply(c.send);
      const long long after = static_cast<long long>(std::time(nullptr));
      auto seen = server().lastRequest();
      ASSERT_TRUE(seen);
      EXPECT_EQ(seen->endpoint, c.endpoint);
      EXPECT_EQ(seen->method, c.method);
      if (c.urlPath) {
        EXPECT_EQ(seen->path, *c.urlPath);
      }
      Pairs pairs = pairsWithoutCSRF(*seen);
      // "_" is the time of the send: shown as "<now>" when it is.
      for (auto& [key, value] : pairs) {
        if (key != "_") continue;
        const long long sent = std::atoll(value.c_str());
        if (std::to_string(sent) == value && sent >= before && sent <= after) value = "<now>";
      }
      EXPECT_EQ(pairsByKey(pairs), c.parameters);
      if (c.reply) c.reply(reply);
    }
  }

  // The reply as the layer above made it, checked to be that class's and
  // without an error.
  static std::shared_ptr<MadeReplyDouble> madeAs(const std::shared_ptr<HttpResponse>& reply,
                                                 const char* replyClass) {
    auto made = std::dynamic_pointer_cast<MadeReplyDouble>(reply);
    EXPECT_TRUE(made);
    if (!made) return nullptr;
    EXPECT_EQ(made->replyClass, replyClass);
    EXPECT_FALSE(made->errorInfo) << made->response.value_or("");
    EXPECT_TRUE(made->responseObject);
    return made->responseObject ? made : nullptr;
  }

  static std::shared_ptr<EntryResponse> entryOf(const std::shared_ptr<HttpResponse>& reply) {
    auto typed = std::dynamic_pointer_cast<EntryResponse>(reply);
    EXPECT_TRUE(typed);
    if (!typed) return nullptr;
    EXPECT_FALSE(typed->errorInfo) << typed->response.value_or("");
    EXPECT_TRUE(typed->entry);
    return typed->entry ? typed : nullptr;
  }

  static std::string text(const std::optional<Json>& value) {
    return value && value->is_string() ? value->get<std::string>() : std::string();
  }

  // The file tree's record of the path, null for none.
  Json file(const std::string& path) { return server().state("files").value(path, Json()); }
  // Its neid, "" for none.
  std::string neidOf(const std::string& path) {
    const Json record = file(path);
    return record.is_object() ? record.value("neid", "") : std::string();
  }

  // Adds entries to the file tree: path -> record.
  void addFiles(const Json& files) {
    server().updateState("files", [&](Json& tree) {
      for (const auto& [path, record] : files.items()) tree[path] = record;
      return Json();
    });
  }

 private:
  static constexpr const char* kMadeClasses[] = {
      QKReplyMakers::kFolderInfoResponse,        QKReplyMakers::kSearchResultResponse,
      QKReplyMakers::kRevisionResponse,          QKReplyMakers::kFileTempleteInfosResponse,
      QKReplyMakers::kFileTempleteCreateResponse, QKReplyMakers::kFavoriteFolerListResponse,
      QKReplyMakers::kBookmarkListResponse,      QKReplyMakers::kRecentInfoListResponse,
      QKReplyMakers::kRecentPictureListResponse, QKReplyMakers::kRecentInfoCreateResponse,
      QKReplyMakers::kRecentInfoDeleteResponse};
  std::map<std::string, QKReplyMakers::Maker> saved_;
};

}  // namespace qktest
