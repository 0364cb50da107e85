#include "server/requests/QKNewSeverApi.h"

#include <thread>

#include <gtest/gtest.h>

#include "testing/requests/RequestWireTest.h"

namespace {

TEST(QKNewSeverApiTest, BuildsListsAndPathDescriptors) {
  EXPECT_EQ(QKNewSeverApi::repeatedPairs("ids[]", {"3", "1"}),
            Json::array({Json{{"ids[]", "3"}}, Json{{"ids[]", "1"}}}));
  EXPECT_EQ(QKNewSeverApi::joinedValue({"3", "1", "2"}), "3,1,2");
  EXPECT_EQ(QKNewSeverApi::joinedValue({}), "");

  auto plain = QKNewSeverApi::dictofWithPathType(std::nullopt, {"/a", "/b"}, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1], (Json{{"path", "/b"}, {"path_type", "self"}, {"from", ""},
                            {"prefix_neid", ""}, {"neid", ""}, {"root", "datahalvex"}}));
  auto full = QKNewSeverApi::dictofWithPathType(std::vector<std::string>{"ent"}, {"/a"},
                                                std::vector<std::string>{"f"},
                                                std::vector<std::string>{"p"},
                                                std::vector<std::string>{"9"},
                                                std::vector<std::string>{"r1"});
  EXPECT_EQ(full[0]["path_type"], "ent");
  EXPECT_EQ(full[0]["rev"], "r1");
  // A list shorter than the paths never reads past its end.
  auto shortList = QKNewSeverApi::dictofWithPathType(std::vector<std::string>{"ent"}, {"/a", "/b"},
                                                     std::nullopt, std::nullopt, std::nullopt,
                                                     std::vector<std::string>{});
  EXPECT_EQ(shortList[1]["path_type"], "self");
  EXPECT_EQ(shortList[1]["rev"], "");
}

TEST(QKNewSeverApiTest, ParsesRepliesAndMakesItsErrors) {
  qktest::EditionScope edition("VersionPrivate");
  EXPECT_FALSE(QKNewSeverApi::getEntry(Json{{"type", "error"}}));
  EXPECT_FALSE(QKNewSeverApi::getEntry(Json::array()));
  EXPECT_EQ(QKNewSeverApi::getEntry(Json{{"neid", 4}})->neid, Json("4"));
  auto search = QKNewSeverApi::getEntryFromSearchResult(
      Json{{"search_result", Json::array({Json{{"neid", "1"}}, Json{{"neid", "2"}}})}});
  ASSERT_TRUE(search);
  ASSERT_EQ(search->entryArray->size(), 2u);
  EXPECT_EQ(search->entryArray->at(1)->neid, Json("2"));
  auto errors = QKNewSeverApi::getErrorInfoArr(
      Json{{"failed", Json::array({Json{{"code", 1}}, Json{{"code", "b"}}})}});
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0]->code, "1");
  EXPECT_TRUE(QKNewSeverApi::getErrorInfoArr(Json{{"type", "error"}}).empty());
  EXPECT_EQ(QKNewSeverApi::getDeltaResponse(Json{{"cursor", "c"}})->cursor, Json("c"));

  auto invalid = QKNewSeverApi::invalidResponseFormatError();
  EXPECT_EQ(invalid->type, "QKNewSeverApi");
  EXPECT_EQ(invalid->code, "-10001");
  EXPECT_EQ(invalid->message, "Invalid response format");

  const platform::Error timeout{"NSURLErrorDomain", -1001, "The request timed out."};
  auto server = QKNewSeverApi::getErrorHttpResponse(
      timeout, Json{{"type", "error"}, {"code", "Invalid session"}});
  EXPECT_EQ(server->code, "Invalid session");
  auto transport = QKNewSeverApi::getErrorHttpResponse(timeout, Json{{"type", "ok"}});
  EXPECT_EQ(transport->type, "networkeError");
  EXPECT_EQ(transport->code, "-1001");
  EXPECT_EQ(transport->message, "The request timed out.");
}

// The generic requests to a full address, against the reference server.
class GenericRequestWireTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    api_ = signedIn();
  }
};

TEST_P(GenericRequestWireTest, SendsToAFullAddressAsItStands) {
  std::shared_ptr<HttpResponse> response;
  api_->GET(server().url("/v2/metadata/datahalvex"), Json{{"list", "false"}},
            [&](const std::shared_ptr<HttpResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  auto seen = server().lastRequest();
  EXPECT_EQ(seen->endpoint, "metadata");
  EXPECT_EQ(seen->rawQuery, "list=false");
  EXPECT_EQ(seen->cookie("X-VANTOR-SESS-ID"), session_.id);

  // No block: the request is still sent.
  server().clearRequests();
  api_->POST(server().url("/v2/bookmark/delete"), QKNewSeverApi::repeatedPairs("ids[]", {"2", "1"}),
             nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() == 1; }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().lastRequest().has_value(); }));
  EXPECT_EQ(server().lastRequest()->body, "ids[]=2&ids[]=1");

  std::shared_ptr<HttpResponse> synchronous;
  std::thread background([&] {
    synchronous = api_->syncPOST(server().url("/v2/bookmark/delete"), Json{{"ids[]", "5"}});
  });
  background.join();
  ASSERT_TRUE(synchronous);
  EXPECT_FALSE(synchronous->errorInfo) << synchronous->response.value_or("");
  EXPECT_EQ(synchronous->responseObject, (Json{{"deleted", Json::array({"5"})}}));
}

INSTANTIATE_TEST_SUITE_P(Public, GenericRequestWireTest, ::testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
