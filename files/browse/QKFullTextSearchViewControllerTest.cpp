/*
 * Drives the search screen in a window by typing, tapping and pulling, against a test server that
 * answers from a file tree held in its state. The fixture seeds that tree, puts recording doubles
 * in place of the file and preview services, and opens the screen over root_. The tests then read
 * rows, labels and the server's request log. Answers arrive while the run loop is pumped, so a
 * search is followed by a wait for its visible result. Keywords, toasts and service bindings
 * outlive a single test, so the fixture resets them or puts them back.
 */
#include "files/browse/QKFullTextSearchViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/browse/QKFullTextSearchHistoryTableViewCell.h"
#include "files/browse/QKFullTextSearchResultTableViewCell.h"
#include "files/browse/QKFullTextSearchTitleTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "files/service/QKFileService.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "shell/QKSetting.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/files/VersionsScreenDouble.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/wiring/AppSources.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "testing/refserver/RefReplyForms.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;
using DataSource = QKFullTextSearchDataSource;

namespace full_text_search_view_controller_test {

// Expected wording is looked up by key like the screen's own, so the tests hold in whatever
// language they run.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The preview service: records what it was asked; images by extension.
// The file service, whose locating is recorded.
class LocatingFileService : public QKFileService {
  QK_OBJECT(LocatingFileService)

 public:
  // The list is static because the service container makes the instance, and the tests have no
  // handle on it. SetUp empties it.
  static std::vector<std::string>& located() {
    static std::vector<std::string> paths;
    return paths;
  }
  // Records the call instead of moving the Files tab. The flags become words, so "/Docs/beach
  // club" with both set reads "/Docs/beach club expanded files-tab"; a file without a path is
  // recorded as "?".
  void locateFileWithFileModel(const FileRecord& file, bool expanded, bool changeToFileTab) override {
    located().push_back(file->filePath.value_or("?") + (expanded ? " expanded" : "") +
                        (changeToFileTab ? " files-tab" : ""));
  }

