#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/QKAppStyle.h"
#include "app/framework/QKMContext.h"
#include "files/browse/QKSearchResultItem.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDateHelper.h"
#include "links/QKDelivery.h"
#include "links/QKDeliverySecurity.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"

namespace {

const std::string kAttachmentCharacter = "\xEF\xBF\xBC";

using platform::NSAttributedString;
using platform::NSTimeZone;
using platform::UIColor;
using platform::UIFont;

// The texts of the fixture's table: none equals its key, so that a text
// that skipped the lookup shows.
const std::map<std::string, std::string> kTexts = {
    {"Invalid", "已失效"},
    {"Inuse", "使用中"},
    {"To approve", "待审批"},
    {"Rejected", "已驳回"},
    {"Approved", "已通过"},
    {"Allow uploading", "允许上传"},
    {"Allow downloading", "允许下载"},
    {"Allow previewing", "允许预览"},
    {"Encrypt", "加密"},
    {"Not encrypt", "不加密"},
    {"Only halvex used for login", "仅登录用户可用"},
    {"Used for all", "所有人可用"},
    {"No limit", "不限"},
    {"No", "无"},
    {"Totally %@ files", "共%@个文件"},
    {"Size", "大小"},
    {"password", "密码"},
    {"A large number of documents, heart Preview", "大量文档，用心预览"},
    {"virus", "病毒"},
};

std::string text(const std::string& key) {
  return kTexts.at(key);
}

std::string stringsTable() {
  std::string table;
  for (const auto& [key, value] : kTexts) table += "\"" + key + "\" = \"" + value + "\";\n";
  return table;
}

UIColor rgb(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

std::shared_ptr<QKFileListModel> file(std::string name) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = name;
  model->filePath = "/docs/" + name;
  return model;
}

// English texts from a table of the test's own, China's time zone, and the
// private edition.
class QKUtilDisplayTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    savedZone_ = NSTimeZone::systemTimeZone();
    NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    savedLocale_ = platform::NSLocale::currentLocale()->localeIdentifier();
    platform::NSLocale::setCurrentLocaleIdentifier("en_US");
    savedLanguages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    bundle_.write("en.lproj/Localizable.strings", stringsTable());
    platform::UIImage::clearNamedImageCache();
  }
  void TearDown() override {
    platform::UIImage::clearNamedImageCache();
    platform::NSLocale::setPreferredLanguages(savedLanguages_);
    platform::NSLocale::setCurrentLocaleIdentifier(savedLocale_);
    NSTimeZone::setSystemTimeZone(savedZone_);
  }

  qktest::FixtureBundle bundle_;

 private:
  std::shared_ptr<NSTimeZone> savedZone_;
  std::string savedLocale_;
  std::vector<std::string> savedLanguages_;
  qktest::EditionScope edition_{"VersionPrivate"};
};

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

  auto model = file("a.txt");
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
  auto document = file("report.pdf");
  document->fileSize = "1536";
  EXPECT_EQ(QKUtil::formatedSizeOfFileModel(document), "1.5KB");
  auto folder = file("docs");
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
    EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(file(c.fileName)), c.shown) << c.fileName;
  }
  EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(nullptr), "");
  EXPECT_EQ(QKUtil::formatedfileNameOfFileModel(std::make_shared<QKFileListModel>()), "");
}

TEST_F(QKUtilDisplayTextsTest, StyledNamesAndTheVirusMark) {
  auto font = UIFont::systemFontOfSize(15);
  auto model = file("/a/Quarterly report.docx");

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

TEST_F(QKUtilDisplayTextsTest, SearchHitsShowTheServersMarks) {
  auto font = UIFont::systemFontOfSize(14);
  auto hit = std::make_shared<QKSearchResultItem>();
  hit->fileName = "annual <mark>report</mark>.pdf";
  auto name = QKUtil::formatedFileAttributedStringWithSearchResult(hit, font, {30, 16});
  EXPECT_EQ(name->string(), "annual report.pdf");
  const UIColor highlight = rgb(44, 125, 241);
  EXPECT_EQ(name->attributesAtIndex(7).foregroundColor, highlight);
  EXPECT_NE(name->attributesAtIndex(0).foregroundColor, highlight);
  for (size_t at : {size_t{0}, size_t{7}, name->length() - 1}) {
    const auto attributes = name->attributesAtIndex(at);
    EXPECT_TRUE(attributes.font->isEqual(*font));
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->alignment, platform::NSTextAlignment::kLeft);
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode,
              platform::NSLineBreakMode::kByTruncatingMiddle);
  }

  hit->isVirus = true;
  EXPECT_EQ(QKUtil::formatedFileAttributedStringWithSearchResult(hit, font, {30, 16})->string(),
            "annual report.pdf " + kAttachmentCharacter);
  EXPECT_EQ(QKUtil::formatedFileAttributedStringWithSearchResult(nullptr, font, {30, 16})->length(),
            0u);
}

