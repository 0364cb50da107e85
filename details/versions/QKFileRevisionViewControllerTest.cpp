/*
 * Drives the file revision screen in a window against a test server, in the private and the public
 * edition. seed() puts a file and its history on the server, open() builds the screen for that
 * file and waits until its rows arrive, and the tests then tap rows, sheet items and alert
 * buttons. Previews and downloads end in doubles that add a line to the shared Handed::calls(),
 * while requests are read back from server(). Replies arrive through the run loop, so tests pump
 * until the expected state appears before checking it, and a different seed has to come before
 * open().
 */
#include "details/versions/QKFileRevisionViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMediator.h"
#include "details/versions/QKFileRevisionTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/AlertTesting.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace revision_screen_test {

using Json = nlohmann::json;
using Screen = QKFileRevisionViewController;

// What the history hands to the preview and the transfers.
struct Handed {
  // The list is a function-local static, so it outlives a single test and SetUp has to empty it.
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
};

constexpr const char* kRestorePath = "/v2/restore/datahalvex/Docs/notes.txt";
// The private edition loads its list from this path, page by page, while the public one uses
// kListPath; tests that count list requests must pick by edition.
constexpr const char* kPagePath = "/v2/revisions_for_page/datahalvex/Docs/notes.txt";
constexpr const char* kListPath = "/v2/revisions/datahalvex/Docs/notes.txt";

// Expected titles and messages go through the same localization lookup, so the checks hold in
// whichever language the run uses.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

class QKFileRevisionScreenTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture is set up first because seed() writes to its server. The three versions
  // seeded here are the default; a test that needs another count seeds again before it calls
  // open().
  void SetUp() override {
    FacadeWireTest::SetUp();
    previews_.expectPreview([](const auto& request, const auto& completion) {
      // The line records version, mode, editability and list size, so previewing v2 out of three
      // rows gives "preview v2 mode 2 of 3".
      Handed::calls().push_back("preview " + request->fileModel->version.value_or("") + " mode " +
                                std::to_string(request->previewMode) + (request->editable ? " editable" : "") +
                                " of " + std::to_string(request->fileModels.size()));
      // After recording, the request is still completed as a success, so the screen gets its
      // answer.
      qktest::PreviewServiceDouble::succeeds()(request, completion);
    });
    transfers_.expect(qktest::TransferCall::Kind::addDownloadTransmissionWithFileModel, [](const auto& call) {
      Handed::calls().push_back("download " + call.file()->fileVersion.value_or(""));
    });
    Handed::calls().clear();
    // The last toast is static state as well; a message left by an earlier test would satisfy a
    // wait for a new one.
    QKHUDHelper::resetToastRecordForTesting();
    seed(3);
  }

  // The fixture lets go of its navigation stack and window before the base class tears down, so
  // the order matters when members are added.
  void TearDown() override {
    navigation_.reset();
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // "/Docs/notes.txt" with `count` versions: v2 tagged "draft", v1 flagged
  // infected.
  void seed(int count) {
    // The history holds the older versions alone: for a count of 3 it has r1 and r2, and r3 is the
    // file's own record below. A count of 1 leaves it empty.
    Json history = Json::array();
    for (int i = 1; i < count; ++i) {
      // The day is 1 + i % 9, which keeps it to one digit after "2024-01-0". It wraps from 09 at i
      // = 8 to 01 at i = 9, so in a long history the dates do not rise with the index.
      Json old = {
          {"neid", "501"},  {"rev", "r" + std::to_string(i)},
          {"rev_index", i}, {"bytes", 10 * i},
          {"user", "Ann"},  {"modified", "2024-01-0" + std::to_string(1 + i % 9) + " 09:30:00"}};
      // The draft tag needs a count of at least 3 and the virus flag at least 2; smaller seeds
      // lack those rows.
      if (i == 2) old.update({{"milestone", 1}, {"milestone_desc", "draft"}});
      if (i == 1) old["isvirus"] = 1;
      history.push_back(old);
    }
    // The path and the neid values 500 and 501 must match the records that open() hands to the
    // screen.
    server().setState("files",
                      {{"/", {{"neid", "1"}, {"is_dir", true}}},
                       {"/Docs", {{"neid", "500"}, {"is_dir", true}, {"access_mode", 2047}}},
                       {"/Docs/notes.txt",
                        {{"neid", "501"},
                         {"rev", "r" + std::to_string(count)},
                         {"rev_index", count},
                         {"bytes", 40},
                         {"user", "Bob"},
                         {"access_mode", 2047},
                         {"history", history}}}});
  }

  // Builds the local model a caller would pass in. The full path goes into fileName too, yet the
  // sheet for "/Docs/notes.txt" is expected to be titled just "notes.txt".
  static std::shared_ptr<QKFileListModel> record(const std::string& path,
                                                 const std::string& neid,
                                                 bool isDir) {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = path;
    file->filePath = path;
    file->pathType = "ent";
    file->neid = neid;
    file->nsid = "1";
    file->isDir = isDir;
    file->access_mode = Json(2047);
    return file;
  }

  // The screen the lookup makes, pushed in a window, once it lists `rows`.
  std::shared_ptr<Screen> open(size_t rows, const std::string& protection = "") {
    // The lookup as the Files tab makes it; the container binds its classes
    // once, in the process's edition, so the public one is made here.
    std::shared_ptr<Screen> screen;
    // The private edition takes the screen from the mediator by its protocol name; a failed cast
    // gives null, which is returned below and stops the caller at its ASSERT_TRUE.
    if (isPrivate()) {
      screen =
          std::dynamic_pointer_cast<Screen>(QKMediator::sharedInstance().serviceWithProtocolString(
              "QKFileRevisionViewControllerProtocol"));
    } else {
      screen = std::make_shared<QKFileRevisionViewControllerVersionPublic>(qktest::processUser());
    }
    if (!screen) return nullptr;
    auto file = record("/Docs/notes.txt", "501", false);
    // The protection status has to be on the model before initWithParams receives it; an empty
    // string leaves the field unset.
    if (!protection.empty()) file->protection_status = protection;
    screen->initWithParams(
        {{"fileModel", platform::Value(platform::ObjectPtr(file))},
         {"parentFileModel", platform::Value(platform::ObjectPtr(record("/Docs", "500", true)))}});
    // The block captures the fixture and counts its calls in changed_, which lets the restore test
    // tell one notification from none or two.
    screen->setDidDateChangedBlock([this] { ++changed_; });
    auto root = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // The screen is pushed without animation into a window that is already visible, so the layout
    // that follows works on the final hierarchy.
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    // The row count must match exactly. A list that settles on another number runs out the wait
    // and fails, so callers pass the size of the first page and not the whole history: 20 for a
    // seed of 25.
    if (!qktest::pumpUntil(
            std::function<bool()>([&] { return screen->fileModels().size() == rows; }))) {
      // On a timeout the failure lists the edition, the rows present, the endpoints asked and the
      // last toast, which helps tell a request never sent from a reply refused.
      std::string asked;
      for (const auto& request : server().requests()) asked += " " + request.endpoint;
      ADD_FAILURE() << screen->currentVersion() << " ctx "
                    << QKMContext::sharedInstance()->versionString.value_or("-") << " rows "
                    << screen->fileModels().size() << ", asked" << asked << ", toast "
                    << QKHUDHelper::lastToastMessage().value_or("none");
      return nullptr;
    }
    window_->layoutIfNeeded();
    return screen;
  }

  // Joins the version names in row order, so one string comparison checks both content and order;
  // a row without a version shows as "?".
  static std::string versions(const Screen& screen) {
    std::string out;
    for (const auto& row : screen.fileModels())
      out += (out.empty() ? "" : " ") + row->version.value_or("?");
    return out;
  }

  // The row's cell as the table lays it out.
  std::shared_ptr<QKFileRevisionRowParts> rowAt(Screen& screen, long row) {
    // The table may have no cell for the row. The screen is then asked to build one directly,
    // which shows the same content but is not the cell the table displays.
    auto cell = screen.tableView()->cellForRowAtIndexPath({0, row});
    if (!cell) cell = screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {0, row});
    return std::dynamic_pointer_cast<QKFileRevisionRowParts>(cell);
  }

  // The titles keep the order of actionItems(), and tapSheetItem() relies on that to turn a title
  // into a grid position.
  std::vector<std::string> sheetTitles(Screen& screen) {
    std::vector<std::string> titles;
    for (const auto& item : screen.actionItems()) titles.push_back(item->title.value_or(""));
    return titles;
  }

  // The row's more button, then the sheet's item of that title.
  bool tapSheetItem(Screen& screen, long row, const std::string& title) {
    // Gives up with false at the first step that fails, so a missing button, a sheet that never
    // opens and an absent title all end in the caller's ASSERT_TRUE.
    auto parts = rowAt(screen, row);
    if (!parts || !qktest::tap(parts->moreButton())) return false;
    auto sheet = screen.moreActionSheet();
    if (!qktest::pumpUntil([&] { return sheet->isShown(); })) return false;
    const auto titles = sheetTitles(screen);
    const auto found = std::find(titles.begin(), titles.end(), title);
    if (found == titles.end()) return false;
    auto& grid = *sheet->collectionView();
    grid.layoutIfNeeded();
    // The title's position doubles as the grid item: on a tagged older version "Unmark" is fourth,
    // so item 3 is touched. The layout just before puts the grid's cells in place for the touch.
    if (!grid.selectItemByTouch({0, found - titles.begin()})) return false;
    // Waiting for the sheet to leave its superview, and then for the loop to go idle, lets work
    // that follows the dismissal run before the caller checks its effect.
    if (!qktest::pumpUntil([&] { return sheet->superview() == nullptr; })) return false;
    qktest::pumpUntilIdle();
    return true;
  }

  // The picture is written to the test's temporary folder and not compared with anything; the
  // check is that writing reported no error.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2),
              std::nullopt);
  }

  // Goes into the picture names, so the private and public runs of one test do not overwrite each
  // other's file.
  std::string edition() const { return isPrivate() ? "private" : "public"; }

  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  qktest::PreviewServiceDouble previews_;
  qktest::TransferServiceDouble transfers_;
  int changed_ = 0;
};