 public:
  explicit LocatingFileService(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileService(context) {}
};
// rebindNow finds the double by this class name, so the name given to rebind must match it.
QK_CLASS(LocatingFileService, QKFileService);

class QKFullTextSearchViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first, because the server used further down comes from it.
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings>();
    // Keywords stay in the shared store, so those left by an earlier test would show up as history
    // rows.
    QKSettingsStore::shared().cleanSearchKeywords();
    QKHUDHelper::resetToastRecordForTesting();
    LocatingFileService::located().clear();
    previews_.expectPreview(qktest::PreviewServiceDouble::succeeds());
    // The double has to tell images from other files, as the neighbours of a tapped image depend
    // on it. A null file or one without a path counts as no image.
    previews_.expect(qktest::PreviewPredicate::isOneTypeOfImageWithFileModel, [](const auto& file) {
      return file && file->filePath && QKUnity::isImageType(*file->filePath);
    });
    rebind("QKFileServiceProtocol", "LocatingFileService");
    // The low eleven bits are set, 2047 in all. Every entry but the root gets this value.
    constexpr int kAllRights = 0x7FF;
    // The four beach entries cover the cases the tests need: a folder, two images, and a text file
    // with content and a second version. Tests rely on their path order, so a new name with
    // "beach" in it would shift the row numbers.
    Json files = {{"/", {{"is_dir", true}, {"neid", "1"}}},
                  {"/Docs", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kAllRights}}},
                  {"/Docs/beach.png", {{"neid", "30"}, {"bytes", 2048}, {"access_mode", kAllRights}}},
                  {"/Docs/beach notes.txt",
                   {{"neid", "31"}, {"bytes", 500}, {"content", "notes from the beach trip"},
                    {"access_mode", kAllRights}, {"rev_index", 2}}},
                  {"/Docs/beach.jpg", {{"neid", "32"}, {"bytes", 4096}, {"access_mode", kAllRights}}},
                  {"/Docs/beach club", {{"is_dir", true}, {"neid", "33"}, {"access_mode", kAllRights}}}};
    // Three more than a page of 20, so the second page is the last and is short. Names run from
    // "report 10.pdf" to "report 32.pdf", all with two digits, so text order is number order. The
    // ids 100 to 122 stay clear of those above.
    for (int i = 0; i < 23; ++i) {
      files["/Docs/report " + std::to_string(10 + i) + ".pdf"] = {
          {"neid", std::to_string(100 + i)}, {"bytes", 1048576}, {"access_mode", kAllRights}};
    }
    server().setState("files", files);
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Entries are put back in the order they were made, so a protocol is to be rebound once per
    // test: a second entry for it would hold the name of the first double.
    for (const auto& [protocol, bound] : rebound_) {
      if (bound) {
        rebindNow(protocol, *bound);
      } else {
        // Nothing was bound before the test, so the binding is removed and not replaced.
        QKMServiceManager::sharedManager().unbindServiceForTesting(platform::Runtime::protocolNamed(protocol));
      }
    }
    QKSettingsStore::shared().cleanSearchKeywords();
    // Released here because fixture members would otherwise live on until after the base's
    // TearDown.
    screen_.reset();
    window_.reset();
    FacadeWireTest::TearDown();
  }
  // A double in place of the class bound to the protocol, put back after.
  void rebind(const std::string& protocol, const std::string& double_) {
    // The old class name is read before the binding changes, or TearDown would restore the double.
    // It is empty when nothing was bound.
    rebound_.emplace_back(protocol, QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol));
    rebindNow(protocol, double_);
  }
  // Keeps no record, so TearDown can call it while going through rebound_.
  static void rebindNow(const std::string& protocol, const std::string& cls) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(protocol),
                                                              platform::Runtime::classNamed(cls));
  }
  // The path and id match the seeded "/Docs" entry, so searches run inside the folder that holds
  // all the test files.
  static std::shared_ptr<QKFileListModel> docs() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/Docs";
    folder->fileName = "/Docs";
    folder->neid = "2";
    folder->prefix_neid = "2";
    folder->pathType = "ent";
    folder->isDir = true;
    return folder;
  }
  // As the Files tab opens it: the screen of its protocol name, the folder
  // set, then presented. The registration tables were read for the build's
  // edition, so the test makes the subclass of its own edition.
  // A context, when given, is the user the container would hand it.
  void open(std::shared_ptr<const QKUserContext> context = nullptr) {
    // This instance only proves the registration and is then dropped; the screen under test is
    // made below.
    auto service = QKMediator::sharedInstance().service<QKFullTextSearchViewControllerProtocol>();
    ASSERT_TRUE(std::dynamic_pointer_cast<QKFullTextSearchViewController>(service))
        << "registered under its protocol name";
    const auto user = context ? std::move(context) : qktest::processUser();
    if (isPrivate()) {
      screen_ = std::make_shared<QKFullTextSearchViewControllerVersionPrivate>(user);
    } else {
      screen_ = std::make_shared<QKFullTextSearchViewControllerVersionPublic>(user);
    }
    // The folder comes before the presentation, since the searches are bound to it.
    screen_->setCurrentFileModel(docs());
    screen_->presentFromViewController(root_, false);
    settle();
  }
  // Layout comes after the pumping, because an answer that has just arrived may have changed the
  // rows whose cells are read next.
  void settle() {
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  // A failed ASSERT in a helper leaves only the helper, so the calling test goes on after it.
  void type(const std::string& words) {
    ASSERT_TRUE(qktest::typeText(*screen_->searchBar()->textField(), words));
    settle();
  }
  // Deletes one character at a time as a user would, so the screen hears of the changes and ends
  // up on the history. An empty field returns at once, without taking the keyboard.
  void clearField() {
    auto& field = *screen_->searchBar()->textField();
    if (field.text().empty()) return;
    if (!field.isEditing()) ASSERT_TRUE(field.becomeFirstResponder());  // the user taps the field
    while (!field.text().empty()) ASSERT_TRUE(field.deleteBackward());
    settle();
  }
  // Types the keyword and presses the keyboard's search key.
  void searchTitles(const std::string& keyword) {
    // Typing adds to what the field holds: with "a" left in it, typing "b" would search for "ab".
    clearField();
    type(keyword);
    ASSERT_TRUE(screen_->searchBar()->textField()->pressReturn());
    waitForRows(keyword);
  }
  // Until the hits of the keyword are shown.
  void waitForRows(const std::string& keyword) {
    // Both checks are needed, as the hits of an earlier keyword satisfy the first alone. Searching
    // the same word twice works because clearField has left the hits in between.
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return (screen_->tableType() == DataSource::kTitleHits ||
              screen_->tableType() == DataSource::kContentHits) &&
             screen_->keyword() == keyword;
    }));
    settle();
  }
  // A table without a footer gives false too, so a test that needs the footer asserts it
  // separately.
  bool noMoreData() {
    auto footer = screen_->tableView()->refreshFooter();
    return footer && footer->state() == platform::RefreshState::NoMoreData;
  }
  // Gives one text per row. A row whose cell is missing or of another class becomes "(none)", so
  // the size is still the number of rows.
  std::vector<std::string> rowTexts() {
    std::vector<std::string> texts;
    auto& table = *screen_->tableView();
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
      auto cell = table.cellForRowAtIndexPath({0, row});
      if (auto history = std::dynamic_pointer_cast<QKFullTextSearchHistoryTableViewCell>(cell)) {
        texts.push_back(history->nameLabel()->text());
      } else if (auto option = std::dynamic_pointer_cast<QKFullTextSearchTitleTableViewCell>(cell)) {
        texts.push_back(option->leftTitleLabel()->text());
      } else if (auto hit = std::dynamic_pointer_cast<QKFullTextSearchResultTableViewCell>(cell)) {
        auto title = hit->fileNameLabel()->attributedText();
        texts.push_back(title ? title->string() : "");
      } else {
        texts.push_back("(none)");
      }
    }
    return texts;
  }
  // Each edition has its own search endpoint, and both are counted so the tests need not tell them
  // apart. The comparison adds 1 or 0.
  size_t searches() {
    size_t count = 0;
    for (const auto& each : server().requests()) {
      count += each.endpoint == "search_fulltext" || each.endpoint == "fts_search";
    }
    return count;
  }
  // The edition is part of the name, as in "search_history_public.png", so the two runs do not
  // overwrite each other's picture. An empty result means the file was written.
  void writePNG(const std::string& name) {
    settle();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/search_" + name + "_" +
                                                   (isPrivate() ? "private" : "public") + ".png"),
              std::nullopt);
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
  std::shared_ptr<QKFullTextSearchViewController> screen_;
  // The protocol name with the class bound to it before the test, or nothing if there was none.
  std::vector<std::pair<std::string, std::optional<std::string>>> rebound_;
  qktest::PreviewServiceDouble previews_;
};

