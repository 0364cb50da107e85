#include "server/requests/QKNewSeverApi.h"

#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "server/requests/QKReplyMakers.h"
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

// The parsers whose records belong to the layers above hand each value to
// the maker of its record, and give nothing for a value of another kind.
TEST(QKNewSeverApiTest, ParsesTheRecordsOfTheLayersAbove) {
  struct Record : HttpResponse {
    std::string name;
  };
  QKReplyMakers makers;
  for (const char* name : {QKNewSeverApi::kShareEntryRecord, QKNewSeverApi::kUserInfoRecord,
                           QKNewSeverApi::kFolderInfoRecord, QKNewSeverApi::kRevisionRecord}) {
    const std::string recordName = name;
    makers.install(name, [recordName](const HttpResponse& carrier) {
      auto record = std::make_shared<Record>();
      record->responseObject = carrier.responseObject;
      record->name = recordName;
      return record;
    });
  }
  // The record's name and the value it was made from; null for none.
  auto made = [](const std::shared_ptr<HttpResponse>& reply) -> Json {
    auto record = std::dynamic_pointer_cast<Record>(reply);
    if (!record) return reply ? Json("not made") : Json();
    return Json{record->name, record->responseObject.value_or(Json())};
  };
  const Json grants = Json::array({Json{{"agent_id", "7"}}, Json{{"agent_id", "8"}}});
  const Json folder = {{"file_num", 3}, {"dir_num", 1}};
  const Json error = {{"type", "error"}, {"code", "not found"}};
  struct Case {
    const char* name;
    std::function<std::shared_ptr<HttpResponse>(const std::optional<Json>&, const QKReplyMakers&)>
        parse;
    std::optional<Json> reply;
    Json expected;
  } cases[] = {
      {"share entry of a list", QKNewSeverApi::getShareEntry, grants, {"ShareEntry", grants}},
      {"share entry of an empty list",
       QKNewSeverApi::getShareEntry,
       Json::array(),
       {"ShareEntry", Json::array()}},
      {"share entry of a dictionary", QKNewSeverApi::getShareEntry, folder, nullptr},
      {"share entry of a text", QKNewSeverApi::getShareEntry, Json("[]"), nullptr},
      {"share entry of nothing", QKNewSeverApi::getShareEntry, std::nullopt, nullptr},
      {"user of a dictionary",
       QKNewSeverApi::getDelta,
       Json{{"user_slug", "demo"}},
       {"QKUserInfo", {{"user_slug", "demo"}}}},
      {"user of an error", QKNewSeverApi::getDelta, error, nullptr},
      {"user of a list", QKNewSeverApi::getDelta, grants, nullptr},
      {"user of null", QKNewSeverApi::getDelta, Json(), nullptr},
      {"folder of a dictionary", QKNewSeverApi::folderInfo, folder, {"Folder_Info", folder}},
      {"folder of an error", QKNewSeverApi::folderInfo, error, nullptr},
      {"folder of a number", QKNewSeverApi::folderInfo, Json(4), nullptr},
      {"folder of nothing", QKNewSeverApi::folderInfo, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(made(c.parse(c.reply, makers)), c.expected) << c.name;
  }

  const Json versions = Json::array({Json{{"rev", "r2"}}, Json{{"rev", "r1"}}, Json("odd")});
  auto revisions = QKNewSeverApi::getRevisions(versions, makers);
  ASSERT_EQ(revisions.size(), 3u);
  for (size_t i = 0; i < revisions.size(); ++i) {
    EXPECT_EQ(made(revisions[i]), (Json{"Revision", versions[i]})) << i;
  }
  for (const auto& other : {std::optional<Json>(Json::array()), std::optional<Json>(folder),
                            std::optional<Json>(error), std::optional<Json>()}) {
    EXPECT_TRUE(QKNewSeverApi::getRevisions(other, makers).empty()) << other.value_or(Json("none"));
  }

  // Without its maker a record is the response that carries the value.
  const QKReplyMakers none;
  auto carried = QKNewSeverApi::folderInfo(folder, none);
  ASSERT_TRUE(carried);
  EXPECT_FALSE(std::dynamic_pointer_cast<Record>(carried));
  EXPECT_EQ(carried->responseObject, folder);
  EXPECT_FALSE(carried->errorInfo);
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
