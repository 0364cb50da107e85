/*
 * Checks how the comment records read the dictionaries of both editions and what they derive from
 * them: times, colours, thread keys, message lines, id comparisons and copies. The fixture sets
 * the private edition, so QKComment reads the private keys here, while the public converters are
 * called directly by name. Table loops add the case's name or values to a failure, so the failing
 * row can be told. The signed-in user is shared state, which the test that changes it puts back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "comments/model/QKComment.h"
#include "comments/model/QKCommentItemModel.h"
#include "comments/model/QKCommentModel.h"
#include "comments/model/QKCommentUserModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKSpaceNode.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/NSAttributedString.h"
#include "testing/Edition.h"
#include "transport/QKCommentUser.h"

namespace {

using platform::UIColor;

// The expected colour as upper-case hex: rgb(44, 125, 241) is "#2C7DF1". The buffer holds "#", six
// digits and the terminator, so each part must lie within 0 to 255.
std::string rgb(int r, int g, int b) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", r, g, b);
  return hex;
}

// Reads createTime without a check, so the caller must first assert that it is set.
int64_t secondsOf(const QKComment& comment) {
  return std::chrono::duration_cast<std::chrono::seconds>(comment.createTime->time_since_epoch())
      .count();
}

class QKCommentRecordsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the edition is set again before every test
  // body.
  qktest::EditionScope edition_{"VersionPrivate"};
};

// The dictionary below holds competing keys with different values, "commType" beside "commentType"
// and "currentUid" beside "uid", so that reading the wrong one shows in the result.
TEST_F(QKCommentRecordsTest, APrivateCommentReadsItsKeysAndTruncatesItsTimeTowardZero) {
  const struct {
    Json ctime;
    int64_t seconds;
  } times[] = {{2999, 2}, {-1500, -1}, {"1700000000123", 1700000000}};
  // 2999 would give 3 if rounded, and -1500 would give -2 if rounded down, so the pair pins
  // truncation toward zero. The third value shows that milliseconds sent as text are read too.
  for (const auto& t : times) {
    auto comment = QKComment::commentWithDictionary({{"ctime", t.ctime}});
    // Stops the test here on a missing time, since secondsOf dereferences it.
    ASSERT_TRUE(comment && comment->createTime);
    EXPECT_EQ(secondsOf(*comment), t.seconds) << t.ctime;
  }
  auto comment = QKComment::commentWithDictionary(
      {{"id", 12},
       {"neid", "7"},
       {"createId", "10001"},
       {"content",
        {{"uid", "10001"}, {"words", "hi"}, {"commType", "1"}, {"commIcon", "smile"},
         {"commentType", 2}}},
       {"currentUser", {{"currentUid", "10001"}, {"uid", "9"}, {"user_name", "Demo"}}},
       {"meta_data", {{"neid", "7"}, {"path", "/Docs/plan.txt"}, {"path_type", "ent"}}}});
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->commentId, "12");
  EXPECT_EQ(comment->createUserId, "10001");
  // This dictionary has no "ctime", so the time must stay unset.
  EXPECT_FALSE(comment->createTime);
  EXPECT_EQ(comment->sendState, QKComment::kSent);
  ASSERT_TRUE(comment->content);
  EXPECT_EQ(comment->content->userId, "10001");
  EXPECT_EQ(comment->content->commentType, 1);  // "commType", not "commentType"
  EXPECT_EQ(comment->content->icon, "smile");
  ASSERT_TRUE(comment->currentUser);
  EXPECT_EQ(comment->currentUser->userId, "10001");  // "currentUid" wins
  ASSERT_TRUE(comment->fileModel());
  EXPECT_EQ(comment->fileModel()->filePath, "/Docs/plan.txt");
  // An array is valid JSON but no dictionary, so it makes no comment.
  EXPECT_FALSE(QKComment::commentWithDictionary(Json::array()));
}

TEST_F(QKCommentRecordsTest, UsersTakeTheirColourSlugAndIdInOrder) {
  // Where an order is tested, the dictionary also holds a key of lower rank: with "color" red and
  // "photo" green, only the right order gives red. The numeric uid 4 must come out as the text
  // "4".
  const struct {
    const char* what;
    Json dictionary;
    std::string id;
    std::string color;
    std::optional<std::string> slug;
  } cases[] = {
      {"color before photo", {{"uid", "3"}, {"color", "#FF0000"}, {"photo", "#00FF00"}}, "3",
       rgb(255, 0, 0), std::nullopt},
      {"photo before profile_color", {{"uid", 4}, {"photo", "#00FF00"}, {"profile_color", "#0000FF"}},
       "4", rgb(0, 255, 0), std::nullopt},
      {"no colour: the link blue", {{"currentUid", "5"}, {"uid", "6"}, {"slug", "s"}}, "5",
       rgb(44, 125, 241), "s"},
      {"user_slug before slug", {{"uid", "7"}, {"user_slug", "u"}, {"slug", "s"}}, "7",
       rgb(44, 125, 241), "u"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto user = platform::ModelMapper::modelWithJson<QKCommentUser>(c.dictionary);
    EXPECT_EQ(user->userId, c.id);
    EXPECT_EQ(qk_hexString(user->color), c.color);
    EXPECT_EQ(user->slug, c.slug);
  }
  auto all = QKCommentUser::defautlAllUser();
  EXPECT_TRUE(all->isDefaultAllUser());
  EXPECT_EQ(qk_hexString(all->color), rgb(165, 61, 168));
  // "00" is zero when read as a number, yet it must not stand for everyone.
  auto zero = std::make_shared<QKCommentUser>();
  zero->userId = "00";
  EXPECT_FALSE(zero->isDefaultAllUser());

  // The same colour as rgb(165, 61, 168) above, kept as text in this model.
  EXPECT_EQ(QKCommentUserModel::defaultAllUserModel()->photoColor, "#A53DA8");
  // Without a colour a public user gets this grey, not the link blue that QKCommentUser falls back
  // to.
  EXPECT_EQ(QKCommentUserModel::convertCommentUserModelWithDicVersionPublic({{"uid", 1}})->photoColor,
            "#f2f2f2");
  EXPECT_EQ(QKCommentUserModel::convertCommentUserModelWithDicVersionPublic(
                {{"profile_color", "#111111"}, {"color", "#222222"}})
                ->photoColor,
            "#111111");
  // Here "photo" goes before "color", the reverse of the order QKCommentUser follows in the first
  // case above.
  EXPECT_EQ(QKCommentUserModel::convertCommentUserModelWithDicVersionPrivate(
                {{"photo", "#333333"}, {"color", "#222222"}})
                ->photoColor,
            "#333333");
  auto named = QKCommentUserModel::convertCommentUserModelWithDicVersionPublic({{"user_name", "张三"}});
  EXPECT_EQ(named->userNameConvert(), "5byg5LiJ");
}

TEST_F(QKCommentRecordsTest, PublicRowsWithAndWithoutTheirCreator) {
  // Numbers in the reply become texts in the row: id 5 is "5" and uid 10001 is "10001". The
  // reply_id of 0 marks a top-level comment, and the state comes from the converter, as the
  // dictionary has none.
  auto full = QKCommentItemModel::convertModelWithDicVersionPublic(
      {{"id", 5},
       {"neid", "7"},
       {"ctime", "2026-01-02 03:04:05"},
       {"content", "hello"},
       {"replyNum", 3},
       {"reply_id", 0},
       {"creatorInfo", {{"uid", 10001}, {"user_name", "Demo"}, {"profile_color", "#123456"}}}});
  EXPECT_EQ(full->commentId, "5");
  EXPECT_EQ(full->createId, "10001");
  EXPECT_EQ(full->state, "1");
  EXPECT_FALSE(full->isReply());
  EXPECT_EQ(full->replyCount(), 3);
  ASSERT_TRUE(full->commentUser);
  EXPECT_EQ(full->commentUser->userName, "Demo");
  EXPECT_EQ(full->content->words, "hello");
  // Three ways to lack an author: no key at all, an empty dictionary and a value of the wrong
  // kind. Each must still give a usable row with an empty createId. Null stands for leaving the
  // key out, hence the test before it is added.
  for (const Json& creator : {Json(), Json::object(), Json("not a dictionary")}) {
    Json d = {{"id", "6"}, {"reply_id", "5"}, {"content", "re"}};
    if (!creator.is_null()) d["creatorInfo"] = creator;
    auto row = QKCommentItemModel::convertModelWithDicVersionPublic(d);
    EXPECT_FALSE(row->commentUser);
    EXPECT_EQ(row->createId, "");
    EXPECT_TRUE(row->content->uid.is_null());
    // The reply_id is the text "5" here, so this also covers reading a non-zero integer from a
    // text.
    EXPECT_TRUE(row->isReply());
    EXPECT_EQ(QKCommentItemModel::threadKey(row->replyId), "5");
  }
}

TEST_F(QKCommentRecordsTest, TheMessageLineNeverLosesItsLocation) {
  // Only the path type varies between the cases: "ent" matches the single node below, "self"
  // matches none.
  auto file = [](const char* pathType) {
    return Json{{"neid", "7"}, {"path", "/Docs/plan.txt"}, {"path_type", pathType}};
  };
  auto node = std::make_shared<QKSpaceNode>();
  node->spaceId = "ent";
  node->spaceName = "Company";
  const std::vector<std::shared_ptr<QKSpaceNode>> nodes = {node};
  const struct {
    const char* what;
    int64_t type;
    const char* pathType;
    std::string line;
  } cases[] = {
      {"a reply in a named space", 1, "ent", "Demo,in Company/Docs/plan.txt,reply you"},
      {"a mention", 2, "ent", "Demo,in Company/Docs/plan.txt,@ to you"},
      {"no node for the space: the path alone", 2, "self", "Demo,in /Docs/plan.txt,@ to you"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto comment = QKComment::commentWithDictionary(
        {{"content", {{"words", "x"}, {"commType", c.type}}},
         {"currentUser", {{"uid", "1"}, {"user_name", "Demo"}}},
         {"meta_data", file(c.pathType)}});
    EXPECT_EQ(comment->notificationContent(nodes), c.line);
  }
  // Mixes the full-width placeholder, spelled as its bytes, with plain ones. The third has no text
  // left and vanishes, which leaves the space at the end.
  EXPECT_EQ(qk_commentFormat("\xEF\xBC\x85@ and %@ and %@", {"a", "b"}), "a and b and ");
}

// The order of the steps matters: first no content, then content without words, then words. The
// two empty answers must not be kept, or the third call would give nothing.
TEST_F(QKCommentRecordsTest, TheColouredWordsAreMadeOnceTheWordsExist) {
  QKComment comment;
  EXPECT_FALSE(comment.attributedContent());
  comment.content = std::make_shared<QKCommentContent>();
  EXPECT_FALSE(comment.attributedContent());
  comment.content->words = "<b>hi</b> @Li\u2005";
  auto first = comment.attributedContent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->string(), "<b>hi</b> @Li\u2005");  // markup stays text
  comment.content->words = "changed";
  // Compares the pointers, not the texts: the later change of the words must give back the very
  // same object.
  EXPECT_EQ(comment.attributedContent(), first);
}

// Ids are compared as texts: ids that are no numbers are not all one user,
// nor the "0" that mentions everyone.
TEST_F(QKCommentRecordsTest, UserIdsAreTheSameOnlyAsTheSameText) {
  // The last rows are ids that a numeric reading would confuse: "42abc" would stop at 42, and the
  // second of the two long ids is one above the largest 64-bit integer, so a reading that clamps
  // would make both equal.
  const struct {
    const char* one;
    const char* other;
    bool same;
  } cases[] = {
      {"42", "42", true},
      {"42", "43", false},
      {"", "", false},
      {"42", "", false},
      {"u-alice", "u-bob", false},
      {"u-alice", "u-alice", true},
      {"0", "u-alice", false},
      {"0", "abc", false},
      {"0", "0", true},
      {"42abc", "42", false},
      {"9223372036854775807", "9223372036854775808", false},
  };
  for (const auto& c : cases) {
    // Each pair is checked both ways round, since the answer must not depend on the order of the
    // ids.
    EXPECT_EQ(qk_isSameUserId(c.one, c.other), c.same) << c.one << " / " << c.other;
    EXPECT_EQ(qk_isSameUserId(c.other, c.one), c.same) << c.other << " / " << c.one;
  }
  auto& login = QKLoginModel::shardStance();
  // A copy of the value, not a reference, so it survives the change below. The checks use EXPECT,
  // which carries on after a failure, so the line that restores the id is still reached.
  const auto saved = login.userId;
  login.userId = "u-alice";
  EXPECT_TRUE(qk_isSignedInUserId("u-alice"));
  EXPECT_FALSE(qk_isSignedInUserId("u-bob"));
  EXPECT_FALSE(qk_isSignedInUserId("0"));
  login.userId = saved;
}

// Copies are the same records: a user picked in the public picker is copied
// into the input bar, and the older pair keeps its six fields and creator.
TEST_F(QKCommentRecordsTest, CopiesKeepEveryReadField) {
  auto user = QKCommentUserModel::convertCommentUserModelWithDicVersionPublic(
      {{"uid", 42}, {"user_name", "李雷"}, {"email", "li@example.com"}, {"color", "#112233"}});
  auto copy = std::dynamic_pointer_cast<QKCommentUserModel>(qk_copy(*user));
  // The cast checks that the copy has the model's own type; the assertion guards the reads that
  // follow.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->currentUid, user->currentUid);
  EXPECT_EQ(copy->userName, "李雷");
  EXPECT_EQ(copy->email, "li@example.com");
  EXPECT_EQ(copy->photoColor, "#112233");

  // "content" is included to show that it is not read. The ids mix numbers and texts, so the
  // checks below can tell whether a value kept its kind: 9 must stay a number and "12" a text.
  const Json older = {{"a_list", Json::array({"7"})}, {"id", 9},        {"neid", "12"},
                      {"ctime", 1700000000},         {"reply_id", 0},   {"content", "not read"},
                      {"creatorInfo", {{"uid", "5"}, {"user_name", "Han"}, {"email", "han@example.com"},
                                       {"profile_color", "#445566"}}}};
  auto comment = QKCommentModel::initWithDict(older);
  EXPECT_EQ(comment->commentId, Json(9));
  EXPECT_EQ(comment->ctime, Json(1700000000));
  EXPECT_EQ(comment->reply_id, Json(0));
  EXPECT_FALSE(comment->content);
  ASSERT_TRUE(comment->creator);
  EXPECT_EQ(comment->creator->user_name, "Han");
  auto copied = std::dynamic_pointer_cast<QKCommentModel>(qk_copy(*comment));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->a_list, older["a_list"]);
  EXPECT_EQ(copied->neid, Json("12"));
  ASSERT_TRUE(copied->creator);
  // The copy must hold a creator of its own, so that changing one record's author does not change
  // the other's; the checks after this compare its values.
  EXPECT_NE(copied->creator, comment->creator);
  EXPECT_EQ(copied->creator->profile_color, "#445566");
  EXPECT_EQ(copied->creator->email, "han@example.com");
  // A creator that is no dictionary gives none.
  EXPECT_FALSE(QKCommentModel::initWithDict({{"creatorInfo", "Han"}})->creator);
}

}  // namespace
