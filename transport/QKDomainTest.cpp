/*
 * Checks the domain logic from its text helpers up to the forced rewrite of the stored address.
 * The first tests work on plain values; those on QKDomainWireTest use a local https server whose
 * domain list they swap or break, then look at the domain's dictionary, the stored address and the
 * number of list requests. The domain object and the preferences are shared between tests, so the
 * fixture resets them before and after. Calls that wait run on another thread, while the main
 * thread pumps its queue for completions.
 */
#include "transport/QKDomain.h"

#include <gtest/gtest.h>

#include "foundation/util/QKUserDefaults.h"
#include "platform/net/NSURLError.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/refserver/RefDomainList.h"
#include "transport/HttpResponse.h"
#include "transport/QKDomainConfig.h"
#include "transport/QKDomainHelper.h"
#include "transport/QKDomainRequest.h"
#include "transport/QKDomainText.h"

namespace {

using platform::NSURLSessionConfiguration;
using qktest::RefFault;

TEST(QKDomainTextTest, SchemeHelpers) {
  struct Case {
    std::string text;
    std::string withoutScheme;
    std::string withHttp;
    bool containsScheme;
  };
  const Case cases[] = {
      {" \tHTTPS://Pan.Example.COM/Path\t ", "pan.example.com/path", "http://pan.example.com/path",
       true},
      {"https://a.example", "a.example", "http://a.example", true},
      {"http://a.example:8080", "a.example:8080", "http://a.example:8080", true},
      {"a.example", "a.example", "http://a.example", false},
      // Line breaks are no blanks here: they stay and hide the scheme.
      {"\nhttps://a.example", "\nhttps://a.example", "http://\nhttps://a.example", false},
      {"", "", "http://", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qkd_domainWithoutScheme(c.text), c.withoutScheme);
    EXPECT_EQ(qkd_domainWithHttp(c.text), c.withHttp);
    EXPECT_EQ(qkd_domainWithHttps(c.text), "https://" + c.withoutScheme);
    EXPECT_EQ(qkd_containsScheme(c.text), c.containsScheme);
  }
  // A port may follow the host but must be digits: "a-b.example:443" passes, while "a.example:"
  // and "a.example:x" below do not.
  for (const char* host : {"a.example", "a-b.example:443", "10.0.0.1"}) {
    EXPECT_TRUE(qkd_isBareHost(host)) << host;
  }
  for (const char* text : {"", "a.example/path", "user@a.example", "a.example:", "a.example:x",
                           "-a.example", "a example", "a.example?x"}) {
    EXPECT_FALSE(qkd_isBareHost(text)) << text;
  }
}

// The result is flat: the root's name goes under "_name", its attributes under their own names and
// its loose text under "_text". A child counts when it is plain text, has no attributes and occurs
// once, so both <twice> elements are left out instead of one winning. Blanks around a value are
// trimmed.
TEST(QKDomainTextTest, TheListReadsAsTextEntriesOfItsRoot) {
  auto reading = qkd_dictionaryWithXMLString(
      "<Domains version=\"3\">\n"
      "  <Production> console.example.test </Production>\n"
      "  <old.example.test>new.example.test</old.example.test>\n"
      "  <twice>a</twice><twice>b</twice>\n"
      "  <nested><inner>x</inner></nested>\n"
      "  <attributed key=\"v\">text</attributed>\n"
      "  <![CDATA[ignored]]>\n"
      "</Domains>");
  ASSERT_FALSE(reading.error);
  ASSERT_TRUE(reading.dictionary);
  const QKDomainDictionary expected = {{"_name", "Domains"},
                                       {"version", "3"},
                                       {"Production", "console.example.test"},
                                       {"old.example.test", "new.example.test"},
                                       {"_text", "ignored"}};
  EXPECT_EQ(*reading.dictionary, expected);
  const std::string bytes = "<D><a.example>b.example</a.example></D>";
  // The same reader must take raw bytes, the form in which a download arrives.
  auto fromData =
      qkd_dictionaryWithXML(platform::Value(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  ASSERT_TRUE(fromData.dictionary);
  EXPECT_EQ(fromData.dictionary->at("a.example"), "b.example");
  // A value of another kind gives neither a dictionary nor an error, so a missing error does not
  // prove that there is a list.
  auto other = qkd_dictionaryWithXML(platform::Value(42));
  EXPECT_FALSE(other.dictionary);
  EXPECT_FALSE(other.error);
}

// Covers empty text, text without markup, an unclosed root, a wrong end tag and JSON. In the
// unclosed one the <a.example> entry is complete before the text breaks off, and even so no
// dictionary may come back: a partly received list must not be used in part.
TEST(QKDomainTextTest, BadXMLIsAnErrorWithoutAnything) {
  for (const char* text : {"", "not xml", "<Domains><a.example>b.example</a.example>",
                           "<Domains><a>1</b></Domains>", "{\"a.example\": \"b.example\"}"}) {
    SCOPED_TRACE(text);
    auto reading = qkd_dictionaryWithXMLString(text);
    EXPECT_FALSE(reading.dictionary);
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(reading.error->domain, kQKDomainErrorDomain);
    EXPECT_EQ(reading.error->code, QKDomainErrorBadXML);
    EXPECT_FALSE(reading.error->message.empty());
  }
}

TEST(QKDomainConfigTest, DefaultsAndChainableSetters) {
  auto config = QKDomainConfig::defaultConfig();
  EXPECT_EQ(config->serverURLUserDefaultKey, "SEVERURL");
  EXPECT_EQ(config->latestServerURLKey, "LATESTSERVERURL");
  EXPECT_EQ(config->reloadTimeoutSeconds, 10.0);
  // The host is left open, but the scheme is not: the request refuses a list address that is not
  // https.
  EXPECT_TRUE(config->serverConfigXMLURL.starts_with("https://"));
  EXPECT_TRUE(config->serverConfigXMLURL.ends_with("/config/domain.xml"));
  // Every link returns the same config, so all four values must be found on the one object
  // afterwards.
  config->setServerConfigXMLURL()("https://x.example/d.xml")
      ->setServerURLUserDefaultKey()("K")
      ->setProductionDefaultDomain()("p.example")
      ->setReloadTimeoutSeconds()(2);
  EXPECT_EQ(config->serverConfigXMLURL, "https://x.example/d.xml");
  EXPECT_EQ(config->serverURLUserDefaultKey, "K");
  EXPECT_EQ(config->productionDefaultDomain, "p.example");
  EXPECT_EQ(config->reloadTimeoutSeconds, 2);
}

TEST(QKDomainCodesTest, OnlyTheUnavailabilityCodesCountAgainstAHost) {
  // Vectors compare element by element, so the order of the codes counts as well as their values.
  EXPECT_EQ(QKDomain::notAvailableCode(),
            (std::vector<long>{310, 404, -1000, -1002, -1003, -1004}));
  for (long code : {310L, 404L, -1000L, -1002L, -1003L, -1004L}) {
    EXPECT_TRUE(QKDomain::isDisabledCode(code)) << code;
  }
  // Includes close neighbours such as -1001, which lies between the listed -1000 and -1002, so a
  // range check could not stand in for the list.
  for (long code : {0L, 200L, -1001L, -1009L, -1202L, -999L}) {
    EXPECT_FALSE(QKDomain::isDisabledCode(code)) << code;
  }
}

// A public-edition set-up: the list served over checked https by the
// reference server, the shared domain object pointed at it, the settings'
// address kept under "SEVERURL".
class QKDomainWireTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.edition = qktest::RefEdition::Public;
    // Needed because a plain http address would be refused before anything is sent.
    options.tls = true;
    return options;
  }
  // The base set-up comes first, since the rest needs the running server for its certificate file,
  // port and list. The list address is set after the domain object is reset, an order the looping
  // tests below repeat.
  void SetUp() override {
    RefServerTest::SetUp();
    qktest::clearStandardPreferences();
    qktest::serveDomainList(server());
    // Makes sessions accept the test server's certificate; without it a reload ends in
    // NSURLErrorServerCertificateUntrusted, as one of the cases below shows.
    NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        server().certificateFile());
    domain()->resetForTesting();
    domain()->config()->setServerConfigXMLURL()(server().url(qktest::kDomainListPath));
  }
  // The trusted certificate file is a process-wide default and the domain object is shared, so
  // both are put back before the server goes away; otherwise later tests would inherit them.
  void TearDown() override {
    domain()->resetForTesting();
    NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    qktest::clearStandardPreferences();
    RefServerTest::TearDown();
  }