// Covers the list, the preview and the filter in one pass over the seed of three. The filter steps
// come last because they replace the rows that the earlier checks index.
TEST_P(QKFileRevisionScreenTest, ListsTheVersionsNewestFirstTheCurrentMarkedAndFilters) {
  auto screen = open(3);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->currentVersion(), isPrivate() ? "VersionPrivate" : "VersionPublic");
  EXPECT_EQ(versions(*screen), "v3 v2 v1");
  EXPECT_EQ(screen->title(), text("historic version"));
  EXPECT_EQ(screen->allCount(), 3);
  struct Row {
    long row;
    const char* badge;
    bool current;
    // Marks the row expected to carry a tag. With the default seed that is v2 alone, so it sits
    // between two untagged rows and a reused or shifted tag would show.
    bool tagged;
  } rows[] = {{0, "V3", true, false}, {1, "V2", false, true}, {2, "V1", false, false}};
  for (const Row& r : rows) {
    auto parts = rowAt(*screen, r.row);
    ASSERT_TRUE(parts) << r.row;
    EXPECT_EQ(parts->iconVersionLabel()->text(), r.badge);
    EXPECT_EQ(!parts->currentVersionImageView()->isHidden(), r.current) << r.row;
    EXPECT_EQ(!parts->milestoneLabel()->isHidden(), r.tagged) << r.row;
    EXPECT_EQ(!parts->verTagImageView()->isHidden(), r.tagged) << r.row;
    // The divider goes with the tag: an untagged row ends with no bar.
    EXPECT_EQ(!parts->dividerView()->isHidden(), r.tagged) << r.row;
  }
  EXPECT_EQ(rowAt(*screen, 1)->milestoneLabel()->text(), "draft");
  // The virus button belongs to the cell class that the public edition is expected to use. Row 2
  // is v1, the one seeded as infected, and row 0 serves as the clean counterpart.
  if (!isPrivate()) {
    auto virus = std::dynamic_pointer_cast<QKFileRevisionTableViewCell>(rowAt(*screen, 2));
    ASSERT_TRUE(virus);
    EXPECT_FALSE(virus->virusButton()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<QKFileRevisionTableViewCell>(rowAt(*screen, 0))
                    ->virusButton()
                    ->isHidden());
  }
  ASSERT_TRUE(screen->selectButtonItem());
  writePNG("versions-" + edition());

  // A row previews its version; only the current one may be edited.
  qktest::tapRow(*screen->tableView(), {0, 1});
  qktest::tapRow(*screen->tableView(), {0, 0});
  ASSERT_EQ(Handed::calls().size(), 2u);
  EXPECT_EQ(Handed::calls()[0], "preview v2 mode 2 of 3");
  EXPECT_EQ(Handed::calls()[1], "preview v3 mode 2 editable of 3");

  // The filter pop-up, then tagged versions only.
  auto filter =
      std::dynamic_pointer_cast<platform::UIButton>(screen->selectButtonItem()->customView());
  ASSERT_TRUE(filter);
  ASSERT_TRUE(qktest::tap(filter));
  // The full-screen button is visible while the pop-up is open and hidden again once a choice is
  // made, so it tells the two states apart.
  EXPECT_FALSE(screen->fullScreenButton()->isHidden());
  writePNG("versions-filter-" + edition());
  ASSERT_TRUE(qktest::tap(screen->milestoneButton()));
  EXPECT_TRUE(screen->fullScreenButton()->isHidden());
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() == 1; }));
  EXPECT_EQ(versions(*screen), "v2");
  // Not the current version: its number is not the count of all versions.
  EXPECT_FALSE(screen->isCurrentVersionAtRow(0));
  // Choosing all versions must bring back the two filtered rows, which shows that the filter does
  // not lose them for good.
  ASSERT_TRUE(qktest::tap(filter));
  ASSERT_TRUE(qktest::tap(screen->allVersionButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() == 3; }));
}

