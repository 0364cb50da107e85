/*
 * Runs the image loading and letter-picture functions against local HTTP servers, the shared
 * downloader and image cache, and the named letter-picture cache. The URL tests hand the fixture's
 * session to the downloader, point its hosts at a server, then check what a view shows and which
 * requests the server recorded. Images arrive through the main queue, so a test pumps the run loop
 * until a condition holds before it looks at a view. The shared caches outlive a test's views, so
 * the tests use different paths and letter texts, lest one test's entry answer another's request.
 */
#include "ui/screens/QKImageViewHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageViewLoading.h"
#include "platform/net/ObjectCache.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/server/SessionScope.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

using platform::CGSize;
using platform::ImageLoadResult;
using platform::NSURL;
using platform::UIColor;
using platform::UIImage;
using platform::UIImageView;
using qktest::asText;
using qktest::LocalHTTPServer;
using qktest::solidPNG;

// Writes the pairs where QKShareCookie keeps them. The Cookie header joins them with a semicolon
// and no space: JSESSIONID abc and lang zh become "JSESSIONID=abc;lang=zh".
void setSharedCookies(const Json& cookies) {
  platform::NSUserDefaults::standardUserDefaults()->setObject(
      cookies, QKShareCookie::kShareCookieKeyValuesKey);
}

// The session's hosts as the facade hands them to the transport, and the
// cookies a test changes; both restored afterwards.
class SessionFixture : public testing::Test {
 protected:
  // The session's hosts, as the facade would write them.
  struct Session {
    // nullopt takes the host away; no URL then counts as being on that server.
    void setHostUrl(std::optional<std::string> url) { session->setServerHost(std::move(url)); }
    void setFileHostUrl(std::optional<std::string> url) { session->setFileHost(std::move(url)); }
    // Not owned: it points into savedSession_, which outlives this wrapper.
    QKSession* session;
  };

  // The downloads carry the test's session, as the app's root hands it.
  void SetUp() override {
    qk_setImageRequestSession(savedSession_.shared());
    // Each test starts without hosts, so only a host it names itself can receive the cookie.
    hosts->setHostUrl(std::nullopt);
    hosts->setFileHostUrl(std::nullopt);
  }
  void TearDown() override {
    // The downloader is shared by the whole process; without this, downloads of later tests would
    // still ask this test's session for headers.
    qk_setImageRequestSession(nullptr);
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(
        QKShareCookie::kShareCookieKeyValuesKey);
  }

 private:
  // Declared before session_, whose initializer takes the address of the session inside it.
  qktest::SessionScope savedSession_;
  Session session_{&savedSession_.session()};

 protected:
  Session* hosts = &session_;
  const QKSession* signedIn() const { return &savedSession_.session(); }
};

// Two image servers: the session's, and one on another host and port.
class QKImageViewHelperURLTest : public SessionFixture {
 protected:
  void SetUp() override {
    // Must come first: the base clears both hosts and would wipe the one set at the end.
    SessionFixture::SetUp();
    for (auto* server : {&session, &other}) {
      // A fatal failure here makes gtest skip the test body, but TearDown still runs.
      ASSERT_TRUE(server->start());
      server->get("/[a-z]+\\.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(asText(solidPNG(2, 2, UIColor::colorWithRed(1, 0, 0))), "image/png");
      });
      // The images differ in size, so a view's image size tells which response it is showing.
      server->get("/wide\\.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(asText(solidPNG(8, 2, UIColor::colorWithRed(0, 1, 0))), "image/png");
      });
    }
    // The handler holds its own reference to the gate and blocks a server thread until the gate is
    // opened.
    session.get("/slow\\.png", [gate = gate](const httplib::Request&, httplib::Response& response) {
      gate->wait();
      response.set_content(asText(solidPNG(5, 5, UIColor::colorWithRed(0, 0, 1))), "image/png");
    });
    // Only this server belongs to the session; the other one stays foreign until a test names it
    // as the file server.
    hosts->setHostUrl(session.baseURL());
    hosts->setFileHostUrl(std::nullopt);
  }
  void TearDown() override {
    // Opened here too, because a test that fails early never reaches its own open(), and a handler
    // would still be blocked when the servers are destroyed.
    gate->open();
    SessionFixture::TearDown();
  }

  // Loads into a new view until the image is on show.
  void show(const std::string& url) {
    auto view = std::make_shared<UIImageView>();
    qk_setImageWithURL(view, NSURL::URLWithString(url), placeholder);
    // Compares pointers, so it relies on the view already showing the placeholder when the call
    // returns.
    EXPECT_TRUE(qktest::pumpUntil([&] { return view->image() != placeholder; })) << url;
  }
  // Gives nothing when the request had no Cookie header. It expects exactly one request to the
  // path, so a load answered from a cache or sent twice fails the test; with no request it also
  // avoids reading the back of an empty list.
  std::optional<std::string> cookieSentTo(const LocalHTTPServer& server, const std::string& path) {
    auto requests = server.requestsTo(path);
    EXPECT_EQ(requests.size(), 1u) << path;
    return requests.empty() ? std::nullopt : requests.back().header("Cookie");
  }

  std::shared_ptr<qktest::Gate> gate = std::make_shared<qktest::Gate>();
  std::shared_ptr<UIImage> placeholder =
      UIImage::imageWithData(solidPNG(1, 1, UIColor::whiteColor()));
  LocalHTTPServer session;
  LocalHTTPServer other;
};