TEST_P(QKFullTextSearchViewControllerTest, OpensOnTheHistoryAndClearsIt) {
  // Added oldest first and expected back newest first.
  for (const char* keyword : {"old", "older", "newest"})
    QKSettingsStore::shared().addSearchKeyword(std::string(keyword));
  open();
  EXPECT_EQ(screen_->tableType(), DataSource::kHistory);
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"newest", "older", "old"}));
  EXPECT_EQ(screen_->tableView()->tableHeaderView(), screen_->historyHeaderView());
  EXPECT_FALSE(screen_->cleanSearchKeywordsButton()->isHidden());
  EXPECT_TRUE(screen_->noDataLabel()->isHidden());
  EXPECT_TRUE(screen_->searchBar()->isFirstResponder()) << "an empty field takes the keyboard";
  writePNG("history");

  ASSERT_TRUE(qktest::tap(screen_->cleanSearchKeywordsButton()));
  settle();
  EXPECT_TRUE(rowTexts().empty());
  EXPECT_TRUE(screen_->cleanSearchKeywordsButton()->isHidden());
  EXPECT_FALSE(screen_->noDataLabel()->isHidden()) << "\"No History Record\"";
  // A missing list and an empty one both count as cleared. Reading the store shows that the button
  // did more than empty the table.
  EXPECT_TRUE(
      QKSettingsStore::shared().searchKeywords().value_or(std::vector<std::string>()).empty());
}

// The screen hands the user's context it was handed to the source it
// makes: the history shown is that user's, not the process's.
TEST_P(QKFullTextSearchViewControllerTest, TheHistoryIsTheHandedUsers) {
  // This user has settings apart from the shared store. Each store gets a different word, so a
  // screen reading the wrong one would show "process".
  qktest::HandedUser user;
  user.settings().cleanSearchKeywords();
  user.settings().addSearchKeyword(std::string("handed"));
  QKSettingsStore::shared().addSearchKeyword(std::string("process"));
  open(user.context);
  EXPECT_EQ(screen_->datasource()->userContext(), user.context);
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"handed"}));
  // TearDown clears only the shared store, so the handed user's keywords are removed here.
  user.settings().cleanSearchKeywords();
  QKSettingsStore::shared().cleanSearchKeywords();
}