// Compares the complete title list for each row, so an extra item or a changed order fails just as
// a missing one does.
TEST_P(QKFileRevisionScreenTest, TheSheetOffersWhatEachVersionAllows) {
  auto screen = open(3);
  ASSERT_TRUE(screen);
  struct Case {
    long row;
    std::vector<std::string> items;
  } cases[] = {
      // The public cloud's rows keep the server's index: the current one too.
      {0, isPrivate() ? std::vector<std::string>{text("Download"), text("Mark this version")}
                      : std::vector<std::string>{text("Download"), text("To the current"),
                                                 text("Mark this version")}},
      {1, {text("Download"), text("To the current"), text("EditTag"), text("Unmark")}},
      {2, {text("Download"), text("To the current"), text("Mark this version")}},
  };
  for (const Case& c : cases) {
    auto parts = rowAt(*screen, c.row);
    ASSERT_TRUE(qktest::tap(parts->moreButton()));
    EXPECT_EQ(sheetTitles(*screen), c.items) << c.row;
    EXPECT_EQ(screen->moreActionSheet()->title(), "notes.txt");
    if (c.row == 1) writePNG("versions-sheet-" + edition());
    // The sheet has to be gone before the next row's button is tapped, since the loop reads the
    // same sheet object again.
    screen->moreActionSheet()->dismiss();
    ASSERT_TRUE(
        qktest::pumpUntil([&] { return screen->moreActionSheet()->superview() == nullptr; }));
  }
  ASSERT_TRUE(tapSheetItem(*screen, 2, text("Download")));
  ASSERT_FALSE(Handed::calls().empty())
      << QKHUDHelper::lastToastMessage().value_or("no toast") << " selected "
      << (screen->selectFileModel() ? screen->selectFileModel()->version.value_or("?") : "none")
      << " shown " << screen->moreActionSheet()->isShown();
  // Row 2 shows v1, and the download must carry that revision's server name, r1, rather than the
  // current r3.
  EXPECT_EQ(Handed::calls().back(), "download r1");
}