  static std::shared_ptr<QKDomain> domain() { return QKDomain::currentDomain(); }
  // Reads the preference itself and not the domain object, so the tests see exactly what was
  // stored.
  static std::optional<std::string> serverAddress() {
    return QKUserDefaults::qk_stringForKey("SEVERURL");
  }
  size_t listRequests() { return server().requestsTo(qktest::kDomainListPath).size(); }

  // Off the main thread, as the waiting calls must be.
  static void offMain(std::function<void()> work) {
    // ASSERT_TRUE can stand only in a function returning void, and it leaves this helper, not the
    // calling test. Results therefore travel through pointers that the work shares.
    ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(20), {std::move(work)}));
  }
  // Gives the error of a waiting reload, or nothing on success, so ASSERT_FALSE(reload()) means
  // that the list was loaded.
  std::optional<platform::Error> reload() {
    auto error = std::make_shared<std::optional<platform::Error>>();
    offMain([error] { *error = domain()->syncReload(); });
    return *error;
  }
  // The forced update from the main queue, as the facade runs it.
  bool forceUpdate(const HttpResponse* response = nullptr, bool check = false) {
    std::optional<bool> rewritten;
    auto done = [&rewritten](bool value) { rewritten = value; };
    if (check) {
      QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(response, done);
    } else {
      QKDomainHelper::forceUpdateCurrentDomain(done);
    }
    // The completion is delivered on the main queue, so the queue has to be pumped here; simply
    // blocking this thread would keep the completion from running. If it does not come in time,
    // the expectation fails and the answer falls back to false.
    EXPECT_TRUE(qktest::pumpUntil([&] { return rewritten.has_value(); }));
    return rewritten.value_or(false);
  }
};

