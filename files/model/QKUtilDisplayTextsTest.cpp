#include "files/model/QKUtilDisplayTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/QKAppStyle.h"
#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/files/DisplayTextsTesting.h"

namespace {

const std::string kAttachmentCharacter = "\xEF\xBF\xBC";

using platform::NSAttributedString;
using platform::NSTimeZone;
using platform::UIColor;
using platform::UIFont;

using qktest::rgb;

class QKUtilDisplayTextsTest : public qktest::DisplayTextsTest {};

// Times -------------------------------------------------------------------------

TEST_F(QKUtilDisplayTextsTest, TimeTextsInTheDeviceZone) {
  struct Case {
    const char* name;
    std::optional<std::string> actual;
    std::optional<std::string> expected;
  } cases[] = {
      {"ISO server time", QKUtil::dateFromServerDate("2024-03-01T08:30:05+0000"),
       "2024-03-01 16:30:05"},
      {"server time without +", QKUtil::dateFromServerDate("2024-03-01 08:30"), "2024-03-01 08:30"},
      {"unreadable server time", QKUtil::dateFromServerDate("soon+later"), std::nullopt},
      {"milliseconds", QKUtil::stringWithDateSince1970NSNumber(1709281805999),
       "2024-03-01 16:30:05"},
      // Cut toward zero: -1.5 s is -1 s.
      {"negative milliseconds", QKUtil::stringWithDateSince1970NSNumber(-1500),
       "1970-01-01 07:59:59"},
      {"create time with T", QKUtil::formatedCreateTimeOfTimeString("2024-03-01T16:30:45+0800"),
       "2024-03-01 16:30"},
      {"create time of another zone",
       QKUtil::formatedCreateTimeOfTimeString("2024-03-01T16:30:45-0500"), "2024-03-02 05:30"},
      {"create time with a space", QKUtil::formatedCreateTimeOfTimeString("2024-03-01 16:30:45"),
       "2024-03-01 16:30:45"},
      {"unreadable create time", QKUtil::formatedCreateTimeOfTimeString("2024-03-01Tnoon"),
       std::nullopt},
      {"empty create time", QKUtil::formatedCreateTimeOfTimeString(""), std::nullopt},
      {"(null) create time", QKUtil::formatedCreateTimeOfTimeString("(null)"), std::nullopt},
      {"no create time", QKUtil::formatedCreateTimeOfTimeString(std::nullopt), std::nullopt},
      // Single precision would be off by up to a minute and more.
      {"13-digit stamp", QKUtil::formatedTimeOfTimeString("1709281845999"), "2024-03-01 16:30:45"},
      {"exchange time", QKUtil::formatedExchangeTimeOfTimeString("1709281845999"),
       "2024/03/01 16:30"},
      {"empty stamp", QKUtil::formatedTimeOfTimeString(""), std::nullopt},
      {"empty exchange stamp", QKUtil::formatedExchangeTimeOfTimeString(std::nullopt),
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;

  auto model = qktest::fileRecord("a.txt");
  model->createTime = "2024-03-01T16:30:45+0800";
  EXPECT_EQ(QKUtil::formatedCreateTimeOfFileModel(model), "2024-03-01 16:30");
  EXPECT_FALSE(QKUtil::formatedCreateTimeOfFileModel(nullptr));

  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("America/New_York"));
  EXPECT_EQ(QKUtil::stringWithDateSince1970NSNumber(1709281805000), "2024-03-01 03:30:05");
  EXPECT_EQ(QKUtil::formatedTimeOfTimeString("1709281805000"), "2024-03-01 03:30:05");
}

TEST_F(QKUtilDisplayTextsTest, NowIsTheCurrentSecond) {
  auto stamp = [] {
    return qk_stringWithFormat(std::chrono::system_clock::now(), "yyyyMMddHHmmss");
  };
  std::string before = stamp();
  std::string now = QKUtil::now();
  std::string after = stamp();
  EXPECT_EQ(now.size(), 14u);
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

// Sizes and names ---------------------------------------------------------------------

TEST_F(QKUtilDisplayTextsTest, SizesAndDisplayNames) {
  auto document = qktest::fileRecord("report.pdf");
  document->fileSize = "1536";
  EXPECT_EQ(QKUtil::formatedSizeOfFileModel(document), "1.5KB");
  auto folder = qktest::fileRecord("docs");
  folder->isDir = true;
  folder->fileSize = "1536";
  EXPECT_FALSE(QKUtil::formatedSizeOfFileModel(folder));
  EXPECT_FALSE(QKUtil::formatedSizeOfFileModel(nullptr));

  struct Case {
    const char* fileName;
    const char* shown;
  } cases[] = {
      {"/a/b/report.pdf", "report.pdf"},
      {"report.pdf", "report.pdf"},
      {"assets-library://asset/asset.JPG?id=7+/var/mobile/IMG_0001.JPG", "IMG_0001.JPG"},
      {"cameraimage:/tmp/shot.jpg", "shot.jpg"},
      // No ":" to cut at: the name's last component.
      {"/tmp/cameraimage/shot.png", "shot.png"},
      // A "+" alone does not make a photo-library address.
      {"/a/b+c/d.txt", "d.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(qktest::fileRecord(c.fileName)), c.shown) << c.fileName;
  }
  EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(nullptr), "");
  EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(std::make_shared<QKFileListModel>()), "");
}

TEST_F(QKUtilDisplayTextsTest, StyledNamesAndTheVirusMark) {
  auto font = UIFont::systemFontOfSize(15);
  auto model = qktest::fileRecord("/a/Quarterly report.docx");

  auto plain = QKUtil::formatedFileAttributedStringWithFileModel(model, font);
  EXPECT_EQ(plain->string(), "Quarterly report.docx");
  ASSERT_EQ(plain->runs().size(), 1u);
  EXPECT_TRUE(plain->runs()[0].attributes.font->isEqual(*font));
  EXPECT_EQ(plain->runs()[0].attributes.foregroundColor, rgb(40, 46, 61));

  auto clean = QKUtil::formatedFileAttributedStringWithFileModel(model, font, {30, 16});
  EXPECT_EQ(clean->string(), "Quarterly report.docx");
  ASSERT_EQ(clean->runs().size(), 1u);
  EXPECT_TRUE(clean->runs()[0].attributes.font->isEqual(*font));
  ASSERT_TRUE(clean->runs()[0].attributes.paragraphStyle);
  EXPECT_EQ(clean->runs()[0].attributes.paragraphStyle->lineBreakMode,
            platform::NSLineBreakMode::kByTruncatingMiddle);

  model->isVirus = true;
  auto infected = QKUtil::formatedFileAttributedStringWithFileModel(model, font, {30, 16});
  EXPECT_EQ(infected->string(), "Quarterly report.docx " + kAttachmentCharacter);
  // The name keeps its style; the mark is the badge's picture at the asked
  // size, centred on the name's line.
  EXPECT_TRUE(infected->attributesAtIndex(0).font->isEqual(*font));
  const auto attachment = infected->attributesAtIndex(infected->length() - 1).attachment;
  ASSERT_TRUE(attachment);
  ASSERT_TRUE(attachment->image);
  EXPECT_EQ(attachment->image->size(), (platform::CGSize{30, 16}));
  EXPECT_EQ(attachment->bounds, (platform::CGRect{0, (16 - font->lineHeight()) / 2, 30, 16}));

  // The shared badge is resized for each call.
  auto direct = QKUtil::fileAttributedNameByAddingVirusButtonWithFileName(
      *NSAttributedString::make("x.txt"), font, {40, 20});
  EXPECT_EQ(direct->string(), "x.txt " + kAttachmentCharacter);
  EXPECT_EQ(direct->attributesAtIndex(6).attachment->image->size(), (platform::CGSize{40, 20}));
  EXPECT_STREQ(direct->className(), "NSAttributedString");
}

}  // namespace
