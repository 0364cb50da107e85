/*
 * Exercises the process-wide network facade through what other code derives from it: page
 * addresses, origin checks, request parameters, preview addresses and request objects. A typical
 * test sets session fields through the facade, asks a collaborator for a result and compares the
 * text that comes out. Since the shared facade outlives each test, SessionScope and the session
 * fixture put its fields back, while EditionScope picks the private or public deployment for a
 * block. Other state, such as preferences, the server address setting and opened pages, is cleaned
 * up by the tests themselves.
 */
#include "server/api/QKNetWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/QKMEdition.h"
#include "app/framework/QKMediatorPerform.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UnrecognizedSelectors.h"
#include "testing/server/SessionScope.h"
#include "testing/wiring/AppSources.h"
#include "transport/QKAgreementPages.h"
#include "transport/QKHttpClient.h"
#include "transport/QKServerAddressSetting.h"
#include "transport/QKShareCookie.h"

namespace {

// The facade's sources, as the app installs them.
class QKNetWorkTest : public testing::Test {
 protected:
  // Runs after the fixture object is built, so a derived fixture's member initialisers, such as
  // the one that fetches the facade, have already run by the time the sources are installed here.
  void SetUp() override { qktest::useAppSources<qktest::SourceOwner::facade>(); }
};

TEST_F(QKNetWorkTest, TheAgreementPagesFollowTheSessionHost) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  // Declared before the first setter, so that it holds the fields as they were and puts them back
  // however the test ends, an early return from a failed ASSERT included.
  qktest::SessionScope saved(facade->signedIn());

  facade->setHostUrl(std::nullopt);
  // Without a host the result is nullopt, not a bare "/privacy.html" that a caller might try to
  // open.
  EXPECT_EQ(qk_privacyAgreementURL(facade->session()), std::nullopt);
  EXPECT_EQ(qk_serviceAgreementURL(facade->session()), std::nullopt);

  facade->setHostUrl("https://pan.example.com");
  EXPECT_EQ(qk_privacyAgreementURL(facade->session()), "https://pan.example.com/privacy.html");
  EXPECT_EQ(qk_serviceAgreementURL(facade->session()), "https://pan.example.com/agreement.html");

  // A later session's host is read afresh.
  facade->setHostUrl("https://other.example.com:8443");
  EXPECT_EQ(qk_serviceAgreementURL(facade->session()),
            "https://other.example.com:8443/agreement.html");

}