// Share links ----------------------------------------------------------------------------

std::shared_ptr<QKDelivery> link(bool expired = false, uint64_t state = 0) {
  auto delivery = std::make_shared<QKDelivery>();
  delivery->expired = expired;
  delivery->approvalState = state;
  return delivery;
}

TEST_F(QKUtilDisplayTextsTest, ApprovalTextsAndColours) {
  const UIColor grey = rgb(146, 156, 169);
  const UIColor green = rgb(123, 223, 146);
  const UIColor orange = rgb(255, 171, 39);
  struct Case {
    std::shared_ptr<QKDelivery> delivery;
    std::optional<std::string> prefix;
    std::string text;
    std::optional<UIColor> color;
  } cases[] = {
      {link(false, 0), std::nullopt, text("Inuse"), green},
      {link(false, 1), "状态：", "状态：" + text("To approve"), orange},
      {link(false, 2), "", text("Rejected"), grey},
      {link(false, 3), std::nullopt, "", std::nullopt},
      {link(false, 3), "状态：", "状态：", std::nullopt},
      {link(false, 4), "(null)", text("Approved"), green},
      {link(false, 5), std::nullopt, "", std::nullopt},
      // Expiry comes before any state.
      {link(true, 1), "状态：", "状态：" + text("Invalid"), grey},
      {link(true, 3), std::nullopt, text("Invalid"), grey},
      {nullptr, "状态：", "状态：" + text("Inuse"), green},
  };
  for (const auto& c : cases) {
    const std::string which = c.delivery ? std::to_string(c.delivery->approvalState) +
                                               (c.delivery->expired ? " expired" : "")
                                         : "no link";
    EXPECT_EQ(QKUtil::approvalDescriptionOfDelivery(c.delivery, c.prefix), c.text) << which;
    EXPECT_EQ(QKUtil::approvalDescriptionColorOfDelivery(c.delivery), c.color) << which;
  }
}

TEST_F(QKUtilDisplayTextsTest, PrivilegeAndScopeTexts) {
  struct Case {
    std::optional<std::string> mode;
    bool hasPassword;
    const char* separator;
    std::string text;
  } cases[] = {
      {"rp", false, "/",
       text("Allow downloading") + "/" + text("Allow previewing") + "/" + text("Not encrypt")},
      // Always upload, download, preview, whatever order the letters come in.
      {"prw", true, "、",
       text("Allow uploading") + "、" + text("Allow downloading") + "、" +
           text("Allow previewing") + "、" + text("Encrypt")},
      {"w", false, " | ", text("Allow uploading") + " | " + text("Not encrypt")},
      {"", true, "/", text("Encrypt")},
      {std::nullopt, false, "/", text("Not encrypt")},
  };
  for (const auto& c : cases) {
    auto delivery = link();
    delivery->mode = c.mode;
    delivery->hasPassword = c.hasPassword;
    EXPECT_EQ(QKUtil::deliveryPriviligeDescriptionOfDelivery(delivery, c.separator), c.text)
        << c.mode.value_or("(none)");
  }
  EXPECT_FALSE(QKUtil::deliveryPriviligeDescriptionOfDelivery(nullptr, "/"));

  auto staff = link();
  staff->isStaffOnly = true;
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(staff, "范围："),
            "范围：" + text("Only halvex used for login"));
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(link(), std::nullopt), text("Used for all"));
  EXPECT_EQ(QKUtil::useScopeForDeliveryHistory(nullptr, ""), text("Used for all"));
}

