/*
 * Checks the helper's marked titles, virus badge, type words and icon names against tables of
 * hits. Code that depends on the edition runs under an EditionScope, which has to be alive while
 * the helper is called. Small builders make the hits, and colouredRanges reduces an attributed
 * text to the ranges that can be compared with a table row.
 */
#include "files/browse/QKSearchHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/browse/records/QKSearchResultItem.h"
#include "foundation/ui/QKColorHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/NSTextAttachment.h"
#include "testing/Edition.h"

using platform::NSRange;
using platform::UIColor;
using platform::UIFont;

namespace search_helper_test {

const std::string kAttachmentCharacter = "\xEF\xBF\xBC";  // U+FFFC

// Returns one range per run, in run order, and does not join neighbours. Two touching runs of the
// same colour would therefore come back as two ranges and fail a row that expects one.
std::vector<NSRange> colouredRanges(const platform::NSAttributedString& text, const UIColor& colour) {
  std::vector<NSRange> found;
  for (const auto& run : text.runs()) {
    if (run.attributes.foregroundColor == colour) found.push_back(run.range);
  }
  return found;
}

// Fills both name fields, because the private overload reads resultTitle and the public one
// fileName.
std::shared_ptr<QKSearchResultItem> titled(std::string title) {
  auto hit = std::make_shared<QKSearchResultItem>();
  hit->resultTitle = title;
  hit->fileName = title;
  return hit;
}

// Marked titles of both editions: the text shown and the coloured ranges in
// UTF-16 units. Marks are parsed, never taken as markup.
TEST(QKSearchHelperTest, MarkedTitlesShowTheirWordsAndColourOnlyTheMarkedOnes) {
  struct Case {
    const char* what;
    // Title and shown text are templates: T inside a tag stands for the edition's tag name and U
    // for its upper-case form. fill puts the real names in.
    std::string title;
    std::string shown;
    std::vector<NSRange> coloured;
  };
  // Ranges are location and length in the shown text. In "a b c dd e" the marked words start at 2
  // and 6. In the non-ASCII row the two marked characters follow two others, hence {2, 2}; the
  // emoji then takes units 4 and 5, so x sits at 6. In the nested row the first closing tag ends
  // the colour, which leaves " c" plain.
  const std::vector<Case> cases = {
      {"doubled tags", "<T><T>plan</T></T>.doc", "plan.doc", {{0, 4}}},
      {"two tagged words", "a <T>b</T> c <T>dd</T> e", "a b c dd e", {{2, 1}, {6, 2}}},
      {"no tags", "plain.txt", "plain.txt", {}},
      {"an opening tag never closed", "x <T>y z", "x y z", {}},
      {"a closing tag with none open", "x</T> <T>y</T>", "x y", {{2, 1}}},
      {"an opening tag inside an open one", "<T>a <T>b</T> c", "a b c", {{0, 3}}},
      {"tags in another letter case are text", "<U>a</U>", "<U>a</U>", {}},
      {"non-ASCII text before and inside", "\u62a5\u544a<T>\u8ba1\u5212</T>\U0001F600<T>x</T>",
       "\u62a5\u544a\u8ba1\u5212\U0001F600x", {{2, 2}, {6, 1}}},
      {"an empty pair", "a<T></T>b", "ab", {}},
  };
  auto font = UIFont::systemFontOfSize(16);
  struct Edition {
    const char* name;
    const char* tag;
    const char* otherCase;
    UIColor colour;
  };
  for (const Edition& e : {Edition{"VersionPrivate", "em", "EM", qk_colorWithRGB(0x257AF5)},
                           Edition{"VersionPublic", "mark", "MARK", qk_colorWithRGB(0x2C7DF1)}}) {
    qktest::EditionScope edition(e.name);
    for (const Case& c : cases) {
      // Takes the text by value, so the templates stay intact for the second edition. With "mark",
      // "a<T></T>b" becomes "a<mark></mark>b".
      auto fill = [&](std::string text) {
        for (auto [from, to] : {std::pair<std::string, std::string>{"T", e.tag},
                                {"U", e.otherCase}}) {
          for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            // Only the letter inside a tag stands for the tag name.
            if (at > 0 && (text[at - 1] == '<' || text[at - 1] == '/') && text[at + 1] == '>') {
              text.replace(at, 1, to);
              // Continues behind the inserted name, so the replacement itself is not searched
              // again.
              at += to.size();
            } else {
              // Without this step, find would return the same letter forever.
              ++at;
            }
          }
        }
        return text;
      };
      auto hit = titled(fill(c.title));
      // The number of arguments selects the overload: two for the private title, three with a
      // badge size for the public one. Comparing with a std::string compares the characters, not
      // the pointers.
      auto shown = e.tag == std::string("em")
                       ? QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font)
                       : QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font,
                                                                                    {26, 16});
      // Has to stop the test on null, since the lines below dereference the text.
      ASSERT_TRUE(shown) << c.what;
      EXPECT_EQ(shown->string(), fill(c.shown)) << e.name << ": " << c.what;
      EXPECT_EQ(colouredRanges(*shown, e.colour), c.coloured) << e.name << ": " << c.what;
      for (const auto& run : shown->runs()) {
        EXPECT_LE(run.range.location + run.range.length, shown->length()) << c.what;
        // Asserted for every run, so truncation has to cover plain and coloured words alike; the
        // next check dereferences the style.
        ASSERT_TRUE(run.attributes.paragraphStyle);
        EXPECT_EQ(run.attributes.paragraphStyle->lineBreakMode,
                  platform::NSLineBreakMode::kByTruncatingMiddle);
        EXPECT_TRUE(run.attributes.font->isEqual(*font));
      }
      // The passage is marked the same way.
      auto passage = QKSearchHelper::markedText(fill(c.title), font);
      // markedText takes its tag and colour from the running edition, so this check depends on the
      // EditionScope above. The title overloads have theirs fixed.
      EXPECT_EQ(colouredRanges(*passage, e.colour), c.coloured) << e.name << ": " << c.what;
    }
  }
}

