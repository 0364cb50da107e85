/*
 * Drives the search data source against a test server that holds a small folder tree, and checks
 * the rows, their kind, the offset, the keyword history and the requests sent. Most tests start a
 * request through a helper that pumps the run loop until the completion has run, and then read the
 * data source's state. The history sits in a shared settings store and the content search switch
 * on the login, so both are reset between tests. Where overlapping requests matter, the tests
 * start them by hand and wait only afterwards.
 */
#include "files/browse/QKFullTextSearchDataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "files/browse/QKFullTextSearchOption.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "shell/QKSetting.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/wiring/AppSources.h"
#include "transport/ErrorInfo.h"

using qktest::RefEdition;
using DataSource = QKFullTextSearchDataSource;

namespace full_text_search_data_source_test {

// What one answer of the data source said.
struct Answer {
  // A default answer counts as a failure, so a request that never answers cannot pass for a
  // success.
  bool success = false;
  std::string error;  // "" for none
  std::optional<std::string> keyword;
  bool hasMore = false;
  int64_t next = 0;
};

// Each test runs per edition; isPrivate() picks the expectations where the two differ.
class QKFullTextSearchDataSourceTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings>();
    // Keywords left by an earlier test would break the exact comparisons with history().
    QKSettingsStore::shared().cleanSearchKeywords();
    // The word "plan" is in the name and the text of plan.txt but only in the text of notes.txt,
    // so a title search for it finds one file and a content search two. Only photo.png carries a
    // virus flag.
    Json files = {{"/", {{"is_dir", true}, {"neid", "1"}}},
                  {"/Projects", {{"is_dir", true}, {"neid", "2"}}},
                  {"/Projects/2024", {{"is_dir", true}, {"neid", "3"}}},
                  {"/Projects/2024/plan.txt",
                   {{"neid", "40"}, {"content", "the budget plan for the year"}}},
                  {"/Projects/2024/notes.txt", {{"neid", "41"}, {"content", "a plan inside"}}},
                  {"/Projects/2024/photo.png", {{"neid", "42"}, {"is_virus", true}}}};
    // 25 reports: a first page of 20 and a second of 5.
    for (int i = 0; i < 25; ++i) {
      // Starting at 100 keeps the numbers at three digits, so text order equals number order:
      // report100 to report124, with neid 500 to 524.
      files["/Projects/2024/report" + std::to_string(100 + i) + ".doc"] = {
          {"neid", std::to_string(500 + i)}};
    }
    server().setState("files", files);
    // The folder's path and neid must match the entry in the tree above, where /Projects/2024 has
    // neid 3.
    source_ = std::make_shared<DataSource>(qktest::processUser());
    source_->fileModel = folder("/Projects/2024", "3");
  }
  void TearDown() override {
    QKSettingsStore::shared().cleanSearchKeywords();
    // The options test switches this on; left on, it would change the public edition's options in
    // later tests.
    login().openFTS = false;
    FacadeWireTest::TearDown();
  }
  static std::shared_ptr<QKFileListModel> folder(const std::string& path, const std::string& neid) {
    auto model = std::make_shared<QKFileListModel>();
    model->filePath = path;
    model->fileName = path;
    model->neid = neid;
    model->prefix_neid = neid;
    model->pathType = "ent";
    model->isDir = true;
    return model;
  }
  // The completion writes through a reference, so the optional must outlive the request. That is
  // why the tests wait for every request whose answer they record.
  DataSource::Completion recorder(std::optional<Answer>& into) {
    return [&into](bool success, const std::shared_ptr<ErrorInfo>& error,
                   const std::optional<std::string>& keyword, bool more, int64_t next) {
      into = Answer{success, qktest::facadeErrorText(error), keyword, more, next};
    };
  }
  // Runs one request of the data source and waits for its answer.
  template <class Start>
  Answer ask(Start start) {
    // The empty optional means "not answered yet", which a plain Answer could not tell from a
    // failure.
    std::optional<Answer> answer;
    start(recorder(answer));
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    // After a timeout the check above has already failed the test; the default answer only lets it
    // go on without reading an empty optional.
    return answer.value_or(Answer{});
  }
  Answer titleSearch(const std::string& keyword) {
    return ask([&](auto done) { source_->showNormalSearchResultWithKeyword(keyword, done); });
  }
  Answer contentSearch(const std::string& keyword) {
    return ask([&](auto done) { source_->showFullTextSearchResultWithKeyword(keyword, done); });
  }
  Answer nextPage(const std::string& keyword) {
    return ask([&](auto done) { source_->showMoreSearchResultWithKeyword(keyword, done); });
  }
  // Keyword and option rows are skipped, so the size counts hits only. A hit without a path still
  // counts, as "?".
  std::vector<std::string> rowPaths() {
    std::vector<std::string> paths;
    for (const auto& row : source_->datas()) {
      if (auto hit = row.get<std::shared_ptr<QKSearchResultItem>>(); hit && *hit) {
        paths.push_back((*hit)->filePath.value_or("?"));
      }
    }
    return paths;
  }
  // The private edition searches through search_fulltext and the public one through fts_search.
  // Other requests, such as those for extra metadata, are left out so that they don't disturb the
  // counts.
  std::vector<qktest::RefRequest> searches() {
    std::vector<qktest::RefRequest> found;
    for (const auto& each : server().requests()) {
      if (each.endpoint == "search_fulltext" || each.endpoint == "fts_search") found.push_back(each);
    }
    return found;
  }
  std::vector<std::string> history() const {
    return QKSettingsStore::shared().searchKeywords().value_or(std::vector<std::string>());
  }

  std::shared_ptr<DataSource> source_;
};