TEST_F(QKDomainWireTest, AReloadMergesTheListAndLaterListsOnlyAddOrOverwrite) {
  // Before a list is loaded, the production domain is the config's default; afterwards the list's
  // "Production" entry takes its place.
  EXPECT_EQ(domain()->productionDomain(), QKDomainConfig::kDefaultProductionDomain);
  ASSERT_FALSE(reload());
  EXPECT_EQ(listRequests(), 1u);
  auto first = domain()->domainsDictionary();
  EXPECT_EQ(first.at("old.cloud.example.test"), "new.cloud.example.test");
  EXPECT_EQ(domain()->productionDomain(), "console.cloud.example.test");
  EXPECT_EQ(domain()->productionDomainWithHttps(), "https://console.cloud.example.test");

  // This second list changes one entry, adds one and leaves out "Production" and the legacy host.
  // The last two must survive the reload, which tells a merge from a replacement of the whole
  // dictionary.
  qktest::setDomainList(server(),
                        "<Domains><old.cloud.example.test>newer.cloud.example.test"
                        "</old.cloud.example.test><b.example>c.example</b.example></Domains>");
  ASSERT_FALSE(reload());
  auto merged = domain()->domainsDictionary();
  EXPECT_EQ(merged.at("old.cloud.example.test"), "newer.cloud.example.test");
  EXPECT_EQ(merged.at("b.example"), "c.example");
  EXPECT_EQ(merged.at("legacy.cloud.example.test"), "console.cloud.example.test");
  EXPECT_EQ(merged.at("Production"), "console.cloud.example.test");
}