// Follows one tag from typing to saving, editing and clearing, then a refusal. The steps build on
// each other: the edit needs the tag that the first half saved on row 0.
TEST_P(QKFileRevisionScreenTest, TheTagEditorCountsCutsAndSendsTheTag) {
  auto screen = open(3);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(tapSheetItem(*screen, 0, text("Mark this version")));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  // The alert and its field are kept for the whole test and checked again on the second opening,
  // so the screen is expected to reuse one alert controller.
  auto alert = screen->customMilestoneAlertController();
  EXPECT_EQ(alert->title(), text("Mark this version"));
  ASSERT_EQ(alert->textFields().size(), 1u);
  auto field = alert->textFields().front();
  EXPECT_EQ(field->placeholder(), text("Add tag, limited to 10 characters"));
  EXPECT_EQ(screen->textCountLabel()->text(), "0/10");
  ASSERT_TRUE(qktest::typeText(*field, "Release 1.0"));  // 11 units
  EXPECT_EQ(field->text(), "Release 1.");
  EXPECT_EQ(screen->textCountLabel()->text(), "10/10");
  EXPECT_EQ(screen->textCountLabel()->textColor(),
            platform::UIColor::colorWithRed(223 / 255.0, 26 / 255.0, 33 / 255.0, 1));
  // The field now holds just 10 units, but confirming stays off because 11 were typed. This
  // matches what QKMilestoneTagInput::inputWithText gives for over-long text.
  EXPECT_FALSE(screen->determineAction()->isEnabled());
  writePNG("versions-tag-editor-" + edition());
  // Deleting one character leaves "Release 1", 9 units, and that new input is within the limit, so
  // confirming comes back.
  ASSERT_TRUE(field->deleteBackward());
  EXPECT_EQ(screen->textCountLabel()->text(), "9/10");
  EXPECT_TRUE(screen->determineAction()->isEnabled());
  ASSERT_TRUE(qktest::tapAlertButton(text("determine")));
  // The size is tested before row 0 is read, so the condition does not index a list that is empty
  // at that moment.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->fileModels().size() == 3 && screen->fileModels()[0]->milestone; }));
  const auto sent = server().requestsTo("/v2/revisions/update");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().parameter("milestone"), "1");
  EXPECT_EQ(sent.back().parameter("milestone_desc"), "Release 1");
  EXPECT_EQ(sent.back().parameter("rev"), "r3");
  EXPECT_EQ(sent.back().parameter("op"), "op_milestone");

  // The edit opens with the tag and its length; a blank tag clears it.
  ASSERT_TRUE(tapSheetItem(*screen, 0, text("EditTag")));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  EXPECT_EQ(alert->title(), text("Edit this version"));
  EXPECT_EQ(field->text(), "Release 1");
  EXPECT_EQ(screen->textCountLabel()->text(), "9/10");
  // Two spaces are within the limit, so they can be confirmed, yet they trim to nothing. The
  // request therefore carries milestone 0 while the description is still sent as typed.
  field->setText("  ");
  ASSERT_TRUE(qktest::tapAlertButton(text("determine")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->fileModels()[0]->milestone; }));
  EXPECT_EQ(server().requestsTo("/v2/revisions/update").back().parameter("milestone"), "0");
  EXPECT_EQ(server().requestsTo("/v2/revisions/update").back().parameter("milestone_desc"), "  ");

  // A refused tag keeps the list and says why.
  server().injectFault("/v2/revisions/update",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  // Without this reset the wait below could end on a toast shown before the refusal.
  QKHUDHelper::resetToastRecordForTesting();
  // Row 1 still has the "draft" tag from the seed, so the sheet offers "Unmark" here; the refusal
  // must leave that tag in place.
  ASSERT_TRUE(tapSheetItem(*screen, 1, text("Unmark")));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(versions(*screen), "v3 v2 v1");
  EXPECT_TRUE(screen->fileModels()[1]->milestone);
}