// 25 files match and a page holds 20: the first answer gives 20 rows, more to come and next offset
// 20; the second adds 5 rows and ends the list.
TEST_P(QKFullTextSearchDataSourceTest, TitleSearchPagesThroughTheFolderWithEachEditionsOffset) {
  Answer first = titleSearch("report");
  ASSERT_TRUE(first.success) << first.error;
  EXPECT_EQ(first.keyword, "report");
  EXPECT_TRUE(first.hasMore);
  EXPECT_EQ(first.next, 20);
  EXPECT_EQ(source_->dataType, DataSource::kTitleHits);
  EXPECT_EQ(source_->currentOffset, 20);
  ASSERT_EQ(rowPaths().size(), 20u);
  EXPECT_EQ(rowPaths().front(), "/Projects/2024/report100.doc");

  Answer second = nextPage("report");
  ASSERT_TRUE(second.success) << second.error;
  EXPECT_FALSE(second.hasMore);
  EXPECT_EQ(rowPaths().size(), 25u) << "the next page is appended";
  EXPECT_EQ(rowPaths().back(), "/Projects/2024/report124.doc");

  // The editions name the offset differently, next_index or offset, but both go from 0 to 20. Only
  // the private request states its page size, which equals the default requestLimit.
  auto sent = searches();
  ASSERT_EQ(sent.size(), 2u);
  if (isPrivate()) {
    EXPECT_EQ(sent[0].path, "/v2/search_fulltext/datahalvex/Projects/2024/");
    EXPECT_EQ(sent[0].parameter("next_index"), "0");
    EXPECT_EQ(sent[1].parameter("next_index"), "20");
    EXPECT_EQ(sent[1].parameter("limit"), "20");
    EXPECT_EQ(sent[1].parameter("with_content"), "false");
  } else {
    EXPECT_EQ(sent[0].parameter("offset"), "0");
    EXPECT_EQ(sent[1].parameter("offset"), "20") << "the first reply's next_offset";
    EXPECT_EQ(sent[1].parameter("with_fts"), "false");
    EXPECT_EQ(sent[1].parameter("limit"), std::nullopt) << "the public cloud picks the page size";
  }
  EXPECT_EQ(history(), (std::vector<std::string>{"report"})) << "a next page adds nothing";
}

TEST_P(QKFullTextSearchDataSourceTest, ContentSearchFindsTextsAndMarksThePassage) {
  Answer answer = contentSearch("plan");
  ASSERT_TRUE(answer.success) << answer.error;
  EXPECT_EQ(source_->dataType, DataSource::kContentHits);
  // The order matters below: row 1 is plan.txt, the file whose name matches as well as its text.
  EXPECT_EQ(rowPaths(), (std::vector<std::string>{"/Projects/2024/notes.txt", "/Projects/2024/plan.txt"}));
  auto hit = source_->datas()[1].get<std::shared_ptr<QKSearchResultItem>>().value_or(nullptr);
  ASSERT_TRUE(hit);
  const std::string tag = isPrivate() ? "em" : "mark";
  EXPECT_EQ(hit->resultContent, "the budget <" + tag + ">plan</" + tag + "> for the year");
  // The marked name arrives in a different field per edition. A public hit's fileName can
  // therefore contain tags and is not the plain file name.
  if (isPrivate()) {
    EXPECT_EQ(hit->resultTitle, "<em>plan</em>.txt");
  } else {
    EXPECT_EQ(hit->fileName, "<mark>plan</mark>.txt");
  }
  // A title search for the same word finds the one name only.
  ASSERT_TRUE(titleSearch("plan").success);
  // notes.txt is gone, which also shows that a new search replaces the rows instead of adding to
  // them.
  EXPECT_EQ(rowPaths(), (std::vector<std::string>{"/Projects/2024/plan.txt"}));
}

