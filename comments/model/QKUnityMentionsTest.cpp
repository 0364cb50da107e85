/*
 * Checks the mention functions on fixed tables of texts and, for comment texts, against a slower
 * second implementation. The fixture signs in a user with name "张三" and id "42" by changing the
 * process's login record, which commentAttributedContentWithContent reads by itself and which the
 * tests hand to the other functions. Results are reduced to their coloured runs, so that a table
 * row states just the texts and colours that matter. Some tests overwrite the name again to cover
 * the case of nobody signed in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "comments/model/QKCommentUserModel.h"
#include "comments/model/QKUnityMentions.h"
#include "foundation/util/QKRegularExpressionHelper.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/NSAttributedString.h"
#include "testing/ScopedOverride.h"
#include "transport/QKCommentUser.h"

namespace {

using platform::NSAttributedString;
using platform::NSRange;
using platform::UIColor;

// The expected shades are spelled out here rather than taken from the code under test, so a
// changed shade there makes a test fail.
const UIColor kLinkBlue = UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
const UIColor kOwnRed = UIColor::colorWithRed(185 / 255.0, 74 / 255.0, 72 / 255.0);
const UIColor kMentionRed = UIColor::colorWithRed(1, 0, 0);
const UIColor kMentionBlue = UIColor::colorWithRed(0, 0, 1);
const UIColor kBlack = UIColor::blackColor();

struct ColouredRun {
  std::string text;
  UIColor color;
  bool operator==(const ColouredRun&) const = default;
};

// Lets GoogleTest print a run as its text and colour when a comparison fails, instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const ColouredRun& run) {
  return out << "\"" << run.text << "\" " << run.color;
}

// The runs that have a foreground colour, with their texts.
std::vector<ColouredRun> colouredRuns(const NSAttributedString& text) {
  std::vector<ColouredRun> runs;
  for (const auto& run : text.runs()) {
    // Runs without a colour are left out, so plain text between mentions never shows up in an
    // expected list. The check that the whole string is unchanged has to be made separately.
    if (run.attributes.foregroundColor) {
      runs.push_back({text.substring(run.range), *run.attributes.foregroundColor});
    }
  }
  return runs;
}

// GoogleTest builds a new fixture for each test, so each one starts with this name and id,
// whatever an earlier test assigned.
class QKUnityMentionsTest : public testing::Test {
 protected:
 private:
  // The commenting user, for the test.
  qktest::ScopedOverride<std::optional<std::string>> name_{
      [] { return QKLoginModel::shardStance().createrName; },
      [](std::optional<std::string> name) { QKLoginModel::shardStance().createrName = std::move(name); },
      std::string("张三")};
  // The id is text here, while the user cases also offer the number 42, which has to match it.
  qktest::ScopedOverride<std::optional<std::string>> userId_{
      [] { return QKLoginModel::shardStance().userId; },
      [](std::optional<std::string> id) { QKLoginModel::shardStance().userId = std::move(id); }, std::string("42")};
};

// The separator belongs to the coloured run in comment texts, unlike in markWorks. A text without
// a match must still come back as a string, just with no coloured run, and this includes the empty
// text.
TEST_F(QKUnityMentionsTest, CommentTextsColourEachMention) {
  const struct {
    const char* content;
    std::vector<ColouredRun> runs;
    const char* what;
  } cases[] = {
      {"@张三\u2005", {{"@张三\u2005", kOwnRed}}, "the signed-in user"},
      {"@李四\u2005", {{"@李四\u2005", kLinkBlue}}, "another user"},
      {"@张三丰\u2005", {{"@张三丰\u2005", kLinkBlue}}, "a longer name"},
      {"@Zhang san\u2005", {}, "a blank ends the name"},
      {"hi @张三", {}, "no separator at the end"},
      {"@\u2005", {}, "no name"},
      {"mail a@b-c_9\u2005 and @张三\u2005!",
       {{"@b-c_9\u2005", kLinkBlue}, {"@张三\u2005", kOwnRed}},
       "two mentions"},
      {"😀@李四\u2005😀@张三\u2005",
       {{"@李四\u2005", kLinkBlue}, {"@张三\u2005", kOwnRed}},
       "after characters of two units"},
      {"", {}, "the empty text"},
  };
  for (const auto& c : cases) {
    auto attributed = QKUnity::commentAttributedContentWithContent(c.content);
    // Must be an ASSERT: the lines below dereference the result.
    ASSERT_TRUE(attributed) << c.what;
    EXPECT_EQ(attributed->string(), c.content) << c.what;
    EXPECT_EQ(colouredRuns(*attributed), c.runs) << c.what;
    // The result is built in a mutable string, so this makes sure that an immutable copy is what
    // gets out.
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::NSMutableAttributedString>(attributed))
        << c.what;
  }
}

// The colouring as it was first written, one search per mention: the one
// pass must give the very same text and runs.
std::shared_ptr<NSAttributedString> colouredSearchByMention(const std::string& content) {
  auto attributed = platform::NSAttributedString::make(content)->mutableCopy();
  const auto& name = QKLoginModel::shardStance().createrName;
  // Has no step of its own: the body moves the index to the end of each match, or breaks out.
  for (size_t from = 0; from < attributed->length();) {
    // The byte offset is looked up from the start of the text for each mention. That is slow for
    // long texts but simple, which is what a reference needs.
    std::string_view rest = std::string_view(content).substr(attributed->byteOffsetOfIndex(from));
    auto found = qk_regexAt()->rangeOfFirstMatchInString(rest);
    // An empty match would leave the index where it is and loop for ever.
    if (!found || found->length == 0) break;
    // The match is counted from the start of the remaining text, so the index of that start is
    // added to get a position in the whole string.
    NSRange range{from + found->location, found->length};
    const bool own =
        name && !name->empty() && attributed->substring(range) == "@" + *name + "\u2005";
    platform::NSAttributes colour;
    colour.foregroundColor = own ? kOwnRed : kLinkBlue;
    attributed->addAttributes(colour, range);
    from = range.end();
  }
  return attributed->copy();
}

TEST_F(QKUnityMentionsTest, OnePassColoursAsASearchPerMentionDoes) {
  std::vector<std::string> texts = {
      "@张三\u2005",
      "@张三\u2005@张三\u2005@李四\u2005",
      "@a\u2005@b\u2005",
      "text @a\u2005",
      "@a\u2005 text",
      "😀@张三\u2005😀",
      "@😀\u2005@a😀\u2005@b\u2005😀",
      "𠀀@𠀀\u2005@李\u2005𠀀",
      "@@a\u2005\u2005@",
      "@a@b\u2005",
      "@张三丰 @张三\u2005",
      "中文评论，提到@王五\u2005和@张三\u2005。",
      "@\u2005@-\u2005@_9Z\u2005",
      "\u2005@x\u2005\u2005",
  };
  // And texts made of the awkward pieces at random, the same every run.
  const std::vector<std::string> pieces = {"@",      "a", "张", "三",     "😀",
                                           "\u2005", " ", "-",  "\u00e9", "@张三\u2005"};
  // The seed is fixed, and the C++ standard defines the numbers this engine gives. Taking the
  // remainder rather than a standard distribution, whose results may differ between libraries,
  // keeps the texts the same everywhere.
  std::mt19937 random(7);
  for (int n = 0; n < 400; ++n) {
    std::string text;
    // Counts pieces, from 0 to 23, not characters; 0 gives the empty text.
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    texts.push_back(std::move(text));
  }
  // The 14 written texts and 400 random ones are each compared twice, with a name and without,
  // which makes 828 comparisons. The name is set in the login record because both implementations
  // read it there.
  for (const auto& signedIn : {std::optional<std::string>("张三"), std::optional<std::string>()}) {
    QKLoginModel::shardStance().createrName = signedIn;
    for (const auto& text : texts) {
      auto made = QKUnity::commentAttributedContentWithContent(text);
      auto expected = colouredSearchByMention(text);
      ASSERT_TRUE(made) << text;
      // Compares the attributes as well as the text, so a wrong colour or a shifted range fails
      // too.
      EXPECT_TRUE(made->isEqualToAttributedString(*expected))
          << text << "\n  made " << made->description() << "\n  want " << expected->description();
    }
  }
}

TEST_F(QKUnityMentionsTest, ARangeCountsUTF16Units) {
  auto attributed = QKUnity::commentAttributedContentWithContent("😀@李四\u2005");
  NSRange range;
  // "😀" takes the units 0 and 1, so index 2 is the "@". The run is "@", two name characters and
  // the separator, four units; counted in bytes it would start at 4 and be 10 long.
  auto attributes = attributed->attributesAtIndex(2, &range);
  EXPECT_EQ(range, (NSRange{2, 4}));
  EXPECT_EQ(attributes.foregroundColor, kLinkBlue);
}

TEST_F(QKUnityMentionsTest, NobodySignedInOwnsNoMention) {
  QKLoginModel::shardStance().createrName = std::nullopt;
  EXPECT_EQ(colouredRuns(*QKUnity::commentAttributedContentWithContent("@张三\u2005")),
            (std::vector<ColouredRun>{{"@张三\u2005", kLinkBlue}}));
  // With no name, "@" plus an empty name would equal this run. It must stay blue, which covers the
  // empty-name test in isOwnMention.
  EXPECT_EQ(colouredRuns(*QKUnity::markWorks("@\u2005", QKLoginModel::shardStance())),
            (std::vector<ColouredRun>{{"@", kMentionBlue}, {"\u2005", kBlack}}));
}

// The id 42 has to match as a number and as text, a null id must not pass for the signed-in user,
// and an object of another class gets the ordinary blue. Only a null pointer gives no colour.
TEST_F(QKUnityMentionsTest, UserNameColours) {
  auto model = [](Json uid) {
    auto user = std::make_shared<QKCommentUserModel>();
    user->currentUid = std::move(uid);
    return user;
  };
  auto commentUser = [](Json uid) {
    auto user = std::make_shared<QKCommentUser>();
    // This class holds its id as text, so a number is written out first: 41 becomes "41".
    user->userId = uid.is_string() ? uid.get<std::string>() : uid.dump();
    return user;
  };
  const struct {
    platform::ObjectPtr user;
    std::optional<UIColor> color;
    const char* what;
  } cases[] = {
      {nullptr, std::nullopt, "no user"},
      {model(42), kMentionRed, "a picker user with the number"},
      {model("42"), kMentionRed, "a picker user with the text"},
      {model("7"), kLinkBlue, "another picker user"},
      {model(nullptr), kLinkBlue, "a picker user without an id"},
      {commentUser("42"), kMentionRed, "a comment user"},
      {commentUser(41), kLinkBlue, "another comment user"},
      {std::make_shared<platform::Object>(), kLinkBlue, "not a user"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUnity::colorForUserNameWithUser(c.user, QKLoginModel::shardStance()), c.color) << c.what;
  }
}

// The separator stays outside each run here, and the last character turns black in every case.
// When the text ends in a separator it is the separator that turns black; when a run is left open,
// as in "x@Li", the final "i" is the only coloured text.
TEST_F(QKUnityMentionsTest, MarkingRunsFromAnAtToASeparator) {
  EXPECT_FALSE(QKUnity::markWorks("", QKLoginModel::shardStance()));
  const struct {
    const char* text;
    std::vector<ColouredRun> runs;
    const char* what;
  } cases[] = {
      {"\u2005hi @Li\u2005!",
       {{"@Li", kMentionBlue}, {"!", kBlack}},
       "a leading separator is ignored"},
      {"@张三\u2005x", {{"@张三", kMentionRed}, {"x", kBlack}}, "the signed-in user"},
      {"@a @b\u2005", {{"@b", kMentionBlue}, {"\u2005", kBlack}}, "a later @ moves the start"},
      {"@Li\u2005@张三\u2005.",
       {{"@Li", kMentionBlue}, {"@张三", kMentionRed}, {".", kBlack}},
       "two runs"},
      {"x@Li", {{"i", kBlack}}, "an open run is not coloured"},
      {"@Li\u2005😀", {{"@Li", kMentionBlue}, {"😀", kBlack}}, "the last character whole"},
      {"@Li\u2005", {{"@Li", kMentionBlue}, {"\u2005", kBlack}}, "the separator last"},
  };
  for (const auto& c : cases) {
    auto marked = QKUnity::markWorks(c.text, QKLoginModel::shardStance());
    ASSERT_TRUE(marked) << c.what;
    EXPECT_EQ(marked->string(), c.text) << c.what;
    EXPECT_EQ(colouredRuns(*marked), c.runs) << c.what;
  }
}

// A token needs an "@" somewhere before the separator, but no name: "@" and a separator alone form
// one. The "(null)" row also shows that a token at the end of the text gains the separator it
// lacked.
TEST_F(QKUnityMentionsTest, MentionTokensOfAText) {
  const struct {
    const char* content;
    std::vector<std::string> users;
  } cases[] = {
      {"hi @Li\u2005and @Wang\u2005", {"@Li\u2005", "@Wang\u2005"}},
      {"no mentions", {}},
      {"", {}},
      {"\u2005\u2005", {}},
      {"mail a@b@c\u2005", {"@b@c\u2005"}},
      {"(null)\u2005@x", {"@x\u2005"}},
      {"@\u2005", {"@\u2005"}},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUnity::usersFromContent(c.content), c.users) << c.content;
}

}  // namespace
