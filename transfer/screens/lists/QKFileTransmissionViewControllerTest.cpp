/*
 * Drives the transfer list screen and its older container through a real window, with recording
 * fakes in place of the transfer lists, the file service and the preview service. A test fills the
 * two fake lists, shows a screen, taps or reports a change, then reads back the lists' calls, the
 * shared record of service calls, the last toast or the alert. Lists are filled before the screen
 * is shown; a later change has to be reported through the fake. Checks that depend on the server
 * pump the run loop until an answer appears. The older container's fixture derives from the
 * screen's and reuses its lists, window and teardown.
 */
#include "transfer/screens/lists/QKFileTransmissionViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKFilePathText.h"
#include "files/service/QKFileService.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/transfers/LocalNotificationPosterDouble.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "transfer/screens/lists/QKTransmissionListsTesting.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transfer/screens/lists/QKTransmissionViewController.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using namespace qktransferlists;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

using QKTransmissionListLook::localized;

// The record lives as long as the process because the service double is created by name and has no
// link to the running fixture. SetUp clears it, otherwise entries of one test would show up in the
// next one's comparison.
Calls& heard() {
  static Calls calls;
  return calls;
}

// The file service: locating and the local-edit monitor are recorded.
class TransfersFileServiceDouble : public QKFileService {
  QK_OBJECT(TransfersFileServiceDouble)

 public:
  // Records the request and does not call the base, so nothing is really located. Both flags
  // become text: a call with both set for report.pdf reads "locate report.pdf neid 701 expanded in
  // the Files tab", and a missing neid reads "-".
  void locateFileWithFileModel(const FileRecord& file, bool expanded, bool changeToFileTab) override {
    heard().push_back("locate " + FakeTransmissionList::nameOf(file) + " neid " + file->neid.value_or("-") +
                      (expanded ? " expanded" : "") + (changeToFileTab ? " in the Files tab" : ""));
  }
  // Also stops short of the base class: no monitor is started, and one entry in the record stands
  // for each request.
  void addLocalEditMonitorWithFileModel(const FileRecord& file) override {
    heard().push_back("monitor " + FakeTransmissionList::nameOf(file));
  }

 public:
  // QKUserContextClient is named here although it is not listed as a direct base. C++ allows that
  // only for a virtual base, which the most derived class has to initialise itself; the context
  // given to QKFileService would not reach it.
  explicit TransfersFileServiceDouble(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileService(context) {}
};

}  // namespace

// Stands between two anonymous namespaces, so it is expanded at global scope. SetUp refers to the
// class by this name as a string, so renaming the class means changing that string too.
QK_CLASS(TransfersFileServiceDouble, QKFileService, QKFileServiceProtocol);