TEST_P(QKFullTextSearchDataSourceTest, ThePublicCloudsHitsTakeTheirVirusFlags) {
  ASSERT_TRUE(titleSearch("photo").success);
  auto hit = source_->datas().at(0).get<std::shared_ptr<QKSearchResultItem>>().value_or(nullptr);
  ASSERT_TRUE(hit);
  // Only the public data source asks the extra metadata of its first page.
  EXPECT_EQ(hit->isVirus, !isPrivate());
}

TEST_P(QKFullTextSearchDataSourceTest, TheHistoryKeepsEightKeywordsNewestFirst) {
  // Searching "a" again moves it to the front instead of storing it twice, so three searches leave
  // two keywords.
  for (const char* keyword : {"a", "b", "a"}) ASSERT_TRUE(titleSearch(keyword).success);
  EXPECT_EQ(history(), (std::vector<std::string>{"a", "b"}));
  // Seven more keywords on top of a and b make nine, one over the limit. They come from content
  // searches, which share the history with title searches.
  for (const char* keyword : {"c", "d", "e", "f", "g", "h", "i"}) ASSERT_TRUE(contentSearch(keyword).success);
  EXPECT_EQ(history(), (std::vector<std::string>{"i", "h", "g", "f", "e", "d", "c", "a"}))
      << "the oldest, b, is dropped";

  Answer shown = ask([&](auto done) { source_->showSearchHistoryWithCompletion(done); });
  EXPECT_TRUE(shown.success);
  EXPECT_EQ(shown.keyword, std::nullopt);
  EXPECT_EQ(source_->dataType, DataSource::kHistory);
  ASSERT_EQ(source_->datas().size(), 8u);
  EXPECT_EQ(*source_->datas()[0].string(), "i");

  // Cleaning empties the stored keywords and the rows together but leaves the kind at history, so
  // the screen goes on showing an empty history.
  ask([&](auto done) { source_->cleanSearchHistoryWithCompletion(done); });
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(source_->datas().empty());
  EXPECT_EQ(source_->dataType, DataSource::kHistory);
}

TEST_P(QKFullTextSearchDataSourceTest, OptionsOfEachEdition) {
  struct Case {
    bool openFTS;
    std::vector<int64_t> types;
  };
  // Type 0 is the title option and 1 the content option. The private edition offers both whatever
  // openFTS says; the public one adds content only when it is on.
  const std::vector<Case> cases =
      isPrivate() ? std::vector<Case>{{false, {0, 1}}, {true, {0, 1}}}
                  : std::vector<Case>{{false, {0}}, {true, {0, 1}}};
  for (const Case& c : cases) {
    login().openFTS = c.openFTS;
    Answer answer = ask([&](auto done) { source_->showSearchOptionsWithKeyword("x", done); });
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.keyword, "x");
    EXPECT_EQ(source_->dataType, DataSource::kOptions);
    std::vector<int64_t> types;
    for (const auto& row : source_->datas()) {
      auto option = row.get<std::shared_ptr<QKFullTextSearchOption>>().value_or(nullptr);
      ASSERT_TRUE(option);
      EXPECT_EQ(option->keyword, "x");
      // Comparing with the looked-up text keeps the check independent of the language the test
      // runs in.
      EXPECT_EQ(option->optionTitle(),
                QKUnity::getLocalizedString(std::string(option->optionType ? "Search Content" : "Search Title")));
      types.push_back(option->optionType);
    }
    EXPECT_EQ(types, c.types) << "openFTS " << c.openFTS;
  }
  // A next page while the options are held is refused without a request.
  server().clearRequests();
  // The held rows are options, not hits, so there is no search whose next page could be asked for.
  Answer refused = nextPage("x");
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.error, "");
  EXPECT_TRUE(searches().empty());
  EXPECT_TRUE(history().empty()) << "showing options keeps no keyword";
}