TEST_F(QKNetWorkTest, TheTransportFollowsTheSessionsHostsAndCSRFText) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  qktest::SessionScope saved(facade->signedIn());
  // Passes the live session on each call, so the answer follows the latest setters. The NSURL is a
  // temporary that lasts until the call returns, which is long enough for the raw pointer taken
  // from it.
  auto isOrigin = [&](const char* url) {
    return QKShareCookie::isSessionOrigin(&facade->session(),
                                          platform::NSURL::URLWithString(url).get());
  };

  facade->setHostUrl("https://pan.example.com");
  facade->setFileHostUrl("https://files.example.com:8443");
  // Both the main host and the file host count as the session's own, and the port is part of the
  // match: the file host is accepted with 8443 and refused without it, where the https default
  // would apply.
  EXPECT_TRUE(isOrigin("https://pan.example.com/v2/metadata"));
  EXPECT_TRUE(isOrigin("https://files.example.com:8443/v2/put"));
  EXPECT_FALSE(isOrigin("https://files.example.com/v2/put"));
  EXPECT_FALSE(isOrigin("https://collector.example.com/beacon"));

  // In the private edition the CSRF text travels as a pair named "S" placed after the caller's
  // parameters, hence "a=1&S=c1" below.
  qktest::EditionScope edition("VersionPrivate");
  facade->setCsrfString("c1");
  EXPECT_EQ(
      QKHttpClient::HTTPBodyWithParametersVersionPrivate(Json{{"a", "1"}}, facade->csrfString()),
      "a=1&S=c1");
  // The CSRF text only to the session's hosts, in a query or a form; a full
  // address of another host (one a reply named) gets "S" empty.
  struct Case {
    const char* host;
    const char* method;
    // False does not mean that the pair is missing, but that it is sent with an empty value.
    bool carriesCsrf;
  } cases[] = {
      {"https://pan.example.com", "GET", true},
      {"https://pan.example.com", "POST", true},
      {"https://files.example.com:8443", "POST", true},
      {"https://extract.example.net", "GET", false},
      {"https://extract.example.net", "POST", false},
      {"http://pan.example.com", "GET", false},
  };
  // The last row differs from the first in its scheme alone. That is enough to lose the CSRF text,
  // so plain http to the right host name does not carry it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.host);
    auto client = QKHttpClient::initWithHost(c.host, 2, "/files", c.method, Json{{"a", "1"}},
                                             std::nullopt, facade->signedIn());
    // ASSERT rather than EXPECT, because the lines below dereference both the client and its
    // request.
    ASSERT_TRUE(client && client->request());
    // A GET carries its parameters in the address and a POST in its body. Reading either one into
    // the same string lets one set of checks serve both methods.
    const std::string sent = std::string(c.method) == "GET"
                                 ? client->request()->URL()->absoluteString()
                                 : std::string(client->request()->HTTPBody().begin(),
                                               client->request()->HTTPBody().end());
    EXPECT_EQ(sent.find("S=c1") != std::string::npos, c.carriesCsrf) << sent;
    // The pair has to be last in both outcomes: the text ends in "S=c1" for the session's hosts
    // and in a bare "S=" for the others, which shows that the value was emptied and the pair kept.
    EXPECT_TRUE(sent.ends_with(c.carriesCsrf ? "S=c1" : "S=")) << sent;
    // The caller's own parameter reaches each host in the table; the CSRF text is the part that is
    // held back.
    EXPECT_NE(sent.find("a=1"), std::string::npos) << sent;
  }
  // With neither parameters nor CSRF text the body is still "S=", without a leading "&".
  facade->setCsrfString(std::nullopt);
  EXPECT_EQ(QKHttpClient::HTTPBodyWithParametersVersionPrivate(std::nullopt, facade->csrfString()),
            "S=");

  QKShareCookie::cleanShareCookies();
}