TEST(QKSearchHelperTest, NoTitleGivesNoTextAndTheVirusBadgeFollowsThePublicName) {
  auto font = UIFont::systemFontOfSize(16);
  // One hit is used throughout and filled step by step: first no names, then a fileName, then the
  // virus flag.
  auto hit = std::make_shared<QKSearchResultItem>();
  EXPECT_EQ(QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font), nullptr);
  EXPECT_EQ(QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font, {26, 16}),
            nullptr);
  EXPECT_EQ(QKSearchHelper::formatedFileAttributedStringWithSearchResult(nullptr, font), nullptr);

  hit->fileName = "annual <mark>report</mark>.pdf";
  EXPECT_EQ(QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font, {26, 16})
                ->string(),
            "annual report.pdf");
  hit->isVirus = true;
  auto badged = QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font, {26, 16});
  // The name's 17 units are followed by a blank and the attachment character, 19 in all, so the
  // badge is found at the last index, 18.
  EXPECT_EQ(badged->string(), "annual report.pdf " + kAttachmentCharacter);
  const auto attachment = badged->attributesAtIndex(badged->length() - 1).attachment;
  ASSERT_TRUE(attachment);
  // The size handed to the helper has to arrive as the size of the badge image.
  EXPECT_EQ(attachment->image->size(), (platform::CGSize{26, 16}));
}

// Builds a hit from the fields that the public type and icon words read. By default a folder is
// unshared and of kind 0, which is "folder_normal".
std::shared_ptr<QKSearchResultItem> hit(std::optional<std::string> path,
                                        bool isDir,
                                        bool shared = false,
                                        int64_t folderDcType = 0) {
  auto item = std::make_shared<QKSearchResultItem>();
  item->filePath = std::move(path);
  item->isDir = isDir;
  item->isShared = shared;
  item->folderDcType = folderDcType;
  return item;
}