TEST_F(QKDomainWireTest, TheAsynchronousReloadMergesWhenTheListArrives) {
  // A separate object, so the test can also show that its list does not leak into the shared one,
  // whose dictionary stays empty.
  auto own = std::make_shared<QKDomain>();
  own->config()->setServerConfigXMLURL()(server().url(qktest::kDomainListPath));
  auto done = std::make_shared<platform::Semaphore>(0);
  own->reloadWithCompletion([done](const std::optional<platform::Error>& error) {
    EXPECT_FALSE(error);
    done->signal();
  });
  // This blocks the main thread without pumping it, so the test passes only if the completion does
  // not depend on the main queue.
  ASSERT_TRUE(done->wait(std::chrono::seconds(10)));
  EXPECT_EQ(own->domainsDictionary().at("old.cloud.example.test"), "new.cloud.example.test");
  EXPECT_TRUE(domain()->domainsDictionary().empty());
}

TEST_F(QKDomainWireTest, ANewReloadCancelsTheOneInFlight) {
  // The 5 seconds keep the first reply away long enough to be overtaken, yet stay under the
  // default 10 second time-out, so the first reload should end by being cancelled and not by
  // timing out.
  server().injectFault(qktest::kDomainListPath, RefFault::delayedBy(std::chrono::seconds(5)));
  auto ended = std::make_shared<platform::Semaphore>(0);
  auto firstError = std::make_shared<std::optional<platform::Error>>();
  domain()->reloadWithCompletion([ended, firstError](const std::optional<platform::Error>& error) {
    *firstError = error;
    ended->signal();
  });
  // Makes sure that the first request has reached the server; otherwise there might be nothing in
  // flight to cancel.
  ASSERT_TRUE(qktest::pumpUntil([&] { return listRequests() == 1; }));
  ASSERT_FALSE(reload());
  ASSERT_TRUE(ended->wait(std::chrono::seconds(10)));
  ASSERT_TRUE(*firstError);
  // The overtaken reload still gets its completion, with the cancellation as its error, so a
  // caller waiting on it is not left hanging.
  EXPECT_EQ((*firstError)->code, platform::NSURLErrorCancelled);
  EXPECT_EQ(domain()->domainsDictionary().at("old.cloud.example.test"), "new.cloud.example.test");
}

// Every way of getting no trustworthy list leaves the dictionary as it was.
TEST_F(QKDomainWireTest, AListNotFetchedOverCheckedHttpsWithStatus200IsRefused) {
  struct Case {
    std::string name;
    std::function<void(qktest::RefServer&)> arrange;
    std::string domain;
    long code;
    bool sent;  // a request reached the server's HTTP layer
  };
  const Case cases[] = {
      {"plain http",
       [](qktest::RefServer& s) {
         // Same server and port, but the scheme alone gets the address refused, so no request is
         // sent.
         domain()->config()->setServerConfigXMLURL()(
             "http://127.0.0.1:" + std::to_string(s.port()) + qktest::kDomainListPath);
       },
       kQKDomainErrorDomain, QKDomainErrorInsecureURL, false},
      {"untrusted certificate",
       [](qktest::RefServer&) {
         // The handshake fails before HTTP begins, so the server counts no request although a
         // connection was tried.
         NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
       },
       platform::NSURLErrorDomain, platform::NSURLErrorServerCertificateUntrusted, false},
      {"401",
       [](qktest::RefServer& s) {
         s.injectFault(qktest::kDomainListPath, RefFault::withStatus(401));
       },
       kQKDomainErrorDomain, QKDomainErrorHTTPStatus, true},
      {"403",
       [](qktest::RefServer& s) {
         s.injectFault(qktest::kDomainListPath, RefFault::withStatus(403));
       },
       kQKDomainErrorDomain, QKDomainErrorHTTPStatus, true},
      {"500",
       [](qktest::RefServer& s) {
         s.injectFault(qktest::kDomainListPath, RefFault::withStatus(500));
       },
       kQKDomainErrorDomain, QKDomainErrorHTTPStatus, true},
      {"bad XML",
       [](qktest::RefServer& s) {
         // The entry is well formed but its root is not closed, so it must not reach the
         // dictionary.
         qktest::setDomainList(s, "<Domains><a.example>evil.example</a.example>");
       },
       kQKDomainErrorDomain, QKDomainErrorBadXML, true},
      {"cut short",
       [](qktest::RefServer& s) { s.injectFault(qktest::kDomainListPath, RefFault::dropped()); },
       platform::NSURLErrorDomain, platform::NSURLErrorNetworkConnectionLost, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass first restores a working set-up and then lets arrange break one part of it.
    // arrange has to come last, since it may overwrite the list address, the trusted certificate
    // or the list set here.
    domain()->resetForTesting();
    domain()->config()->setServerConfigXMLURL()(server().url(qktest::kDomainListPath));
    NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        server().certificateFile());
    qktest::setDomainList(server(), qktest::kDefaultDomainList);
    server().clearRequests();
    server().clearFaults();
    c.arrange(server());
    auto error = reload();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, c.domain);
    EXPECT_EQ(error->code, c.code) << error->message;
    // The dictionary was emptied by the reset, so an entry found here could only come from the
    // refused list.
    EXPECT_TRUE(domain()->domainsDictionary().empty());
    EXPECT_EQ(listRequests() > 0, c.sent);
  }
}

