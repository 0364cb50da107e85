#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/server/SessionScope.h"
#include "transport/Entry.h"

namespace {

using platform::UIColor;
using platform::UIImage;

// An entry read from a reply with these values; none leaves a key out.
std::shared_ptr<Entry> entry(std::optional<Json> isDir,
                             std::optional<Json> path = std::nullopt,
                             std::optional<Json> isDeleted = std::nullopt,
                             std::optional<Json> teamId = std::nullopt,
                             std::optional<Json> isShared = std::nullopt) {
  Json reply = Json::object();
  const std::pair<const char*, std::optional<Json>*> keys[] = {
      {"is_dir", &isDir},
      {"path", &path},
      {"is_deleted", &isDeleted},
      {"is_team", &teamId},
      {"is_shared", &isShared}};
  for (const auto& [key, value] : keys) {
    if (*value) reply[key] = std::move(**value);
  }
  return Entry::initWithAttributes(reply);
}

TEST(QKUtilIconsTest, IconNamesOfServerEntries) {
  const Json null = nullptr;
  struct Case {
    const char* name;
    std::shared_ptr<Entry> entry;
    const char* icon;
  } cases[] = {
      {"folder", entry("true"), "文件夹.png"},
      {"team folder", entry("1", std::nullopt, "false", "12"), "文件夹team.png"},
      {"shared folder", entry("YES", std::nullopt, "0", "0", "true"), "文件夹share.png"},
      {"team before shared", entry(true, std::nullopt, std::nullopt, "t", "1"), "文件夹team.png"},
      {"deleted team folder", entry(1, std::nullopt, "true", "12", "true"), "文件夹.png"},
      {"shared as the null object", entry("true", std::nullopt, std::nullopt, "0", null),
       "文件夹.png"},
      {"not shared", entry("true", std::nullopt, std::nullopt, null, "no"), "文件夹.png"},
      {"file", entry("false", "/a/Plan.docx"), "word_50.png"},
      {"file with an upper-case extension", entry("0", "/a/PHOTO.JPG"), "other_50.png"},
      {"file without a flag", entry(std::nullopt, "/a/b.mp4"), "video_50.png"},
      {"file without extension", entry("false", "/a/README"), "other_50.png"},
      {"null flag", entry(null, "/a/b.zip"), "zip_50.png"},
      {"no entry", nullptr, "other_50.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUtil::getImageName(c.entry), c.icon) << c.name;
}

TEST(QKUtilIconsTest, IconGroupsByExactExtension) {
  struct Case {
    const char* extension;
    const char* group;
  } cases[] = {
      {"docx", "word"},
      {"txt", "text"},
      {"jpg", "pic"},
      {"ppsx", "ppt"},
      {"csv", "excel"},
      {"pmd", "pdf"},
      {"m4a", "music"},
      {"flv", "video"},
      {"7z", "zip"},
      {"dxf", "cad"},
      {"cdr", "svg"},
      {"keychain", "setting"},
      {"py", "cpp"},
      {"rss", "html"},
      {"otf", "font"},
      {"toast", "iso"},
      {"munbers", "other"},
      {"fil", "fl"},
      {"lock", "lock"},
      {"exe", "exe"},
      {"ai", "ai"},
      {"dw", "dw"},
      {"id", "id"},
      {"ae", "ae"},
      {"3d", "3d"},
      // Listed twice: the first listing counts.
      {"psd", "pic"},
      {"dat", "video"},
      // Exact match only.
      {"JPG", "other"},
      {"Docx", "other"},
      {"", "other"},
      {"numbers", "other"},
      {".jpg", "other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUtil::getFileImageForExtension(c.extension), c.group) << c.extension;
  }
}

class QKUtilLaunchImageTest : public testing::Test {
 protected:
  void SetUp() override {
    UIImage::clearNamedImageCache();
  }
  void TearDown() override {
    UIImage::clearNamedImageCache();
  }

  static std::string infoPlist(const std::string& images) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>UILaunchImages</key><array>" +
           images + "</array></dict></plist>";
  }
  static std::string image(const char* size, const char* orientation, const char* name) {
    return std::string("<dict><key>UILaunchImageSize</key><string>") + size +
           "</string><key>UILaunchImageOrientation</key><string>" + orientation +
           "</string><key>UILaunchImageName</key><string>" + name + "</string></dict>";
  }

 private:
  // The main screen's bounds, a phone's for the test.
  qktest::ScopedOverride<platform::CGRect> bounds_{[] { return platform::UIScreen::mainScreen().bounds(); }, [](platform::CGRect bounds) { platform::UIScreen::mainScreen().setBounds(bounds); },
                                                   platform::CGRect{0, 0, 375, 667}};
};

TEST_F(QKUtilLaunchImageTest, TheLastPortraitImageOfTheScreensSize) {
  qktest::FixtureBundle bundle{
      {"Info.plist",
       infoPlist(
           image("{375, 667}", "Portrait", "first") + image("{375, 667}", "Landscape", "sideways") +
           image("{320, 568}", "Portrait", "small") + image("{375,667}", "Portrait", "last") +
           image("375, 667", "Portrait", "malformed") + image("{375, 812}", "Portrait", "tall"))},
      {"last.png", qktest::asText(qktest::solidPNG(4, 4, UIColor::whiteColor()))},
  };
  EXPECT_EQ(QKUtil::launchImageName(), "last");
  EXPECT_TRUE(QKUtil::launchImage());

  platform::UIScreen::mainScreen().setBounds({0, 0, 320, 568});
  EXPECT_EQ(QKUtil::launchImageName(), "small");
  // Named, but not in the bundle.
  EXPECT_FALSE(QKUtil::launchImage());

  platform::UIScreen::mainScreen().setBounds({0, 0, 414, 896});
  EXPECT_FALSE(QKUtil::launchImageName());
  EXPECT_FALSE(QKUtil::launchImage());
}

TEST_F(QKUtilLaunchImageTest, ALastMatchWithoutANameGivesNone) {
  qktest::FixtureBundle bundle{
      {"Info.plist",
       infoPlist(image("{375, 667}", "Portrait", "first") +
                 "<dict><key>UILaunchImageSize</key><string>{375, 667}</string>"
                 "<key>UILaunchImageOrientation</key><string>Portrait</string></dict>")}};
  EXPECT_FALSE(QKUtil::launchImageName());
}

TEST_F(QKUtilLaunchImageTest, NoLaunchImagesNoName) {
  qktest::FixtureBundle bundle{
      {"Info.plist",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
       "</dict></plist>"}};
  EXPECT_FALSE(QKUtil::launchImageName());
  EXPECT_FALSE(QKUtil::launchImage());
}

// A thumbnail server as the private deployment's session's server.
class QKUtilThumbnailTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start());
    server_.get("/v2/preview_router", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(qktest::asText(qktest::solidPNG(3, 3, UIColor::colorWithRed(1, 0, 0))),
                           "image/png");
    });
    savedSession_.session().setServerHost(server_.baseURL());
    savedSession_.session().setCsrfString(std::nullopt);
    UIImage::clearNamedImageCache();
  }
  void TearDown() override { UIImage::clearNamedImageCache(); }

  static std::shared_ptr<QKFileListModel> picture() {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = "view.png";
    model->filePath = "/photos/view.png";
    model->pathType = "ent";
    model->from = "0";
    model->prefix_neid = "p9";
    model->neid = "n9";
    model->filehash = "h9";
    model->fileVersion = "4";
    return model;
  }

  qktest::LocalHTTPServer server_;

 private:
  qktest::EditionScope edition_{"VersionPrivate"};

 protected:
  qktest::SessionScope savedSession_;
};

