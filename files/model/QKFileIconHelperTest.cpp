#include "files/model/QKFileIconHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"

namespace {

// Words that differ from their keys, so that a name shows which key it came
// from.
const char* kIcons = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>pdf</key><string>acrobat</string>
  <key>3d</key><string>model</string>
  <key>2021</key><string>year</string>
  <key>prt</key><string>part</string>
  <key>folder_normal</key><string>plain</string>
  <key>folder_team</key><string>team</string>
  <key>folder_cloud_share</key><string>cloudshare</string>
  <key>folder_group</key><string>group</string>
  <key>folder_cloud</key><string>cloud</string>
  <key>folder_share</key><string>share</string>
</dict></plist>)";

class QKFileIconHelperTest : public testing::Test {
 protected:
  static std::shared_ptr<QKFileListModel> file(std::optional<std::string> name) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = std::move(name);
    return model;
  }
  static std::shared_ptr<QKFileListModel> folder(std::optional<int64_t> dirType) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = "Projects";
    model->isDir = true;
    model->dir_type = dirType;
    return model;
  }

 private:
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKFileIconHelperTest, IconNamesByTypeAndFolderKind) {
  qktest::FixtureBundle bundle{{"FileIconResource.plist", kIcons}};
  struct Case {
    std::shared_ptr<QKFileListModel> model;
    const char* icon;
  } cases[] = {
      {file("Report.PDF"), "qk_file_acrobat"},
      {file("/a/b/report.pdf"), "qk_file_acrobat"},
      // A numbered part of a 3D model.
      {file("gear.prt.3"), "qk_file_model"},
      {file("gear.PRT.12"), "qk_file_model"},
      // A plain number as the extension is the key itself.
      {file("photo.2021"), "qk_file_year"},
      {file("gear.prt"), "qk_file_part"},
      {file("README"), "qk_file_other"},
      {file("notes.unknown"), "qk_file_other"},
      {file(std::nullopt), "qk_file_other"},
      {folder(1), "qk_folder_team"},
      {folder(2), "qk_folder_cloudshare"},
      {folder(3), "qk_folder_group"},
      {folder(4), "qk_folder_cloud"},
      {folder(5), "qk_folder_plain"},
      {folder(6), "qk_folder_share"},
      {folder(8), "qk_folder_plain"},
      {folder(std::nullopt), "qk_folder_plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(c.model), c.icon)
        << c.model->fileName.value_or("(no name)") << " " << c.model->dir_type.value_or(-1);
  }
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(nullptr), "");
}

TEST_F(QKFileIconHelperTest, AResourceWithoutTheKeyOrNoResourceAtAll) {
  {
    qktest::FixtureBundle bundle{
        {"FileIconResource.plist",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
         R"(<key></key><string>blank</string></dict></plist>)"}};
    // The empty key is an entry like any other.
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("README")), "qk_file_blank");
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(folder(1)), "qk_folder_");
    EXPECT_EQ((*QKFileIconHelper::fileIconDictionary())[""], "blank");
  }
  qktest::FixtureBundle empty;
  EXPECT_EQ(*QKFileIconHelper::fileIconDictionary(), Json::object());
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("a.pdf")), "qk_file_other");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(folder(std::nullopt)), "qk_folder_");
}

TEST_F(QKFileIconHelperTest, AnEditionWithoutItsTwinNamesNoIcon) {
  qktest::FixtureBundle bundle{{"FileIconResource.plist", kIcons}};
  qktest::EditionScope publicEdition("VersionPublic");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("a.pdf")), "");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModelVersionPrivate(file("a.pdf")),
            "qk_file_acrobat");
}

}  // namespace