TEST_P(QKFullTextSearchDataSourceTest, AFailedPageChangesNothing) {
  ASSERT_TRUE(titleSearch("report").success);
  const auto before = rowPaths();
  // Both calls below have to fail, a new search and a next page. The private path includes the
  // folder, while the public one is the same for all folders.
  server().injectFault(isPrivate() ? "/v2/search_fulltext/datahalvex/Projects/2024/" : "/v2/fts_search",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), 2);
  Answer failed = titleSearch("plan");
  EXPECT_FALSE(failed.success);
  EXPECT_NE(failed.error, "") << "the reply's error comes with it";
  Answer failedNext = nextPage("report");
  EXPECT_FALSE(failedNext.success);
  EXPECT_EQ(rowPaths(), before);
  // With offset and kind untouched, asking for the next page again would still continue the report
  // search at 20.
  EXPECT_EQ(source_->currentOffset, 20);
  EXPECT_EQ(source_->dataType, DataSource::kTitleHits);
  EXPECT_EQ(history(), (std::vector<std::string>{"report"})) << "a failed keyword is not kept";

  // Refused before sending: no folder (private), or no keyword.
  source_->fileModel = isPrivate() ? nullptr : folder("/Projects/2024", "3");
  server().clearRequests();
  // Each edition is tested with its own reason for refusal: the private one has a keyword but no
  // folder, the public one a folder but an empty keyword. The empty error text sets a refusal
  // apart from a failed reply.
  Answer refused = titleSearch(isPrivate() ? "plan" : "");
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.error, "");
  EXPECT_TRUE(searches().empty());
}

TEST_P(QKFullTextSearchDataSourceTest, AnAnswerToAnOlderRequestIsDropped) {
  std::optional<Answer> forPlan;
  std::optional<Answer> forReport;
  source_->showNormalSearchResultWithKeyword("plan", recorder(forPlan));
  source_->showNormalSearchResultWithKeyword("report", recorder(forReport));
  // Waiting for both shows that an overtaken request still gets its completion; a caller is never
  // left without an answer.
  ASSERT_TRUE(qktest::pumpUntil([&] { return forPlan && forReport; }));
  EXPECT_FALSE(forPlan->success) << "the first search was overtaken";
  EXPECT_EQ(forPlan->error, "");
  EXPECT_TRUE(forReport->success);
  EXPECT_EQ(rowPaths().size(), 20u);
  EXPECT_EQ(rowPaths().front(), "/Projects/2024/report100.doc");
  // A keyword enters the history only when its answer is accepted, so "plan" is missing although
  // it was searched first.
  EXPECT_EQ(history(), (std::vector<std::string>{"report"}));

  // A next page overtaken by a new search does not append to it.
  std::optional<Answer> more;
  std::optional<Answer> fresh;
  // At this point 20 report rows are held and 5 remain. If the late page were accepted, those 5
  // could end up among the rows of the search for "plan".
  source_->showMoreSearchResultWithKeyword("report", recorder(more));
  source_->showNormalSearchResultWithKeyword("plan", recorder(fresh));
  ASSERT_TRUE(qktest::pumpUntil([&] { return more && fresh; }));
  EXPECT_FALSE(more->success);
  EXPECT_TRUE(fresh->success);
  EXPECT_EQ(rowPaths(), (std::vector<std::string>{"/Projects/2024/plan.txt"}));

  // A new keyword typed, or the history shown, while a search runs: the
  // old search's answer neither replaces the rows nor enters the history.
  for (const bool showHistory : {false, true}) {
    SCOPED_TRACE(showHistory ? "the history" : "the options of a new keyword");
    std::optional<Answer> old;
    source_->showNormalSearchResultWithKeyword("report", recorder(old));
    if (showHistory) {
      // No completion is passed, since the call matters here only because it makes the running
      // search out of date.
      source_->showSearchHistoryWithCompletion(nullptr);
    } else {
      source_->showSearchOptionsWithKeyword("budget", nullptr);
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return old.has_value(); }));
    EXPECT_FALSE(old->success);
    EXPECT_EQ(source_->dataType, showHistory ? QKFullTextSearchDataSource::kHistory
                                         : QKFullTextSearchDataSource::kOptions);
    // The order is the proof: had the old search for "report" been accepted, it would have moved
    // to the front and given report, plan.
    EXPECT_EQ(history(), (std::vector<std::string>{"plan", "report"}));
  }
}

// Two editions turn the seven tests into fourteen runs.
INSTANTIATE_TEST_SUITE_P(Editions, QKFullTextSearchDataSourceTest,
                         testing::Values(RefEdition::Public, RefEdition::Private), qktest::editionTestName);

}  // namespace