namespace {

// The twelve low bits set, 4095. The server entries and the models made here use the same value,
// so no test depends on a difference in rights between them.
constexpr int kEveryRight = 0xFFF;

// One row of each section of each list, in transfer and finished.
void fillBothSections(FakeTransmissionList& downloads, FakeTransmissionList& uploads) {
  // The pairs hold pointers, so the copies made by the loop still write to the caller's lists. The
  // number beside each list is the direction handed to item: 0 for downloads, 1 for uploads.
  for (auto [list, direction] : {std::pair{&downloads, 0}, std::pair{&uploads, 1}}) {
    const std::string prefix = direction ? "up-" : "down-";
    // Assignment replaces earlier rows, which leaves exactly one row in each section.
    // contextsOfRows relies on that when it asks for row 0 of both.
    list->transmissing = {item(prefix + "running.txt", kQKTransmissionStateTransferring, direction)};
    list->completed = {item(prefix + "done.txt", kQKTransmissionStateFinished, direction)};
  }
}

// The context each row of the source's two sections reads.
std::vector<std::shared_ptr<const QKUserContext>> contextsOfRows(QKFileTransmissionListDataSource& source,
                                                                 QKSelectableTableView& table) {
  // Rows are requested from the data source itself, so a list can be checked even while its
  // segment is not the one on show. Both sections need a row, since an empty section would shift
  // or remove the other.
  std::vector<std::shared_ptr<const QKUserContext>> read;
  for (long section = 0; section < 2; ++section) {
    auto row = std::dynamic_pointer_cast<QKUserContextClient>(source.tableViewCellForRowAtIndexPath(table, {section, 0}));
    // A row that does not carry a user context adds a null, so the result keeps its length of two
    // and the comparison fails in the right position.
    read.push_back(row ? row->userContext() : nullptr);
  }
  return read;
}

// Owns the lists, the window and whichever screen is shown. Tests keep access to the lists through
// the fixture's own pointers, so calls can be read after the screen has acted on them.
class QKFileTransmissionViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first because the server state is set further down. Toast record, call record
  // and application state are shared by the whole process, so each is brought to a known start
  // here.
  void SetUp() override {
    FacadeWireTest::SetUp();
    heard().clear();
    QKHUDHelper::resetToastRecordForTesting();
    // Whether a finished list shows a toast or posts a notice depends on the application being in
    // front, and some tests move it to the background.
    platform::UIApplicationDriver::becomeActive();
    // Each request is recorded and goes ahead.
    previews_.expectPreview([](const auto& request, const auto& completion) {
      // Written before the request is completed. A tap on the middle of three finished downloads
      // gives "preview b.pdf mode 1 of 3 hash hash-b.pdf from its icon"; the count is that of the
      // models handed along, and the ending appears only if a reference view was given.
      heard().push_back("preview " + FakeTransmissionList::nameOf(request->fileModel) + " mode " +
                        std::to_string(request->previewMode) + " of " + std::to_string(request->fileModels.size()) +
                        " hash " + request->fileModel->filehash.value_or("-") +
                        (request->defaultReferenceView ? " from its icon" : ""));
      qktest::PreviewServiceDouble::succeeds()(request, completion);
    });
    // Done before any screen exists, so that a screen looking the service up by protocol finds the
    // recording class.
    bind(QKFileServiceProtocol::kProtocolName, "TransfersFileServiceDouble");
    // The root and one folder are enough for these tests: /Docs is the parent of the uploaded
    // report.pdf, and serve adds further files beside them.
    server().setState("files", {
                                   {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                                   {"/Docs", {{"is_dir", true}, {"neid", "d1"}, {"access_mode", kEveryRight}}},
                               });
    // A new window for each test; the show helpers later make the navigation controller its root.
    // Layout, taps and pictures all work on this window.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }

  // Selection mode is left while the screen is still whole. Then the screen, the navigation
  // controller and the window are released, and the run loop is drained so that postponed work
  // ends before the files and the base fixture go.
  void TearDown() override {
    if (screen_ && screen_->isEditing()) screen_->cancelButtonTaped();
    screen_.reset();
    navigation_.reset();
    window_.reset();
    qktest::pumpUntilIdle();
    // Only the copies written here: the engine keeps the folders it made.
    for (const auto& copy : copies_) {
      // The error code overload does not throw, so a copy that a test has already removed does not
      // disturb the rest of the teardown.
      std::error_code ignored;
      fs::remove(copy, ignored);
    }
    QKHUDHelper::resetToastRecordForTesting();
    FacadeWireTest::TearDown();
  }

  // A failed ASSERT leaves only this helper, not the test that called it. The failure is still
  // recorded with the protocol's name, and no binding is made.
  void bind(const std::string& protocol, const char* cls) {
    auto bound = platform::Runtime::protocolNamed(protocol);
    ASSERT_TRUE(bound) << protocol;
    bindings_.bind(protocol, cls);
  }

  // The screen the home screen gets for its third tab, its lists this
  // test's own, shown in the window.
  void showScreen() {
    // Asking the mediator by protocol, instead of constructing the class, yields the edition's own
    // subclass and the user context the container hands out. Constructing it here would bypass
    // both.
    screen_ = std::dynamic_pointer_cast<QKFileTransmissionViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFileTransmissionViewControllerProtocol"));
    ASSERT_TRUE(screen_);
    // The fake lists go in before the navigation controller enters the window, so the first layout
    // already reads them. That is also why tests fill their rows before calling this method.
    screen_->downloadDataSource()->setTransmission(downloads_);
    screen_->uploadDataSoure()->setTransmission(uploads_);
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    // Laid out a second time because the drained run loop may have changed rows or bars after the
    // first pass.
    window_->layoutIfNeeded();
  }

  // Lays the table out before handing it over, so cells and headers exist for the rows a caller
  // asks about next, also after a change reported a moment ago.
  std::shared_ptr<QKSelectableTableView> table() {
    auto table = screen_->selectableTableView();
    table->layoutIfNeeded();
    return table;
  }

  // Null means either no cell at that path or a cell of another class. Tests use this to check
  // which kind of row a section shows, not only that one is there.
  template <class Cell>
  std::shared_ptr<Cell> cellAt(const platform::NSIndexPath& path) {
    return std::dynamic_pointer_cast<Cell>(table()->cellForRowAtIndexPath(path));
  }

  // The placeholder turns a missing header into an ordinary mismatch with the expected title
  // instead of a null access.
  std::string headerTitle(long section) {
    auto header = std::dynamic_pointer_cast<QKTransmissionSectionView>(table()->headerViewForSection(section));
    return header ? header->title() : "(none)";
  }

  // The bar's items as "title" or "(title)" when disabled.
  Calls toolBarItems() {
    // Folds title and enabled state into one string, so a bar compares in a single step: a
    // disabled "delete" reads "(delete)". An item without a title reads "?".
    Calls items;
    for (const auto& item : screen_->bottomBarItems())
      items.push_back(item->enable ? item->normalTitle.value_or("?") : "(" + item->normalTitle.value_or("?") + ")");
    return items;
  }

  // The message comes first, then the button titles in the alert's order, so front() is the
  // message. With no alert on screen the result is empty, and front() must not be used.
  static Calls alertShown() {
    auto alert = qktest::presentedAlertController();
    if (!alert) return {};
    Calls shown = {alert->message()};
    for (const auto& action : alert->actions()) shown.push_back(action->title());
    return shown;
  }

  // No toast and an empty toast look alike here. Tests that wait for a new toast therefore rely on
  // the record being empty beforehand, or the wait would end at once on the old message.
  static std::string toast() { return QKHUDHelper::lastToastMessage().value_or(""); }

  // A finished download of the server's file, with its copy on the device.
  Model downloaded(const std::string& name, const std::string& neid, const std::string& content) {
    // Builds a finished record that passes the check of its copy: the file is written where the
    // helper expects it, and the hash is taken from that file. A test that wants a mismatch
    // overwrites the hash afterwards.
    Model model = item(name, kQKTransmissionStateFinished, 0, "12", "12");
    model->neid = neid;
    model->access_mode = Json(kEveryRight);
    const auto path = QKFileModelHelper::localFilePathOfDownloadedFileModel(model);
    EXPECT_TRUE(path);
    fs::create_directories(fs::path(*path).parent_path());
    // The stream is a temporary, closed at the end of this statement. The hash below is read from
    // the same path, so the content must have been flushed by then.
    std::ofstream(*path) << content;
    // Remembered for TearDown, which removes exactly these files and leaves the folders alone.
    copies_.push_back(*path);
    model->filehash = QKUtil::createFileHash(*path);
    return model;
  }

  // The hash decides what an update finds. Served with the model's own hash the file counts as
  // current; with another one, such as "newer", it counts as outdated. The entry is stored under
  // the model's path with its neid.
  void serve(const Model& model, const std::string& hash) {
    server().updateState("files", [&](Json& files) {
      files[*model->filePath] = {{"neid", *model->neid}, {"hash", hash}, {"bytes", 12}, {"access_mode", kEveryRight}};
      return Json();
    });
  }

  // The picture is for looking at and is not compared with anything; the test fails only if
  // writing it reports an error.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_EQ(platform::writeViewPNG(*window_, path, 2), std::nullopt);
  }

  // Shared between the fixture and the screen, so the fakes outlive the screen and keep the calls
  // it made.
  std::shared_ptr<FakeTransmissionList> downloads_ = std::make_shared<FakeTransmissionList>();
  std::shared_ptr<FakeTransmissionList> uploads_ = std::make_shared<FakeTransmissionList>();
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<QKFileTransmissionViewController> screen_;
  qktest::ScopedRebindings bindings_;
  qktest::PreviewServiceDouble previews_;
  // Takes the place of the real opener and reports success. An opening would appear in the record
  // as "opened" and the file name; the sheet test finds none, as the sheet only gets as far as
  // creating the interaction controller.
  qktest::ScopedOverride<platform::UIDocumentInteractionController::Opener> opener_{
      &platform::UIDocumentInteractionController::setOpener,
      [](const std::string& path) {
        heard().push_back("opened " + QKFilePathText::lastComponent(path));
        return true;
      }};
  std::vector<std::string> copies_;
};

// The three rows in transfer have different states, yet the header counts them together as 3. The
// count covers the whole section, not just the running row.
TEST_P(QKFileTransmissionViewControllerTest, TheTabIsTheEditionsScreenShowingTheDownloadListFirst) {
  Model running = item("a.txt", kQKTransmissionStateTransferring);
  Model failed = item("b.txt", kQKTransmissionStateFailed);
  Model waiting = item("c.txt", kQKTransmissionStateWaiting);
  downloads_->transmissing = {running, failed, waiting};
  downloads_->completed = {item("d.txt", kQKTransmissionStateFinished)};
  downloads_->listStatus = kQKTransmissionStatusTransferring;
  showScreen();
  EXPECT_STREQ(screen_->className(), "QKFileTransmissionViewControllerVersionPrivate");
  EXPECT_EQ(screen_->currentVersion(), "VersionPrivate");
  // The height with the large title expanded, before any scrolling; a collapsed title brings it
  // down to 52.
  EXPECT_DOUBLE_EQ(screen_->navigationBarHeiht(), 96);
  EXPECT_EQ(screen_->navigationItem()->title(), localized("transmission list"));
  EXPECT_EQ(screen_->dataSource(), screen_->downloadDataSource()) << "the first appearance shows the downloads";
  EXPECT_EQ(table()->numberOfSections(), 2);
  EXPECT_EQ(headerTitle(0), QKUnity::stringWithObjectFormat(localized("downloading(%@)"), "3"));
  EXPECT_EQ(headerTitle(1), QKUnity::stringWithObjectFormat(localized("completed(%@)"), "1"));
  // Follows the list status set before the screen appeared, without a status change being
  // reported.
  EXPECT_TRUE(screen_->downloadDataSource()->loadingSectionView()->isTransmissing());
  EXPECT_TRUE(cellAt<QKTransmissionLoadingTableViewCell>({0, 0}));
  EXPECT_TRUE(cellAt<QKTransmissionDownloadedTableViewCell>({1, 0}));
  writePNG("transfers-downloads");

  // A tapped transfer notice picks its list; anything else changes nothing.
  struct Case {
    platform::Dictionary info;
    long segment;
  };
  // The order matters, as each notice starts from the segment the previous one left. The first
  // moves to uploads; the next three have to leave it there, including a download action from
  // another source; only then does a proper download notice move back to 0. The key is spelled
  // "moudle" here as in the notices the lists post.
  const Case cases[] = {
      {{{"moudle", "transmission"}, {"action", "upload"}}, 1},
      {{{"moudle", "transmission"}, {"action", "delete"}}, 1},
      {{{"moudle", "other"}, {"action", "download"}}, 1},
      {{}, 1},
      {{{"moudle", "transmission"}, {"action", "download"}}, 0},
      {{{"moudle", "transmission"}, {"action", "upload"}}, 1},
  };
  for (const Case& c : cases) {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        QKFileTransmissionViewController::kLocalNotificationWindowTapedNotification, nullptr, c.info);
    EXPECT_EQ(screen_->segmentedView()->selectedIndex(), c.segment);
    // The two data sources have different types, so one is cast to the common base to give the
    // conditional expression a single type.
    EXPECT_EQ(screen_->dataSource(), c.segment == 0
                                         ? std::static_pointer_cast<QKBaseEditableTableViewControllerDataSource>(
                                               screen_->downloadDataSource())
                                         : screen_->uploadDataSoure());
  }
}