// The file lists' thumbnails reach the facade's router address through the
// file model's maker; only the private deployment has one.
TEST_F(QKNetWorkTest, ThePreviewRouterAddressOfTheFileModelsMaker) {
  const std::shared_ptr<QKNetWork> facade = QKNetWork::shardstance();
  qktest::SessionScope saved(facade->signedIn());
  facade->setHostUrl("https://pan.example.com");
  facade->setCsrfString("csrf1");
  qktest::EditionScope edition("VersionPrivate");

  const struct {
    // The present list holds whole pairs and the absent list holds bare keys, so an unwanted key
    // is caught whatever value it carries.
    const char* path;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"/a/b.png",
       {"type=pic", "width=750", "height=1334", "S=csrf1", "rev=7", "nsid=", "path=/a/b.png",
        "path_type=ent", "prefix_neid=p1", "neid=n1", "hash=h1", "from=0", "root=datahalvex"},
       {"user_type", "preview_agent"}},
      // Image types match in lower or upper case only.
      {"/a/b.JPG", {"type=pic"}, {}},
      {"/a/b.Jpg", {"type=doc"}, {"width"}},
      {"/a/b.pdf",
       {"type=doc", "user_type=mobile", "mobile_ios=mobile_ios", "device_type=mobile"},
       {"width", "height"}},
  };
  // Each row hands over the same width and height, yet they appear for pictures only. "/a/b.Jpg"
  // is mixed case, falls to "type=doc" and so loses the 750 that "/a/b.png" keeps.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string address = QKUtil::previewImageAddress(facade->session(), {.path = c.path,
                                                                                .pathType = "ent",
                                                                                .from = "0",
                                                                                .prefixNeid = "p1",
                                                                                .neid = "n1",
                                                                                .hash = "h1",
                                                                                .rev = "7",
                                                                                .width = "750",
                                                                                .height = "1334"});
    auto url = platform::NSURL::URLWithString(address);
    ASSERT_TRUE(url) << address;
    EXPECT_EQ(url->host(), "pan.example.com");
    EXPECT_EQ(url->path(), "/v2/preview_router");
    // An "&" at both ends gives the first and last pairs the same borders as the rest. A search
    // for "&neid=n1&" then cannot be met by "prefix_neid=p1", and "&nsid=&" matches only an empty
    // value.
    const std::string query = "&" + url->query().value_or("") + "&";
    for (const auto& pair : c.present) {
      EXPECT_NE(query.find("&" + pair + "&"), std::string::npos) << pair << " in " << query;
    }
    for (const auto& key : c.absent) {
      EXPECT_EQ(query.find("&" + key + "="), std::string::npos) << key << " in " << query;
    }
  }
  // The session's secret stays out of the preferences.
  EXPECT_FALSE(QKUserDefaults::qk_objectForKey(QKNetWork::kCsrfStringDefaultsKey));
  // The full form: a thumbnail without the revision.
  const std::string thumb = QKNetWork::previewImage({.path = "/a/b.png", .rev = "7"}, "s1",
                                                    /*isThumbImage=*/true, /*uploadRev=*/false);
  // The explicit "s1" argument becomes nsid, where the addresses built above had it empty.
  // Revision 7 is handed in too, but uploadRev=false keeps "rev=" out of the address.
  EXPECT_NE(thumb.find("preview_agent=thumb"), std::string::npos) << thumb;
  EXPECT_NE(thumb.find("nsid=s1"), std::string::npos) << thumb;
  EXPECT_EQ(thumb.find("rev="), std::string::npos) << thumb;
  // No server address, no address.
  facade->setHostUrl(std::nullopt);
  // The lack of an address shows as an empty string, not as nullopt or a partial address, so
  // callers have to test for emptiness.
  EXPECT_EQ(QKUtil::previewImageAddress(facade->session(), {.path = "/a/b.png"}), "");

  // The public cloud has no such address.
  facade->setHostUrl("https://pan.example.com");
  {
    // Takes over from the private scope for this block. The host was set again just before, so the
    // empty answer comes from the edition and not from a missing server address.
    qktest::EditionScope publicEdition("VersionPublic");
    EXPECT_EQ(QKUtil::previewImageAddress(facade->session(), {.path = "/a/b.png"}), "");
  }

}

TEST_F(QKNetWorkTest, OneFacadeForEveryThread) {
  // Each thread writes a slot of its own, so the two writes need no lock.
  std::shared_ptr<QKNetWork> seen[2];
  std::thread other([&] { seen[0] = QKNetWork::shardstance(); });
  seen[1] = QKNetWork::shardstance();
  // The join has to come before the comparison: it makes the other thread's write to seen[0]
  // finished and visible here.
  other.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], QKNetWork::shardstance());
}

// Saves the session fields and puts them back.
class QKNetWorkSessionTest : public QKNetWorkTest {
 protected:
  // Must stay the first member. The two savers below use it while they are initialised, and
  // because members are destroyed in reverse order it is still held when they write the old values
  // back.
  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();

 private:
  qktest::SessionScope savedSession_{facade_->signedIn()};
  // The login error is saved separately through a reader and a writer: the first lambda fetches
  // the value to keep, and the second puts it back.
  qktest::ScopedOverride<std::optional<std::string>> loginError_{
      [this] { return facade_->getLoginError(); },
      [this](std::optional<std::string> message) { facade_->setLoginErrorMessage(std::move(message)); }};
};