TEST_P(QKFullTextSearchViewControllerTest, TypingShowsTheOptionsAndAnEmptySearchKeyDoesNothing) {
  open();
  // Empties the log after the opening, so the counts below cover only what the test itself does.
  server().clearRequests();
  screen_->searchBar()->textField()->pressReturn();
  settle();
  EXPECT_EQ(searches(), 0u) << "the search key with an empty field";
  type("b");
  EXPECT_EQ(screen_->tableType(), DataSource::kOptions);
  // openFTS is left unset here, so the public edition offers one option and the private one two.
  const std::vector<std::string> options =
      isPrivate() ? std::vector<std::string>{text("Search Title"), text("Search Content")}
                  : std::vector<std::string>{text("Search Title")};
  EXPECT_EQ(rowTexts(), options) << "the public content option needs openFTS";
  EXPECT_EQ(screen_->tableView()->tableHeaderView(), nullptr);
  writePNG("options");
  // Pulling while the options show sends nothing.
  screen_->didStartRefresh();
  // Gives a request time to reach the server; a count taken at once could be zero merely because
  // it was early.
  settle();
  EXPECT_EQ(searches(), 0u);
  clearField();
  EXPECT_EQ(screen_->tableType(), DataSource::kHistory);
}

TEST_P(QKFullTextSearchViewControllerTest, TitleSearchPagesAndCountsItsRows) {
  open();
  type("report");
  // Goes through the option row, while searchTitles uses the search key; both lead to title hits.
  ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), {0, 0}));  // "Search Title"
  waitForRows("report");
  EXPECT_EQ(screen_->tableType(), DataSource::kTitleHits);
  ASSERT_EQ(rowTexts().size(), 20u);
  EXPECT_EQ(rowTexts().front(), "report 10.pdf") << "the marks are gone";
  const std::string counted = screen_->searchResultLabel()->text();
  EXPECT_NE(counted.find("report"), std::string::npos) << counted;
  // The label counts the loaded rows, so it says 20 here although 23 files match.
  EXPECT_NE(counted.find("20"), std::string::npos) << counted;
  EXPECT_FALSE(noMoreData()) << "more pages follow";
  // Row heights are measured once, never under 62.
  auto hit = screen_->datasArray()[0].get<std::shared_ptr<QKSearchResultItem>>().value_or(nullptr);
  // Stays null when the first row is not a hit, and the height check needs one.
  ASSERT_TRUE(hit);
  EXPECT_GE(QKFullTextSearchResultTableViewCell::heightForCellWithObj(hit), 62);
  writePNG("results");

  ASSERT_TRUE(screen_->tableView()->refreshFooter());
  screen_->tableView()->refreshFooter()->beginRefreshing();  // the user pulls up
  // 20 rows plus the remaining 3: the second page is added to the first and does not replace it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->datasArray().size() == 23; }));
  settle();
  EXPECT_TRUE(screen_->searchBar()->isUserInteractionEnabled()) << "touches again after the page";
  EXPECT_NE(screen_->searchResultLabel()->text().find("23"), std::string::npos)
      << screen_->searchResultLabel()->text();
  EXPECT_TRUE(noMoreData()) << "the last page";
}

TEST_P(QKFullTextSearchViewControllerTest, ContentSearchShowsTheMarkedPassage) {
  open();
  // Set before typing, because the options are built from the text typed. Without it the public
  // edition has no row 1 to tap.
  if (!isPrivate()) login().openFTS = true;
  type("trip");
  ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), {0, 1}));  // "Search Content"
  waitForRows("trip");
  EXPECT_EQ(screen_->tableType(), DataSource::kContentHits);
  ASSERT_EQ(rowTexts(), (std::vector<std::string>{"beach notes.txt"}));
  auto cell = std::dynamic_pointer_cast<QKFullTextSearchResultTableViewCell>(
      screen_->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->contentLabel()->attributedText());
  // The file's text starts with "notes", so this is a passage around the keyword and not the whole
  // content.
  EXPECT_EQ(cell->contentLabel()->attributedText()->string(), "from the beach trip")
      << "the server's passage, its mark gone";
  // The editions word the same 500 bytes differently: the private one goes up to a full KB, the
  // public one gives the exact number.
  EXPECT_EQ(cell->fileSizeLabel()->text(), isPrivate() ? "1KB" : "500 bytes");
  writePNG("content");
  login().openFTS = false;
}