TEST_F(QKDomainWireTest, NothingWaitsForTheListOnTheMainThread) {
  // The test body runs on the main thread, so send() must refuse. The request count of 0 below
  // shows that it refuses before sending and does not merely drop the answer.
  auto reading = QKDomainRequest::requestWithConfig(domain()->config())->send();
  ASSERT_TRUE(reading.error);
  EXPECT_EQ(reading.error->code, QKDomainErrorMainThread);
  EXPECT_TRUE(domain()->syncReload().has_value());
  EXPECT_EQ(listRequests(), 0u);
  EXPECT_TRUE(domain()->domainsDictionary().empty());
}

TEST_F(QKDomainWireTest, TheReplacementRuleFollowsOnlyKnownEntries) {
  // No list has been loaded yet, so even a host that the list will name has no replacement.
  EXPECT_FALSE(QKDomain::updatedDomainWithOldDomain("old.cloud.example.test"));
  // Here console.cloud.example.test appears only as the "Production" value and not as the target
  // of an old host. That sets it apart from new.cloud.example.test, which is such a target and
  // answers with itself.
  qktest::setDomainList(server(),
                        "<Domains><Production>console.cloud.example.test</Production>"
                        "<old.cloud.example.test>new.cloud.example.test</old.cloud.example.test>"
                        "<odd.cloud.example.test>https://x.example/path</odd.cloud.example.test>"
                        "</Domains>");
  ASSERT_FALSE(reload());
  // The input may carry a scheme, blanks and capitals. "Production" and "Domains" are in the
  // dictionary as well, one as a key and one as the root's name, and must not be taken for hosts.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"old.cloud.example.test", "new.cloud.example.test"},
      {" HTTPS://OLD.cloud.example.test", "new.cloud.example.test"},
      {"new.cloud.example.test", "new.cloud.example.test"},
      // A company's own server, or anything the list does not name: kept.
      {"files.company.example", std::nullopt},
      {"console.cloud.example.test", std::nullopt},
      {"Production", std::nullopt},
      {"Domains", std::nullopt},
      {"", std::nullopt},
      // Mapped to no plain host: not followed.
      {"odd.cloud.example.test", std::nullopt},
  };
  for (const auto& [old, expected] : cases) {
    EXPECT_EQ(QKDomain::updatedDomainWithOldDomain(old), expected) << old;
  }
}

TEST_F(QKDomainWireTest, ThePublicEditionRewritesAKnownOldAddressWithoutBlockingTheMainQueue) {
  // Without the public edition the update would answer false at once and leave the address alone.
  qktest::EditionScope edition("VersionPublic");
  QKUserDefaults::qk_setString("http://old.cloud.example.test", "SEVERURL");
  std::optional<bool> rewritten;
  QKDomainHelper::forceUpdateCurrentDomain([&](bool value) { rewritten = value; });
  // Still on the main queue, the download has only been started.
  EXPECT_FALSE(rewritten);
  ASSERT_TRUE(qktest::pumpUntil([&] { return rewritten.has_value(); }));
  EXPECT_TRUE(*rewritten);
  EXPECT_EQ(serverAddress(), "https://new.cloud.example.test");
  EXPECT_EQ(listRequests(), 1u);

  // Already current: only the scheme becomes https.
  QKUserDefaults::qk_setString("http://new.cloud.example.test", "SEVERURL");
  // The host maps to itself, so there is a replacement and the answer is true: it says that an
  // address was written, not that the host changed.
  EXPECT_TRUE(forceUpdate());
  EXPECT_EQ(serverAddress(), "https://new.cloud.example.test");
}