// Each request object takes the session fields as they stand when it is
// made; a later change reaches only the next one.
TEST_F(QKNetWorkSessionTest, RequestObjectsTakeTheFieldsOfTheirMoment) {
  // Clears whatever session id and file host the shared facade still held, so that the "not set
  // yet" checks on the first request object do not depend on earlier tests.
  facade_->dispose();
  facade_->setHostUrl("https://pan.example.com");
  auto before = facade_->getNewSeverApi();
  EXPECT_EQ(before->host(), "https://pan.example.com");
  EXPECT_FALSE(before->sessionid().has_value()) << "no login yet";
  EXPECT_FALSE(before->fileHost().has_value());

  facade_->setSessionid("s1");
  facade_->setFileHostUrl("https://files.example.com");
  auto after = facade_->getNewSeverApi();
  // Compares object identity, not content. Since "after" is still held, the second object cannot
  // reuse its address and look equal by chance.
  EXPECT_NE(after, facade_->getNewSeverApi()) << "a new object per call";
  EXPECT_EQ(after->sessionid(), "s1");
  EXPECT_EQ(after->fileHost(), "https://files.example.com");
  // The first object still has no session id although the facade now holds "s1": it keeps what it
  // was made with and does not look at the facade again.
  EXPECT_FALSE(before->sessionid().has_value());

  qktest::EditionScope publicEdition("VersionPublic");  // no CSRF pair
  auto client = facade_->httpClientWithRequestMethod(
      "GET", 2, QKRequestPath("/metadata/datahalvex").appendingFilePath("/a b"),
      Json{{"list", "true"}});
  ASSERT_TRUE(client && client->request());
  // Traces the assembly: the host, "/v2" from version 2, the request path, the file path with its
  // space escaped as "%20", then the parameters as a query.
  EXPECT_EQ(client->request()->URL()->absoluteString(),
            "https://pan.example.com/v2/metadata/datahalvex/a%20b?list=true");
  EXPECT_EQ(client->sessionId(), "s1");
  // A file name that would climb out of its folder makes no client.
  EXPECT_FALSE(facade_->httpClientWithRequestMethod(
      "POST", 2,
      QKRequestPath("/fileops/delete/datahalvex").appendingFilePath("/../../user/delete"),
      std::nullopt));
}

// Logout leaves nothing of the user to the next: not the session, the
// user, the CSRF text, nor the file host its transfers went to.
TEST_F(QKNetWorkSessionTest, DisposeClearsEverySessionField) {
  // Fills the fields first, so that an empty one after dispose was really cleared. The host is set
  // as well because it is the one expected to stay.
  facade_->setHostUrl("https://pan.example.com");
  facade_->setSessionid("s1");
  facade_->setUserid("u1");
  facade_->setFileHostUrl("https://region-a.example.com");
  // The session gets "c1" while the preferences key below gets "c0", so the two copies can be told
  // apart and each has to be cleared.
  facade_->setCsrfString("c1");
  facade_->setLoginErrorMessage("Account locked");
  (void)QKUserDefaults::qk_setString("c0", QKNetWork::kCsrfStringDefaultsKey);

  // Writes down each notification as one line: the key, the value the facade returns at that
  // moment, and the new value carried by the change.
  struct Observer : platform::KeyValueObserver {
    std::vector<std::string> heard;
    void observeValueForKeyPath(const std::string& key,
                                platform::Object& object,
                                const platform::KeyValueChange& change,
                                void*) override {
      // The observed object arrives as the general platform type and has to be cast back before
      // its CSRF text can be read.
      auto* facade = dynamic_cast<QKNetWork*>(&object);
      // The new value is in place when observers hear of it.
      heard.push_back(key + " " + facade->csrfString().value_or("(none)") + " " +
                      (change.newValue.isNil() ? "nil" : change.newValue.description()));
    }
  };
  auto observer = std::make_shared<Observer>();
  // Registered after the setters above and removed right after dispose, so the list holds just the
  // changes that logout itself makes.
  platform::addObserver(*facade_, observer, QKNetWork::kCsrfStringKey,
                        platform::KeyValueObservingOptions::New);
  facade_->dispose();
  platform::removeObserver(*facade_, *observer, QKNetWork::kCsrfStringKey);

  EXPECT_FALSE(facade_->sessionid());
  EXPECT_FALSE(facade_->getLoginError());
  EXPECT_FALSE(QKUserDefaults::qk_objectForKey(QKNetWork::kCsrfStringDefaultsKey));
  EXPECT_FALSE(facade_->userid());
  EXPECT_FALSE(facade_->fileHostUrl());
  EXPECT_FALSE(facade_->csrfString());
  // Logout ends the user's session but keeps the server address, so the next login can go to the
  // same server.
  EXPECT_EQ(facade_->hostUrl(), "https://pan.example.com");
  // Exactly one notification is expected, so clearing the field twice would fail here. ASSERT
  // guards the indexing on the next line.
  ASSERT_EQ(observer->heard.size(), 1u);
  // The 18 characters are "csrfString" (10), a space, "(none)" (6) and another space. What
  // follows, "nil" or a description, is left open.
  EXPECT_EQ(observer->heard[0].substr(0, 18), "csrfString (none) ");
  // The next user's transfers go to their own region, never the last one's.
  auto api = facade_->getNewSeverApi();
  EXPECT_FALSE(api->fileHost());
  // The origin check reads the same cleared field, so the former region's host no longer counts as
  // one of the session's own.
  EXPECT_FALSE(QKShareCookie::isSessionOrigin(
      &facade_->session(),
      platform::NSURL::URLWithString("https://region-a.example.com/v2/put").get()));
}