TEST_P(QKFullTextSearchViewControllerTest, TheHistoryKeepsTheLatestSearchFirst) {
  open();
  // Searching "a" again moves it to the front and adds no second entry: the list goes from a, to b
  // a, to a b.
  for (const char* keyword : {"a", "b", "a"}) searchTitles(keyword);
  clearField();
  EXPECT_EQ(screen_->tableType(), DataSource::kHistory);
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"a", "b"}));
  // A history row puts its keyword into the field, which shows its options.
  ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), {0, 1}));
  settle();
  EXPECT_EQ(screen_->searchBar()->text(), "b");
  EXPECT_EQ(screen_->tableType(), DataSource::kOptions);
}

TEST_P(QKFullTextSearchViewControllerTest, NoHitsShowTheEmptyStateWithTheCount) {
  open();
  // A server may send the list of no hits as null: that is no hits too.
  server().setReplyForm(qktest::RefReplyForm::NullForEmpty);
  // Clears the record so that the check below speaks for this search alone.
  QKHUDHelper::resetToastRecordForTesting();
  searchTitles("nothing");
  EXPECT_TRUE(screen_->datasArray().empty());
  // No toast means that the null list was taken as an answer with no hits and not as a failure.
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
  EXPECT_NE(screen_->view()->describeTree().find(text("no search reuslt")), std::string::npos);
  server().setReplyForm(qktest::RefReplyForm::Plain);

  searchTitles("zzz");
  EXPECT_TRUE(screen_->datasArray().empty());
  EXPECT_NE(screen_->searchResultLabel()->text().find("zzz"), std::string::npos);
  // The keyword has no digit in it, so the "0" must come from the count.
  EXPECT_NE(screen_->searchResultLabel()->text().find("0"), std::string::npos);
  EXPECT_TRUE(noMoreData()) << "a first page that ends the search";
  // Guards the call to back() below, which must not be made on an empty list.
  ASSERT_FALSE(screen_->view()->subviews().empty());
  EXPECT_EQ(screen_->view()->subviews().back(), screen_->searchResultLabel())
      << "the count is drawn over the empty view";
  writePNG("empty");
}

TEST_P(QKFullTextSearchViewControllerTest, TabReachesTheSearchFieldAndReturnSearches) {
  open();
  auto field = screen_->searchBar()->textField();
  // Elsewhere first: Tab finds the field in the bar of the screen in front.
  (void)field->resignFirstResponder();
  // From here on the input goes through the router, which finds the field by itself, and not
  // through the field's own methods.
  platform::UIInputRouter router;
  router.shortcut(platform::UIInputRouter::Shortcut::NextField);
  ASSERT_TRUE(field->isEditing());
  router.text("zzz");
  router.key(platform::UIInputRouter::Key::Return);
  waitForRows("zzz");
  EXPECT_TRUE(screen_->datasArray().empty());
  // The field keeps the keyboard: the words are refined at once.
  EXPECT_TRUE(field->isEditing());
  // Backspace takes the last letter, so the caret is still at the end of the words after the
  // search.
  router.key(platform::UIInputRouter::Key::Backspace);
  EXPECT_EQ(field->text(), "zz");
}