TEST_P(QKFileTransmissionViewControllerTest, TheBarAndTheEmptyStateFollowTheLargeTitle) {
  showScreen();
  // Measured before the collapse, so that the checks below compare shifts and do not depend on the
  // device's own offsets.
  const double barTop = screen_->segmentedView()->frame().minY();
  const double insetTop = screen_->emptySetContentInsets().top;
  // The large title collapses: the bar takes 52 points instead of 96.
  screen_->qk_largeNavigationBarFrameChangedWithFrame({0, 20, 375, 52});
  // The title gives up 96 - 52 = 44 points, so the segmented bar and the inset of the empty state
  // must both move up by exactly that much.
  EXPECT_DOUBLE_EQ(screen_->navigationBarHeiht(), 52);
  EXPECT_DOUBLE_EQ(screen_->segmentedView()->frame().minY(), barTop - 44);
  EXPECT_DOUBLE_EQ(screen_->emptySetContentInsets().top, insetTop - 44);
  EXPECT_DOUBLE_EQ(screen_->emptySetContentInsets().top,
                   screen_->segmentedView()->frame().maxY()) << "the empty state starts under the bar";

  // Under a shown status bar, its own height; hidden, the height it would take.
  EXPECT_DOUBLE_EQ(screen_->emptySetContentInsets().top, 52 + 44 + platform::statusBarFrame().height());
  platform::setStatusBarHidden(true);
  // A hidden bar still counts with the height it would take, otherwise the content would jump when
  // it hides. That gives 140 points on an X series device and 116 on others.
  const double hidden = isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  EXPECT_DOUBLE_EQ(screen_->emptySetContentInsets().top, 52 + 44 + hidden);
  // The setting belongs to the process, so it is put back for the tests that follow.
  platform::setStatusBarHidden(false);
}

TEST_P(QKFileTransmissionViewControllerTest, ATapPausesARunningRowAndStartsAnyOther) {
  struct Case {
    int64_t state;
    std::string call;
  };
  // State 2 is the one that pauses; the other five all start. States are listed in rising order
  // from 0 so that the row number, the state and the index into this table are the same.
  const Case cases[] = {{0, "start r0.txt"}, {1, "start r1.txt"}, {2, "pause r2.txt"},
                        {3, "start r3.txt"}, {4, "start r4.txt"}, {5, "start r5.txt"}};
  for (const Case& c : cases) downloads_->transmissing.push_back(item("r" + std::to_string(c.state) + ".txt", c.state));
  showScreen();
  for (long row = 0; row < 6; ++row) {
    ASSERT_TRUE(qktest::tapRow(*table(), {0, row}));
    EXPECT_EQ(downloads_->calls.back(), cases[row].call);
  }

  // The header's toggle follows the list's status.
  auto header = screen_->downloadDataSource()->loadingSectionView();
  // No status has been reported yet, so the first tap resumes. After the list reports that it is
  // transferring, the same button is titled "All Pause" and a tap pauses.
  header->startOrStopButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(downloads_->calls.back(), "resume");
  downloads_->statusChanged(kQKTransmissionStatusTransferring);
  EXPECT_EQ(header->startOrStopButton()->titleForState(platform::UIControlStateNormal), localized("All Pause"));
  header->startOrStopButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(downloads_->calls.back(), "pause");
}

TEST_P(QKFileTransmissionViewControllerTest, AProgressReportRedrawsItsOneRow) {
  Model first = item("a.txt", kQKTransmissionStateTransferring, 0, "1000", "100");
  Model second = item("b.txt", kQKTransmissionStateTransferring, 0, "1000", "100");
  downloads_->transmissing = {first, second};
  showScreen();
  auto firstCell = cellAt<QKTransmissionLoadingTableViewCell>({0, 0});
  auto secondCell = cellAt<QKTransmissionLoadingTableViewCell>({0, 1});
  ASSERT_TRUE(firstCell && secondCell);
  // Both models change but only the first is reported. The first row goes to 500 / 1000 = 0.5,
  // while the second stays at 100 / 1000 = 0.1. A reload of the table would have drawn 0.9 there.
  first->finishSize = "500";
  second->finishSize = "900";
  downloads_->refreshed(first);
  // Read from the cell fetched before the report, which shows that the row was updated in place
  // and not replaced.
  EXPECT_DOUBLE_EQ(firstCell->progressView()->progress(), 0.5);
  EXPECT_TRUE(firstCell->lastProgressAnimated());
  EXPECT_DOUBLE_EQ(secondCell->progressView()->progress(), 0.1) << "no other row and no reload";
}