TEST_F(QKUtilThumbnailTest, TheAddressCarriesTheFileAndTheSize) {
  std::optional<std::string> address =
      QKUtil::previewImageURLWithFileModel(savedSession_.session(), picture(), {80, 60.5});
  ASSERT_TRUE(address);
  auto url = platform::NSURL::URLWithString(*address);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->path(), "/v2/preview_router");
  const std::string query = "&" + url->query().value_or("") + "&";
  for (const char* pair : {"width=80", "height=60.5", "path=/photos/view.png", "path_type=ent",
                           "prefix_neid=p9", "neid=n9", "hash=h9", "rev=4"}) {
    EXPECT_NE(query.find(std::string("&") + pair + "&"), std::string::npos)
        << pair << " in " << query;
  }
  EXPECT_FALSE(QKUtil::previewImageURLWithFileModel(savedSession_.session(), nullptr, {80, 80}));

  // Without the session's server there is no address.
  savedSession_.session().setServerHost(std::nullopt);
  EXPECT_EQ(QKUtil::previewImageURLWithFileModel(savedSession_.session(), picture(), {80, 80}), "");
}

TEST_F(QKUtilThumbnailTest, TheViewShowsThePlaceholderUntilTheThumbnailComes) {
  qktest::FixtureBundle bundle{
      {"pic_80.png", qktest::asText(qktest::solidPNG(2, 2, UIColor::blackColor()))}};
  auto defaultPlaceholder = UIImage::imageNamed("pic_80");
  ASSERT_TRUE(defaultPlaceholder);
  auto own = qk_imageWithColor(UIColor::whiteColor(), {2, 2});

  struct Case {
    const char* name;
    platform::CGFloat width;  // each case its own address, so nothing comes from the cache
    std::shared_ptr<UIImage> given;
    std::shared_ptr<UIImage> shown;
  } cases[] = {
      {"given placeholder", 40, own, own},
      {"default placeholder", 41, nullptr, defaultPlaceholder},
  };
  for (const auto& c : cases) {
    auto view = std::make_shared<platform::UIImageView>();
    QKUtil::loadFileIconOfFileModel(savedSession_.session(), picture(), view, c.width, 30, c.given);
    EXPECT_EQ(view->image(), c.shown) << c.name;
    ASSERT_TRUE(qktest::pumpUntil([&] { return view->image() != c.shown; })) << c.name;
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->cgImage()->width(), 3) << c.name;
    auto requests = server_.requestsTo("/v2/preview_router");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().params.find("width")->second, qk_stringWithFloat(c.width));
    EXPECT_EQ(requests.back().params.find("height")->second, "30");
  }
}

}  // namespace
