/*
 * Drives the browsing object against a reference server and checks both the history it keeps and
 * the requests it sends. Each action goes through a helper that clears the request log, runs the
 * main loop until the answer comes and reports the last path asked for. The tests cover walking
 * the history, the reset on logout, repeated searches and the waiting call. Every test runs once
 * per server edition.
 */
#include "files/service/QKUserSessionBrowse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"

namespace {

// The browsing of the legacy session against the reference server.
class QKUserSessionBrowseTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Three folders and a file make up the tree. "/missing" is left out on purpose, so that
    // listing it fails.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/a.txt", {{"neid", "a1"}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
    // A fresh object instead of the shared one, so each test starts with an empty history and
    // default switches.
    user_ = std::make_shared<QKUserSessionBrowse>();
    // Requests take their id from the legacy session, so it has to be given the id of the
    // signed-in facade.
    QKUserSession::shareUserSession().setSessionid(facade_->sessionid());
  }

  // Runs one step; whether it answered a reply (nullptr: nothing to go to)
  // and where the server was asked to look.
  struct Step {
    bool replied = false;
    std::string endpoint;
  };
  Step step(const std::function<void(QKUserSessionBrowse::Response)>& start) {
    // Cleared first, so that an empty endpoint in the result means this step sent no request.
    server().clearRequests();
    // The counters are shared with the callback, so a late second answer would not write to a dead
    // stack frame.
    auto calls = std::make_shared<int>(0);
    auto replied = std::make_shared<bool>(false);
    start([calls, replied](const std::shared_ptr<EntryResponse>& reply) {
      ++*calls;
      *replied = reply != nullptr;
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return *calls > 0; }));
    // Runs the loop a little longer, to give a wrong second answer the chance to show up in the
    // count.
    qktest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(*calls, 1) << "answered once";
    auto last = server().lastRequest();
    return {*replied, last ? last->path : ""};
  }
  Step browse(const std::string& path) {
    return step([&](auto done) { user_->browsePathWithHistory(path, 0, std::nullopt, done); });
  }
  std::vector<std::string> history() const {
    std::vector<std::string> paths;
    // An entry without a path shows as "?", which keeps it apart from one with an empty path.
    for (const auto& entry : user_->browseHistory) paths.push_back(entry->path.value_or("?"));
    return paths;
  }

  std::shared_ptr<QKUserSessionBrowse> user_;
  // The legacy session's id, put back after the test.
  qktest::ScopedOverride<std::optional<std::string>> sessionId_{
      [] { return QKUserSession::shareUserSession().sessionid(); },
      [](std::optional<std::string> id) { QKUserSession::shareUserSession().setSessionid(std::move(id)); }};
};

TEST_P(QKUserSessionBrowseTest, TheHistoryWalksBackAndForthAndABrowseDropsWhatLayAhead) {
  browse("/docs");
  browse("/into");
  EXPECT_EQ(history(), (std::vector<std::string>{"/docs", "/into"}));
  EXPECT_EQ(user_->getRemoteCurrentPath(), "/into");

  // The walk starts at index 1 on "/into". The moves take the index to 0, leave it at 0, take it
  // to 1 and leave it at 1. The rows depend on each other, so their order matters.
  struct Move {
    const char* name;
    bool back;
    bool replied;
    std::string current;
    std::string asked;  // the listing requested again, "" for none
  } moves[] = {
      {"back", true, true, "/docs", "/v2/metadata/datahalvex/docs"},
      {"back at the start", true, false, "/docs", ""},
      {"forward", false, true, "/into", "/v2/metadata/datahalvex/into"},
      {"forward at the end", false, false, "/into", ""},
  };
  for (const auto& m : moves) {
    auto result = step([&](auto done) { m.back ? user_->goBack(done) : user_->goForword(done); });
    EXPECT_EQ(result.replied, m.replied) << m.name;
    EXPECT_EQ(user_->getRemoteCurrentPath(), m.current) << m.name;
    // At either end nothing is requested, so only the rows with a listing compare the endpoint.
    if (!m.asked.empty()) EXPECT_EQ(result.endpoint, m.asked) << m.name;
  }

  // Back on "/docs", with "/into" ahead, so the next browse has something to drop.
  step([&](auto done) { user_->goBack(done); });
  browse("/");
  EXPECT_EQ(history(), (std::vector<std::string>{"/docs", "/"})) << "the forward entry dropped";

  // The current entry is already the last, so nothing is trimmed, and the failed reply adds
  // nothing.
  browse("/missing");
  EXPECT_EQ(history(), (std::vector<std::string>{"/docs", "/"})) << "a failed listing is not kept";

  // The current entry was stored as "ent", so the next browse sees a different type and clears the
  // history.
  user_->browsePathParameter->path_type = "share_out";
  browse("/");
  EXPECT_EQ(user_->browseHistory.size(), 1u) << "another space starts a new history";
  EXPECT_EQ(user_->browseHistory.front()->path_type, "share_out");
}