TEST_P(QKFileTransmissionViewControllerTest, SwipesDeleteAtOnceAndClearingAsksFirst) {
  Model running = item("a.txt", kQKTransmissionStateTransferring);
  Model done = item("b.txt", kQKTransmissionStateFinished);
  downloads_->transmissing = {running};
  downloads_->completed = {done};
  showScreen();
  auto source = screen_->downloadDataSource();
  // Asks the data source for the buttons as the table would during a swipe. A row without buttons
  // gives an empty list instead of a failure.
  auto titles = [&](const platform::NSIndexPath& path) {
    Calls shown;
    auto cell = table()->cellForRowAtIndexPath(path);
    auto buttons = source->tableViewSwipeButtonsForCell(*table(), static_cast<QKSelectableTableViewCell&>(*cell), path);
    for (const auto& button : buttons.value_or(std::vector<std::shared_ptr<platform::UIButton>>{}))
      shown.push_back(button->titleForState(platform::UIControlStateNormal).value_or("?"));
    return shown;
  };
  EXPECT_EQ(titles({0, 0}), (Calls{localized("delete")}));
  // The position in this list is the index the tap handler receives: 0 deletes and 1 updates.
  // Reordering the buttons would change what the calls with fixed indexes do.
  EXPECT_EQ(titles({1, 0}), (Calls{localized("delete"), localized("Update")}));

  // "clear all": "Cancel" keeps the list, "conform delete" clears it.
  source->loadingSectionView()->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(alertShown(), (Calls{localized("clear trasmission tip"), localized("Cancel"), localized("conform delete")}));
  ASSERT_TRUE(qktest::tapAlertButton(localized("Cancel")));
  // Cancelling dismisses the alert and leaves the row, so the button has to be pressed again
  // before the deletion can be confirmed.
  EXPECT_EQ(downloads_->transmissing.size(), 1u);
  source->loadingSectionView()->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  ASSERT_TRUE(qktest::tapAlertButton(localized("conform delete")));
  EXPECT_EQ(downloads_->calls.back(), "delete all transmissing");
  // An empty section disappears altogether, which moves the finished rows from section 1 to
  // section 0. The paths further down count on that.
  EXPECT_EQ(table()->numberOfSections(), 1);

  // Nothing transferring: no alert.
  source->_handleLoadingSectionViewClearButtonTaped();
  // The handler was called directly because the section's header, and its button, are no longer in
  // the table.
  EXPECT_TRUE(alertShown().empty());

  source->completedSectionView()->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(alertShown().front(), localized("clear downloaded files tip"));
  ASSERT_TRUE(qktest::tapAlertButton(localized("Cancel")));

  // The swipe's delete asks nothing.
  auto cell = table()->cellForRowAtIndexPath({0, 0});
  // Index 0 is "delete". The last row goes at once, and with both sections empty the screen no
  // longer offers selection.
  source->tableViewDidTapedSwipeButtonWithIndex(*table(), 0, static_cast<QKSelectableTableViewCell&>(*cell),
                                                platform::NSIndexPath{0, 0});
  EXPECT_EQ(downloads_->calls.back(), "delete b.txt");
  EXPECT_TRUE(alertShown().empty());
  EXPECT_FALSE(screen_->isSelectable()) << "an empty list has nothing to select";
  writePNG("transfers-empty");
}

TEST_P(QKFileTransmissionViewControllerTest, TheBarFollowsTheSelection) {
  for (int i = 0; i < 2; ++i) downloads_->transmissing.push_back(item("t" + std::to_string(i) + ".txt", 2));
  for (int i = 0; i < 2; ++i) downloads_->completed.push_back(item("c" + std::to_string(i) + ".txt", 6));
  showScreen();
  const std::string update = localized("update"), del = localized("delete");
  struct Case {
    std::vector<platform::NSIndexPath> rows;
    Calls items;
  };
  // Deleting needs at least one row, from either section. Updating needs a selection made of
  // finished rows only: the two rows of section 1 enable it, and a single row still in transfer
  // disables it again.
  const Case cases[] = {
      {{}, {"(" + update + ")", "(" + del + ")"}},
      {{{1, 0}, {1, 1}}, {update, del}},
      {{{1, 0}, {0, 1}}, {"(" + update + ")", del}},
      {{{0, 0}}, {"(" + update + ")", del}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.size());
    screen_->setSelecting(true);
    for (const auto& row : c.rows) ASSERT_TRUE(qktest::tapRow(*table(), row));
    // The empty case has no row tap, so the edit button's handler is called in its place before
    // the bar is read.
    if (c.rows.empty()) screen_->editButtonTaped();
    EXPECT_EQ(toolBarItems(), c.items);
    screen_->setSelecting(false);
  }
  screen_->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 0}));
  ASSERT_TRUE(qktest::tapRow(*table(), {1, 1}));
  writePNG("transfers-selecting");
  // Item 1 is "delete". One press removes rows from both sections, the transferring one first, and
  // ends selection mode.
  screen_->bottomToolBarTapItem(*screen_->bottomToolBar(), screen_->bottomBarItems()[1], 1);
  EXPECT_EQ(downloads_->calls, (Calls{"delete t0.txt", "delete c1.txt"}));
  EXPECT_FALSE(screen_->isSelecting());
}