TEST_P(QKFullTextSearchViewControllerTest, AFailedSearchKeepsTheHitsAndShowsTheMessage) {
  open();
  searchTitles("beach");
  // A copy of the texts, to compare with the rows once the search has failed.
  const auto before = rowTexts();
  // The fault is set for one request path, and the editions differ there: the private path ends in
  // the folder, the public one does not.
  server().injectFault(isPrivate() ? "/v2/search_fulltext/datahalvex/Docs/" : "/v2/fts_search",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  screen_->didStartRefresh();  // the user pulls down
  // The toast is the one thing to wait for, as the rows are expected to stay the same.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  settle();
  EXPECT_FALSE(QKHUDHelper::lastToastMessage()->empty());
  EXPECT_EQ(rowTexts(), before);
  EXPECT_EQ(screen_->keyword(), "beach");
  EXPECT_EQ(screen_->tableType(), DataSource::kTitleHits);
}

TEST_P(QKFullTextSearchViewControllerTest, AnImageOpensWithItsImageNeighboursAndItsFolder) {
  open();
  searchTitles("beach");
  // beach club (folder), beach notes.txt, beach.jpg, beach.png: in path order.
  ASSERT_EQ(rowTexts(), (std::vector<std::string>{"beach club", "beach notes.txt", "beach.jpg", "beach.png"}));
  ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), {0, 3}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return previews_.lastRequest() != nullptr; }));
  auto request = previews_.lastRequest();
  EXPECT_EQ(request->fileModel->filePath, "/Docs/beach.png");
  // Of the four hits only the jpg and the png are images; the folder and the text file are left
  // out.
  ASSERT_EQ(request->fileModels.size(), 2u);
  EXPECT_EQ(request->fileModels[0]->filePath, "/Docs/beach.jpg");
  // Compares pointers, so an equal copy of the record would not pass.
  EXPECT_EQ(request->fileModels[1], request->fileModel) << "the tapped record itself";
  ASSERT_TRUE(request->parentFileModel);
  EXPECT_EQ(request->parentFileModel->filePath, "/Docs");
  EXPECT_TRUE(request->editable);

  // Without this the wait below would end at once on the image's request.
  previews_.clearCalls();
  ASSERT_TRUE(qktest::tapRow(*screen_->tableView(), {0, 1}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return previews_.lastRequest() != nullptr; }));
  EXPECT_TRUE(previews_.lastRequest()->fileModels.empty()) << "a document has none";
}

TEST_P(QKFullTextSearchViewControllerTest, TheMoreButtonOffersTheEditionsActionsAndLocatesTheFile) {
  open();
  searchTitles("beach");
  // Fetches the cell anew at each use, since a table may hand a row another cell after a reload.
  auto rowAt = [&](long row) {
    return std::dynamic_pointer_cast<QKFullTextSearchResultTableViewCell>(
        screen_->tableView()->cellForRowAtIndexPath({0, row}));
  };
  auto titles = [&] {
    std::vector<std::string> out;
    for (const auto& item : screen_->actionItems()) out.push_back(item->title.value_or(""));
    return out;
  };
  // The text file: versions, as it has a second one.
  ASSERT_TRUE(qktest::tap(rowAt(1)->moreButton()));
  settle();
  ASSERT_TRUE(screen_->moreActionSheet()->isShown());
  EXPECT_EQ(screen_->moreActionSheet()->title(), "beach notes.txt");
  std::vector<std::string> expected;
  // The private edition puts favourites before the location, and the rest is alike.
  if (isPrivate()) {
    expected = {text("Create link"), text("Download"), text("historic version"), text("Add To Favorite"),
                text("File Location")};
  } else {
    expected = {text("Create link"), text("Download"), text("historic version"), text("File Location")};
  }
  EXPECT_EQ(titles(), expected);
  writePNG("actions");
  ASSERT_TRUE(qktest::tap(screen_->moreActionSheet()->cancelButton()));
  settle();

  // A folder never offers versions.
  ASSERT_TRUE(qktest::tap(rowAt(0)->moreButton()));
  settle();
  // The sheet was filled again for the folder, so titles() no longer gives the text file's list.
  for (const auto& title : titles()) EXPECT_NE(title, text("historic version"));
  // "File Location": the screen closes, then the Files tab shows the folder.
  const auto& items = screen_->actionItems();
  // Location is the last item in both editions, so its index is the size less one, whatever stands
  // before it.
  const long location = static_cast<long>(items.size()) - 1;
  ASSERT_EQ(items.back(), screen_->locationActionItem());
  ASSERT_TRUE(screen_->moreActionSheet()->collectionView()->selectItemByTouch({0, location}));
  // The file is located only after the screen has closed, so the record fills some time after the
  // tap.
  ASSERT_TRUE(qktest::pumpUntil([] { return !LocatingFileService::located().empty(); }));
  EXPECT_EQ(LocatingFileService::located(), (std::vector<std::string>{"/Docs/beach club expanded files-tab"}));
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "the search closed first";
}