TEST_F(QKDomainWireTest, TheAddressIsKeptWhereTheListMayNotApply) {
  struct Case {
    std::string name;
    const char* edition;
    std::string address;
    std::function<void(qktest::RefServer&)> arrange;
    bool listSent;
  };
  // listSent shows how far the update got. A wrong edition stops it before the download, and a
  // plain http list is refused unsent. The test server is checked after the lookup, so there the
  // list is fetched and just the rewrite is held back.
  const Case cases[] = {
      {"private edition", "VersionPrivate", "http://old.cloud.example.test",
       [](qktest::RefServer&) {}, false},
      {"no edition", nullptr, "http://old.cloud.example.test", [](qktest::RefServer&) {}, false},
      {"a company's own server", "VersionPublic", "https://files.company.example",
       [](qktest::RefServer&) {}, true},
      {"list over plain http", "VersionPublic", "http://old.cloud.example.test",
       [](qktest::RefServer& s) {
         domain()->config()->setServerConfigXMLURL()(
             "http://127.0.0.1:" + std::to_string(s.port()) + qktest::kDomainListPath);
       },
       false},
      {"list answered 403", "VersionPublic", "http://old.cloud.example.test",
       [](qktest::RefServer& s) {
         s.injectFault(qktest::kDomainListPath, RefFault::withStatus(403));
       },
       true},
      {"bad XML", "VersionPublic", "http://old.cloud.example.test",
       [](qktest::RefServer& s) { qktest::setDomainList(s, "<Domains>"); }, true},
      {"a test server", "VersionPublic", "http://old.cloud.example.test",
       [](qktest::RefServer&) {
         // Spelled exactly like the stored address, scheme included, because the whole string is
         // compared.
         domain()->config()->testServerAddresses = {"http://old.cloud.example.test"};
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null edition becomes nullopt, meaning that none is set. The scope object lives for one
    // pass, so the next case starts without it.
    qktest::EditionScope edition(c.edition ? std::optional<std::string>(c.edition) : std::nullopt);
    domain()->resetForTesting();
    domain()->config()->setServerConfigXMLURL()(server().url(qktest::kDomainListPath));
    qktest::setDomainList(server(), qktest::kDefaultDomainList);
    server().clearRequests();
    server().clearFaults();
    c.arrange(server());
    QKUserDefaults::qk_setString(c.address, "SEVERURL");
    EXPECT_FALSE(forceUpdate());
    EXPECT_EQ(serverAddress(), c.address);
    EXPECT_EQ(listRequests() > 0, c.listSent);
  }
}

TEST_F(QKDomainWireTest, AReplyTriggersTheUpdateOnlyWhenTheServerDidNotAnswerIt) {
  qktest::EditionScope edition("VersionPublic");
  // The status is text, and a missing one is read as 0. 404 counts as a failed reply here, unlike
  // 401 and 403.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"200", false}, {"401", false}, {"403", false},
      {"500", true},  {"404", true},  {std::nullopt, true},
  };
  for (const auto& [status, rewrites] : cases) {
    SCOPED_TRACE(status.value_or("none"));
    // Put back on every pass, because the rewriting cases change it.
    QKUserDefaults::qk_setString("https://old.cloud.example.test", "SEVERURL");
    server().clearRequests();
    HttpResponse response;
    response.status_code = status;
    EXPECT_EQ(forceUpdate(&response, true), rewrites);
    EXPECT_EQ(serverAddress(),
              rewrites ? "https://new.cloud.example.test" : "https://old.cloud.example.test");
    // The dictionary is not reset between the passes, so one request per rewriting case shows that
    // the update fetches the list afresh and does not rely on the entries it already has.
    EXPECT_EQ(listRequests(), rewrites ? 1u : 0u);
  }
  QKUserDefaults::qk_setString("https://old.cloud.example.test", "SEVERURL");
  // A null response is handled like one without a status.
  EXPECT_TRUE(forceUpdate(nullptr, true));
  EXPECT_EQ(serverAddress(), "https://new.cloud.example.test");
}

TEST_F(QKDomainWireTest, OffTheMainThreadTheUpdateRunsWhereItIsCalled) {
  qktest::EditionScope edition("VersionPublic");
  QKUserDefaults::qk_setString("https://legacy.cloud.example.test", "SEVERURL");
  auto result = std::make_shared<std::optional<bool>>();
  offMain([result] {
    QKDomainHelper::forceUpdateCurrentDomain([result](bool rewritten) { *result = rewritten; });
  });
  // Nothing is pumped here: the result can be present already only because the completion ran on
  // the worker thread before the update returned.
  ASSERT_TRUE(*result);
  EXPECT_TRUE(**result);
  EXPECT_EQ(serverAddress(), "https://console.cloud.example.test");
}

TEST_F(QKDomainWireTest, TheLatestDomainIsRecordedAndTakenAtTheNextStartInThePublicEditionOnly) {
  QKUserDefaults::qk_setString("https://current.example.test", "SEVERURL");
  // Equals the stored address without its scheme, so there is nothing to record.
  QKDomainHelper::recordLatestDomain("current.example.test");
  EXPECT_FALSE(domain()->latestServerDomain());
  QKDomainHelper::recordLatestDomain("next.example.test");
  EXPECT_EQ(domain()->latestServerDomain(), "next.example.test");
  {
    qktest::EditionScope edition("VersionPrivate");
    // In the private edition setup leaves the address and the record alike, so the same record is
    // still there for the public run below.
    QKDomainHelper::setup();
    EXPECT_EQ(serverAddress(), "https://current.example.test");
    EXPECT_EQ(domain()->latestServerDomain(), "next.example.test");
  }
  qktest::EditionScope edition("VersionPublic");
  QKDomainHelper::setup();
  // The record is a bare host; setup adds the https scheme before storing it.
  EXPECT_EQ(serverAddress(), "https://next.example.test");
  EXPECT_FALSE(domain()->latestServerDomain());
  // The key itself is gone, not just emptied, so the next start finds nothing to apply.
  EXPECT_FALSE(QKUserDefaults::qk_objectForKey("LATESTSERVERURL"));
  EXPECT_EQ(listRequests(), 0u);
}

TEST_F(QKDomainWireTest, TheStoredDomainAndItsForms) {
  EXPECT_FALSE(domain()->domain());
  EXPECT_FALSE(domain()->domainWithoutScheme());
  // Stored exactly as given, blanks and capitals included; the tidying happens when one of the
  // forms is read.
  domain()->setDomain(" HTTP://Pan.Example.test ");
  EXPECT_EQ(serverAddress(), " HTTP://Pan.Example.test ");
  EXPECT_EQ(domain()->domainWithoutScheme(), "pan.example.test");
  EXPECT_EQ(domain()->domainWithHttps(), "https://pan.example.test");
  EXPECT_EQ(domain()->domainWithHttp(), "http://pan.example.test");
  // Clearing the domain removes the key instead of storing an empty text.
  domain()->setDomain(std::nullopt);
  EXPECT_FALSE(QKUserDefaults::qk_objectForKey("SEVERURL"));
}

TEST_F(QKDomainWireTest, AHostIsUnavailableOnlyForTheUnavailabilityCodes) {
  auto available = std::make_shared<std::vector<bool>>();
  const std::string serving = server().baseURL();
  // A port nothing listens on: connection refused (-1004).
  const std::string closed = "https://127.0.0.1:1";
  offMain([available, serving, closed] {
    // Passes false, so the single list request counted below belongs to the second call, which
    // passes true.
    available->push_back(QKDomain::availableHost(serving, false));
    available->push_back(QKDomain::availableHost(closed, true));
  });
  EXPECT_EQ(*available, (std::vector<bool>{true, false}));
  // The flag reloaded the list.
  EXPECT_EQ(listRequests(), 1u);
  EXPECT_FALSE(domain()->domainsDictionary().empty());
}

}  // namespace