TEST_P(QKFileTransmissionViewControllerTest, UpdateDownloadsOnlyWhatTheServerHasNewer) {
  Model same = downloaded("same.txt", "501", "one");
  Model changed = downloaded("changed.txt", "502", "two");
  // Served with the hash of the local copy, so there is nothing to fetch; the next file gets a
  // different hash and counts as outdated.
  serve(same, *same->filehash);
  serve(changed, "newer");
  downloads_->completed = {same, changed};
  showScreen();
  auto source = screen_->downloadDataSource();
  // Index 1 is the "Update" button of a finished row. A failed assertion inside the lambda ends
  // only the lambda, not the test.
  auto swipeUpdate = [&](const platform::NSIndexPath& path) {
    auto cell = table()->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    source->tableViewDidTapedSwipeButtonWithIndex(*table(), 1, static_cast<QKSelectableTableViewCell&>(*cell), path);
  };
  swipeUpdate({0, 0});
  // The comparison needs the server's answer, so the result comes through the run loop and not
  // directly after the tap.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_EQ(toast(), localized("no need to update"));
  EXPECT_TRUE(downloads_->calls.empty());

  // The whole selection: only the outdated file, as the server's record.
  QKHUDHelper::resetToastRecordForTesting();
  screen_->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 0}));
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 1}));
  ASSERT_EQ(toolBarItems().front(), localized("update"));
  screen_->bottomToolBarTapItem(*screen_->bottomToolBar(), screen_->bottomBarItems()[0], 0);
  // An update is a delete followed by an add, hence the wait for two calls. Waiting for one could
  // stop between them.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloads_->calls.size() >= 2; }));
  EXPECT_EQ(downloads_->calls, (Calls{"delete changed.txt", "add changed.txt"}));
  ASSERT_EQ(downloads_->transmissing.size(), 1u);
  // The new transfer carries the server's hash, not that of the old copy, so a finished download
  // is not seen as outdated again.
  EXPECT_EQ(downloads_->transmissing[0]->filehash, "newer");
  EXPECT_EQ(downloads_->completed, Models{same}) << "one record per file";

  // A server that cannot be reached says so, and nothing is downloaded.
  downloads_->calls.clear();
  server().injectFault("", qktest::RefFault::dropped());
  swipeUpdate({1, 0});  // the finished one, below the new download
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  // The exact wording of a connection failure is left open; what matters is that it is not
  // mistaken for a file that is up to date.
  EXPECT_NE(toast(), localized("no need to update"));
  EXPECT_TRUE(downloads_->calls.empty());
}

TEST_P(QKFileTransmissionViewControllerTest, TheSheetOpensOnlyTheVerifiedCopyInAnotherApp) {
  // One row for each outcome: a copy that matches its hash, a record with no copy on the device,
  // and a copy whose recorded hash does not match. Their rows are 0, 1 and 2.
  Model kept = downloaded("kept.txt", "601", "content");
  Model gone = item("gone.txt", kQKTransmissionStateFinished);
  Model tampered = downloaded("tampered.txt", "603", "content");
  tampered->filehash = "not its hash";
  downloads_->completed = {kept, gone, tampered};
  showScreen();
  auto source = screen_->downloadDataSource();
  // The sheet is not up directly after the tap, so the helper waits until it is shown; its items
  // can be chosen only then.
  auto openSheet = [&](long row) {
    auto cell = cellAt<QKTransmissionDownloadedTableViewCell>({0, row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(qktest::tap(cell->moreButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
  };
  auto tapSheetItem = [&](size_t index) {
    auto& grid = *source->moreActionSheet()->collectionView();
    grid.layoutIfNeeded();
    ASSERT_TRUE(grid.selectItemByTouch({0, static_cast<long>(index)}));
    // Waits until the sheet has left its parent view. Otherwise the next openSheet could see the
    // old sheet as still shown and go on too early.
    ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->superview() == nullptr; }));
  };
  openSheet(0);
  Calls titles;
  for (const auto& sheetItem : source->actionItems()) titles.push_back(sheetItem->title.value_or("?"));
  // The order fixes the indexes used with tapSheetItem: 0 opens elsewhere, 1 updates, 2 deletes.
  EXPECT_EQ(titles, (Calls{localized("Third party opens"), localized("Update"), localized("delete")}));
  EXPECT_EQ(source->moreActionSheet()->title(), "kept.txt");
  writePNG("transfers-sheet");
  tapSheetItem(0);
  // The controller appears only after the copy has been checked, so its presence marks the
  // successful path.
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->documentInteractionController() != nullptr; }));
  EXPECT_EQ(heard(), (Calls{"monitor kept.txt"}));

  // A missing copy and a mismatched one end with the same message. The edit monitor is still
  // requested in both cases, which is the one entry expected in the record.
  for (long row : {1, 2}) {
    heard().clear();
    QKHUDHelper::resetToastRecordForTesting();
    openSheet(row);
    tapSheetItem(0);
    ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
    EXPECT_EQ(toast(), localized("local file not found"));
    EXPECT_EQ(heard().size(), 1u) << "only the monitor";
  }

  // The sheet's delete asks nothing.
  openSheet(1);
  tapSheetItem(2);
  EXPECT_EQ(downloads_->calls.back(), "delete gone.txt");
}

TEST_P(QKFileTransmissionViewControllerTest, AFinishedDownloadOpensInThePreviewWithItsNeighbours) {
  downloads_->completed = {item("a.pdf", 6), item("b.pdf", 6), item("c.pdf", 6)};
  showScreen();
  // The middle row is tapped so that it has neighbours on both sides; all three models go along in
  // the request. The record is read straight after the tap, as a finished download is previewed
  // from its own record without asking the server.
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 1}));
  EXPECT_EQ(heard(), (Calls{"preview b.pdf mode 1 of 3 hash hash-b.pdf from its icon"}));
}

TEST_P(QKFileTransmissionViewControllerTest, FinishedListsSayItAlsoWhenHidden) {
  showScreen();
  downloads_->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(toast(), localized("download completed"));
  // The upload list's data source is made when its segment shows once.
  screen_->segmentedView()->setSelectedIndex(1, false);
  screen_->segmentedView()->setSelectedIndex(0, false);
  QKHUDHelper::resetToastRecordForTesting();
  // The download segment is on show at this point, so the toast proves that the upload list is
  // listened to while hidden.
  uploads_->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(toast(), localized("upload completed"));
  QKHUDHelper::resetToastRecordForTesting();
  // A stopped list is not a finished one, and no message may follow.
  uploads_->statusChanged(kQKTransmissionStatusStopped);
  EXPECT_EQ(toast(), "");
}