// Restoring adds a version instead of moving one: with r1 chosen from three, the list grows to
// four and the new v4 stands on top.
TEST_P(QKFileRevisionScreenTest, RestoringMakesTheOldestCurrentAtTheTop) {
  auto screen = open(3);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(tapSheetItem(*screen, 2, text("To the current")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() == 4; }));
  EXPECT_EQ(versions(*screen), "v4 v3 v2 v1");
  EXPECT_TRUE(screen->isCurrentVersionAtRow(0));
  EXPECT_EQ(screen->fileModels()[0]->op, "restore");
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("It has been set to the current version"));
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(server().requestsTo(kRestorePath).back().parameter("rev"), "r1");

  // Refused: the list stays as it was and the message shows.
  QKHUDHelper::resetToastRecordForTesting();
  server().injectFault(kRestorePath,
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  // The number of list requests is taken before the refused restore, so the comparison below shows
  // that a refusal does not load the list again.
  const size_t listed = server().requestsTo(isPrivate() ? kPagePath : kListPath).size();
  // The restore pushed v1 down by one, so the oldest version is now at row 3 rather than 2.
  ASSERT_TRUE(tapSheetItem(*screen, 3, text("To the current")));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // A toast alone does not prove that nothing follows; idling first gives a stray reload or
  // notification the time to show up in the counts.
  qktest::pumpUntilIdle();
  EXPECT_EQ(versions(*screen), "v4 v3 v2 v1");
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(server().requestsTo(isPrivate() ? kPagePath : kListPath).size(), listed);

  // Without the right to write into the folder nothing is asked.
  const size_t asked = server().requestsTo(kRestorePath).size();
  // The folder's right is lowered while the file keeps its own 2047, so the refusal must come from
  // the parent record.
  screen->parentFileModel()->access_mode = Json(1);
  QKHUDHelper::resetToastRecordForTesting();
  // Calls the restore step directly, past the sheet. The toast is checked without pumping, so the
  // permission check has to answer before the call returns.
  screen->_restoreVersionOfFileModel(screen->fileModels()[1]);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("You do not have permission to restore"));
  EXPECT_EQ(server().requestsTo(kRestorePath).size(), asked);
}

// The Files tab, the folder list and the search reach the screen through
// its protocol.
TEST_P(QKFileRevisionScreenTest, TheScreenIsReachedByItsProtocol) {
  auto versions = QKMediator::sharedInstance().service<QKFileRevisionViewControllerProtocol>();
  ASSERT_TRUE(std::dynamic_pointer_cast<QKFileRevisionViewController>(versions));
  auto file = record("/Docs/a.txt", "501", false);
  versions->setFileModel(file);
  versions->setDidDateChangedBlock([] {});
  // The pointers are compared, so the screen must hold the very model it was given and not a copy.
  EXPECT_EQ(std::dynamic_pointer_cast<QKFileRevisionViewController>(versions)->fileModel(), file);
}

// The tests of this suite run once for each of the two editions; checks that differ branch on
// isPrivate().
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKFileRevisionScreenTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// The private deployment pages and protects ------------------------------------------

class QKFileRevisionPagesTest : public QKFileRevisionScreenTest {};