// The legacy session's logout leaves nothing of the user's browsing: the
// history, its index and the listing's switches start over.
TEST_P(QKUserSessionBrowseTest, TheLegacyLogoutResetsTheHistoryItsIndexAndTheSwitches) {
  browse("/docs");
  browse("/into");
  // Moves several switches off their defaults, as the checks after the logout would prove nothing
  // otherwise.
  user_->browsePathParameter->path_type = "share_out";
  user_->browsePathParameter->limit = 20;
  user_->browsePathParameter->neid = "d1";
  ASSERT_EQ(user_->currentBrowseIndex, 1);

  QKUserSession::shareUserSession().logout();
  // Checked without running the loop, so the reset must be complete by the time logout() returns.
  EXPECT_TRUE(user_->browseHistory.empty());
  EXPECT_EQ(user_->currentBrowseIndex, -1);
  // Compares with a newly built object, so the test follows the defaults if they change.
  const BrowsePathParameter defaults;
  const BrowsePathParameter& now = *user_->browsePathParameter;
  EXPECT_EQ(now.path_type, defaults.path_type);
  EXPECT_EQ(now.limit, defaults.limit);
  EXPECT_EQ(now.neid, defaults.neid);
  EXPECT_EQ(user_->getRemoteCurrentPath(), "");

  // The next browse starts a history of its own.
  QKUserSession::shareUserSession().setSessionid(facade_->sessionid());
  browse("/docs");
  EXPECT_EQ(history(), (std::vector<std::string>{"/docs"}));
  // The index was -1. The browse puts it at 0, and the stored listing sets it to 1 - 1 = 0.
  EXPECT_EQ(user_->currentBrowseIndex, 0);
}

TEST_P(QKUserSessionBrowseTest, SearchesAreNotKeptAndAgainInTheOutgoingSharesGoAsTheUser) {
  browse("/docs");
  auto searched = step([&](auto done) { user_->browsePathWithHistory("/docs", 1, "a", done); });
  EXPECT_EQ(searched.endpoint, "/v2/search/datahalvex/docs");
  EXPECT_EQ(history(), (std::vector<std::string>{"/docs"}));

  user_->loginUserinfo = std::make_shared<QKUserInfo>();
  user_->loginUserinfo->uid = "u-42";
  struct Case {
    const char* pathType;
    std::string from;
  } cases[] = {{"share_out", "u-42"}, {"ent", ""}};
  for (const auto& c : cases) {
    // The entry is built by hand and placed in the history directly, because browsing never stores
    // a search.
    auto entry = QKBrowseObject::initWithPath("/docs", 1, "a");
    entry->path_type = c.pathType;
    // A value that must not reach the server: the "share_out" search has to send "u-42", and the
    // "ent" one an empty from.
    entry->from = "someone else";
    user_->browseHistory = {entry};
    user_->currentBrowseIndex = 0;
    auto again = step([&](auto done) { user_->refresh(done); });
    EXPECT_EQ(again.endpoint, "/v2/search/datahalvex/docs") << c.pathType;
    EXPECT_EQ(server().lastRequest()->parameter("from"), c.from) << c.pathType;
    EXPECT_EQ(server().lastRequest()->parameter("query"), "a") << c.pathType;
  }
}

TEST_P(QKUserSessionBrowseTest, TheWaitingListingAnswersOnTheMainThreadOnly) {
  auto reply = user_->browsePath("/docs", "ent", "", "", std::nullopt);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->errorInfo, nullptr);

  // Starts as a real object, so a null afterwards can only come from the call.
  std::shared_ptr<EntryResponse> offMain = std::make_shared<EntryResponse>();
  // The main thread is blocked in join() and runs no queue meanwhile. The test ends only because
  // the call returns before it starts to wait.
  std::thread([&] { offMain = user_->browsePath("/docs", "ent", "", "", std::nullopt); }).join();
  EXPECT_EQ(offMain, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKUserSessionBrowseTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