// An editor's save says "saved" itself: an end of the upload list made only
// of such saves is not announced over it, any other end is.
TEST_P(QKFileTransmissionViewControllerTest, AnUploadEndOfEditorSavesOnlyIsLeftToTheEditors) {
  struct Finished {
    const char* name;
    const char* option;
  };
  struct Step {
    const char* what;
    std::vector<Finished> finished;
    bool inBackground;
    bool announced;
  };
  // The option is what marks an editor's save: "create_upload" or "edit_upload". An end stays
  // silent only if something new finished and all of it was such saves. One ordinary upload among
  // them is enough to announce it, and so is an end with nothing new.
  const std::vector<Step> steps = {
      {"a new text's first save", {{"N.txt", "create_upload"}}, false, false},
      {"its next save", {{"N.txt", "edit_upload"}}, false, false},
      {"a save in the background", {{"note.vanhalnote", "edit_upload"}}, true, false},
      {"an upload", {{"photo.jpg", ""}}, false, true},
      {"an upload in the background", {{"scan.pdf", ""}}, true, true},
      {"a save beside an upload", {{"N.txt", "edit_upload"}, {"plan.pdf", ""}}, false, true},
      {"an end with nothing new", {}, false, true},
  };
  const auto poster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  // Each list has a notifier of its own, so the poster is replaced on the upload list and not on a
  // shared object.
  uploads_->notifier->setLocalNotificationPoster(poster);
  // Finished before the list was shown: no part of the first end.
  uploads_->completed = {item("yesterday.txt", kQKTransmissionStateFinished, 1)};
  showScreen();
  // Showing the segment creates the upload data source, which is the one that announces the end.
  screen_->segmentedView()->setSelectedIndex(1, false);
  for (const auto& step : steps) {
    QKHUDHelper::resetToastRecordForTesting();
    poster->posted.clear();
    if (step.inBackground) platform::UIApplicationDriver::enterBackground();
    // Every step begins with a fresh transferring status, so the following end belongs to a new
    // run.
    uploads_->statusChanged(kQKTransmissionStatusTransferring);
    for (const auto& done : step.finished) {
      auto model = item(done.name, kQKTransmissionStateFinished, 1);
      setQk_transmissionOption(*model, std::string(done.option));
      // Finished rows pile up over the steps, new ones on top. By the fourth step photo.jpg stands
      // above three earlier saves, so an end has to be judged by what was added since the previous
      // one and not by the whole list.
      uploads_->completed.insert(uploads_->completed.begin(), model);
    }
    // Rows are reported before the status, so they are known when the end is handled.
    uploads_->itemsChanged();
    uploads_->statusChanged(kQKTransmissionStatusFinished);
    // Brought back to the front only after the end was handled; the toast and the posted notices
    // are read from records, so returning first does not change the result.
    platform::UIApplicationDriver::becomeActive();
    const bool toasted = toast() == localized("upload completed");
    const bool posted = !poster->posted.empty();
    // In the background the announcement is a posted notice, in front it is a toast. Only the
    // channel that fits the step is compared with the expected value.
    EXPECT_EQ(step.inBackground ? posted : toasted, step.announced) << step.what;
    // The other channel must stay quiet in each step, announced or not.
    EXPECT_FALSE(step.inBackground ? toasted : posted) << step.what;
  }
}

TEST_P(QKFileTransmissionViewControllerTest,
       AFinishedTransferInTheBackgroundIsPostedThroughItsListOnly) {
  // Three separate posters make it visible which object posted: one for each list and one for the
  // process-wide transfer facade.
  const auto downloadPoster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  const auto uploadPoster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  const auto sharedPoster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  downloads_->notifier->setLocalNotificationPoster(downloadPoster);
  uploads_->notifier->setLocalNotificationPoster(uploadPoster);
  // The process's transfer facade is one of the test's own, whose
  // notification must stay unused.
  auto own = QKTransmission::make(QKTransmissionConfig::sharedConfig(),
                                  QKTransmissionNetworkChecker::StatusSource::sharedMonitor());
  own->notification()->setLocalNotificationPoster(sharedPoster);
  // Installed before the screen is made, so anything that reaches for the shared facade meets this
  // one and its recording poster.
  const qktest::ScopedOverride<std::shared_ptr<QKTransmission>> transmission{&QKTransmission::installShared, own};
  showScreen();
  // Going to the upload segment and back creates the second data source; without it nothing would
  // answer for the upload list.
  screen_->segmentedView()->setSelectedIndex(1, false);
  screen_->segmentedView()->setSelectedIndex(0, false);

  platform::UIApplicationDriver::enterBackground();
  downloads_->statusChanged(kQKTransmissionStatusFinished);
  uploads_->statusChanged(kQKTransmissionStatusFinished);
  using Posted = std::vector<qktest::PostedLocalNotification>;
  // The attached dictionary is the one a tapped notice brings back, and its action picks the
  // segment. Changing its keys here means changing the handling of tapped notices too.
  EXPECT_EQ(downloadPoster->posted,
            (Posted{{localized("download completed"),
                     -1,
                     std::nullopt,
                     {{"moudle", "transmission"}, {"action", "download"}}}}));
  EXPECT_EQ(uploadPoster->posted, (Posted{{localized("upload completed"),
                                           -1,
                                           std::nullopt,
                                           {{"moudle", "transmission"}, {"action", "upload"}}}}));
  EXPECT_TRUE(sharedPoster->posted.empty());
  EXPECT_EQ(toast(), "");

  // In front again: a toast, nothing posted.
  platform::UIApplicationDriver::becomeActive();
  downloads_->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(toast(), localized("download completed"));
  // Still the one notice from the background: the second end went to the toast alone.
  EXPECT_EQ(downloadPoster->posted.size(), 1u);
}