// With 25 versions the first page brings v25 to v6 and the second v5 to v1. The rows' rev_index
// counts positions from 0 across pages, not the server's revision numbers.
TEST_P(QKFileRevisionPagesTest, PagesOfTwentyNumberOnAndAFailedPageKeepsTheRows) {
  seed(25);
  auto screen = open(20);
  ASSERT_TRUE(screen);
  auto privately = std::dynamic_pointer_cast<QKFileRevisionViewControllerVersionPrivate>(screen);
  ASSERT_TRUE(privately);
  EXPECT_EQ(screen->fileModels().front()->version, "v25");
  EXPECT_EQ(screen->fileModels().back()->rev_index, 19);
  // The index already names the next page: after page 0 has loaded it is 1, and that is the
  // page_num loadMoreData() sends.
  EXPECT_EQ(privately->pageIndex(), 1);
  EXPECT_FALSE(privately->isLoadComplete());
  privately->loadMoreData();
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() == 25; }));
  EXPECT_EQ(screen->fileModels()[20]->version, "v5");
  EXPECT_EQ(screen->fileModels()[20]->rev_index, 20);
  EXPECT_EQ(screen->fileModels()[24]->rev_index, 24);
  EXPECT_TRUE(privately->isLoadComplete());
  const auto pages = server().requestsTo(kPagePath);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[pages.size() - 2].parameter("page_num"), "0");
  EXPECT_EQ(pages.back().parameter("page_num"), "1");
  EXPECT_EQ(pages.back().parameter("num_each_page"), "20");

  // A first page that fails keeps the rows, says why and offers a reload.
  for (auto fault : {qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError),
                     qktest::RefFault::withStatus(200, qktest::RefFault::Body::NotJSON)}) {
    QKHUDHelper::resetToastRecordForTesting();
    server().injectFault(kPagePath, fault);
    privately->_requestLatestFiles(true);
    ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
    // The 25 rows from both pages must survive, so the old list may not be cleared before the
    // first page has arrived.
    EXPECT_EQ(screen->fileModels().size(), 25u);
    EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kEmptyCanReload);
  }
  // Its reload button loads the first page again; a slow reply still lands.
  server().injectFault(kPagePath, qktest::RefFault::delayedBy(std::chrono::milliseconds(200)));
  screen->didReloadData();
  ASSERT_TRUE(
      qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kNone; }));
  // A successful first page replaces the list, so the count falls from 25 to 20.
  EXPECT_EQ(screen->fileModels().size(), 20u);
  // A page of the wrong shape lists nothing, and says so without a reload.
  server().injectFault(kPagePath, qktest::RefFault::withBody(qktest::RefFault::Body::WrongTypes));
  privately->_requestLatestFiles(true);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().empty(); }));
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kEmpty);
}

TEST_P(QKFileRevisionPagesTest, TaggedOnlyLoadsEveryPageTaggedOnly) {
  seed(25);
  // Every fourth version tagged: 20 of them on the first page would be
  // needed for a second page, so tag them all but a few.
  server().updateState("files", [](Json& files) {
    // Indexes 5, 10, 15 and 20 stay untagged, and so does the current v25, which lies outside the
    // history. That leaves 16 tagged on the first page and 4 on the second.
    for (auto& old : files["/Docs/notes.txt"]["history"])
      old["milestone"] = old.value("rev_index", 0) % 5 != 0;
    return Json();
  });
  auto screen = open(20);
  ASSERT_TRUE(screen);
  auto privately = std::dynamic_pointer_cast<QKFileRevisionViewControllerVersionPrivate>(screen);
  privately->_requestLatestFiles(false);
  // Both conditions are needed: the mode shows that the filter is on, and the count of 16 shows
  // that its reply has replaced the 20 unfiltered rows.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return !privately->isAllVersionMode() && screen->fileModels().size() == 16; }));
  // The filter kept 16 of a full page of 20: the older tagged ones are still
  // to come, so the list offers more rather than ending there.
  EXPECT_FALSE(privately->isLoadComplete());
  privately->loadMoreData();
  // Waits on the page index instead of a row count, so a wrong number of rows fails at the checks
  // below and not as a timeout.
  ASSERT_TRUE(qktest::pumpUntil([&] { return privately->pageIndex() == 2; }));
  for (const auto& row : screen->fileModels())
    EXPECT_TRUE(row->milestone) << row->version.value_or("");
  EXPECT_EQ(screen->fileModels().size(), 20u);
  // The second page was the last (5 of 25): nothing more is offered.
  EXPECT_TRUE(privately->isLoadComplete());
}

