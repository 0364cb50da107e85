/*
 * Runs the launch manager against a test server and checks its file names, lookup order, downloads
 * and the wiring to the login user manager. The server state "launch_images" feeds both requests,
 * so a test gives it the shape its next call reads: one object under "data" for the lookup, a list
 * for the caching. The fixture empties the download folder around its tests, since that folder
 * links a download to a later lookup. Answers arrive through the run loop, which the tests have to
 * pump.
 */
#include "shell/QKCustomLaunchManager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "account/manager/QKLoginUserManager.h"
#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/wiring/AppSources.h"
#include "transport/ErrorInfo.h"

namespace {

namespace fs = std::filesystem;
using qktest::RefEdition;

// A real picture is needed because the lookup succeeds only when the bytes decode to an image.
std::string pngBytes() {
  std::ifstream in(fs::path(platform::NSBundle::defaultMainBundlePath()) / "qk_launch_screen_logo.png",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class QKCustomLaunchManagerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // This is the folder the manager itself uses, so a file left by an earlier test would count as
    // already downloaded.
    fs::remove_all(QKCustomLaunchManager::folder());
    server().route("GET", "/img/good.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(pngBytes(), "image/png");
    });
    // The 404 has a body, so it is the status test in _downloadImage() that refuses it, not the
    // one for empty data.
    server().route("GET", "/img/missing.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.status = 404;
      reply.set_content("not here", "text/plain");
    });
  }
  void TearDown() override {
    fs::remove_all(QKCustomLaunchManager::folder());
    FacadeWireTest::TearDown();
  }

  struct Answer {
    bool done = false;
    bool success = false;
    bool error = false;
    std::shared_ptr<platform::UIImage> image;
  };
  // Turns the callback into a return value by pumping the run loop until it has fired.
  Answer current() {
    Answer answer;
    QKCustomLaunchManager::shareInstance().requestCurrentLaunchImageWithCompletion(
        [&answer](bool success, const std::shared_ptr<ErrorInfo>& error,
                  const std::shared_ptr<platform::UIImage>& image) {
          // Tested before done is set, so a second call before this method returns fails here.
          EXPECT_FALSE(answer.done) << "completes once";
          answer = {true, success, error != nullptr, image};
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer.done; }));
    return answer;
  }

  static fs::path fileOf(const std::string& name) {
    // Spelled out without safeFileName(), so that an error there does not carry over into the
    // expected path.
    return QKCustomLaunchManager::folder() / (QKCustomLaunchManager::fileNamePrefix() + name + ".png");
  }
  static size_t filesInFolder() {
    std::error_code error;
    if (!fs::is_directory(QKCustomLaunchManager::folder(), error)) return 0;
    // The iterator lists dot files too, so a leftover ".part" file would raise the count. The
    // folder is made by the first write, hence the check for it above.
    return static_cast<size_t>(std::distance(fs::directory_iterator(QKCustomLaunchManager::folder()),
                                             fs::directory_iterator()));
  }
};

TEST(QKCustomLaunchManagerNamesTest, OnlyAPlainBaseNameBecomesAFileOfTheFolder) {
  const std::string prefix = QKCustomLaunchManager::fileNamePrefix();
  // Pins the surroundings the test expects: a language that maps to "en" and a device without a
  // bottom safe area.
  EXPECT_EQ(prefix, "qk_en_1242*2208_");
  // The last name is built with its length of 5 so that the NUL stays inside; as a plain literal
  // it would end at "nul" and be accepted. "a.b" and "a..b" mark the border of the dot rule.
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"spring", true},        {"spring-2026_v2", true}, {"a.b", true},
      {"", false},             {".hidden", false},       {"..", false},
      {"a..b", false},         {"../escape", false},     {"dir/name", false},
      {"dir\\name", false},    {"/absolute", false},     {std::string("nul\0x", 5), false},
  };
  for (const auto& c : cases) {
    auto file = QKCustomLaunchManager::safeFileName(c.name);
    EXPECT_EQ(file.has_value(), c.accepted) << c.name;
    if (file) EXPECT_EQ(*file, prefix + c.name + ".png");
  }
}