TEST_P(QKFileTransmissionViewControllerTest, AFinishedUploadIsPreviewedAndLocatedAsTheServerHasIt) {
  // Direction 1 marks an upload. The server's record gets another hash on purpose, so the preview
  // reveals whether the local or the served record was used.
  Model uploaded = item("report.pdf", kQKTransmissionStateFinished, 1, "12", "12");
  uploaded->neid = "701";
  uploaded->access_mode = Json(kEveryRight);
  server().updateState("files", [](Json& files) {
    files["/Docs/report.pdf"] = {{"neid", "701"}, {"hash", "server-hash"}, {"bytes", 12}, {"access_mode", kEveryRight}};
    return Json();
  });
  uploads_->transmissing = {item("up.txt", kQKTransmissionStateTransferring, 1)};
  uploads_->completed = {uploaded};
  showScreen();
  screen_->segmentedView()->setSelectedIndex(1, false);
  EXPECT_EQ(headerTitle(0), QKUnity::stringWithObjectFormat(localized("uploading(%@)"), "1"));
  auto row = cellAt<QKTransmissionUploadedTableViewCell>({1, 0});
  ASSERT_TRUE(row);
  // The label names the folder that holds the file, "/Docs", and leaves the file name out.
  EXPECT_EQ(row->targetLabel()->attributedText()->string(), localized("upload to:") + localized("ent") + "/Docs");
  writePNG("transfers-uploads");

  ASSERT_TRUE(qktest::tapRow(*table(), {1, 0}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !heard().empty(); }));
  // The request carries the server's hash, so the record was fetched first. Unlike a download it
  // has mode 0, stands alone and brings no icon view, and it arrives only after the run loop has
  // turned.
  EXPECT_EQ(heard(), (Calls{"preview report.pdf mode 0 of 1 hash server-hash"}));

  // The place in "upload to:" leads to the folder in the Files tab.
  heard().clear();
  row->layoutIfNeeded();
  auto& label = *row->targetLabel();
  const auto place = label.tapRanges().at(0);
  std::optional<platform::CGPoint> onPlace;
  // Walks along the middle of the label in steps of 2 points until the character under the point
  // lies at least one past the start of the tappable range. That keeps the point off the edge
  // between the plain text and the place, whatever the font or language.
  for (double x = 0; x < label.bounds().width() && !onPlace; x += 2) {
    auto index = label.characterIndexAtPoint({x, label.bounds().height() / 2});
    if (index && *index >= place.location + 1) onPlace = platform::CGPoint{x, label.bounds().height() / 2};
  }
  ASSERT_TRUE(onPlace);
  ASSERT_TRUE(qktest::fireGesture(label.gestureRecognizers().at(0), onPlace));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !heard().empty(); }));
  EXPECT_EQ(heard(), (Calls{"locate report.pdf neid 701 expanded in the Files tab"}));

  // Swiping a finished upload offers only "delete"; a failed request says why.
  auto buttons = screen_->uploadDataSoure()->tableViewSwipeButtonsForCell(*table(), *row, {1, 0});
  EXPECT_EQ(buttons->size(), 1u);
  heard().clear();
  server().injectFault("", qktest::RefFault::dropped());
  ASSERT_TRUE(qktest::tapRow(*table(), {1, 0}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  // With the request dropped, the preview is not opened with the stale local record; the user gets
  // a message instead.
  EXPECT_TRUE(heard().empty());

  // While selecting, the place leads nowhere.
  screen_->setSelecting(true);
  // Called directly, as a tap on the label would. The run loop is drained before the check so that
  // a late answer would still be noticed.
  screen_->uploadDataSoure()->_locationFileModel(uploaded);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(heard().empty());
  // Uploads have no "update", so the bar holds one item, disabled while nothing is selected.
  EXPECT_EQ(toolBarItems(), (Calls{"(" + localized("delete") + ")"}));
}

// The rows of both lists, loading and finished, read the user whose
// context the container handed the screen as it made it.
TEST_P(QKFileTransmissionViewControllerTest, EveryRowReadsTheUserTheScreenWasMadeFor) {
  // Has to be in place before showScreen, because the screen receives its context while the
  // mediator makes it. A context installed later would not be the one under test.
  qktest::HandedUser user;
  const qktest::RootContext root(user.context);
  fillBothSections(*downloads_, *uploads_);
  showScreen();
  EXPECT_EQ(screen_->userContext(), user.context);
  // Shared pointers compare by address, so the rows must read the very same context and not an
  // equal one. There is one entry for each section.
  const std::vector<std::shared_ptr<const QKUserContext>> both = {user.context, user.context};
  EXPECT_EQ(contextsOfRows(*screen_->downloadDataSource(), *table()), both);
  // The upload segment has not been shown here; its data source can still build rows, using the
  // table of the visible one.
  EXPECT_EQ(contextsOfRows(*screen_->uploadDataSoure(), *table()), both);
}

INSTANTIATE_TEST_SUITE_P(Private, QKFileTransmissionViewControllerTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The older container, as a person would drive it.
class QKTransmissionViewControllerTest : public QKFileTransmissionViewControllerTest {
 protected:
  // The container goes before the base teardown releases the navigation controller and the window.
  // The base's own screen pointer stays null in these tests, which its check allows for.
  void TearDown() override {
    if (container_ && container_->isEditing()) container_->cancelButtonTaped();
    container_.reset();
    QKFileTransmissionViewControllerTest::TearDown();
  }

  // Same order as for the newer screen: make it through the mediator, swap in the fake lists, and
  // only then put it in the window.
  void showContainer() {
    container_ = std::dynamic_pointer_cast<QKTransmissionViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKTransmissionVCServiceProtocol"));
    ASSERT_TRUE(container_);
    container_->downloadViewController()->setTransmission(downloads_);
    container_->uploadViewController()->setTransmission(uploads_);
    navigation_ = std::make_shared<platform::UINavigationController>(container_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }

  // Each page has its own table here, so the page has to be named; the base helper reads the newer
  // screen, which does not exist in these tests.
  std::shared_ptr<QKSelectableTableView> pageTable(QKTransmissionListPage& page) {
    auto table = page.selectableTableView();
    table->layoutIfNeeded();
    return table;
  }

  // True only if the bar button is built around a control and is enabled; a button without one
  // counts as not editable.
  bool editEnabled() {
    auto button = std::dynamic_pointer_cast<platform::UIControl>(container_->editButton()->customView());
    return button && container_->editButton()->isEnabled();
  }

  // Reads the bar through the container's own item methods, by index, and marks disabled items
  // with brackets as toolBarItems does.
  Calls barItems() {
    Calls items;
    auto& bar = *container_->bottomToolBar();
    for (long i = 0; i < container_->numberOfItemsAtBottomToolBar(bar); ++i) {
      auto shown = container_->bottomToolBarItemAtIndex(bar, i);
      items.push_back(shown->enable ? shown->normalTitle.value_or("?") : "(" + shown->normalTitle.value_or("?") + ")");
    }
    return items;
  }

  std::shared_ptr<QKTransmissionViewController> container_;
};

// Shown, the container prefers a large title; covered by the next screen it
// gives it up; it stays upright.
TEST_P(QKTransmissionViewControllerTest, ALargeTitleWhileShownAndPortraitOnly) {
  showContainer();
  EXPECT_TRUE(navigation_->navigationBar()->prefersLargeTitles());
  EXPECT_EQ(container_->navigationItem()->largeTitleDisplayMode(),
            platform::UINavigationItemLargeTitleDisplayMode::Always);
  // Covering the container is what makes it give up the large title, which belongs to the shared
  // navigation bar and would otherwise carry over to the next screen.
  navigation_->pushViewController(std::make_shared<platform::UIViewController>(), false);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(navigation_->navigationBar()->prefersLargeTitles());
  EXPECT_FALSE(container_->shouldAutorotate());
  EXPECT_EQ(container_->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskPortrait);
  EXPECT_EQ(container_->preferredInterfaceOrientationForPresentation(),
            platform::UIInterfaceOrientation::Portrait);
}

// Once the window shows something else, nothing keeps the container's parts
// alive: not its page controller through the title bar, nor the pages and
// their tables.
TEST_P(QKTransmissionViewControllerTest, ItsPagesAndTheirTablesGoWhenTheWindowLetsGo) {
  downloads_->completed = {item("d.txt", 6)};
  showContainer();
  navigation_->pushViewController(std::make_shared<platform::UIViewController>(), false);
  qktest::pumpUntilIdle();
  // Weak pointers watch the parts without keeping them. They are collected while everything is
  // still alive, and the label tells which part was left over.
  const std::pair<const char*, std::weak_ptr<platform::Object>> parts[] = {
      {"container", container_},
      {"page controller", container_->pageView()},
      {"title bar", container_->segmentView()},
      {"content view", container_->contentView()},
      {"bottom bar", container_->bottomToolBar()},
      {"download page", container_->downloadViewController()},
      {"upload page", container_->uploadViewController()},
      {"download table", container_->downloadViewController()->selectableTableView()},
  };
  // Lets go of every owner held here: the fixture's pointer, the navigation stack and the window's
  // root. The fake lists stay alive, so a list that held on to its page would be found out.
  container_.reset();
  navigation_.reset();
  window_->setRootViewController(nullptr);
  // Work still queued may hold references, so it is allowed to finish before the check.
  qktest::pumpUntilIdle();
  for (const auto& [name, part] : parts) EXPECT_TRUE(part.expired()) << name;
}

TEST_P(QKTransmissionViewControllerTest, EditModeFollowsThePagesTable) {
  Model same = downloaded("same.txt", "801", "one");
  Model changed = downloaded("changed.txt", "802", "two");
  serve(same, *same->filehash);
  serve(changed, "newer");
  downloads_->completed = {same, changed};
  showContainer();
  EXPECT_STREQ(container_->className(), "QKTransmissionViewControllerVersionPrivate");
  auto page = container_->downloadViewController();
  ASSERT_EQ(container_->currentSubViewController(), page);
  EXPECT_EQ(container_->navigationItem()->title(), localized("transmission list"));
  EXPECT_TRUE(editEnabled());
  // Nothing is in transfer, so the finished files are section 0 for now.
  EXPECT_EQ(pageTable(*page)->numberOfSections(), 1);

  container_->editButtonTaped();
  ASSERT_TRUE(container_->isEditing()) << "the page's table went into selection mode";
  EXPECT_EQ(container_->navigationItem()->title(), localized("Select a document"));
  EXPECT_EQ(container_->selectButton()->title(), localized("select all"));
  ASSERT_TRUE(qktest::tapRow(*pageTable(*page), {0, 1}));
  EXPECT_EQ(container_->navigationItem()->title(), QKUnity::stringWithObjectFormat(localized("Select%@ items"), "1"));
  // One of the two rows was already selected; selecting all adds the other, and the button then
  // offers the reverse.
  container_->selectButtonTaped();
  EXPECT_EQ(container_->selectButton()->title(), localized("unselect all"));
  EXPECT_EQ(barItems(), (Calls{localized("update"), localized("delete")}));
  writePNG("transfers-older-selecting");

  // The bar's "update" checks first: only the outdated copy comes again.
  auto& bar = *container_->bottomToolBar();
  container_->bottomToolBarTapItem(bar, container_->bottomToolBarItemAtIndex(bar, 0), 0);
  // Edit mode ends at the press, before the server has answered. The calls on the list follow
  // later, hence the wait below.
  EXPECT_FALSE(container_->isEditing());
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloads_->calls.size() >= 2; }));
  EXPECT_EQ(downloads_->calls, (Calls{"delete changed.txt", "add changed.txt"}));

  // No "Third party opens" on this page's sheet.
  auto cell = std::dynamic_pointer_cast<QKTransmissionDownloadedTableViewCell>(
      pageTable(*page)->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::tap(cell->moreButton()));
  Calls titles;
  for (const auto& sheetItem : page->listDataSource()->actionItems()) titles.push_back(sheetItem->title.value_or("?"));
  EXPECT_EQ(titles, (Calls{localized("Update"), localized("delete")}));
  page->listDataSource()->moreActionSheet()->dismiss();
  qktest::pumpUntilIdle();

  // Clearing confirms with the alert's other button.
  page->completedSectionView()->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alertShown(), (Calls{localized("clear downloaded files tip"), localized("Cancel"), localized("conform delete")}));
  ASSERT_TRUE(qktest::tapAlertButton(localized("Cancel")));
  // Only same.txt is left among the finished rows, and cancelling keeps it.
  EXPECT_EQ(downloads_->completed.size(), 1u);
  page->completedSectionView()->clearButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  ASSERT_TRUE(qktest::tapAlertButton(localized("conform delete")));
  EXPECT_EQ(downloads_->calls.back(), "delete all completed");
  EXPECT_TRUE(downloads_->completed.empty());

  // An empty page cannot be edited.
  downloads_->transmissing.clear();
  // The vector was emptied directly, which the page cannot notice. The report is what makes it
  // reread its rows and disable the edit button.
  downloads_->itemsChanged();
  EXPECT_FALSE(editEnabled());
}