TEST_F(QKImageViewHelperURLTest, TheSessionCookieGoesToTheSessionsServersOnly) {
  setSharedCookies({{"JSESSIONID", "abc"}, {"lang", "zh"}});
  show(session.url("/first.png"));
  // Addressed as localhost, so the host name differs from the session's as well as the port.
  show(other.url("/first.png", "localhost"));

  EXPECT_EQ(cookieSentTo(session, "/first.png"), "JSESSIONID=abc;lang=zh");
  EXPECT_FALSE(cookieSentTo(other, "/first.png"));
  for (const auto* server : {&session, &other}) {
    // Unlike the cookie, the user agent goes to both servers.
    EXPECT_EQ(server->requests().back().header("User-Agent"), QKUserAgentHelper::userAgentString());
  }
  EXPECT_FALSE(platform::ImageDownloader::sharedDownloader()->valueForHTTPHeaderField("Cookie"))
      << "a default header would reach every host";

  // The file server is the session's too.
  hosts->setFileHostUrl(other.baseURL("localhost"));
  // A new path, since an image already loaded could come from the cache and send no request.
  show(other.url("/second.png", "localhost"));
  EXPECT_EQ(cookieSentTo(other, "/second.png"), "JSESSIONID=abc;lang=zh");
  hosts->setFileHostUrl(std::nullopt);

  // A new cookie goes with the next load, and with downloads started
  // elsewhere in the app.
  setSharedCookies({{"JSESSIONID", "new"}});
  // Nothing is passed to the downloader after the cookie changes, so the header has to be built
  // for each download and not kept from the first.
  show(session.url("/third.png"));
  EXPECT_EQ(cookieSentTo(session, "/third.png"), "JSESSIONID=new");
  int finished = 0;
  auto downloader = platform::ImageDownloader::sharedDownloader();
  for (const auto& url : {session.url("/direct.png"), other.url("/direct.png", "localhost")}) {
    // Bypasses the view functions: the cookie belongs to the download itself, and the other server
    // gets none because it is no longer the file server.
    downloader->downloadImage(NSURL::URLWithString(url), platform::ImageOptions::kNone, nullptr,
                              [&](auto, auto, auto) { ++finished; });
  }
  // The callbacks write to a local by reference, so both have to run before the test ends.
  ASSERT_TRUE(qktest::pumpUntil([&] { return finished == 2; }));
  EXPECT_EQ(cookieSentTo(session, "/direct.png"), "JSESSIONID=new");
  EXPECT_FALSE(cookieSentTo(other, "/direct.png"));
}

