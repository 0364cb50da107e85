/*
 * Builds replies in memory and checks what the version and folder-statistics parsers make of them,
 * without sending anything. The private deployment and the public cloud are read by separate
 * functions, and the tests pin where they differ: which fields they take, where the list of
 * versions lies, and whether a missing list reads as none or as an empty list. A reply that
 * carries an error yields no versions and no statistics, even when its body is readable.
 * Expectations on pointers come before the lines that dereference them.
 */
#include "server/api/QKListingReplies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/Edition.h"
#include "transport/ErrorInfo.h"

namespace listing_replies_test {

using Json = nlohmann::json;

// A body of nullopt makes a reply without any body, which is not the same input as a JSON null. A
// failed reply keeps the body given, so a case can show that the error outweighs content that
// would otherwise be read.
std::shared_ptr<HttpResponse> replyWith(std::optional<Json> body, bool failed = false) {
  auto reply = std::make_shared<HttpResponse>();
  reply->responseObject = std::move(body);
  if (failed) reply->errorInfo = ErrorInfo::errorInfoWithType("error", "500", "broken");
  return reply;
}

// The number expected is the one after the first lower-case "v", wherever that stands: "ab v5 cd"
// gives 5, "v3v9" gives 3 and "V12" gives 0. Blanks, a sign and leading zeros before the digits
// are accepted, and a number too large for 64 bits stops at INT64_MAX instead of wrapping.
TEST(QKRevisionRecordTest, VersionTextsReadAsNumbers) {
  struct Case {
    std::optional<std::string> text;
    int64_t number;
  } cases[] = {{"v12", 12},
               {"v", 0},
               {"x", 0},
               {" v-3", -3},
               {"v 7", 7},
               {"v+007", 7},
               {"V12", 0},
               {"v3v9", 3},
               {"ab v5 cd", 5},
               {std::nullopt, 0},
               {"v99999999999999999999", INT64_MAX}};
  for (const Case& c : cases) {
    EXPECT_EQ(Revision::versionNumber(c.text), c.number) << c.text.value_or("(none)");
  }
}

// A text counts by its beginning, not as a whole: "1abc" is true, and " +007" is true because a
// non-zero digit follows the blank, the sign and the zeros. A number is true when it is not zero,
// so 0.5 must not be cut down to 0 first. A list is false even when it has items.
TEST(QKRevisionRecordTest, TruthValuesOfTheReply) {
  struct Case {
    std::optional<Json> value;
    bool truth;
  } cases[] = {{Json(" +007"), true}, {Json("t"), true},        {Json("Yes"), true},
               {Json("1abc"), true},  {Json("0"), false},       {Json("f"), false},
               {Json(""), false},     {Json(nullptr), false},   {std::nullopt, false},
               {Json(1), true},       {Json(0), false},         {Json(0.5), true},
               {Json(true), true},    {Json::array({1}), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Revision::truthValue(c.value), c.truth) << (c.value ? c.value->dump() : "(none)");
  }
}

// The two editions keep the tag text in their own fields, and only the
// public cloud reads the comment and the virus flag.
TEST(QKRevisionRecordTest, EachEditionReadsItsOwnFields) {
  // Holds the fields of both editions at once, so a reading that took a field of the other edition
  // would show up below.
  const Json version = {{"path", "/a.txt"},
                        {"rev", "r2"},
                        {"version", "v2"},
                        {"user", "Ann"},
                        {"op", "update"},
                        {"milestone", "true"},
                        {"milestone_desc", "final"},
                        {"comment", "looks good"},
                        {"isvirus", "1"}};
  auto privately = Revision::initWithAttributesVersionPrivate(version);
  ASSERT_TRUE(privately && privately->entry);
  EXPECT_EQ(privately->milestoneDesc, "final");
  EXPECT_FALSE(privately->milestone_desc);
  EXPECT_FALSE(privately->comment);
  EXPECT_FALSE(privately->isVirus);
  EXPECT_TRUE(privately->isMilestone());
  // The record keeps the raw JSON value, here a text and not a boolean; isMilestone() does the
  // interpreting when asked.
  EXPECT_EQ(privately->milestone, Json("true"));  // as received
  auto publicly = Revision::initWithAttributesVersionPublic(version);
  ASSERT_TRUE(publicly);
  EXPECT_EQ(publicly->milestone_desc, "final");
  EXPECT_FALSE(publicly->milestoneDesc);
  EXPECT_EQ(publicly->comment, "looks good");
  EXPECT_TRUE(publicly->isVirus);
  // The flag follows the same truth rule as the texts above: the number 1 counts, and so does
  // "1x", whose first digit decides.
  for (const Json& virus : {Json(1), Json("1x")}) {
    Json flagged = version;
    flagged["isvirus"] = virus;
    EXPECT_TRUE(Revision::initWithAttributesVersionPublic(flagged)->isVirus) << virus.dump();
  }
  for (const Json& clean : {Json(nullptr), Json(0)}) {
    Json flagged = version;
    flagged["isvirus"] = clean;
    EXPECT_FALSE(Revision::initWithAttributesVersionPublic(flagged)->isVirus) << clean.dump();
  }
  // Absent keys are a separate case from null or 0 values: reading them must give false and must
  // not fail.
  Json missing = version;
  missing.erase("isvirus");
  missing.erase("milestone");
  auto plain = Revision::initWithAttributesVersionPublic(missing);
  EXPECT_FALSE(plain->isVirus);
  EXPECT_FALSE(plain->isMilestone());
  // A JSON text is no version object, so no record is made at all, rather than an empty one.
  EXPECT_FALSE(Revision::initWithAttributesVersionPrivate(Json("v1")));
}

// The total and the list are read independently: an empty page with a total of 7 has no list but
// still reports 7. The total may come as a number or as a text, and null reads as 0. In the
// bodies, the three brace levels after "content" make a list holding one object with one pair.
TEST(QKRevisionRecordTest, PagedRepliesOfThePrivateDeployment) {
  struct Case {
    const char* name;
    std::shared_ptr<HttpResponse> reply;
    std::optional<size_t> revisions;
    int64_t totalSize;
  } cases[] = {
      {"versions and their total",
       replyWith(Json{{"total_size", "7"}, {"content", {{{"version", "v7"}}}}}), 1, 7},
      {"an empty page keeps the total",
       replyWith(Json{{"total_size", 7}, {"content", Json::array()}}), std::nullopt, 7},
      {"no content", replyWith(Json{{"total_size", nullptr}}), std::nullopt, 0},
      {"content not a list", replyWith(Json{{"content", "x"}}), std::nullopt, 0},
      {"items that are no versions", replyWith(Json{{"content", {1, "v"}}}), std::nullopt, 0},
      {"an error", replyWith(Json{{"content", {{{"version", "v1"}}}}}, true), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    auto response = RevisionResponse::responseWithHttpResponseVersionPrivate(*c.reply);
    // A response object is expected for every reply, the error included; only its list may be
    // missing.
    ASSERT_TRUE(response) << c.name;
    // Comparing optional sizes keeps "no list" apart from "a list of 0", which a plain size could
    // not do.
    EXPECT_EQ(
        response->revisions ? std::optional<size_t>(response->revisions->size()) : std::nullopt,
        c.revisions)
        << c.name;
    EXPECT_EQ(response->totalSize, c.totalSize) << c.name;
  }
}

// Here the body itself is the list, so an object with a "content" list, which the private reading
// would accept, gives 0 versions. Only an error leaves the list out. No total is read: two
// versions still report a total of 0.
TEST(QKRevisionRecordTest, FullListsOfThePublicCloud) {
  struct Case {
    const char* name;
    std::shared_ptr<HttpResponse> reply;
    std::optional<size_t> revisions;
  } cases[] = {
      {"a list", replyWith(Json::array({{{"version", "v1"}}, {{"version", "v2"}}})), 2},
      {"an object is an empty list, not an error",
       replyWith(Json{{"content", {{{"version", "v1"}}}}}), 0},
      {"no body", replyWith(std::nullopt), 0},
      {"an error has none", replyWith(Json::array({{{"version", "v1"}}}), true), std::nullopt},
  };
  for (const Case& c : cases) {
    auto response = RevisionResponse::responseWithHttpResponseVersionPublic(*c.reply);
    EXPECT_EQ(
        response->revisions ? std::optional<size_t>(response->revisions->size()) : std::nullopt,
        c.revisions)
        << c.name;
    EXPECT_EQ(response->totalSize, 0) << c.name;
  }
  // The plain reading follows the edition.
  qktest::EditionScope edition("VersionPublic");
  // An empty object tells the editions apart: the public reading answers an empty list, the
  // private one none.
  EXPECT_TRUE(RevisionResponse::responseWithHttpResponse(*replyWith(Json::object()))->revisions);
}

// Numbers become their decimal texts, so 1536 is expected as "1536", while null leaves the field
// without a value instead of giving an empty text.
TEST(QKFolderInfoTest, StatisticsAreTextsOfTheReply) {
  auto response = FolderInfoResponse::responseWithHttpResponse(*replyWith(Json{
      {"dir_num", 3}, {"file_num", "12"}, {"size", 1536}, {"mtime", nullptr}, {"owner", "Ann"}}));
  ASSERT_TRUE(response->folderInfo);
  EXPECT_EQ(response->folderInfo->dir_num, "3");
  EXPECT_EQ(response->folderInfo->file_num, "12");
  EXPECT_EQ(response->folderInfo->size, "1536");
  EXPECT_FALSE(response->folderInfo->mtime);
  EXPECT_EQ(response->folderInfo->owner, "Ann");
  // Three ways to have no statistics: a body that describes an error although the reply has no
  // errorInfo, a body that is not an object, and a usable body on a failed reply.
  for (const auto& none : {replyWith(Json{{"type", "error"}, {"code", "x"}}),
                           replyWith(Json::array()), replyWith(Json{{"size", 1}}, true)}) {
    EXPECT_FALSE(FolderInfoResponse::responseWithHttpResponse(*none)->folderInfo);
  }
}

}  // namespace listing_replies_test