// A version made current is a new version of the file: back from the
// versions, its hit shows the new size without a pull.
TEST_P(QKFullTextSearchViewControllerTest, BackFromAVersionMadeCurrentTheHitShowsTheNewVersion) {
  // Puts a double in place of the versions screen, so the test can itself report a version as made
  // current.
  rebind(QKFileRevisionViewControllerProtocol::kProtocolName, qktest::versionsScreenDoubleName());
  // The search presented over the Files tab's navigation, which the app's
  // navigator pushes onto through what it presents.
  root_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  window_->setRootViewController(root_);
  // The navigator reaches the window through the app delegate, so one has to be in place before
  // anything is pushed.
  auto app = std::make_shared<QKMAppDelegate>();
  app->setWindow(window_);
  platform::UIApplication::sharedApplication().setDelegate(app);
  // Clears the delegate on every way out, including the early return of a failed ASSERT. Declared
  // after app, it is destroyed first, while the delegate is still alive.
  struct Undelegate {
    ~Undelegate() { platform::UIApplication::sharedApplication().setDelegate(nullptr); }
  } undelegate;
  open();
  searchTitles("beach");
  ASSERT_EQ(rowTexts()[1], "beach notes.txt");
  auto hitAt = [&](long row) {
    return std::dynamic_pointer_cast<QKFullTextSearchResultTableViewCell>(
        screen_->tableView()->cellForRowAtIndexPath({0, row}));
  };
  // Holds the text by value, as the label changes later.
  const std::string before = hitAt(1)->fileSizeLabel()->text();
  ASSERT_TRUE(qktest::tap(hitAt(1)->moreButton()));
  settle();
  const auto& items = screen_->actionItems();
  // The item is found by its pointer, and its distance from the start is its index on the sheet.
  // That works the same in both editions, whose lists differ.
  const auto versions = std::find(items.begin(), items.end(), screen_->versionListActionItem());
  ASSERT_NE(versions, items.end());
  ASSERT_TRUE(screen_->moreActionSheet()->collectionView()->selectItemByTouch({0, versions - items.begin()}));
  auto navigation = screen_->navigationController();
  ASSERT_TRUE(navigation);
  std::shared_ptr<qktest::VersionsScreenDouble> shown;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    shown = std::dynamic_pointer_cast<qktest::VersionsScreenDouble>(navigation->topViewController());
    return shown != nullptr;
  }));
  // The screen must have set this callback when it opened the versions, or there would be nothing
  // to call below.
  ASSERT_TRUE(shown->versionMadeCurrent);
  // "To the current" on its first version: the server's file is that version again.
  server().updateState("files", [](Json& files) {
    files["/Docs/beach notes.txt"]["bytes"] = 3000000;
    files["/Docs/beach notes.txt"]["rev_index"] = 3;
    return Json();
  });
  // Counted before the callback, so a search sent at any moment from there on ends the wait.
  const size_t searched = searches();
  shown->versionMadeCurrent();
  navigation->popViewControllerAnimated(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return searches() > searched; })) << "searched again";
  // Settles in each round and fetches the cell again, because the reload may replace it, and it
  // can be missing for a moment.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    settle();
    auto hit = hitAt(1);
    return hit && hit->fileSizeLabel()->text() != before;
  })) << before;
  EXPECT_EQ(rowTexts()[1], "beach notes.txt");
}

// Once the search shows, the floating ball of parked previews is above it.
TEST_P(QKFullTextSearchViewControllerTest, TheFloatingBallComesToTheFrontOnceTheSearchShows) {
  auto& floatWindow = *QKPreviewFloatManager::shareInstance();
  auto ball = floatWindow.floatBall();
  // The ball is in the window before the search opens, so the search would cover it unless it is
  // brought forward.
  window_->addSubview(ball);
  open();
  ASSERT_FALSE(window_->subviews().empty());
  EXPECT_EQ(window_->subviews().back(), ball);
  // The manager is shared by the whole process, so its ball would otherwise carry over into later
  // tests.
  floatWindow.resetForTesting();
}

// Runs each test once per edition; isPrivate() in the bodies tells which one it is.
INSTANTIATE_TEST_SUITE_P(Editions, QKFullTextSearchViewControllerTest,
                         testing::Values(RefEdition::Public, RefEdition::Private), qktest::editionTestName);

}  // namespace

using namespace full_text_search_view_controller_test;  // the doubles, registered below
