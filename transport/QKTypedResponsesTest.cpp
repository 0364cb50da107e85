/*
 * Feeds replies built in memory to the typed responses and checks which fields they fill. The
 * first three tests make their replies with replyOf and failedReply, which set both the text and
 * the parsed object. The domain and version tests set only the raw text or the raw bytes, because
 * those responses are expected to read from there. Absent and empty are told apart throughout: an
 * optional without a value is not the same result as an empty list.
 */
#include "transport/QKTypedResponses.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "testing/Edition.h"

namespace {

// A reply of the object, as the mapping makes it.
std::shared_ptr<HttpResponse> replyOf(Json object) {
  auto response = std::make_shared<HttpResponse>();
  response->status_code = "200";
  // Dumped before the object is moved away on the next line; in the other order the text would
  // come from a moved-from value.
  response->response = object.dump();
  response->responseObject = std::move(object);
  return response;
}

std::shared_ptr<HttpResponse> failedReply() {
  // The status stays "200", so it is errorInfo that marks this reply as failed, not the status
  // code.
  auto response = replyOf(Json{{"type", "error"}, {"code", "x"}});
  response->errorInfo = ErrorInfo::errorInfoWithType("error", "x", "m");
  return response;
}

TEST(QKTypedResponsesTest, AnErrorReplyLeavesTheOwnFieldsAlone) {
  qktest::EditionScope edition("VersionPrivate");
  auto entry = EntryResponse::responseWithHttpResponse(*failedReply());
  ASSERT_TRUE(entry->errorInfo);
  ASSERT_TRUE(entry->entry);
  EXPECT_EQ(entry->entry->neid, std::nullopt);
  // entryArray is dereferenced here, so even an entry that no reply has filled must own a list.
  EXPECT_TRUE(entry->entry->entryArray->empty());
  // Tests for an absent list, not an empty one; a good reply without "failed" gives an empty list
  // instead, as ReadsTheirOwnFields checks.
  EXPECT_FALSE(BatchResponse::responseWithHttpResponse(*failedReply())->errorInfos);
  EXPECT_FALSE(CommitResponse::responseWithHttpResponse(*failedReply())->neededBlock);
  EXPECT_FALSE(RegionResponse::responseWithHttpResponse(*failedReply())->serverPath);
  EXPECT_EQ(entry->status_code, "200");

  auto ok = EntryResponse::responseWithHttpResponse(*replyOf(Json{{"neid", 5}}));
  // The id is sent as the number 5 and expected as the text "5".
  EXPECT_EQ(ok->entry->neid, Json("5"));
  // An array reply keeps the empty entry.
  EXPECT_EQ(EntryResponse::responseWithHttpResponse(*replyOf(Json::array()))->entry->neid,
            std::nullopt);
}

TEST(QKTypedResponsesTest, AnEntryReplyTakenOverReadsAsOneCopied) {
  qktest::EditionScope edition("VersionPrivate");
  // Three shapes take both paths: an entry with one child, an error reply and an array, which is
  // no entry at all.
  for (const auto& reply :
       {replyOf(Json{{"neid", 5}, {"content", Json::array({Json{{"neid", 6}}})}}), failedReply(),
        replyOf(Json::array())}) {
    auto copied = EntryResponse::responseWithHttpResponse(*reply);
    HttpResponse taken;
    // A copy is given up to the move, so reply stays whole and can serve as the expected value
    // below.
    taken.setHttpResponse(*reply);
    auto moved = EntryResponse::responseWithHttpResponse(std::move(taken));
    EXPECT_EQ(moved->responseObject, reply->responseObject);
    EXPECT_EQ(moved->response, reply->response);
    EXPECT_EQ(moved->status_code, reply->status_code);
    // Compares pointers: the very same ErrorInfo must be handed on, not one with equal contents.
    EXPECT_EQ(moved->errorInfo, reply->errorInfo);
    EXPECT_EQ(moved->entry->neid, copied->entry->neid);
    EXPECT_EQ(moved->entry->snapShot, copied->entry->snapShot);
    EXPECT_EQ(moved->entry->entryArray->size(), copied->entry->entryArray->size());
  }
}

TEST(QKTypedResponsesTest, ReadsTheirOwnFields) {
  auto batch = BatchResponse::responseWithHttpResponse(
      *replyOf(Json{{"failed", Json::array({Json{{"code", 404}, {"message", "gone"}}})}}));
  ASSERT_TRUE(batch->errorInfos);
  ASSERT_EQ(batch->errorInfos->size(), 1u);
  // The number 404 of the reply is read as the text "404".
  EXPECT_EQ(batch->errorInfos->at(0)->code, "404");
  // Dereferenced on purpose: without "failed" the list is present and empty, so callers can loop
  // over it after any good dictionary reply.
  EXPECT_TRUE(BatchResponse::responseWithHttpResponse(*replyOf(Json::object()))->errorInfos->empty());

  auto commit = CommitResponse::responseWithHttpResponse(
      *replyOf(Json{{"upload_id", "u"}, {"needed_block", Json::array({3, "1"})}}));
  // The elements keep the type they were sent with, the number 3 beside the text "1".
  EXPECT_EQ(commit->neededBlock, (std::vector<Json>{3, "1"}));
  EXPECT_EQ(commit->uploadId, Json("u"));
  // Unlike the entry of EntryResponse, this pointer is null when the reply describes no entry.
  EXPECT_FALSE(commit->entry);
  EXPECT_TRUE(CommitResponse::responseWithHttpResponse(*replyOf(Json::object()))->neededBlock->empty());

  auto region = RegionResponse::responseWithHttpResponse(
      *replyOf(Json{{"protocol", "https://"}, {"domain", "f.example.com"}, {"id", 2}}));
  // The protocol brings its own "://", so the two texts are joined with nothing between them.
  EXPECT_EQ(region->serverPath, "https://f.example.com");
  EXPECT_EQ(region->regionId, Json(2));
  EXPECT_FALSE(RegionResponse::responseWithHttpResponse(*replyOf(Json{{"domain", "d"}}))->serverPath);

  // An element of "entries" is a pair of key and value; the pair ["k", null] still counts as one
  // entry.
  auto delta = DeltaResponse::responseWithHttpResponse(*replyOf(
      Json{{"cursor", "c"}, {"has_more", true}, {"entries", Json::array({Json::array({"k", nullptr})})}}));
  EXPECT_EQ(delta->cursor, Json("c"));
  EXPECT_EQ(delta->hasMore, Json(true));
  ASSERT_TRUE(delta->entrys);
  EXPECT_EQ(delta->entrys->entriesArray->size(), 1u);

  // The flag arrives as the text "true", not as a JSON boolean.
  auto managed = QKUserODCManageResponse::responseWithHttpResponse(*replyOf(Json{{"isManaged", "true"}}));
  EXPECT_TRUE(managed->isManaged());
}

TEST(QKTypedResponsesTest, DomainRepliesReadTheirText) {
  struct Case {
    const char* text;
    bool enabled;
  } cases[] = {
      {R"([{"name":"domain_login_enable","value":"true"}])", true},
      {R"({"name":"domain_login_enable","value":"true"})", true},
      {R"({"name":"domain_login_enable","value":"false"})", false},
      {R"({"name":"other","value":"true"})", false},
      {R"([{"name":"other"},{"name":"domain_login_enable","value":"true"}])", false},
      {"not json", false},
  };
  // A single object and a list are both accepted, but in a list the setting in second place does
  // not count: the fifth case expects false although its value is "true". Text that is no JSON
  // also reads as disabled.
  for (const auto& c : cases) {
    HttpResponse response;
    response.response = c.text;
    EXPECT_EQ(QKDomainConfigResponse::responseWithHttpResponse(response)->isDomainLoginEnabled(),
              c.enabled)
        << c.text;
  }
  HttpResponse list;
  list.response = R"([{"dnName":"Corp","domain":"corp","host":"h","timesid":"t","type":"ad"}])";
  auto domains = QKDomainListResponse::responseWithHttpResponse(list);
  ASSERT_TRUE(domains->domainList);
  ASSERT_EQ(domains->domainList->size(), 1u);
  EXPECT_EQ(domains->domainList->at(0)->name, "Corp");
  EXPECT_EQ(domains->domainList->at(0)->timeSid, "t");
  // An object where a list is expected leaves domainList absent rather than empty.
  list.response = "{}";
  EXPECT_FALSE(QKDomainListResponse::responseWithHttpResponse(list)->domainList);
}

TEST(QKTypedResponsesTest, TheVersionReplyIsReadFromMemory) {
  auto plist = platform::NSPropertyListSerialization::dataWithPropertyList(
      Json{{"forceUpdate", "1"}, {"url", "https://u"}},
      platform::NSPropertyListSerialization::Format::XML);
  ASSERT_TRUE(plist);
  HttpResponse response;
  response.responseData = *plist;
  // A file of the old fixed name in the shared temporary folder is never
  // read: another user could have put it there.
  auto version = VersionResponse::responseWithHttpResponse(response);
  ASSERT_TRUE(version->version);
  EXPECT_EQ(version->version->forceUpdate, Json("1"));
  EXPECT_EQ(version->version->url, Json("https://u"));

  // One byte that is no property list still gives a Version, with its fields empty; only a reply
  // without bytes, tested last, gives none.
  response.responseData = std::vector<uint8_t>{'x'};
  version = VersionResponse::responseWithHttpResponse(response);
  ASSERT_TRUE(version->version);
  EXPECT_EQ(version->version->forceUpdate, std::nullopt);
  response.responseData.reset();
  EXPECT_FALSE(VersionResponse::responseWithHttpResponse(response)->version);
}

}  // namespace
