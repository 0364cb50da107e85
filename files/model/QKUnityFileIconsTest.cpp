#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityFileIcons.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"

namespace {

using platform::UIColor;
using platform::UIImage;

std::shared_ptr<QKFileListModel> file(std::optional<std::string> name) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = std::move(name);
  return model;
}

struct Folder {
  std::optional<int64_t> dirType = std::nullopt;
  std::optional<Json> teamId = std::nullopt;
  bool shared = false;
};

std::shared_ptr<QKFileListModel> folder(const Folder& f) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = "Projects";
  model->isDir = true;
  model->dir_type = f.dirType;
  model->team_id = f.teamId;
  model->is_Shared = f.shared;
  return model;
}

TEST(QKUnityFileIconsTest, TheIconTableIsReadByLowerCasedKey) {
  const struct {
    const char* key;
    const char* base;
  } cases[] = {
      {"pdf", "pdf"},
      {"PDF", "pdf"},
      {"DocX", "word"},
      {"file", "folder"},
      {"share", "folder_share"},
      {"other", "other"},
      {"unknownext", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUnity::getImageUrl(c.key), c.base) << c.key;
}

TEST(QKUnityFileIconsTest, EveryTypeWordHasAnIcon) {
  for (const char* word : {"other", "share", "file", "team", "cloud", "clouds"}) {
    EXPECT_FALSE(QKUnity::getImageUrl(word).value_or("").empty()) << word;
  }
}

TEST(QKUnityFileIconsTest, IconImagesComeFromTheBundleWithOtherAsTheFallback) {
  // The table is read once, from the app's bundle: read it before the bundle
  // is swapped for one holding only the two images.
  ASSERT_EQ(QKUnity::getImageUrl("pdf"), "pdf");
  // Without a kind, the other file's icon, drawn from the app's artwork.
  UIImage::clearNamedImageCache();
  EXPECT_TRUE(QKUnity::iconForFileWithFilePath("README"));

  const UIColor red = UIColor::colorWithRed(1, 0, 0);
  const UIColor blue = UIColor::colorWithRed(0, 0, 1);
  auto png = [](const UIColor& color) {
    std::vector<uint8_t> bytes =
        platform::UIImagePNGRepresentation(*qk_toImageWithSize(color, {4, 4}));
    return std::string(bytes.begin(), bytes.end());
  };
  qktest::FixtureBundle bundle{{"pdf_80.png", png(red)}, {"other_80.png", png(blue)}};
  UIImage::clearNamedImageCache();
  const struct {
    const char* path;
    UIColor color;
  } cases[] = {
      {"/reports/q1.PDF", red},   {"q1.pdf", red}, {"README", blue},  // no extension
      {"notes.unknownext", blue},                                     // not in the table
      {"slides.pptx", blue},                                          // in the table, but no image
  };
  for (const auto& c : cases) {
    auto image = QKUnity::iconForFileWithFilePath(c.path);
    ASSERT_TRUE(image) << c.path;
    EXPECT_EQ(image->cgImage()->colorAt(1, 1), c.color) << c.path;
  }
  UIImage::clearNamedImageCache();
}

TEST(QKUnityFileIconsTest, TypeWordsOfFileRecords) {
  qktest::EditionScope edition("VersionPrivate");
  const struct {
    std::shared_ptr<QKFileListModel> model;
    const char* type;
    const char* what;
  } cases[] = {
      {file("report.docx"), "docx", "a file"},
      {file("Report.DOCX"), "DOCX", "a file, case kept"},
      {file("README"), "other", "no extension"},
      {file("archive."), "other", "an empty extension"},
      {file(std::nullopt), "", "a file without a name"},
      {folder({.dirType = 2}), "clouds", "dir_type 2"},
      {folder({.dirType = 4, .teamId = Json(12), .shared = true}), "cloud", "dir_type 4"},
      {folder({.dirType = 1, .teamId = Json(12)}), "team", "a team number"},
      {folder({.teamId = Json("12")}), "team", "a team text"},
      {folder({.teamId = Json(0), .shared = true}), "share", "team 0, shared"},
      {folder({.teamId = Json("0")}), "file", "team \"0\""},
      {folder({.teamId = Json(nullptr), .shared = true}), "share", "the null team, shared"},
      {folder({.teamId = Json("abc")}), "file", "a team that is no number"},
      {folder({}), "file", "no team"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUnity::fileTypeWithFileModel(c.model), c.type) << c.what;
    EXPECT_EQ(c.model->fileType(), c.type) << c.what;
  }
  EXPECT_EQ(QKUnity::fileTypeWithFileModel(nullptr), "");
}

TEST(QKUnityFileIconsTest, TheRecordsTypeWordIsThatOfTheEdition) {
  auto model = file("report.docx");
  QKFileListModel plain;  // not held by a shared pointer
  plain.fileName = "notes.txt";
  {
    qktest::EditionScope edition("VersionPrivate");
    EXPECT_EQ(model->fileType(), "docx");
    EXPECT_EQ(plain.fileType(), "txt");
  }
  {
    // The public cloud's own words: the extension, "delivery" for a web
    // address, a folder's team, share or file.
    qktest::EditionScope edition("VersionPublic");
    EXPECT_EQ(model->fileType(), "docx");
    EXPECT_EQ(QKUnity::fileIconImageNameWithFileModelVersionPublic(model), "");
    QKFileListModel linked;
    linked.fileName = "/a.pdf";
    linked.filePath = "https://h/s/a.pdf";
    EXPECT_EQ(linked.fileType(), "delivery");
    QKFileListModel folder;
    folder.isDir = true;
    folder.team_id = Json(3);
    EXPECT_EQ(folder.fileType(), "team");
    folder.team_id = Json("0");
    folder.is_Shared = true;
    EXPECT_EQ(folder.fileType(), "share");
  }
  {
    qktest::EditionScope edition(std::nullopt);
    EXPECT_EQ(model->fileType(), "");
  }
}

TEST(QKUnityFileIconsTest, IconNamesOfFileRecords) {
  qktest::EditionScope edition("VersionPrivate");
  auto imageFolder = folder({});
  imageFolder->fileName = "photos.png";
  const struct {
    std::shared_ptr<QKFileListModel> model;
    const char* icon;
  } cases[] = {
      {file("photo.png"), "default"},
      {file("photo.PNG"), "default"},
      // The image test takes no mixed case: the icon of "png".
      {file("photo.Png"), "image_80"},
      {file("report.pdf"), "pdf_80"},
      {file("README"), "other_80"},
      {file("data.unknownext"), "other_80"},
      {folder({}), "folder_80"},
      {folder({.shared = true}), "folder_share_80"},
      {imageFolder, "folder_80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUnity::fileIconImageNameWithFileModelVersionPrivate(c.model), c.icon)
        << c.model->fileName.value_or("");
  }
}


TEST(QKUnityFileIconsTest, VersionOperationNames) {
  const struct {
    std::optional<std::string> op;
    std::string text;
  } cases[] = {
      {"create", QKUnity::getLocalizedString("create")},
      {"restore", QKUnity::getLocalizedString("restore")},
      {"delete", QKUnity::getLocalizedString("delete")},
      {"rename", QKUnity::getLocalizedString("Rename")},
      {"update", QKUnity::getLocalizedString("Update")},
      {"move", ""},
      {"Rename", ""},
      {"", ""},
      {"(null)", ""},
      {std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto model = std::make_shared<QKFileListModel>();
    model->op = c.op;
    EXPECT_EQ(QKUnity::historyOperationDisplayStringWithFileModel(model), c.text)
        << c.op.value_or("none");
  }
  EXPECT_EQ(QKUnity::historyOperationDisplayStringWithFileModel(nullptr), "");
}

TEST(QKUnityFileModelTypesTest, ImagesTheDeviceCannotShowByRecord) {
  EXPECT_FALSE(QKUnity::isNotLocalSupportImageTypeWithFileModel(nullptr));
  auto model = std::make_shared<QKFileListModel>();
  EXPECT_FALSE(QKUnity::isNotLocalSupportImageTypeWithFileModel(model));
  model->fileName = "drawing.AI";
  EXPECT_TRUE(QKUnity::isNotLocalSupportImageTypeWithFileModel(model));
  model->fileName = "drawing.png";
  EXPECT_FALSE(QKUnity::isNotLocalSupportImageTypeWithFileModel(model));
}

}  // namespace