TEST_P(QKFileRevisionPagesTest, AProtectedFileShowsItsNewestVersionAlone) {
  // The server still holds the three seeded versions; the single row comes from the protection
  // status passed here, not from a short history.
  auto screen = open(1, "online_edit_only");
  ASSERT_TRUE(screen);
  auto privately = std::dynamic_pointer_cast<QKFileRevisionViewControllerVersionPrivate>(screen);
  EXPECT_EQ(versions(*screen), "v3");
  EXPECT_TRUE(screen->isCurrentVersionAtRow(0));
  EXPECT_FALSE(privately->protectStatusLabel()->isHidden());
  EXPECT_FALSE(screen->tableView()->isScrollEnabled());
  writePNG("versions-protected");
}

// The versions page as their server counts, from 0.
TEST_P(QKFileRevisionPagesTest, TheVersionsPageAsTheirServerCounts) {
  // Declared outside the walk because its callbacks capture it by reference; they are used before
  // this scope ends.
  std::shared_ptr<QKFileRevisionViewControllerVersionPrivate> versions;
  qktest::PagedScreen walk;
  walk.name = "a file's versions";
  walk.path = kPagePath;
  walk.pageParameter = "page_num";
  walk.firstPage = 0;
  walk.seed = [this](size_t count) { seed(static_cast<int>(count)); };
  walk.open = [this, &versions] {
    // Expects a full first page, so the walk has to seed at least 20 versions. The ASSERT leaves
    // just this callback, which is why rows() still tolerates a null screen.
    versions = std::dynamic_pointer_cast<QKFileRevisionViewControllerVersionPrivate>(open(20));
    ASSERT_TRUE(versions);
  };
  walk.rows = [&versions] { return versions ? versions->fileModels().size() : 0; };
  walk.loadMore = [&versions] { versions->loadMoreData(); };
  walk.refresh = [&versions] { versions->_requestLatestFiles(true); };
  // Reads the end of the list from the table's footer, what a user sees, rather than from
  // isLoadComplete().
  walk.complete = [&versions] { return qktest::footerSaysNoMore(*versions->tableView()); };
  qktest::walkListPaging(server(), walk);
}

INSTANTIATE_TEST_SUITE_P(Private,
                         QKFileRevisionPagesTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The public cloud reloads at every appearance ---------------------------------------

class QKFileRevisionPublicTest : public QKFileRevisionScreenTest {};

TEST_P(QKFileRevisionPublicTest, AFailedListToastsAndOffersAReloadKeepingTheRows) {
  auto screen = open(3);
  ASSERT_TRUE(screen);
  auto publicly = std::dynamic_pointer_cast<QKFileRevisionViewControllerVersionPublic>(screen);
  ASSERT_TRUE(publicly);
  // The public edition asks for its list in one request with this limit and has no page number to
  // check.
  EXPECT_EQ(server().requestsTo(kListPath).back().parameter("rev_limit"), "-1");
  for (auto fault : {qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError),
                     qktest::RefFault::withStatus(200, qktest::RefFault::Body::NotJSON)}) {
    QKHUDHelper::resetToastRecordForTesting();
    server().injectFault(kListPath, fault);
    publicly->_prepareData(true);
    ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
    // The failed reload must leave the three rows in place while the state changes to offer the
    // reload.
    EXPECT_EQ(versions(*screen), "v3 v2 v1");
    EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kEmptyCanReload);
  }
  // The reload button loads again.
  screen->didReloadData();
  // Leaving the reload state is the signal to wait for, since the rows are the same before and
  // after and would tell nothing.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() != QKBaseLoadingViewController::kEmptyCanReload; }));
  EXPECT_EQ(versions(*screen), "v3 v2 v1");
}

INSTANTIATE_TEST_SUITE_P(Public,
                         QKFileRevisionPublicTest,
                         testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace revision_screen_test