TEST_F(QKImageViewHelperURLTest, TheCookieIsForTheSessionsOriginsByScheme_HostAndPort) {
  setSharedCookies({{"sid", "1"}});
  // No load starts in this test; the header function is asked directly, so these hosts need not
  // exist.
  hosts->setHostUrl("https://pan.example.com");
  hosts->setFileHostUrl("http://files.example.com:8080/base");
  // Scheme, whole host and port must all match. A missing port on https counts as 443, so ":443"
  // matches and ":8443" does not. Host case is ignored, but a longer name that merely begins with
  // the host is a different one. The "/base" path of the file server plays no part: "/x/y.png"
  // still gets the cookie.
  const struct {
    const char* url;
    bool sent;
  } cases[] = {
      {"https://pan.example.com/a.png", true},
      {"https://pan.example.com:443/a.png", true},
      {"https://PAN.Example.com/a.png", true},
      {"http://pan.example.com/a.png", false},
      {"https://pan.example.com:8443/a.png", false},
      {"https://pan.example.com.evil.net/a.png", false},
      {"https://evil.net/pan.example.com/a.png", false},
      {"http://files.example.com:8080/x/y.png", true},
      {"http://files.example.com/y.png", false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.url);
    auto headers = qk_imageRequestHeaders(signedIn(), *NSURL::URLWithString(testCase.url));
    if (testCase.sent) {
      EXPECT_EQ(headers, (std::map<std::string, std::string>{{"Cookie", "sid=1"}}));
    } else {
      EXPECT_TRUE(headers.empty());
    }
  }
  // Default ports written out on the session's side too.
  hosts->setHostUrl("http://pan.example.com:80");
  EXPECT_FALSE(qk_imageRequestHeaders(signedIn(), *NSURL::URLWithString("http://pan.example.com/a"))
                   .empty());
  // No cookies, no header.
  setSharedCookies(Json::object());
  // An empty set of cookies gives an empty map, not a Cookie header with an empty value.
  EXPECT_TRUE(qk_imageRequestHeaders(signedIn(), *NSURL::URLWithString("http://pan.example.com/a"))
                  .empty());
  hosts->setHostUrl(std::nullopt);
  hosts->setFileHostUrl(std::nullopt);
  EXPECT_TRUE(qk_imageRequestHeaders(signedIn(), *NSURL::URLWithString("http://pan.example.com/a"))
                  .empty());
  // No session, no header.
  hosts->setHostUrl("https://pan.example.com");
  setSharedCookies({{"sid", "1"}});
  // Host and cookie are both back in place, so only the null session can explain the empty result.
  EXPECT_TRUE(
      qk_imageRequestHeaders(nullptr, *NSURL::URLWithString("https://pan.example.com/a")).empty());
}

TEST_F(QKImageViewHelperURLTest, ASlowFirstLoadNeverReplacesTheFasterSecond) {
  auto view = std::make_shared<UIImageView>();
  bool slowCalled = false;
  bool fastDone = false;
  qk_setImageWithURL(view, NSURL::URLWithString(session.url("/slow.png")), placeholder,
                     [&](const ImageLoadResult&) { slowCalled = true; });
  // Once the server has the request, the first load is truly under way when the second replaces
  // it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !session.requestsTo("/slow.png").empty(); }));
  qk_setImageWithURL(view, NSURL::URLWithString(session.url("/wide.png")), placeholder,
                     [&](const ImageLoadResult&) { fastDone = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return fastDone; }));
  // Released only after the second image is on show, so the slow response comes last, when it
  // could do harm.
  gate->open();
  // A count of zero means the downloads are over; the idle pump then runs what they queued on the
  // main queue. Checking earlier could miss a late overwrite.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return platform::ImageDownloader::sharedDownloader()->currentDownloadCount() == 0; }));
  qktest::pumpUntilIdle();
  // The completion of a replaced load is not called at all, not even with an error.
  EXPECT_FALSE(slowCalled);
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->size(), (CGSize{8, 2}));
}