TEST_P(QKTransmissionViewControllerTest, ANoticePicksItsPageAndSwitchingLeavesEditMode) {
  downloads_->completed = {item("d.txt", 6)};
  uploads_->completed = {item("u.txt", 6, 1)};
  showContainer();
  container_->editButtonTaped();
  ASSERT_TRUE(container_->isEditing());
  struct Case {
    platform::Dictionary info;
    bool upload;
  };
  // Each notice starts from the page the previous one chose. The first switch also has to end the
  // edit mode entered above; the next two must stay on uploads; the last returns to downloads.
  const Case cases[] = {
      {{{"moudle", "transmission"}, {"action", "upload"}}, true},
      {{{"moudle", "other"}, {"action", "download"}}, true},
      {{}, true},
      {{{"moudle", "transmission"}, {"action", "download"}}, false},
  };
  for (const Case& c : cases) {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        QKFileTransmissionViewController::kLocalNotificationWindowTapedNotification, nullptr, c.info);
    qktest::pumpUntilIdle();
    // The two pages are different classes, so both are cast to their common base for one
    // comparison.
    EXPECT_EQ(container_->currentSubViewController(),
              c.upload ? std::static_pointer_cast<QKTransmissionListPage>(container_->uploadViewController())
                       : std::static_pointer_cast<QKTransmissionListPage>(container_->downloadViewController()));
    EXPECT_FALSE(container_->isEditing());
  }
  container_->downloadViewController()->listDataSource();
  // The download page is in front after the last notice, so this end comes from the hidden page
  // and must still be announced.
  uploads_->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(toast(), localized("upload completed"));
}

// The older container's pages, and the rows of their lists, alike.
TEST_P(QKTransmissionViewControllerTest, EveryRowReadsTheUserTheContainerWasMadeFor) {
  qktest::HandedUser user;
  const qktest::RootContext root(user.context);
  fillBothSections(*downloads_, *uploads_);
  showContainer();
  const std::vector<std::shared_ptr<const QKUserContext>> both = {user.context, user.context};
  auto downloads = container_->downloadViewController();
  auto uploads = container_->uploadViewController();
  // The pages are checked as well as the rows, since each page is a client of its own between the
  // container and its list.
  EXPECT_EQ(downloads->userContext(), user.context);
  EXPECT_EQ(uploads->userContext(), user.context);
  // Each source is paired with the table of its own page; the newer screen used one table for
  // both.
  EXPECT_EQ(contextsOfRows(*downloads->listDataSource(), *pageTable(*downloads)), both);
  EXPECT_EQ(contextsOfRows(*uploads->listDataSource(), *pageTable(*uploads)), both);
}

// Tests written for the base fixture are registered under its name only, so deriving from it does
// not run them again here.
INSTANTIATE_TEST_SUITE_P(Private, QKTransmissionViewControllerTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