// A facade made over the preferences it is handed, as the composition root
// makes it, keeps to them: its logout forgets the mirrored CSRF text and the
// ended user's search history there, and leaves the standard ones alone.
TEST_F(QKNetWorkTest, AFacadeKeepsToThePreferencesItIsHanded) {
  constexpr const char* kSuite = "QKNetWorkTestHandedPreferences";
  // Outlives what the ended session still runs on the main queue.
  static QKSettingsStore handed{std::string(kSuite)};
  const auto handedDefaults = platform::NSUserDefaults::initWithSuiteName(kSuite);
  const auto standard = platform::NSUserDefaults::standardUserDefaults();
  // Plants the same value in both stores, so that its removal from one and its survival in the
  // other can both be observed.
  for (const auto& defaults : {handedDefaults, standard}) {
    (void)defaults->setObject(Json("c0"), QKNetWork::kCsrfStringDefaultsKey);
  }
  handed.addSearchKeyword("handed");
  QKSettingsStore::shared().addSearchKeyword("standard");

  // Built directly with a fresh session instead of through shardstance(), so this logout does not
  // touch the shared facade's session.
  auto facade = std::make_shared<QKNetWork>(std::make_shared<QKSession>(), handed);
  facade->dispose();
  // The search history is cleared later, from the main queue, so the loop has to be pumped before
  // anything is checked. The lambda needs no capture because the store is static.
  ASSERT_TRUE(qktest::pumpUntil([] { return !handed.searchKeywords(); }));
  EXPECT_FALSE(handedDefaults->objectForKey(QKNetWork::kCsrfStringDefaultsKey));
  EXPECT_EQ(standard->stringForKey(QKNetWork::kCsrfStringDefaultsKey), "c0");
  EXPECT_EQ(QKSettingsStore::shared().searchKeywords(), std::vector<std::string>{"standard"});

  // The standard preferences outlive the test. A CSRF entry left there could fail the tests that
  // expect that key to be absent.
  standard->removeObjectForKey(QKNetWork::kCsrfStringDefaultsKey);
  QKSettingsStore::shared().cleanSearchKeywords();
}

TEST_F(QKNetWorkSessionTest, ANewServerAddressKeepsTheSession) {
  qktest::EditionScope edition("VersionPrivate");
  // The address setting is not one of the fields the fixture restores, so it is kept by hand and
  // written back further down.
  const std::string savedAddress = QKServerAddressSetting::settingServerAddress();
  QKServerAddressSetting::setSettingServerAddress("https://new.example.com");
  facade_->setHostUrl("https://old.example.com");
  facade_->setSessionid("s1");
  // Named like a question, but it changes state: the configured address replaces the session's
  // host, so "old" becomes "new" while the session id "s1" stays.
  facade_->isSetSeverInfo();
  EXPECT_EQ(facade_->hostUrl(), "https://new.example.com");
  EXPECT_EQ(facade_->sessionid(), "s1");
  EXPECT_EQ(facade_->getNewSeverApi()->host(), "https://new.example.com");
  QKServerAddressSetting::setSettingServerAddress(savedAddress);

  facade_->setLoginErrorMessage("Account locked");
  EXPECT_EQ(facade_->getLoginError(), "Account locked");
}