TEST(QKSearchHelperTest, PublicTypeWordsAndIconNames) {
  qktest::EditionScope edition("VersionPublic");
  EXPECT_EQ(QKSearchHelper::fileTypeWithSearchResultItem(nullptr), std::nullopt);
  EXPECT_EQ(QKSearchHelper::fileIconImageNameWithSearchResultItem(nullptr), std::nullopt);
  // Type and image are separate expectations. "PNG" counts as an image path and gives "default",
  // while "Jpg" does not and gets its icon through the type, as "image_80".
  const struct {
    std::shared_ptr<QKSearchResultItem> item;
    const char* type;
    const char* image;
    const char* what;
  } cases[] = {
      {hit("/docs/plan.DOCX", false), "DOCX", "word_80", "a file"},
      {hit("/docs/README", false), "other", "other_80", "no extension"},
      {hit(std::nullopt, false), "", "other_80", "no path"},
      {hit("/pics/a.jpg", false), "jpg", "default", "an image"},
      {hit("/pics/a.PNG", false), "PNG", "default", "an upper-case image"},
      {hit("/pics/a.Jpg", false), "Jpg", "image_80", "an image in mixed case"},
      {hit("/docs", true), "file", "folder_normal", "a folder"},
      {hit("/docs", true, true, 1), "share", "folder_localshare", "a shared local folder"},
      {hit("/docs", true, true, 3), "share", "folder_expediteshare", "a shared folder"},
      {hit("/docs", true, false, 9), "file", "", "an unknown folder kind"},
      // The image test looks at the path alone.
      {hit("/pics.png", true), "file", "default", "a folder named like an image"},
  };
  for (const auto& c : cases) {
    // An empty expected word means an empty string, not a missing one: nullopt would fail the
    // comparison.
    EXPECT_EQ(QKSearchHelper::fileTypeWithSearchResultItem(c.item), c.type) << c.what;
    EXPECT_EQ(QKSearchHelper::fileIconImageNameWithSearchResultItem(c.item), c.image) << c.what;
  }
}

TEST(QKSearchHelperTest, FolderWordsOfBothEditions) {
  // Each kind is tried unshared and shared. 5 and -1 lie on either side of the known kinds and
  // have to give an empty word both ways.
  const struct {
    int64_t kind;
    const char* plain;
    const char* shared;
  } publicCases[] = {
      {0, "folder_normal", "folder_share"},         {1, "folder_local", "folder_localshare"},
      {2, "folder_expedite", "folder_expediteshare"}, {3, "folder_expedite", "folder_expediteshare"},
      {4, "folder_fusion_person", "folder_fusion_share"}, {5, "", ""}, {-1, "", ""},
  };
  {
    // The inner block ends this scope before the private edition's scope is opened below.
    qktest::EditionScope edition("VersionPublic");
    for (const auto& c : publicCases) {
      EXPECT_EQ(QKSearchHelper::dirTypeWithSearchResultItem(hit("/f", true, false, c.kind)), c.plain)
          << c.kind;
      EXPECT_EQ(QKSearchHelper::dirTypeWithSearchResultItem(hit("/f", true, true, c.kind)), c.shared)
          << c.kind;
    }
  }
  qktest::EditionScope edition("VersionPrivate");
  struct Case {
    uint64_t dirType;
    bool team, shared;
    const char* word;
  };
  // The rows pin the precedence: the first two set both flags as well, so the directory type has
  // to win over them, and the third shows team winning over share.
  for (const Case& c : std::vector<Case>{{2, true, true, "clouds"},
                                         {4, true, true, "cloud"},
                                         {0, true, true, "team"},
                                         {0, false, true, "share"},
                                         {0, false, false, "file"}}) {
    auto folder = hit("/f", true, c.shared);
    folder->fileDirType = c.dirType;
    folder->isTeam = c.team;
    // In the private edition the file type and the directory type of a folder have to be the same
    // word.
    EXPECT_EQ(QKSearchHelper::fileTypeWithSearchResultItem(folder), c.word) << c.word;
    EXPECT_EQ(QKSearchHelper::dirTypeWithSearchResultItem(folder), c.word) << c.word;
  }
  // Without a hit the private edition gives an empty string, where the public one gives nullopt.
  EXPECT_EQ(QKSearchHelper::fileTypeWithSearchResultItem(nullptr), "");
  EXPECT_EQ(QKSearchHelper::fileTypeWithSearchResultItem(hit("/a.txt", false)), "txt");
}

}  // namespace