TEST_F(QKUtilDisplayTextsTest, LimitAndWatermarkTexts) {
  struct Case {
    const char* name;
    bool hasSecurity;
    int64_t readTimes;
    int64_t readingTime;
    std::optional<std::string> readTimesText;
    std::optional<std::string> readingTimeText;
  } cases[] = {
      {"zero", true, 0, 0, "0", "0"},
      {"no limit", true, -1, -1, text("No limit"), text("No limit")},
      {"each its own", true, 25, -1, "25", text("No limit")},
      {"large", true, -1, 4294967296, text("No limit"), "4294967296"},
      {"other negatives", true, -2, -7, "-2", "-7"},
      {"no security setting", false, 0, 0, text("No limit"), text("No limit")},
  };
  for (const auto& c : cases) {
    auto delivery = link();
    if (c.hasSecurity) {
      delivery->securitySetting = std::make_shared<QKDeliverySecurity>();
      delivery->securitySetting->readTimes = c.readTimes;
      delivery->securitySetting->readingTime = c.readingTime;
    }
    EXPECT_EQ(QKUtil::readTimesDescriptionOfDelivery(delivery), c.readTimesText) << c.name;
    EXPECT_EQ(QKUtil::readingTimeDescriptionOfDelivery(delivery), c.readingTimeText) << c.name;
  }
  EXPECT_FALSE(QKUtil::readTimesDescriptionOfDelivery(nullptr));
  EXPECT_FALSE(QKUtil::readingTimeDescriptionOfDelivery(nullptr));

  auto marked = link();
  marked->securitySetting = std::make_shared<QKDeliverySecurity>();
  marked->securitySetting->hasWaterMaek = true;
  marked->securitySetting->waterMarkContent = "内部资料 张三";
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(marked), "内部资料 张三");
  marked->securitySetting->hasWaterMaek = false;
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(marked), text("No"));
  EXPECT_EQ(QKUtil::waterMarkDescriptionOfDelivery(link()), text("No"));
  EXPECT_FALSE(QKUtil::waterMarkDescriptionOfDelivery(nullptr));
}

// The card is compared with the one drawn from the expected parts.
TEST_F(QKUtilDisplayTextsTest, ShareCardsOfFilesFoldersAndManyDocuments) {
  using qktest::asText;
  using qktest::solidPNG;
  bundle_.write("FileIconResource.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>docx</key><string>word</string>"
                "<key>folder_normal</key><string>normal</string></dict></plist>");
  bundle_.write("qk_file_word.png", asText(solidPNG(8, 8, rgb(0, 0, 255))));
  bundle_.write("qk_folder_normal.png", asText(solidPNG(8, 8, rgb(255, 200, 0))));
  bundle_.write("58x58.png", asText(solidPNG(8, 8, rgb(0, 160, 0))));
  auto png = [](const std::shared_ptr<platform::UIImage>& image) {
    return image ? platform::UIImagePNGRepresentation(*image) : std::vector<uint8_t>();
  };
  auto named = [](const char* name) { return platform::UIImage::imageNamed(name); };

  auto locked = link();
  locked->hasPassword = true;
  locked->password = "abcd";
  auto document = file("plan.docx");
  document->fileSize = "1536";
  auto folder = file("plans");
  folder->isDir = true;
  folder->totalFile = "12";

  struct Case {
    const char* name;
    std::shared_ptr<QKDelivery> delivery;
    std::shared_ptr<QKFileListModel> model;
    std::shared_ptr<platform::UIImage> icon;
    std::string title;
    std::optional<std::string> subtitle;
  } cases[] = {
      {"file", locked, document, named("qk_file_word"), text("Size") + ":  1.50 KB",
       text("password") + ": abcd"},
      {"folder", link(), folder, named("qk_folder_normal"), "共12个文件", std::nullopt},
      {"no record", locked, nullptr, named("58x58"),
       text("A large number of documents, heart Preview"), text("password") + ": abcd"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.icon) << c.name;
    auto card = QKUtil::shareImageForMiniProgramWithDelivery(c.delivery, c.model);
    ASSERT_TRUE(card) << c.name;
    EXPECT_EQ(png(card), png(qk_imageWithIcon(c.icon, c.title, c.subtitle))) << c.name;
  }

  // A password flag without a password shows none.
  auto flagOnly = link();
  flagOnly->hasPassword = true;
  flagOnly->password = "";
  EXPECT_EQ(png(QKUtil::shareImageForMiniProgramWithDelivery(flagOnly, nullptr)),
            png(qk_imageWithIcon(named("58x58"), text("A large number of documents, heart Preview"),
                                 std::nullopt)));
  EXPECT_NE(png(QKUtil::shareImageForMiniProgramWithDelivery(flagOnly, nullptr)),
            png(QKUtil::shareImageForMiniProgramWithDelivery(locked, nullptr)));
  EXPECT_FALSE(QKUtil::shareImageForMiniProgramWithDelivery(nullptr, document));
}

}  // namespace