TEST_P(QKCustomLaunchManagerTest, TheCurrentImageComesFromTheBundleFirstThenTheFolder) {
  // Most failing cases do have "spring" in the folder, so it is the reply that makes them fail and
  // not an empty disk. Without data, or with the name 7, the lookup asks for "qk_en_1242*2208_"
  // and finds nothing; "../spring" is refused before any lookup.
  struct Case {
    const char* name;
    Json reply;
    bool downloaded;  // a file of "spring" in the folder
    bool success;
  } cases[] = {
      {"no image published", {{"code", "99999"}}, true, false},
      {"no image, as a number", {{"code", 99999}}, true, false},
      {"a downloaded image", {{"code", "0"}, {"data", {{"name", "spring"}}}}, true, true},
      {"not downloaded yet", {{"code", "0"}, {"data", {{"name", "spring"}}}}, false, false},
      {"no data: the bare prefix", {{"code", "0"}}, true, false},
      {"a name that is no text", {{"code", "0"}, {"data", {{"name", 7}}}}, true, false},
      {"a name leaving the folder", {{"code", "0"}, {"data", {{"name", "../spring"}}}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each case, or the file of one with a download would still be there for "not
    // downloaded yet".
    fs::remove_all(QKCustomLaunchManager::folder());
    if (c.downloaded) {
      fs::create_directories(QKCustomLaunchManager::folder());
      std::ofstream(fileOf("spring"), std::ios::binary) << pngBytes();
    }
    server().setState("launch_images", c.reply);
    const Answer answer = current();
    EXPECT_EQ(answer.success, c.success);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(answer.image != nullptr, c.success);
  }

  // A picture shipped under the published name wins over the folder's.
  const fs::path bundle = fs::path(::testing::TempDir()) / ("launch-bundle-" + std::to_string(getpid()));
  // The last case above left "spring" in the folder, so both places now hold a picture of that
  // name and the width tells which one was loaded.
  fs::create_directories(bundle);
  fs::copy_file(fs::path(platform::NSBundle::defaultMainBundlePath()) / "80x80.png",
                bundle / (QKCustomLaunchManager::fileNamePrefix() + "spring.png"),
                fs::copy_options::overwrite_existing);
  platform::NSBundle::setMainBundlePath(bundle.string());
  server().setState("launch_images", Json{{"code", "0"}, {"data", {{"name", "spring"}}}});
  const Answer shipped = current();
  // The path is put back before the assertions, because a failing ASSERT_TRUE leaves the test at
  // once and later tests would keep the temporary bundle.
  platform::NSBundle::setMainBundlePath(platform::NSBundle::defaultMainBundlePath());
  fs::remove_all(bundle);
  ASSERT_TRUE(shipped.image);
  EXPECT_EQ(shipped.image->size().width, 50) << "the bundle's picture, not the folder's";

  // Unlike the failures in the table, a service error has to reach the caller as an ErrorInfo.
  server().injectFault("/v2/gl/brandctrl/loginframe/show",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  const Answer failed = current();
  EXPECT_FALSE(failed.success);
  EXPECT_TRUE(failed.error);
}

// Each usable entry is fetched once into the folder; entries without a path,
// with a hostile name or a failed download leave no file behind.
TEST_P(QKCustomLaunchManagerTest, TheCacheDownloadsEachPublishedImageOnceAndWholly) {
  // Of the five entries only "spring" can end as a file: "summer" has an empty path, the next two
  // names are refused before a request is made, and "gone" is requested but answered with 404.
  const std::string base = server().baseURL();
  server().setState("launch_images",
                    Json{{"code", "0"},
                         {"data", Json::array({
                                      {{"name", "spring"}, {"path", base + "/img/good.png"}},
                                      {{"name", "summer"}, {"path", ""}},
                                      {{"name", "../../escape"}, {"path", base + "/img/good.png"}},
                                      {{"name", ".dot"}, {"path", base + "/img/good.png"}},
                                      {{"name", "gone"}, {"path", base + "/img/missing.png"}},
                                  })}});
  QKCustomLaunchManager::shareInstance().cacheLaunchImage();
  if (!isPrivate()) {
    // This edition's facade fetches no images: nothing is written.
    qktest::pumpUntilIdle();
    EXPECT_EQ(filesInFolder(), 0u);
    return;
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return fs::exists(fileOf("spring")); }));
  // Waits for the failing request as well and then for an idle loop, so that its answer has been
  // dealt with before the files are counted.
  EXPECT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/img/missing.png").size() == 1; }));
  qktest::pumpUntilIdle();
  EXPECT_EQ(filesInFolder(), 1u) << "no partial or hostile file";
  // Two levels above the download folder is where "../../escape" would lead when followed from
  // inside it.
  EXPECT_FALSE(fs::exists(QKCustomLaunchManager::folder().parent_path().parent_path() / "escape.png"));
  EXPECT_NE(platform::UIImage::imageWithContentsOfFile(fileOf("spring").string()), nullptr);

  // Published once, downloaded once.
  server().clearRequests();
  QKCustomLaunchManager::shareInstance().cacheLaunchImage();
  // "gone" has no file and is asked for again, which shows that the second list has been worked
  // through. It comes after "spring" in that list, so by then the choice not to fetch good.png has
  // been made.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/img/missing.png").size() == 1; }));
  EXPECT_TRUE(server().requestsTo("/img/good.png").empty());

  // Replies that are not a list of images end quietly.
  for (Json reply : {Json{{"code", "99999"}, {"data", Json::array()}}, Json{{"data", "x"}},
                     Json::array()}) {
    server().clearRequests();
    // The first reply stops at its code, the second because its data is a text, the third because
    // it is a list and not an object. The one file counted below is still "spring" from the first
    // download.
    server().setState("launch_images", reply);
    QKCustomLaunchManager::shareInstance().cacheLaunchImage();
    EXPECT_TRUE(qktest::pumpUntil([&] { return server().requestCount() > 0; }));
    qktest::pumpUntilIdle();
    EXPECT_EQ(filesInFolder(), 1u);
  }
}

// With launch pictures in the customisation, setting up the login user
// manager fetches what the server publishes, and the next launch finds it;
// without them it fetches nothing.
TEST_P(QKCustomLaunchManagerTest, TheLoginManagersSetUpCachesThePublishedImage) {
  if (!isPrivate()) GTEST_SKIP() << "this edition's facade fetches no images";
  qktest::useAppSources<qktest::SourceOwner::launchImages>();
  // The configuration and the login state belong to shared managers, so setUpWith() puts both back
  // before it returns, ahead of any assertion that could end the test.
  const auto savedConfig = QKCustomManager::manager().customConfig();
  const int64_t savedState = QKLoginUserManager::manager().loginState();
  const Json published{{"code", "0"},
                       {"data", Json::array({{{"name", "spring"}, {"path", server().baseURL() + "/img/good.png"}}})}};
  // Builds a fresh login user manager with launch pictures switched on or off and answers whether
  // "spring" was downloaded.
  auto setUpWith = [&](bool pictures) {
    auto config = QKCustomConfig::defaultCustomConfig();
    config->setLaunchADImageEnable(pictures);
    QKCustomManager::manager().setCustomConfig(config);
    server().setState("launch_images", published);
    server().clearRequests();
    // Made as the root makes the process's one: the cache the app's wiring
    // gives it is set right after.
    auto manager = std::make_shared<QKLoginUserManager>(QKNetWork::shardstance());
    manager->setLaunchImageCache(QKLoginUserManager::manager().launchImageCache());
    // Only the run with pictures has a file to wait for. The other goes straight to the idle loop,
    // which gives an unwanted fetch the time to show itself.
    if (pictures) (void)qktest::pumpUntil([&] { return fs::exists(fileOf("spring")); });
    qktest::pumpUntilIdle();
    const bool fetched = fs::exists(fileOf("spring"));
    QKCustomManager::manager().setCustomConfig(savedConfig);
    QKLoginUserManager::manager().setLoginState(savedState);
    return fetched;
  };

  // The run without pictures has to come first, while the folder is still empty; after the other
  // one the file would exist and this would answer true.
  EXPECT_FALSE(setUpWith(false));
  EXPECT_TRUE(server().requestsTo("/img/good.png").empty());

  ASSERT_TRUE(setUpWith(true));
  // From the list the caching reads to the single object the lookup reads; the name stays the
  // same, so the file just downloaded is the one found.
  server().setState("launch_images", Json{{"code", "0"}, {"data", {{"name", "spring"}}}});
  const Answer next = current();
  EXPECT_TRUE(next.success);
  EXPECT_TRUE(next.image);
}

// Runs the fixture's tests once per edition. The name test above is a plain TEST without the
// fixture, so it runs once and needs no server.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKCustomLaunchManagerTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