// The outdated-client alert: any button opens the store page the build
// names; a build without one opens nothing.
TEST_F(QKNetWorkSessionTest, TheOutdatedClientAlertOpensTheStorePage) {
  for (long button : {0L, 1L}) {
    // Forgets the pages opened in the previous round, so that the count of one below belongs to
    // this button alone.
    platform::UIApplication::resetForTesting();
    auto& application = platform::UIApplication::sharedApplication();
    // Supplies the Info.plist in which the alert handler looks up the store page, for this round
    // only.
    qktest::FixtureBundle bundle{
        {"Info.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
         "<key>QKAppStorePageURL</key><string>itms-apps://apps.example.com/app/1</string>"
         "</dict></plist>"}};
    // The alert itself is passed as null; the handler is exercised through the button index alone.
    facade_->alertViewClickedButtonAtIndex(nullptr, button);
    ASSERT_EQ(application.openedURLs().size(), 1u) << button;
    EXPECT_EQ(application.openedURLs()[0]->absoluteString(), "itms-apps://apps.example.com/app/1");
  }
  // Without this reset the page opened for button 1 would still be listed, and the emptiness check
  // below would fail.
  platform::UIApplication::resetForTesting();
  qktest::FixtureBundle none{
      {"Info.plist",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict></dict></plist>"}};
  facade_->alertViewClickedButtonAtIndex(nullptr, 0);
  EXPECT_TRUE(platform::UIApplication::sharedApplication().openedURLs().empty());
  platform::UIApplication::resetForTesting();
}

// A twin of the private deployment only, as the facade's are.
void countVersionPrivate(const QKSession* session,
                         int* calls,
                         std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> done) {
  // Counts the call and then reports success, so a reply of "YES" can only have come from this
  // twin.
  ++*calls;
  QKNetWorkCompletion::now(*session, done, true, nullptr);
}

// Plain names reach the private deployment's twins; in the public cloud,
// called directly or sent by name, they answer empty, end nothing, and a
// completion still comes once.
TEST_F(QKNetWorkSessionTest, PlainNamesWithoutATwinAnswerEmpty) {
  facade_->setHostUrl("https://pan.example.com");
  const QKPreviewImageParts parts{.path = "/a.png", .neid = "n1"};
  // The receiver is the class itself, looked up by its runtime name, because the preview address
  // is made without an instance.
  const auto facadeClass = platform::Receiver(platform::Runtime::classNamed("QKNetWork"));
  // The name has nine labels, yet the call passes a single parts object that carries all their
  // values.
  const char* selector =
      "previewImage:path_type:from:prefix_neid:neid:andHash:andRev:andWith:andHeight:";
  struct Case {
    const char* edition;
    bool hasAddress;
    std::vector<std::string> said;
  } cases[] = {{"VersionPrivate", true, {"YES"}}, {"VersionPublic", false, {"NO"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edition);
    qktest::EditionScope edition(c.edition);
    // Records names that find no method. It has to exist before the call by name, so that a miss
    // in the public cloud would be noticed.
    qktest::UnrecognizedSelectors unrecognized;
    EXPECT_EQ(!QKNetWork::previewImage(parts).empty(), c.hasAddress);
    auto byName = qkm_performVersionSelector(facadeClass, selector, parts);
    auto address = byName.get<std::string>();
    // The call by name must yield a string in both editions. In the public cloud that is an empty
    // string, not an absent result.
    ASSERT_TRUE(address);
    EXPECT_EQ(!address->empty(), c.hasAddress);
    EXPECT_TRUE(unrecognized.selectors.empty());

    int twinCalls = 0;
    std::vector<std::string> said;
    std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> done =
        [&](bool success, const std::shared_ptr<ErrorInfo>&) {
          said.push_back(success ? "YES" : "NO");
        };
    const QKSession* session = &facade_->session();
    // The inner call is an argument, so the twin, if there is one, has run before withoutTwin
    // decides. Private: the twin answers "YES" and the fallback stays silent. Public: qkm_noTwin
    // is chosen and the fallback false gives "NO".
    QKNetWorkCompletion::withoutTwin(
        *session, qkm_callEdition(&countVersionPrivate, qkm_noTwin, session, &twinCalls, done),
        done, false, nullptr);
    // Pumps until idle instead of stopping at the first reply, so a second completion would show
    // up as an extra entry.
    qktest::pumpUntilIdle();
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(twinCalls, c.hasAddress ? 1 : 0);
  }
}

}  // namespace