TEST_F(QKImageViewHelperURLTest, CancellingWithoutAPendingLoadChangesNothing) {
  auto view = std::make_shared<UIImageView>();
  view->setImage(placeholder);
  // This view has never had a load.
  qk_cancelCurrentImageLoad(view);
  EXPECT_EQ(view->image(), placeholder);

  bool done = false;
  qk_setImageWithURL(view, NSURL::URLWithString(session.url("/done.png")), nullptr,
                     [&](const ImageLoadResult&) { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  auto loaded = view->image();
  ASSERT_TRUE(loaded);
  // The load has completed and is no longer pending, so cancelling must not take its image away.
  qk_cancelCurrentImageLoad(view);
  EXPECT_EQ(view->image(), loaded);
  // A null view is accepted; returning normally is the whole check.
  qk_cancelCurrentImageLoad(nullptr);
}

TEST_F(QKImageViewHelperURLTest, TheCompletionVariantsAlsoGetTheBytesOfAnImageInMemory) {
  const std::string url = session.url("/kept.png");
  // Puts the image into the memory cache for the load below.
  show(url);
  EXPECT_EQ(platform::ImageCache::sharedImageCache()->maxMemoryCost(), 83886080u);
  std::optional<ImageLoadResult> result;
  auto view = std::make_shared<UIImageView>();
  // Passing a completion without options selects qk_completionImageOptions(), which asks for the
  // bytes even when the image is found in memory.
  qk_setImageWithURL(view, NSURL::URLWithString(url),
                     [&](const ImageLoadResult& r) { result = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result->cacheType, platform::ImageCacheType::kMemory);
  ASSERT_TRUE(result->data);
  EXPECT_EQ(UIImage::imageWithData(*result->data)->size(), (CGSize{2, 2}));
  // Still the one request made by show(), so the second load never reached the server.
  EXPECT_EQ(session.requestsTo("/kept.png").size(), 1u);
}

// Letter pictures ---------------------------------------------------------

class QKImageViewHelperTextTest : public testing::Test {
 protected:
  // The server of a user's own picture, for the tests that mix the two.
  bool startAvatarServer() {
    // Returns false instead of asserting, because gtest's fatal assertions need a void function;
    // the caller's ASSERT_TRUE ends the test.
    if (!avatarServer.start()) return false;
    avatarServer.get("/avatar.png", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(asText(solidPNG(3, 3, UIColor::blackColor())), "image/png");
    });
    return true;
  }

  LocalHTTPServer avatarServer;
  // Must carry the name the letter-picture code stores under, or the checks on stored keys would
  // look into a different cache.
  std::shared_ptr<platform::ObjectCache> cache =
      platform::ObjectCache::cacheWithName("QK_Ostrel_Image");
  std::optional<UIColor> red = UIColor::colorWithRed(1, 0, 0);
  std::optional<UIColor> white = UIColor::whiteColor();
  std::shared_ptr<platform::UIFont> font = platform::UIFont::systemFontOfSize(14);
};

TEST_F(QKImageViewHelperTextTest, CacheKeys) {
  // The parts are text, font size, corner radius, side, background and front colour. Whole numbers
  // have no decimals, so 14 stays "14" while 12.5 is kept; a null font counts as 0 and a missing
  // colour as "(null)". Stored pictures are found by this exact text, so a change of format leaves
  // the old entries unreachable.
  EXPECT_EQ(qk_letterImageCacheKey("张三", font, 4, 40, red, white),
            "张三-14-4-40-#FF0000-#FFFFFF");
  EXPECT_EQ(qk_letterImageCacheKey("张三", platform::UIFont::systemFontOfSize(12.5), 20.5, 41, red,
                                   white),
            "张三-12.5-20.5-41-#FF0000-#FFFFFF");
  EXPECT_EQ(qk_letterImageCacheKey("Li", nullptr, 4, 40, std::nullopt, std::nullopt),
            "Li-0-4-40-(null)-(null)");
}

TEST_F(QKImageViewHelperTextTest, TheSameUserSharesOneEntryAndARadiusMakesAnother) {
  auto first = std::make_shared<UIImageView>();
  qk_setImageWithText(first, {"王五", font, 4, 40, red, white});
  // Not a race: the drawing is set through the main queue, which has not run since the call. It
  // does need a text that is not cached yet.
  EXPECT_FALSE(first->image()) << "drawn off the main thread";
  ASSERT_TRUE(qktest::pumpUntil([&] { return first->image() != nullptr; }));
  EXPECT_EQ(first->image()->size(), (CGSize{40, 40}));
  const std::string key = qk_letterImageCacheKey("王五", font, 4, 40, red, white);
  EXPECT_TRUE(cache->containsObjectForKey(key));
  EXPECT_TRUE(std::filesystem::exists(platform::AppDirectories::caches() / "QK_Ostrel_Image"));

  // A second row of the same user: from the cache, at once.
  auto second = std::make_shared<UIImageView>();
  qk_setImageWithText(second, {"王五", font, 4, 40, red, white});
  // Compares pointers without pumping in between, so the cached object itself must be set before
  // the call returns.
  EXPECT_EQ(second->image(), first->image());

  auto rounder = std::make_shared<UIImageView>();
  // Only the radius changes, from 4 to 20, which turns "-14-4-40-" in the key into "-14-20-40-".
  qk_setImageWithText(rounder, {"王五", font, 20, 40, red, white});
  ASSERT_TRUE(qktest::pumpUntil([&] { return rounder->image() != nullptr; }));
  EXPECT_NE(rounder->image(), first->image());
  EXPECT_TRUE(
      cache->containsObjectForKey(qk_letterImageCacheKey("王五", font, 20, 40, red, white)));
  // The second entry is added beside the first and does not replace it.
  EXPECT_TRUE(cache->containsObjectForKey(key));
}

TEST_F(QKImageViewHelperTextTest, NothingToDrawClearsTheViewAndStoresNothing) {
  const struct {
    std::optional<std::string> text;
    double size;
  } cases[] = {{"", 40}, {std::nullopt, 40}, {"赵六", 0.5}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text.value_or("none") + " " + std::to_string(testCase.size));
    auto view = std::make_shared<UIImageView>();
    // Begins with an image, so that a null one afterwards proves the view was cleared.
    view->setImage(UIImage::imageWithData(solidPNG(1, 1, UIColor::blackColor())));
    qk_setImageWithText(view, {testCase.text, font, 4, testCase.size, red, white});
    // Pumping accepts a view cleared at once as well as one cleared later from the main queue.
    ASSERT_TRUE(qktest::pumpUntil([&] { return view->image() == nullptr; }));
    EXPECT_FALSE(cache->containsObjectForKey(
        qk_letterImageCacheKey(testCase.text, font, 4, testCase.size, red, white)));
  }
}

TEST_F(QKImageViewHelperTextTest, ALetterPictureStopsAPendingURLLoadOfTheView) {
  ASSERT_TRUE(startAvatarServer());
  auto view = std::make_shared<UIImageView>();
  bool urlDone = false;
  qk_setImageWithURL(view, NSURL::URLWithString(avatarServer.url("/avatar.png")), nullptr,
                     [&](const ImageLoadResult&) { urlDone = true; });
  // A letter request becomes the view's latest, so the URL load's completion must not run either.
  qk_setImageWithText(view, {"钱七", font, 4, 40, red, white});
  ASSERT_TRUE(qktest::pumpUntil([&] { return view->image() != nullptr; }));
  // The letter picture may be ready before the download is over, so wait for that too; otherwise a
  // late avatar would go unnoticed.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return platform::ImageDownloader::sharedDownloader()->currentDownloadCount() == 0; }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(urlDone);
  EXPECT_EQ(view->image()->size(), (CGSize{40, 40}));
}

TEST_F(QKImageViewHelperTextTest, AnOlderDrawingNeverReplacesTheViewsLatestImage) {
  // A reused row: its old user's picture is still being drawn when the row
  // gets a user whose picture is in the cache.
  auto warm = std::make_shared<UIImageView>();
  qk_setImageWithText(warm, {"孙八", font, 4, 40, red, white});
  ASSERT_TRUE(qktest::pumpUntil([&] { return warm->image() != nullptr; }));

  auto row = std::make_shared<UIImageView>();
  qk_setImageWithText(row, {"周九", font, 4, 40, red, white});
  qk_setImageWithText(row, {"孙八", font, 4, 40, red, white});
  // Checked before any pumping: the cached picture is set at once, while the older drawing has yet
  // to reach the main queue.
  EXPECT_EQ(row->image(), warm->image());
  // The older drawing is not cancelled. Its cache entry shows that it finished, and the idle pump
  // then lets its last step run, which must leave the row alone.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return cache->containsObjectForKey(qk_letterImageCacheKey("周九", font, 4, 40, red, white));
  }));
  qktest::pumpUntilIdle();
  EXPECT_EQ(row->image(), warm->image());

  // A row that goes from a letter picture to a server picture.
  ASSERT_TRUE(startAvatarServer());
  auto avatar = std::make_shared<UIImageView>();
  bool urlDone = false;
  qk_setImageWithText(avatar, {"吴十", font, 4, 40, red, white});
  qk_setImageWithURL(avatar, NSURL::URLWithString(avatarServer.url("/avatar.png")), nullptr,
                     [&](const ImageLoadResult&) { urlDone = true; });
  // The drawing and the download may finish in either order; both must be over before the result
  // means anything.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return urlDone &&
           cache->containsObjectForKey(qk_letterImageCacheKey("吴十", font, 4, 40, red, white));
  }));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(avatar->image());
  // 3 by 3 is the avatar; the letter picture would be 40 by 40.
  EXPECT_EQ(avatar->image()->size(), (CGSize{3, 3}));
}

TEST(QKImageViewHelperAnimatedTest, AnimatedViewsWithTheirRunLoopMode) {
  EXPECT_EQ(qk_imageView()->runLoopMode(), platform::kNSRunLoopCommonModes);
  auto listView = qk_imageViewWithRunloopMode(platform::kNSDefaultRunLoopMode);
  EXPECT_EQ(listView->runLoopMode(), platform::kNSDefaultRunLoopMode);
  // Scrolling puts the main run loop in tracking mode, so a view bound to the default mode pauses
  // while its list is dragged.
  EXPECT_FALSE(listView->animatesInRunLoopMode(platform::kUITrackingRunLoopMode));
  // A view has one superview at most, so each caller needs an object of its own.
  EXPECT_NE(qk_imageView(), qk_imageView());
}

}  // namespace
