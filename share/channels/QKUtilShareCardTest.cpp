/*
 * Checks the share card by drawing the expected one with qk_imageWithIcon() and comparing PNG
 * bytes, so a wrong icon, title or subtitle shows up as a difference. Icons and their name table
 * are first written to the test bundle, then a table of cases runs through the function. The
 * password flag and the missing link are checked after that.
 */
#include "share/channels/QKUtilShareCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "links/model/QKDelivery.h"
#include "platform/graphics/UIImage.h"
#include "testing/Images.h"
#include "testing/files/DisplayTextsTesting.h"

namespace {

using qktest::fileRecord;
using qktest::rgb;

class QKUtilShareCardTest : public qktest::DisplayTextsTest {};

std::shared_ptr<QKDelivery> link() {
  return std::make_shared<QKDelivery>();
}

// The card is compared with the one drawn from the expected parts.
TEST_F(QKUtilShareCardTest, ShareCardsOfFilesFoldersAndManyDocuments) {
  using qktest::asText;
  using qktest::solidPNG;
  // Maps the docx extension to "word" and a plain folder to "normal", which the cases expect to
  // end up as the images qk_file_word and qk_folder_normal.
  bundle_.write("FileIconResource.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                "<key>docx</key><string>word</string>"
                "<key>folder_normal</key><string>normal</string></dict></plist>");
  // Each icon gets its own colour, so a card drawn with the wrong one cannot have equal bytes.
  bundle_.write("qk_file_word.png", asText(solidPNG(8, 8, rgb(0, 0, 255))));
  bundle_.write("qk_folder_normal.png", asText(solidPNG(8, 8, rgb(255, 200, 0))));
  bundle_.write("58x58.png", asText(solidPNG(8, 8, rgb(0, 160, 0))));
  // A missing image becomes an empty vector, and two of those compare equal; the cases therefore
  // assert the card before comparing.
  auto png = [](const std::shared_ptr<platform::UIImage>& image) {
    return image ? platform::UIImagePNGRepresentation(*image) : std::vector<uint8_t>();
  };
  auto named = [](const char* name) { return platform::UIImage::imageNamed(name); };

  auto locked = link();
  locked->hasPassword = true;
  locked->password = "abcd";
  auto document = fileRecord("plan.docx");
  // 1536 / 1024 = 1.5, hence "1.50 KB" in the first case.
  document->fileSize = "1536";
  auto folder = fileRecord("plans");
  folder->isDir = true;
  folder->totalFile = "12";
  auto oneFile = fileRecord("plan");
  oneFile->isDir = true;
  // A count of 1 takes the singular key, whose text differs from that of the folder with 12.
  oneFile->totalFile = "1";

  struct Case {
    const char* name;
    std::shared_ptr<QKDelivery> delivery;
    std::shared_ptr<QKFileListModel> model;
    std::shared_ptr<platform::UIImage> icon;
    std::string title;
    std::optional<std::string> subtitle;
  } cases[] = {
      {"file", locked, document, named("qk_file_word"), qktest::displayText("Size") + ":  1.50 KB",
       qktest::displayText("password") + ": abcd"},
      {"folder", link(), folder, named("qk_folder_normal"), "共12个文件", std::nullopt},
      {"folder of one file", link(), oneFile, named("qk_folder_normal"), "1 个文件（一）", std::nullopt},
      {"no record", locked, nullptr, named("58x58"),
       qktest::displayText("A large number of documents, heart Preview"),
       qktest::displayText("password") + ": abcd"},
  };
  for (const auto& c : cases) {
    // Without this, an icon missing from the bundle would be missing from both cards, and they
    // could still match.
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
            png(qk_imageWithIcon(named("58x58"),
                                 qktest::displayText("A large number of documents, heart Preview"),
                                 std::nullopt)));
  // Shows that the password line really changes the picture; if it were not drawn, the equalities
  // above would hold without proving anything about it.
  EXPECT_NE(png(QKUtil::shareImageForMiniProgramWithDelivery(flagOnly, nullptr)),
            png(QKUtil::shareImageForMiniProgramWithDelivery(locked, nullptr)));
  // The record is valid here, so the empty result can only come from the missing link.
  EXPECT_FALSE(QKUtil::shareImageForMiniProgramWithDelivery(nullptr, document));
}

}  // namespace
