/*
 * Drives the common-use container and its pages in a window against a reference server, in the
 * private and in the public edition. The fixture seeds the server's files and recents, the local
 * database tables and the signed-in user, and binds the edition's classes to their protocol names
 * before a test body starts. A test then adds its own rows or server state, calls showContainer,
 * waits with rowsBecome and acts through taps, title gestures or direct callbacks. Results are
 * read back from the views, the data sources, the database, the last toast and the server's
 * request log. Answers arrive through the run loop, so checks that depend on one pump first, and
 * shared state such as the toast record has to be cleared before a wait on it means anything.
 */
#include "commonuse/container/QKCommonUseViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/QKAnalysis.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorString.h"
#include "platform/runtime/Runtime.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "commonuse/container/QKCommonUseBookmarksDataSource.h"
#include "commonuse/screens/QKCommonUseFavoriteFoldersDataSource.h"
#include "commonuse/container/QKCommonUseLocalFilesDataSource.h"
#include "commonuse/container/QKCommonUseRecentRecordsDataSource.h"
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"
#include "commonuse/service/QKCommonUseRecentRows.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"
#include "commonuse/container/QKCommonUsePages.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NetworkReachabilityMonitor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "commonuse/service/QKCommonUseSelectFavoriteFolderViewController.h"
#include "transport/ErrorInfo.h"
#include "storage/QKDBHelper.h"
#include "testing/AlertTesting.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/refserver/RefWebPages.h"
#include "transport/QKHttpClient.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/screens/QKEmptySetView.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKSelectionModeControls.h"

// What the preview answers every request.
constexpr const char* kContainerPreviewRefusal = "Preview refused";

namespace commonusecontainertest {
namespace {

using qktest::RefEdition;
using qktest::RefFault;
using Names = std::vector<std::string>;

// Expected strings are looked up by key when the check runs, so an expectation follows the
// language of the run instead of holding one translation.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Accepts the empty state with or without a reload offer. Where the difference matters, a test
// compares state() itself: the bookmarks page must end in kEmptyCanReload after a failed first
// page, the folders page in kEmpty.
bool isEmptyState(const QKBaseLoadingViewController& screen) {
  return screen.state() == QKBaseLoadingViewController::kEmpty ||
         screen.state() == QKBaseLoadingViewController::kEmptyCanReload;
}

// The name alone decides the file, so a test that runs in both editions and wants both pictures
// has to put the edition into it, as in "container-recent-public" and "container-recent-private";
// with one name the later run would overwrite the earlier picture.
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// GoogleTest makes a new fixture object for each test and edition, so the members start empty
// every time. What outlives the object is process-wide: the toast record, the user defaults, the
// database, the application delegate and the statistics configuration. SetUp and TearDown
// therefore handle each of these by hand.
class QKCommonUseViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base set-up runs first because the seeding below talks to server(). The user and the
  // bindings are in place before any test body, since a page made by name depends on the bindings
  // and the private pages read rows by user.
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The toast record is shared by the whole process. A toast left by an earlier test would end a
    // wait for lastToastMessage() at once, before the action under test had any effect.
    QKHUDHelper::resetToastRecordForTesting();
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    const int everyRight = 0xFFF;
    // Later rows point at these files by neid: n1 is Welcome.txt, n2 Plan.docx and n3 Report.pdf.
    // A test that needs more files has to extend this state instead of replacing it, or the
    // look-ups for these three find nothing.
    server().setState("files", {
        {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", everyRight}}},
        {"/Welcome.txt", {{"neid", "n1"}, {"bytes", 27}, {"modified", "2026-01-02 09:30:00"}, {"access_mode", everyRight}}},
        {"/Plan.docx", {{"neid", "n2"}, {"bytes", 20480}, {"modified", "2026-01-03 10:00:00"}, {"access_mode", everyRight}}},
        {"/Report.pdf", {{"neid", "n3"}, {"bytes", 1048576}, {"modified", "2026-01-04 11:00:00"}, {"access_mode", everyRight}}},
    });
    // Gives three single-file records, the 3 that public tests wait for on the recent page. Their
    // neids run n3, n1, n2 and they share one creation time, so that time cannot tell their order.
    Json recents = Json::array();
    for (const char* neid : {"n3", "n1", "n2"}) {
      recents.push_back({{"id", std::string("r") + neid}, {"fileType", 1}, {"neids", {neid}}, {"nsid", "1"},
                         {"recent_createtime", "2026-01-02T09:30:00+0000"}});
    }
    server().setState("recents", recents);
    auto db = QKDBHelper::sharedDBHelper();
    // The tables have to exist before the deletes below can empty them. The database helper is
    // shared, so rows left by an earlier test would otherwise appear in the lists and in rowCount.
    db->createAllTables();
    (void)db->deleteTableData("delete from RecentInfo");
    (void)db->deleteTableData("delete from DownLoadInfo");
    // Read before setUser overwrites it. No value here means that no user was stored, which
    // TearDown treats differently from a stored one.
    savedUser_ = defaults()->stringForKey("userId");
    setUser("u1");
    if (isPublic()) QKAnalysis::initWithConfig(statConfig(server().url("/")));
    // The bindings as a launch of this edition makes them.
    const auto edition = QKMContext::sharedInstance()->versionString;
    // Each base name yields a protocol and a class. For the public edition
    // "QKCommonUseRecentViewController" gives the protocol
    // "QKCommonUseRecentViewControllerProtocol" and the class
    // "QKCommonUseRecentViewControllerVersionPublic". A further page that is to be made by name
    // needs its base name in this list.
    for (const char* base : {"QKCommonUseViewController", "QKCommonUseRecentViewController",
                             "QKCommonUseCollectionViewController", "QKCommonUseOfflineViewController"}) {
      const std::string protocol = std::string(base) + "Protocol";
      const auto cls = qkm_toClassWithSuffix(base, edition);
      bindings_.bind(protocol, cls ? cls->name() : "");
    }
  }
  // Undoes the set-up from the screens inwards: container and navigation are let go, then the
  // window's root and the window, then the shared state. The base tear-down comes last because the
  // steps before it still run queued work and use the shared helpers.
  void TearDown() override {
    container_.reset();
    navigation_.reset();
    window_->setRootViewController(nullptr);
    window_.reset();
    // Work that the released screens left in the run loop finishes here, before the user, the
    // statistics configuration and the base fixture change under it.
    qktest::pumpUntilIdle();
    (void)QKDBHelper::sharedDBHelper()->dropTable("drop trigger if exists keepRow");
    // Restores the exact earlier condition: a stored user is written back, and where none was
    // stored the key is removed. Writing a blank user instead would leave a key that did not exist
    // before the test.
    if (savedUser_) {
      (void)defaults()->setObject(Json(*savedUser_), "userId");
    } else {
      defaults()->removeObjectForKey("userId");
    }
    // The statistics configuration still names this test's server at this point. Pointing it at a
    // reserved host name that cannot resolve keeps later events from going to that server's
    // address.
    if (isPublic()) QKAnalysis::initWithConfig(statConfig("https://stat.example.invalid/"));
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    QKHUDHelper::resetToastRecordForTesting();
    FacadeWireTest::TearDown();
  }

  static std::shared_ptr<QKAnalysisConfig> statConfig(const std::string& base) {
    auto made = QKAnalysisConfig::defaultConfig();
    made->setBaseURL(base).setUserAgent("test-agent").setDeviceId("dev-1");
    return made;
  }
  static std::shared_ptr<platform::NSUserDefaults> defaults() {
    return platform::NSUserDefaults::standardUserDefaults();
  }
  // Changes the stored user only. A test that wants the private page to list the new user's rows
  // follows it with reloadData, as the per-user test does for each of its cases.
  static void setUser(const std::string& user) { (void)defaults()->setObject(Json(user), "userId"); }
  bool isPublic() const { return GetParam() == RefEdition::Public; }

  // A RecentInfo or DownLoadInfo row of a server file.
  static void addRow(const char* table, const std::string& user, const std::string& path, const std::string& neid,
                     const std::string& time) {
    // Only the table name is joined into the statement, because SQL cannot bind a table name as a
    // parameter. The values go in as bound parameters, which lets a test store a user such as u1'
    // or '1'='1 literally, quotes included.
    const std::string sql = std::string("insert into ") + table +
                            " (fileName, fileSize, dateTime, userid, pathtype, neid, fileVersion) values (?, ?, ?, ?, ?, ?, ?)";
    // A fatal assertion leaves only the function it stands in. If the insert fails, addRow returns
    // and the calling test goes on with the failure recorded, so a later row count will fail as
    // well.
    ASSERT_TRUE(QKDBHelper::sharedDBHelper()->insertOrUedateTableData(sql, {path, "10", time, user, "ent", neid, "1"}));
  }
  // Counts the rows of every user, not just the signed-in one, so expected numbers have to include
  // the other users' rows. A query that gives no result object returns -1, which cannot be
  // mistaken for an empty table.
  static long rowCount(const char* table) {
    auto rows = QKDBHelper::sharedDBHelper()->selectTable(std::string("select fileName from ") + table, 1);
    return rows ? static_cast<long>(rows->size()) : -1;
  }

  // The container as a caller by name gets it, in the window.
  void showContainer() {
    // Making the container by its protocol name, not by its class, is what puts the edition's
    // subclass and its pages on screen. A second call replaces the container and navigation of the
    // first; tests that do this clear the window's root beforehand.
    container_ = std::dynamic_pointer_cast<QKCommonUseViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKCommonUseViewControllerProtocol"));
    ASSERT_TRUE(container_);
    navigation_ = std::make_shared<platform::UINavigationController>(container_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    // The first layout brings the container's views up, pumping lets the requests and look-ups it
    // started be answered, and the layout after it places what arrived. Without that last pass a
    // caller could read positions and cells from before the answers.
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  // Index 0 is the recent page and every other index the collection page. The offline page is not
  // reachable this way; tests make it by name. The result is null if the controller is not a sub
  // page of the common type.
  std::shared_ptr<QKCommonUseSubPageViewController> page(unsigned long index) {
    auto page = index == 0 ? container_->recentViewController() : container_->collectionViewController();
    return std::dynamic_pointer_cast<QKCommonUseSubPageViewController>(page);
  }
  // Lays out the window before the list, since a list takes its size from the views around it.
  // Reading rows or cells through this helper therefore sees the table after pending layout, not
  // before.
  std::shared_ptr<QKSelectableTableView> table(unsigned long index) {
    auto list = page(index)->selectableTableView();
    window_->layoutIfNeeded();
    list->layoutIfNeeded();
    return list;
  }
  long rows(unsigned long index) { return table(index)->numberOfRowsInSection(0); }
  ::testing::AssertionResult rowsBecome(unsigned long index, long count) {
    // The condition calls rows() on every pass, which lays the table out again each time, so a
    // reload that only marked the table for layout is noticed as well. Zero is a weak target: a
    // page that has not been answered yet may already show no rows.
    if (qktest::pumpUntil([&] { return rows(index) == count; })) return ::testing::AssertionSuccess();
    // Reached only after the wait ran out. The message sets the table's count beside the data
    // source's count: if they differ, the data arrived but the table did not follow; if they
    // agree, the list of requested paths shows whether the server was asked at all.
    auto failure = ::testing::AssertionFailure();
    failure << rows(index) << " rows, state " << page(index)->state() << ", toast "
            << QKHUDHelper::lastToastMessage().value_or("-") << ", source rows "
            << page(index)->tableViewDatasInSection(*page(index)->selectableTableView(), 0).value_or(std::vector<platform::ObjectPtr>{}).size()
            << ", current " << (container_->currentSubViewController() == page(index).get()) << ", asked";
    for (const auto& request : server().requests()) failure << " " << request.path;
    return failure;
  }
  // Works only where the page's source is a local files source, such as the private recent page.
  // For another kind of source the list is empty, so an empty result shows an emptied page only
  // where the type is known. A record without a path appears as "?".
  Names fileNames(unsigned long index) {
    Names names;
    auto source = std::dynamic_pointer_cast<QKCommonUseLocalFilesDataSource>(page(index)->pageDataSource());
    if (!source) return names;
    for (const auto& file : source->fileModels()) names.push_back(file->filePath.value_or("?"));
    return names;
  }
  // Taps the strip's title, as a person does.
  void selectTitle(size_t index) {
    // The tap fires the title's first gesture recognizer, so the strip's own handling makes the
    // page change and the container is not told directly. The size check comes first because at()
    // would throw for an index past the titles.
    auto strip = container_->segmentView();
    ASSERT_GT(strip->titleViews().size(), index);
    ASSERT_TRUE(qktest::fireGesture(strip->titleViews().at(index)->gestureRecognizers().at(0)));
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  std::string title() { return container_->navigationItem()->title(); }
  std::string selectTitleText() { return container_->selectButton()->title(); }
  bool barShown() { return container_->bottomToolBar()->isShown(); }
  // Cells exist only after layout, so the window, the bar and its strip are laid out in that order
  // first. The result follows the strip's item order; an entry is null where no cell of the
  // expected type is there. Fetch the cells again after the bar changes instead of keeping old
  // ones.
  std::vector<std::shared_ptr<QKBottomToolBarItemCollectionViewCell>> barCells() {
    std::vector<std::shared_ptr<QKBottomToolBarItemCollectionViewCell>> found;
    auto bar = container_->bottomToolBar();
    window_->layoutIfNeeded();
    bar->layoutIfNeeded();
    auto& strip = *bar->contentCollectionView();
    strip.layoutIfNeeded();
    for (long i = 0; i < strip.numberOfItemsInSection(0); ++i) {
      found.push_back(std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
          strip.cellForItemAtIndexPath({0, i})));
    }
    return found;
  }
  // An empty optional from writeViewPNG means success. The check is not fatal, so a picture that
  // cannot be written is reported while the test goes on to its real assertions.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed(name), 2), std::nullopt);
  }
  // The statistics events the collector got: "stat_type/type".
  Names statEvents() {
    // Some callers expect no event, and nothing signals an event that does not come, so a fixed
    // time is allowed before the log is read. The call does not clear the log: each one returns
    // everything since the last clearRequests, in the server's order.
    qktest::pumpFor(std::chrono::milliseconds(100));
    qktest::pumpUntilIdle();
    Names events;
    for (const auto& request : server().requestsTo(qktest::kRefStatPath)) {
      // Parsing is told not to throw. A request without "data" is read as null and text that is
      // not JSON as a discarded value; neither is an object, so both are skipped. A body with
      // stat_type "page_click" and content type "favorites_group" becomes
      // "page_click/favorites_group".
      const Json data = Json::parse(request.parameter("data").value_or("null"), nullptr, false);
      if (!data.is_object()) continue;
      events.push_back(data.value("stat_type", "") + "/" + data["content"].value("type", ""));
    }
    return events;
  }

  // The screen shown over the container, out of its navigation wrapper.
  std::shared_ptr<platform::UIViewController> presentedScreen() {
    // A screen may be presented by the navigation controller or by the container itself, so both
    // are asked. The loop then climbs to the topmost presented screen, and a navigation wrapper is
    // replaced by its first controller. Null means that nothing is shown or that the wrapper is
    // empty.
    auto shown = navigation_ ? navigation_->presentedViewController() : nullptr;
    if (!shown && container_) shown = container_->presentedViewController();
    while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
    if (auto wrapper = std::dynamic_pointer_cast<platform::UINavigationController>(shown)) {
      return wrapper->viewControllers().empty() ? nullptr : wrapper->viewControllers().front();
    }
    return shown;
  }
  // Searches depth first and returns the first match. Only the matching view's own hidden flag is
  // looked at: a hidden match is passed over but its subviews are still searched, and a visible
  // view inside a hidden parent counts as found.
  static std::shared_ptr<platform::UIView> viewNamed(const std::shared_ptr<platform::UIView>& in,
                                                     const std::string& identifier) {
    if (!in) return nullptr;
    if (in->accessibilityIdentifier() == identifier && !in->isHidden()) return in;
    for (const auto& sub : in->subviews())
      if (auto found = viewNamed(sub, identifier)) return found;
    return nullptr;
  }
  // Puts a service of the test in place for this test only.
  void bindForTest(const std::string& protocol, const char* cls) {
    bindings_.bind(protocol, cls);
  }

  std::shared_ptr<QKCommonUseViewController> container_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // Empty when no user was stored before the test, which makes TearDown remove the key instead of
  // writing one.
  std::optional<std::string> savedUser_;
  qktest::ScopedRebindings bindings_;
};

// A caller by name gets the edition's container and pages.
TEST_P(QKCommonUseViewControllerTest, CallersByNameGetTheEditionsClasses) {
  struct Row {
    const char* protocol;
    const char* publicClass;
    const char* privateClass;
  };
  const Row rows[] = {
      {"QKCommonUseViewControllerProtocol", "QKCommonUseViewControllerVersionPublic",
       "QKCommonUseViewControllerVersionPrivate"},
      {"QKCommonUseRecentViewControllerProtocol", "QKCommonUseRecentViewControllerVersionPublic",
       "QKCommonUseRecentViewControllerVersionPrivate"},
      {"QKCommonUseCollectionViewControllerProtocol", "QKCommonUseCollectionViewControllerVersionPublic",
       "QKCommonUseCollectionViewControllerVersionPrivate"},
      {"QKCommonUseOfflineViewControllerProtocol", "QKCommonUseOfflineViewControllerVersionPublic",
       "QKCommonUseOfflineViewControllerVersionPrivate"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.protocol);
    auto made = QKMediator::sharedInstance().serviceWithProtocolString(row.protocol);
    ASSERT_TRUE(made);
    // The class name is compared because a cast would not tell the editions apart: an instance of
    // a wrong subclass still casts to the shared base.
    EXPECT_EQ(std::string(made->className()), isPublic() ? row.publicClass : row.privateClass);
  }
}

// Every callback of a page, from the page shown or the other one, in edit
// mode or not: what the title, the select button and the bar become.
TEST_P(QKCommonUseViewControllerTest, PageCallbacksDriveTheTitleTheSelectButtonAndTheBar) {
  // The private recent page reads the RecentInfo table, which the set-up emptied, so it needs a
  // row of its own. The public page gets the three seeded records from the server, hence 1 against
  // 3 in the wait below.
  if (!isPublic()) addRow("RecentInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00:00");
  showContainer();
  ASSERT_TRUE(rowsBecome(0, isPublic() ? 3 : 1));
  enum class Call { editOn, editOff, stateAll, stateNone, stateSome, stateOther, threeItems, noItems, barReload };
  // One callback sent to the container. fromCurrent chooses whether the shown page or the hidden
  // one sends it, and editingBefore puts the container into edit mode first. The expectations
  // state the rule that a hidden page changes nothing: not the mode, the title, the select button
  // or the bar.
  struct Case {
    const char* name;
    Call call;
    bool fromCurrent;
    bool editingBefore;
    bool editingAfter;
    std::string title;       // "" for "Common"
    std::string selectText;  // "" for unchanged
  };
  const std::string none = text("Select a document");
  // Takes the wording from the same helper that titles use elsewhere, so the case checks that the
  // count of 3 reaches the title and does not repeat the text of the string.
  const std::string three = QKSelectionModeControls::titleForCheckedCount(3);
  const Case cases[] = {
      {"edit on", Call::editOn, true, false, true, none, text("select all")},
      {"edit on from the other page", Call::editOn, false, false, false, "", ""},
      {"edit off", Call::editOff, true, true, false, "", ""},
      {"edit off from the other page", Call::editOff, false, true, true, none, ""},
      {"all selected", Call::stateAll, true, true, true, none, text("unselect all")},
      {"none selected", Call::stateNone, true, true, true, none, text("select all")},
      {"some selected", Call::stateSome, true, true, true, none, text("select all")},
      {"all selected, not editing", Call::stateAll, true, false, false, "", ""},
      {"all selected, the other page", Call::stateAll, false, true, true, none, text("select all")},
      {"another state changes nothing", Call::stateOther, true, true, true, none, text("select all")},
      {"three items", Call::threeItems, true, true, true, three, ""},
      {"no items", Call::noItems, true, true, true, none, ""},
      {"three items from the other page", Call::threeItems, false, true, true, none, ""},
      {"three items, not editing", Call::threeItems, true, false, false, "", ""},
      {"bar reload", Call::barReload, true, true, true, none, ""},
  };
  auto current = page(0);
  auto other = page(1);
  ASSERT_EQ(container_->currentSubViewController(), current.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one container. Cancelling brings it back out of edit mode, so that no case
    // starts with the mode the one before it left behind.
    container_->cancelButtonTaped();
    if (c.editingBefore) container_->subViewControllerDidEditStateChanged(*current, true);
    // Gives every case the same starting title. Without it, the "unselect all" left by an earlier
    // case would be taken as the unchanged title of a later one.
    container_->selectButton()->setTitle(text("select all"));
    QKCommonUseSubViewControllerProtocol& from =
        c.fromCurrent ? static_cast<QKCommonUseSubViewControllerProtocol&>(*current) : *other;
    const auto beforeSelect = selectTitleText();
    // The three entries are the same model held three times. That is enough here because the title
    // depends on how many items are passed, not on what they are.
    std::vector<platform::ObjectPtr> items(3, std::make_shared<QKFileListModel>());
    switch (c.call) {
      case Call::editOn: container_->subViewControllerDidEditStateChanged(from, true); break;
      case Call::editOff: container_->subViewControllerDidEditStateChanged(from, false); break;
      // The states are passed as bare numbers: 1 must turn the button into "unselect all", while 2
      // and 0 must leave it at "select all". The 7 matches none of the named cases and proves that
      // an unknown state leaves the title as it was.
      case Call::stateAll: container_->subViewControllerDidSelectedStateChanged(from, 1); break;
      case Call::stateNone: container_->subViewControllerDidSelectedStateChanged(from, 2); break;
      case Call::stateSome: container_->subViewControllerDidSelectedStateChanged(from, 0); break;
      case Call::stateOther: container_->subViewControllerDidSelectedStateChanged(from, 7); break;
      case Call::threeItems: container_->subViewControllerDidSelectedItemsChanged(from, items); break;
      case Call::noItems: container_->subViewControllerDidSelectedItemsChanged(from, {}); break;
      case Call::barReload: container_->didBottomBarReloadedAtSubViewController(from); break;
    }
    EXPECT_EQ(container_->isEditing(), c.editingAfter);
    EXPECT_EQ(title(), c.title.empty() ? text("Common") : c.title);
    EXPECT_EQ(selectTitleText(), c.selectText.empty() ? beforeSelect : c.selectText);
    // The bar's visibility is waited for, while the edit flag and titles above are read at once:
    // those must change within the callback, whereas the bar may follow later.
    EXPECT_TRUE(qktest::pumpUntil([&] { return barShown() == c.editingAfter; }));
    auto* item = container_->navigationItem().get();
    if (c.editingAfter) {
      ASSERT_EQ(item->leftBarButtonItems().size(), 1u);
      EXPECT_EQ(item->leftBarButtonItems()[0], container_->selectButton());
      ASSERT_EQ(item->rightBarButtonItems().size(), 1u);
      EXPECT_EQ(item->rightBarButtonItems()[0], container_->cancelEditButton());
      // The container answers for the bar with the items of the page on display. This holds in the
      // cases where the other page sent the callback too, as that page must not bring its own
      // items in.
      EXPECT_EQ(container_->numberOfItemsAtBottomToolBar(*container_->bottomToolBar()),
                static_cast<long>(current->bottomToolBarItems().size()));
    } else {
      ASSERT_EQ(item->rightBarButtonItems().size(), 1u);
      EXPECT_EQ(item->rightBarButtonItems()[0], container_->noticeButtonItem());
      EXPECT_EQ(item->leftBarButtonItems().size(), isPublic() ? 1u : 0u);
    }
  }
}

// A person's way through the private recent page: a swipe starts the
// selection, two ticks, the bar's delete removes the two rows, cancel and a
// page change leave edit mode.
TEST_P(QKCommonUseViewControllerTest, EditModeFromAPageRunsItsToolBar) {
  if (isPublic()) {
    showContainer();
    ASSERT_TRUE(rowsBecome(0, 3));
  } else {
    // The rows go in oldest first while the page must list them newest first. A page that simply
    // kept the table's order would show Welcome.txt at the top and fail the check below.
    addRow("RecentInfo", "u1", "/Welcome.txt", "n1", "2026-01-02 10:00:00");
    addRow("RecentInfo", "u1", "/Plan.docx", "n2", "2026-01-03 10:00:00");
    addRow("RecentInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00:00");
    showContainer();
    ASSERT_TRUE(rowsBecome(0, 3));
    EXPECT_EQ(fileNames(0), (Names{"/Report.pdf", "/Plan.docx", "/Welcome.txt"})) << "newest first";
  }
  writePNG(std::string("container-recent-") + (isPublic() ? "public" : "private"));
  auto list = table(0);
  // Only the list is told to select. That the container is editing on the next line shows the way
  // the state travels: from the list to its page and from the page to the container.
  list->setSelecting(true);  // what a row's swipe does
  ASSERT_TRUE(container_->isEditing());
  EXPECT_EQ(title(), text("Select a document"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return barShown(); }));
  for (long row : {0L, 1L}) ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(row, 0)));
  EXPECT_EQ(title(), QKSelectionModeControls::titleForCheckedCount(2));
  auto cells = barCells();
  const auto items = page(0)->bottomToolBarItems();
  ASSERT_EQ(cells.size(), items.size());
  // The public page's bar has one item more than the private one's. In both, the first item is the
  // download and the last is the delete, which is why the checks below and the later taps use
  // front and back instead of fixed positions.
  ASSERT_EQ(items.size(), isPublic() ? 3u : 2u);
  EXPECT_NE(items.front()->enable, isPublic()) << "two records: download only in the private deployment";
  EXPECT_TRUE(items.back()->enable) << "delete";
  // Gives the bar time to settle for the picture. The cells are then fetched again, so the delete
  // tap further down goes to a cell that is on display now.
  qktest::pumpFor(std::chrono::milliseconds(150));
  cells = barCells();
  writePNG(std::string("container-edit-") + (isPublic() ? "public" : "private"));

  // Select all, then its button clears the selection again.
  container_->selectButtonTaped();
  EXPECT_TRUE(page(0)->isAllSelected());
  EXPECT_EQ(selectTitleText(), text("unselect all"));
  // The same button works both ways. With two of three rows ticked, its first tap selected all of
  // them; with all ticked, this one clears them.
  container_->selectButtonTaped();
  EXPECT_TRUE(page(0)->isAllUnSelected());
  EXPECT_EQ(selectTitleText(), text("select all"));
  // Clearing removed the earlier ticks, so rows 0 and 1 are ticked again for the delete. In the
  // private edition they are Report.pdf and Plan.docx.
  for (long row : {0L, 1L}) ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(row, 0)));

  if (!isPublic()) {
    // The bar's delete: the two rows leave the list and the table.
    ASSERT_TRUE(qktest::tap(cells.back()->iconButton()));
    EXPECT_TRUE(qktest::pumpUntil([&] { return !container_->isEditing() && !barShown(); }));
    // Of the three rows, the two ticked ones are gone from the page's source and from the table
    // alike, which leaves the oldest file and a row count of 1.
    EXPECT_EQ(fileNames(0), Names{"/Welcome.txt"});
    EXPECT_EQ(rowCount("RecentInfo"), 1);
    EXPECT_EQ(title(), text("Common"));
  } else {
    // The bar's delete asks for the two records first; declined, they stay.
    ASSERT_TRUE(qktest::tap(cells.back()->iconButton()));
    auto ask = qktest::presentedAlertController();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->message(), text("Sure to delete it"));
    // Edit mode ends as soon as the delete is chosen, before the question is answered. Action 0 is
    // the one that declines: the three records are still listed afterwards, while action 1
    // confirms in the folder tests.
    EXPECT_FALSE(container_->isEditing());
    ASSERT_TRUE(qktest::chooseAlertAction(0));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() == nullptr; }));
    EXPECT_TRUE(rowsBecome(0, 3));
  }

  // Cancel leaves edit mode and clears the ticks.
  list->setSelecting(true);
  // A row is ticked before cancelling, because an empty selection afterwards would prove nothing
  // if there had been none to clear.
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(container_->isEditing());
  // Cancelling runs the other way from a swipe: the container is told, and both the list's
  // selecting flag and its selection must be reset through the page.
  container_->cancelButtonTaped();
  EXPECT_FALSE(container_->isEditing());
  EXPECT_FALSE(list->isSelecting());
  EXPECT_TRUE(list->selectedDatas().empty());

  // A page change leaves it too and clears the old page's ticks.
  list->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(0, 0)));
  selectTitle(1);
  EXPECT_FALSE(container_->isEditing());
  EXPECT_TRUE(qktest::pumpUntil([&] { return !barShown(); }));
  // The variable still holds the recent page's table although the collection page is now on
  // display, so these checks look at the page that was left.
  EXPECT_FALSE(list->isSelecting());
  EXPECT_TRUE(list->selectedDatas().empty());
  EXPECT_EQ(container_->currentSubViewController(), page(1).get());
}

// The first display records nothing; each later appearance one event of
// its own page.
TEST_P(QKCommonUseViewControllerTest, PageAppearancesRecordTheirStatistics) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment records no statistics";
  // Events are counted from here on. Whatever was sent before the container appears would
  // otherwise be counted as belonging to its first display.
  server().clearRequests();
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 3));
  EXPECT_TRUE(statEvents().empty()) << "the first display";
  struct Step {
    size_t index;
    const char* event;
  };
  const Step steps[] = {{1, "page_click/favorites_group"}, {0, "page_click/recent_browse_list"},
                        {1, "page_click/favorites_group"}};
  // Grows with the steps because the server's log is not cleared between them. After the third
  // step it holds favorites_group, recent_browse_list and favorites_group again, so an event sent
  // twice or for the wrong page breaks the comparison at the step that caused it.
  Names expected;
  for (const auto& step : steps) {
    selectTitle(step.index);
    expected.push_back(step.event);
    EXPECT_EQ(statEvents(), expected);
  }
  // A tap on a recent row is counted as such.
  selectTitle(0);
  ASSERT_TRUE(rowsBecome(0, 3));
  expected.push_back("page_click/recent_browse_list");
  ASSERT_TRUE(qktest::pumpUntil([&] { return statEvents() == expected; }));
  // Clearing here lets the row tap be compared on its own; with the earlier page events still in
  // the log, the expected list would have to contain those too. It waits until the fourth page
  // event has arrived, as that event would otherwise land after the clearing.
  server().clearRequests();
  ASSERT_TRUE(qktest::tapRow(*table(0), platform::NSIndexPath::indexPathForRow(0, 0)));
  EXPECT_EQ(statEvents(), Names{"item_click/recent_browse_file"});
}

// The private recent page lists the signed-in user's rows only, newest
// first, once every look-up answered (one failing); an empty table empties
// the list, a table that cannot be read keeps it.
TEST_P(QKCommonUseViewControllerTest, PrivateRecentRowsArePerUser) {
  if (isPublic()) GTEST_SKIP() << "the public page asks the server";
  addRow("RecentInfo", "u1", "/Welcome.txt", "n1", "2026-01-02 10:00:00");
  addRow("RecentInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00:00");
  addRow("RecentInfo", "u2", "/Plan.docx", "n2", "2026-01-03 10:00:00");
  // This user id reads like part of a condition. If the page joined it into its query, every
  // user's rows would match; the case for it below expects only its own. Its neid n9 is not among
  // the seeded files, so the row must also stay listed when the server does not know the file.
  addRow("RecentInfo", "u1' or '1'='1", "/Other.txt", "n9", "2026-01-05 10:00:00");
  // One look-up fails, one is late: the list waits for both.
  server().injectFault("", RefFault::withBody(RefFault::Body::ServiceError));
  showContainer();
  // The failed look-up must not cost a row: u1 has two rows in the table, and both are expected
  // although one of the answers was an error.
  ASSERT_TRUE(rowsBecome(0, 2));
  struct Case {
    const char* user;
    Names rows;
  };
  const Case cases[] = {
      {"u1", {"/Report.pdf", "/Welcome.txt"}},
      {"u2", {"/Plan.docx"}},
      {"u1' or '1'='1", {"/Other.txt"}},
      {"u3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    setUser(c.user);
    // Makes one answer 200 ms late. The check waits until the source's names match the whole
    // expected list and then requires the table to show the same number of rows.
    server().injectFault("", RefFault::delayedBy(std::chrono::milliseconds(200)));
    page(0)->reloadData();
    ASSERT_TRUE(qktest::pumpUntil([&] { return fileNames(0) == c.rows; }));
    EXPECT_EQ(rows(0), static_cast<long>(c.rows.size()));
  }
  // u3 has none: the empty state with its reload button.
  EXPECT_TRUE(isEmptyState(*page(0)));
  writePNG("container-recent-private-empty");
  // The last entry gone leaves an empty list.
  setUser("u2");
  // Goes back to a user with one row, so that the unreadable table below has a shown row to keep;
  // u3's list was empty already.
  page(0)->reloadData();
  ASSERT_TRUE(rowsBecome(0, 1));
  // A table that cannot be read keeps the rows shown.
  QKDBHelper::sharedDBHelper()->dropTable("drop table RecentInfo");
  page(0)->reloadData();
  // The expected outcome is that nothing changes, which gives no condition to wait for. The fixed
  // time lets a wrongly emptied list show itself before the check.
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(fileNames(0), Names{"/Plan.docx"});
  // Recreates the table without rows. The same reload now reads it successfully and finds nothing,
  // so Plan.docx has to go: an empty answer empties the list, a failed one does not. Later tests
  // find the table in place too.
  QKDBHelper::sharedDBHelper()->createAllTables();
  page(0)->reloadData();
  EXPECT_TRUE(rowsBecome(0, 0)) << "the last entry gone";
}

// Taking files off the device: a row delete that succeeds removes the row,
// the list entry and the copy; one that fails keeps all three; a file no
// longer listed is skipped; a copy outside Documents/File stays.
TEST_P(QKCommonUseViewControllerTest, OfflineDeletionsKeepRowsListAndFilesInStep) {
  auto offline = std::dynamic_pointer_cast<QKCommonUseSubPageViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString("QKCommonUseOfflineViewControllerProtocol"));
  ASSERT_TRUE(offline);
  addRow("DownLoadInfo", "u1", "/Welcome.txt", "n1", "2026-01-02 10:00");
  addRow("DownLoadInfo", "u1", "/Plan.docx", "n2", "2026-01-03 10:00");
  addRow("DownLoadInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00");
  addRow("DownLoadInfo", "u2", "/Theirs.txt", "n4", "2026-01-05 10:00");
  auto navigation = std::make_shared<platform::UINavigationController>(offline);
  window_->setRootViewController(navigation);
  window_->layoutIfNeeded();
  offline->reloadData();
  auto source = std::dynamic_pointer_cast<QKCommonUseOfflineDataSource>(offline->pageDataSource());
  ASSERT_TRUE(source);
  if (isPublic()) {
    // The download rows added above are in the table in this edition as well, so an empty list
    // here shows that the page does not read them, not that there was nothing to read.
    qktest::pumpUntilIdle();
    EXPECT_TRUE(source->fileModels().empty()) << "the public cloud keeps no offline files here";
    EXPECT_TRUE(isEmptyState(*offline)) << offline->state();
    writePNG("container-offline-public-empty");
    return;
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->fileModels().size() == 3; }));
  auto names = [&] {
    Names out;
    for (const auto& file : source->fileModels()) out.push_back(file->filePath.value_or("?"));
    return out;
  };
  EXPECT_EQ(names(), (Names{"/Report.pdf", "/Plan.docx", "/Welcome.txt"}));
  // Each listed file has its copy on the device.
  auto copyOf = [](const std::shared_ptr<QKFileListModel>& file) {
    return std::filesystem::path(QKUnity::localCopyPathWithFileModel(file).value_or(""));
  };
  // The database rows alone put no files on disk. A copy is written for each listed file so that
  // the cases can tell a removed copy from one that was never there; the folders come first
  // because an output stream does not create them.
  for (const auto& file : source->fileModels()) {
    auto path = copyOf(file);
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "copy";
  }
  writePNG("container-offline-private");
  // Finds a file only while it is listed, and returns null afterwards.
  auto fileAt = [&](const std::string& path) {
    for (const auto& file : source->fileModels())
      if (file->filePath == path) return file;
    return std::shared_ptr<QKFileListModel>();
  };
  // The database refuses to delete Plan.docx's row.
  ASSERT_TRUE(QKDBHelper::sharedDBHelper()->insertOrUedateTableData(
      "create trigger keepRow before delete on DownLoadInfo when old.fileName = '/Plan.docx' "
      "begin select raise(abort, 'kept'); end"));
  // The three models are taken before anything is deleted. The last case passes Report.pdf again
  // after it has left the list, when fileAt could no longer supply it.
  auto report = fileAt("/Report.pdf");
  auto plan = fileAt("/Plan.docx");
  auto welcome = fileAt("/Welcome.txt");
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<QKFileListModel>> files;
    Names listed;
    long dbRows;
    std::vector<std::pair<std::shared_ptr<QKFileListModel>, bool>> copies;
  };
  // The cases build on each other and must keep their order. Four rows exist at first, one of them
  // u2's. Deleting Report.pdf leaves 3; the trigger aborts the delete of Plan.docx, so it stays at
  // 3; in the last case the unlisted Report.pdf is skipped and Welcome.txt goes, which leaves 2.
  const Case cases[] = {
      {"a deleted row", {report}, {"/Plan.docx", "/Welcome.txt"}, 3, {{report, false}, {plan, true}}},
      {"a refused row", {plan}, {"/Plan.docx", "/Welcome.txt"}, 3, {{plan, true}}},
      {"one no longer listed, then one listed", {report, welcome}, {"/Plan.docx"}, 2, {{welcome, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    source->_cancelOfflineFileModels(c.files);
    EXPECT_EQ(names(), c.listed);
    EXPECT_EQ(rowCount("DownLoadInfo"), c.dbRows);
    for (const auto& [file, kept] : c.copies) EXPECT_EQ(std::filesystem::exists(copyOf(file)), kept);
  }
  // A copy whose path leads out of Documents/File is not removed.
  const auto outside = platform::AppDirectories::home() / "outside.txt";
  std::ofstream(outside) << "keep";
  const auto link = copyOf(plan);
  // The plain copy has to go first because a link cannot be created over an existing path.
  // Afterwards the copy's path still lies in the expected folder, but following it ends outside,
  // so only a check on the resolved target can refuse it.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(outside, link);
  EXPECT_FALSE(QKCommonUseOfflineDataSource::removeLocalCopy(plan));
  EXPECT_TRUE(std::filesystem::exists(outside));
  // Removes the link itself; the filesystem library does not follow it to the target.
  std::filesystem::remove(link);

  // The last file through the bar: the empty state.
  (void)QKDBHelper::sharedDBHelper()->dropTable("drop trigger if exists keepRow");
  // Plan.docx is the one file still listed. The trigger that protected its row has just been
  // dropped; with it in place the bar's action would be refused and the list would not become
  // empty.
  offline->setEditing(true);
  offline->selectAll();
  const auto items = offline->bottomToolBarItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->type, QKBottomToolBarItemTypeCancelOffline);
  EXPECT_TRUE(items[1]->enable);
  offline->bottomBarTapedWithItem(items[1]);
  EXPECT_TRUE(source->fileModels().empty());
  // Two rows were left after the cases: Plan.docx of u1, now deleted, and Theirs.txt of u2, which
  // the bar must not touch.
  EXPECT_EQ(rowCount("DownLoadInfo"), 1) << "the other user's row stays";
  EXPECT_TRUE(isEmptyState(*offline));
  EXPECT_FALSE(offline->isEditing());
  auto reload = std::dynamic_pointer_cast<platform::UIButton>(viewNamed(offline->view(), "empty set button"));
  ASSERT_TRUE(reload) << "the empty state's reload button";
  EXPECT_EQ(reload->titleLabel()->numberOfLines(), 2);
  writePNG("container-offline-private-empty");
}

// A row's more button: what the sheet offers for a live and a deleted file,
// on the offline and the private recent page; nothing while selecting.
TEST_P(QKCommonUseViewControllerTest, TheLocalPagesMoreSheets) {
  if (isPublic()) GTEST_SKIP() << "the public pages keep nothing locally";
  // The present state is read, extended and written back, so the three seeded files stay known to
  // the server next to the deleted one.
  Json files = server().state("files");
  files["/Gone.txt"] = {{"neid", "n8"}, {"bytes", 5}, {"is_deleted", true}, {"access_mode", 0xFFF}};
  server().setState("files", files);
  addRow("RecentInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00:00");
  addRow("RecentInfo", "u1", "/Gone.txt", "n8", "2026-01-03 10:00:00");
  addRow("DownLoadInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00");
  addRow("DownLoadInfo", "u1", "/Gone.txt", "n8", "2026-01-03 10:00");
  struct Case {
    const char* protocol;
    Names live;
    Names deleted;
  };
  // Each page has one set of actions for a file that still exists and one for a file deleted on
  // the server. The two sets differ by the download alone, which a deleted file must not offer.
  const Case cases[] = {
      {"QKCommonUseOfflineViewControllerProtocol", {"Download", "Cancel offline"}, {"Cancel offline"}},
      {"QKCommonUseRecentViewControllerProtocol", {"Download", "delete", "Add To Favorite", "Share Link"},
       {"delete", "Add To Favorite", "Share Link"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    auto shown = std::dynamic_pointer_cast<QKCommonUseSubPageViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString(c.protocol));
    ASSERT_TRUE(shown);
    window_->setRootViewController(std::make_shared<platform::UINavigationController>(shown));
    window_->layoutIfNeeded();
    shown->reloadData();
    auto source = std::dynamic_pointer_cast<QKCommonUseLocalFilesDataSource>(shown->pageDataSource());
    ASSERT_TRUE(qktest::pumpUntil([&] { return source->fileModels().size() == 2; }));
    auto list = shown->selectableTableView();
    list->layoutIfNeeded();
    // Row 1 is Gone.txt because its date is the older of the two. The database row says nothing
    // about a deletion, so this state can only come from the server's look-up.
    ASSERT_EQ(source->fileModels()[1]->fileState, QKFileListModel::kFileStateDeleted) << "gone from the server";
    for (long row : {0L, 1L}) {
      auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
          list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
      ASSERT_TRUE(cell);
      ASSERT_TRUE(qktest::tap(cell->moreButton()));
      ASSERT_TRUE(source->moreActionSheet()->isShown());
      Names titles;
      for (const auto& item : source->actionItems()) titles.push_back(item->title.value_or("?"));
      Names expected;
      for (const auto& key : row == 0 ? c.live : c.deleted) expected.push_back(text(key.c_str()));
      EXPECT_EQ(titles, expected);
      EXPECT_EQ(source->moreActionSheet()->title(), row == 0 ? "Report.pdf" : "Gone.txt");
      if (row == 0 && std::string(c.protocol) == "QKCommonUseOfflineViewControllerProtocol") {
        // Lets the sheet come to rest before the picture is taken.
        qktest::pumpFor(std::chrono::milliseconds(300));
        writePNG("container-offline-sheet");
      }
      // The next round taps another row's button, and the closing check expects no sheet at all,
      // so this one has to be gone first.
      source->moreActionSheet()->dismiss();
      ASSERT_TRUE(qktest::pumpUntil([&] { return !source->moreActionSheet()->isShown(); }));
    }
    // Selecting: the more button opens nothing; a deleted file stops the download item.
    shown->setEditing(true);
    // Ticks the deleted file. One such file in the selection is enough to disable the download,
    // the bar's first item.
    ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_FALSE(shown->bottomToolBarItems().front()->enable);
    auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
        list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
    (void)qktest::tap(cell->moreButton());
    // The result of the tap was ignored on purpose: whether the button takes the touch or not, no
    // sheet may open while rows are being selected.
    EXPECT_FALSE(source->moreActionSheet()->isShown());
    shown->setEditing(false);
    window_->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }
}

// The private bookmarks page reads 20, 20 and 5 of "total_size" 45; a
// failed first page says so and offers a reload.
TEST_P(QKCommonUseViewControllerTest, PrivateBookmarksPageByTwenty) {
  if (isPublic()) GTEST_SKIP() << "the public cloud lists folders";
  Json bookmarks = Json::array();
  // The entries b0 to b43 point at an existing file, while b44 carries a neid the server does not
  // have. That last one is row 44, the vanished file that the sheet check below opens.
  for (int i = 0; i < 45; ++i) {
    bookmarks.push_back({{"id", "b" + std::to_string(i)}, {"neid", i == 44 ? "gone" : "n1"},
                         {"title", "/Old " + std::to_string(i) + ".txt"}, {"type", "1"}});
  }
  server().setState("bookmarks", bookmarks);
  showContainer();
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(1, 20));
  // Calls what the list's load-more step calls. With 20 rows to a page, the first call brings 40;
  // the second asks for a full page again and gets the remaining 5, hence 45.
  page(1)->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(1, 40));
  page(1)->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(1, 45));
  // The page numbers sent to the server start at 0, and each page must be asked once and in order.
  // A page fetched twice would show up here even if the list hid the duplicate.
  Names pages;
  for (const auto& request : server().requestsTo("/v2/user/bookmark/list")) pages.push_back(request.parameter("p").value_or("-"));
  EXPECT_EQ(pages, (Names{"0", "1", "2"}));
  writePNG("container-collection-private");

  // The more sheet of a live bookmark and of one whose file is gone.
  auto bookmarksSource = std::dynamic_pointer_cast<QKCommonUseBookmarksDataSource>(page(1)->pageDataSource());
  ASSERT_TRUE(bookmarksSource);
  struct SheetCase {
    long row;
    Names items;
  };
  const SheetCase sheets[] = {{0, {"Download", "Unsubscribe", "Share Link", "Comments"}}, {44, {"Unsubscribe"}}};
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.row);
    // The handler is called directly with the row's position. That needs no cell on the screen, so
    // row 44 can be opened without scrolling to it.
    bookmarksSource->_handleMoreButtonTapedAtIndexPath(platform::NSIndexPath::indexPathForRow(sheet.row, 0));
    ASSERT_TRUE(bookmarksSource->moreActionSheet()->isShown());
    Names titles, expected;
    for (const auto& item : bookmarksSource->actionItems()) titles.push_back(item->title.value_or("?"));
    for (const auto& key : sheet.items) expected.push_back(text(key.c_str()));
    EXPECT_EQ(titles, expected);
    bookmarksSource->moreActionSheet()->dismiss();
    ASSERT_TRUE(qktest::pumpUntil([&] { return !bookmarksSource->moreActionSheet()->isShown(); }));
  }

  // Unsubscribed, one row and then two selected leave the page; the list is
  // not fetched again.
  const size_t listed = server().requestsTo("/v2/user/bookmark/list").size();
  const auto first = bookmarksSource->fileModels()[1];
  bookmarksSource->_cancelCollectFileModel(first);
  ASSERT_TRUE(rowsBecome(1, 44));
  // Compares pointers, so it shows that this very model left the list and not just that the count
  // fell by one.
  EXPECT_EQ(std::count(bookmarksSource->fileModels().begin(), bookmarksSource->fileModels().end(), first), 0);
  // The two models are taken from the list as it is now, with 44 entries, before the call changes
  // it. Removing both leaves 42.
  bookmarksSource->_cancelCollectFileModels({bookmarksSource->fileModels()[0], bookmarksSource->fileModels()[2]});
  ASSERT_TRUE(rowsBecome(1, 42));
  EXPECT_EQ(server().requestsTo("/v2/user/bookmark/list").size(), listed);

  // A new container whose first page fails.
  window_->setRootViewController(nullptr);
  server().injectFault("/v2/user/bookmark/list", RefFault::withBody(RefFault::Body::ServiceError), 3);
  // The steps above may have shown a toast of their own. Cleared here, the wait below can end only
  // on one shown from this point on.
  QKHUDHelper::resetToastRecordForTesting();
  showContainer();
  selectTitle(1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_TRUE(isEmptyState(*page(1)));
  EXPECT_EQ(page(1)->state(), QKBaseLoadingViewController::kEmptyCanReload);
  EXPECT_EQ(rows(1), 0);
}

// A failed refresh of a public page keeps its rows.
TEST_P(QKCommonUseViewControllerTest, PublicPagesKeepTheirRowsWhenARefreshFails) {
  if (!isPublic()) GTEST_SKIP() << "the private pages read the device";
  server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}, {{"id", "f2"}, {"name", "Plans"}}}));
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 3));
  struct Case {
    const char* name;
    unsigned long page;
    const char* endpoint;
    RefFault fault;
  };
  // Two ways for a refresh to fail: an answer that reports a service error, and a successful
  // status whose body cannot be parsed. Both must end in a toast and leave the rows alone.
  const Case cases[] = {
      {"recent, service error", 0, "/v2/recent/list", RefFault::withBody(RefFault::Body::ServiceError)},
      {"recent, not JSON", 0, "/v2/recent/list", RefFault::withStatus(200, RefFault::Body::NotJSON)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKHUDHelper::resetToastRecordForTesting();
    server().injectFault(c.endpoint, c.fault);
    page(c.page)->didStartRefresh();
    // The toast is the sign that the failed answer has been handled. Counting the rows before it
    // would only show the list from before the refresh.
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
    EXPECT_EQ(rows(c.page), 3);
  }
  selectTitle(1);
  EXPECT_TRUE(rowsBecome(1, 2));
  writePNG("container-collection-public");
}

// A favourite folder is renamed or deleted from its swipe or its sheet;
// the default folder offers neither; names are checked before sending.
TEST_P(QKCommonUseViewControllerTest, PublicFoldersAreRenamedAndDeleted) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment lists bookmarks";
  // The entry f0 has no name, which marks the default folder for the checks below; the page itself
  // is asked through isDefaultFolder.
  server().setState("favorites", Json::array({{{"id", "f0"}}, {{"id", "f1"}, {"name", "Reports"}},
                                              {{"id", "f2"}, {"name", "Plans"}}}));
  showContainer();
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(1, 3));
  auto list = table(1);
  auto cellAt = [&](long row) {
    return list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
  };
  // The swipe methods belong to this base type. The plain pointer owns nothing and stays valid
  // because the page keeps its data source.
  auto* source = dynamic_cast<QKBaseEditableTableViewControllerDataSource*>(page(1)->pageDataSource().get());
  ASSERT_TRUE(source);
  auto swipe = [&](long row) {
    auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(cellAt(row));
    return source->tableViewSwipeButtonsForCell(*list, *cell, platform::NSIndexPath::indexPathForRow(row, 0));
  };
  EXPECT_FALSE(swipe(0)) << "the default folder";
  auto buttons = swipe(1);
  ASSERT_TRUE(buttons);
  ASSERT_EQ(buttons->size(), 2u);
  // The position matters as well as the title: the rename cases below press the swipe button by
  // its index, 1.
  EXPECT_EQ((*buttons)[0]->titleForState(platform::UIControlStateNormal).value_or(""), text("delete"));
  EXPECT_EQ((*buttons)[1]->titleForState(platform::UIControlStateNormal).value_or(""), text("Rename"));
  // Reads the server's state and not the page, so a name counts as changed only when the request
  // got there. An entry without a name is written as "(default)".
  auto names = [&] {
    Names out;
    for (const auto& folder : server().state("favorites")) out.push_back(folder.value("name", "(default)"));
    return out;
  };
  struct Case {
    const char* name;
    std::string typed;
    std::optional<std::string> toast;  // none: sent
    Names after;
  };
  // Names are judged after trimming. Three spaces come down to nothing and ask for a title, the
  // nine letters of "Quarterly" exceed the limit of 8, and "  Budgets " shrinks from ten
  // characters to seven and is sent. The refused names come first so that the starting list is
  // unchanged when the accepted one runs.
  const Case cases[] = {
      {"blank", "   ", text("Please input title"), {"(default)", "Reports", "Plans"}},
      {"nine characters", "Quarterly", std::string("A name can be at most 8 characters long"), {"(default)", "Reports", "Plans"}},
      {"eight characters, trimmed", "  Budgets ", std::nullopt, {"(default)", "Budgets", "Plans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKHUDHelper::resetToastRecordForTesting();
    auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(cellAt(1));
    source->tableViewDidTapedSwipeButtonWithIndex(*list, 1, *cell, platform::NSIndexPath::indexPathForRow(1, 0));
    auto alert = qktest::presentedAlertController();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    // The field must open with the folder's present name. It is compared with the server's entry
    // at index 1, which is still "Reports" in all three cases because the one accepted change
    // comes last.
    EXPECT_EQ(alert->textFields()[0]->text(), names()[1]) << "the current name";
    alert->textFields()[0]->setText(c.typed);
    ASSERT_TRUE(qktest::chooseAlertAction(1));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() == nullptr; }));
    // A refused name is told by a toast at once, and the server's names are then compared
    // unchanged. An accepted one shows no toast that could be waited for, so the wait is for the
    // server's state.
    if (c.toast) {
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
    } else {
      EXPECT_TRUE(qktest::pumpUntil([&] { return names() == c.after; }));
    }
    EXPECT_EQ(names(), c.after);
  }
  // A refused rename keeps the list and says why.
  auto sheetSource = std::dynamic_pointer_cast<QKCommonUseFavoriteFoldersDataSource>(page(1)->pageDataSource());
  auto listedNames = [&] {
    Names listed;
    for (const auto& folder : sheetSource->favoriteFolders())
      listed.push_back(folder->isDefaultFolder() ? "(default)" : folder->name.value_or("?"));
    return listed;
  };
  // The accepted rename makes the page fetch its list again. That fetch has to finish here; if it
  // were still running, its answer could be mistaken below for one caused by the refused rename.
  ASSERT_TRUE(qktest::pumpUntil([&] { return listedNames() == Names{"(default)", "Budgets", "Plans"}; }))
      << "fetched again after the rename";
  QKHUDHelper::resetToastRecordForTesting();
  server().injectFault("/v2/favorite/update", RefFault::withBody(RefFault::Body::ServiceError));
  sheetSource->_requestRenameFavoriteFolder(sheetSource->favoriteFolders()[2], "Later");
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // Allows time for a fetch that must not happen.
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(listedNames(), (Names{"(default)", "Budgets", "Plans"})) << "not fetched again";
  // Sets the third folder's name to "Plans" whatever the refused update left on the server, since
  // the delete below checks the sheet's title and the names that remain.
  server().updateState("favorites", [](Json& list) {
    list[2]["name"] = "Plans";
    return Json();
  });

  // The sheet's delete asks first, then the folder goes.
  ASSERT_TRUE(rowsBecome(1, 3));
  auto folderCell = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(cellAt(2));
  ASSERT_TRUE(folderCell);
  ASSERT_TRUE(qktest::tap(folderCell->moreButton()));
  ASSERT_TRUE(sheetSource->moreActionSheet()->isShown());
  EXPECT_EQ(sheetSource->moreActionSheet()->title(), "Plans");
  writePNG("container-collection-public-sheet");
  // Reports the second item, the delete, to the source as the sheet does once it has closed after
  // a tap. The folder must still be there until action 1 confirms the question.
  sheetSource->actionSheetDidDismissedAfterTapItem(*sheetSource->moreActionSheet(), sheetSource->actionItems()[1], 1);
  auto ask = qktest::presentedAlertController();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->message(), text("Delete Favorite Group Tip"));
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  EXPECT_TRUE(qktest::pumpUntil([&] { return names() == Names{"(default)", "Budgets"}; }));
  EXPECT_TRUE(rowsBecome(1, 2));
}

// A public recent record's more sheet: a file offers its actions, a share
// link only "delete".
TEST_P(QKCommonUseViewControllerTest, PublicRecentRecordsSheets) {
  if (!isPublic()) GTEST_SKIP() << "the private page lists the device's files";
  server().setState("recents",
                    Json::array({{{"id", "r1"}, {"fileType", 1}, {"neids", {"n3"}}, {"nsid", "1"},
                                  {"recent_createtime", "2026-01-04T08:00:00+0000"}},
                                 {{"id", "r2"}, {"fileType", 7}, {"deliveryUrl", server().baseURL() + "/d/abc"},
                                  {"deliverydescription", "Shared plan"}, {"deliveryfilename", "Plan.docx"},
                                  {"deliverycreator", "Alice"}, {"recent_createtime", "2026-01-03T08:00:00+0000"}}}));
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 2));
  auto source = std::dynamic_pointer_cast<QKCommonUseRecentRecordsDataSource>(page(0)->pageDataSource());
  ASSERT_TRUE(source);
  struct Case {
    long row;
    Names items;
  };
  // The server lists the share link first; only the file's row swipes.
  auto swipeTitles = [&](long row) {
    Names titles;
    auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(
        table(0)->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
    // A cell that cannot be found gives a name no button has. An empty list would look just like
    // the expected result for the share link, which offers no buttons.
    if (!cell) return Names{"no row"};
    auto buttons = source->tableViewSwipeButtonsForCell(*table(0), *cell, platform::NSIndexPath::indexPathForRow(row, 0));
    for (const auto& button : buttons.value_or(std::vector<std::shared_ptr<platform::UIButton>>{})) {
      titles.push_back(button->titleForState(platform::UIControlStateNormal).value_or("?"));
    }
    return titles;
  };
  EXPECT_EQ(swipeTitles(1), (Names{text("Clear"), text("share it")}));
  EXPECT_EQ(swipeTitles(0), Names{}) << "a share link";
  // Row 1 is the file and row 0 the share link. Nothing but the removal of the record applies to a
  // link, as there is no file behind the row to download, locate or bookmark.
  const Case cases[] = {{1, {"Download", "delete", "Add To Favorite", "Share Link", "File Location"}}, {0, {"delete"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto cell = table(0)->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(c.row, 0));
    // The two kinds of record use different cell types, each with a more button of its own. If the
    // cell is neither, the pointer stays null and the assertion stops before the tap.
    std::shared_ptr<platform::UIButton> more;
    if (auto file = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(cell)) more = file->moreButton();
    if (auto link = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(cell)) more = link->moreButton();
    ASSERT_TRUE(more);
    ASSERT_TRUE(qktest::tap(more));
    ASSERT_TRUE(source->moreActionSheet()->isShown());
    Names titles, expected;
    for (const auto& item : source->actionItems()) titles.push_back(item->title.value_or("?"));
    for (const auto& key : c.items) expected.push_back(text(key.c_str()));
    EXPECT_EQ(titles, expected);
    if (c.row == 1) {
      qktest::pumpFor(std::chrono::milliseconds(300));
      writePNG("container-recent-public-sheet");
    }
    source->moreActionSheet()->dismiss();
    ASSERT_TRUE(qktest::pumpUntil([&] { return !source->moreActionSheet()->isShown(); }));
  }
}

// The public buttons follow the network and a refused offline session.
TEST_P(QKCommonUseViewControllerTest, PublicButtonsFollowTheNetwork) {
  if (!isPublic()) GTEST_SKIP() << "the private container has no scan button";
  showContainer();
  auto shown = std::dynamic_pointer_cast<QKCommonUseViewControllerVersionPublic>(container_);
  ASSERT_TRUE(shown);
  auto& center = platform::NSNotificationCenter::defaultCenter();
  struct Step {
    bool online;
    const char* notification;
    bool enabled;
  };
  // The order gives each step a change to show: offline disables the buttons, online enables them,
  // and the refused session disables them again although the network is there. Without the middle
  // step the last one could pass with buttons that had simply stayed off.
  const Step steps[] = {{false, platform::kNetworkReachabilityDidChangeNotification, false},
                        {true, platform::kNetworkReachabilityDidChangeNotification, true},
                        {true, QKHttpClient::kOfflineInvalidSessionNotification, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.notification);
    setOnline(step.online);
    center.postNotificationName(step.notification, nullptr);
    // Read directly after posting, without pumping: the container must have updated the buttons by
    // the time the post returns.
    EXPECT_EQ(shown->noticeButtonItem()->isEnabled(), step.enabled);
    EXPECT_EQ(shown->scanButtonItem()->isEnabled(), step.enabled);
  }
  setOnline(false);
  QKHUDHelper::resetToastRecordForTesting();
  // The handler is called directly because the buttons are disabled after the last step. Offline
  // it must answer with a toast about the connection.
  shown->noticeButtonTaped();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            text("The current network environment is not available, check the network connection!"));
  setOnline(true);
}

// The notice button: the messages screen in the private deployment, the
// message page in the public cloud.
TEST_P(QKCommonUseViewControllerTest, TheNoticeButtonOpensTheMessages) {
  showContainer();
  // The bar button item carries its control in a custom view, so the tap goes to that control. If
  // the view were not a control, the cast would give null.
  ASSERT_TRUE(qktest::tap(std::dynamic_pointer_cast<platform::UIControl>(container_->noticeButtonItem()->customView())));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
  auto top = navigation_->topViewController();
  const std::string shown = top->className();
  // Searching backwards from position 0 can match only at the start, so this is a prefix check. It
  // lets the class name go on with an edition suffix after the expected part.
  EXPECT_EQ(shown.rfind(isPublic() ? "QKWebViewController" : "QKUserMessagesViewController", 0), 0u) << shown;
}

// The public scanner: the reader as a form sheet; a code fed to it leads
// where the Common tab's would.
TEST_P(QKCommonUseViewControllerTest, TheScannedCodeIsRoutedAsOnTheCommonTab) {
  if (!isPublic()) GTEST_SKIP() << "the private container has no scan button";
  showContainer();
  auto shown = std::dynamic_pointer_cast<QKCommonUseViewControllerVersionPublic>(container_);
  ASSERT_TRUE(qktest::tap(std::dynamic_pointer_cast<platform::UIControl>(shown->scanButtonItem()->customView())));
  // The reader is made by the tap and takes frames only once it scans, so a picture fed earlier
  // could be lost.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown->reader() && shown->reader()->isScanning(); }));
  EXPECT_EQ(shown->reader()->modalPresentationStyle(), platform::UIModalPresentationStyle::FormSheet);
  EXPECT_EQ(shown->presentedViewController(), shown->reader());
  // The picture goes in through the reader's frame source, so the code passes through real
  // recognition and routing and only the camera is replaced.
  shown->reader()->frameSource()->feedFrame(qktest::qrCodeImage("hello there", 4));
  // Null until a navigation controller with the failure screen at its root has been presented.
  // While the reader itself is still on display the first cast fails, so the wait simply goes on.
  auto failed = [&]() -> std::shared_ptr<QKScanFailedViewController> {
    auto presented = std::dynamic_pointer_cast<platform::UINavigationController>(shown->presentedViewController());
    if (!presented || presented->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKScanFailedViewController>(presented->viewControllers().front());
  };
  EXPECT_TRUE(qktest::pumpUntil([&] { return failed() != nullptr; })) << "an unknown code";
}

// A page's local file opens in the open-in menu; a path with no file
// shows nothing.
TEST_P(QKCommonUseViewControllerTest, ALocalFileOpensInTheOpenInMenu) {
  showContainer();
  const auto file = platform::AppDirectories::home() / "Documents" / "File" / "ent" / "Notes.txt";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "notes";
  // The path without a file comes first, in the same folder. After a successful open the menu
  // would already be set, and the check for no menu could not be made.
  container_->subViewControllerDidOpenLocalFileWithPath(*page(0), (file.parent_path() / "Missing.txt").string());
  EXPECT_FALSE(container_->documentViewController()->openInMenu());
  container_->subViewControllerDidOpenLocalFileWithPath(*page(0), file.string());
  ASSERT_TRUE(container_->documentViewController()->URL());
  EXPECT_TRUE(container_->documentViewController()->openInMenu());
  std::filesystem::remove(file);
}

// A tapped share link opens its page in the web container, which the
// page's back closes; adding to the favourites always adds, a bookmarked
// file too, from the sheet and from the bar.
TEST_P(QKCommonUseViewControllerTest, PublicRecentShareLinkOpensAndFavouritesAreAdded) {
  if (!isPublic()) GTEST_SKIP() << "the private page lists the device's files";
  // The link lies on the test server's own address. That makes it the session's host, on which the
  // check for shared cookies below depends.
  const std::string link = server().baseURL() + "/d/abc";
  server().setState("recents",
                    Json::array({{{"id", "r2"}, {"fileType", 7}, {"deliveryUrl", link},
                                  {"deliverydescription", "Shared plan"}, {"deliveryfilename", "Plan.docx"},
                                  {"deliverycreator", "Alice"}, {"recent_createtime", "2026-01-03T08:00:00+0000"}},
                                 {{"id", "r1"}, {"fileType", 1}, {"neids", {"n3"}}, {"nsid", "1"},
                                  {"recent_createtime", "2026-01-04T08:00:00+0000"}}}));
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 2));
  auto source = std::dynamic_pointer_cast<QKCommonUseRecentRecordsDataSource>(page(0)->pageDataSource());
  ASSERT_TRUE(source);
  // The row of the share link is looked up, since the server decides the order. With two records
  // the file's row is the other one: 1 - 0 = 1 or 1 - 1 = 0.
  const long linkRow = source->recentInfos()[0]->type == QKCommonUseRecentInfo::kShareLinkType ? 0 : 1;
  const long fileRow = 1 - linkRow;
  ASSERT_EQ(source->recentInfos()[linkRow]->type, QKCommonUseRecentInfo::kShareLinkType);
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tapRow(*table(0), platform::NSIndexPath::indexPathForRow(linkRow, 0)));
  std::shared_ptr<QKWebViewControllerProtocol> web;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(presentedScreen());
    return web != nullptr;
  })) << QKHUDHelper::lastToastMessage().value_or("no toast");
  ASSERT_TRUE(web->requestURL());
  EXPECT_EQ(web->requestURL()->absoluteString(), link);
  EXPECT_TRUE(web->shareUserCookies()) << "the session's own host";
  EXPECT_FALSE(QKHUDHelper::lastToastMessage().has_value());
  // Going back is asked of the page and not of the web screen, and it must close what the
  // container's navigation presented.
  page(0)->naviPopBack();
  EXPECT_TRUE(qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));

  // A file already bookmarked: the sheet's and the bar's favourite both
  // open the folder picker to add it, neither removes it.
  // The container's return reloads its page: the records are new ones.
  qktest::pumpFor(std::chrono::milliseconds(300));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(rowsBecome(0, 2));
  // The public cloud's favourites service adds through its folder picker.
  bindForTest("QKCollectServiceProtocol", "QKColletcServiceVersionPublic");
  // Taken from the source only after the reload has settled. A record fetched earlier would no
  // longer belong to the list, and the bookmark mark set on it below would not reach the sheet or
  // the bar.
  auto file = source->recentInfos()[fileRow]->fileModel;
  ASSERT_TRUE(file);
  file->is_bookmark = std::string("1");
  auto picker = [&] {
    return std::dynamic_pointer_cast<QKCommonUseSelectFavoriteFolderViewController>(presentedScreen());
  };
  // Does nothing when no picker is open. The assertion inside leaves only this lambda, so the test
  // continues after a picker that stays open, with the failure recorded.
  auto closePicker = [&] {
    if (auto shown = picker()) shown->dismissViewControllerAnimated(false);
    ASSERT_TRUE(qktest::pumpUntil([&] { return presentedScreen() == nullptr; }));
  };
  // Starts the log for the final check, which requires that no request since here removed a
  // bookmark.
  server().clearRequests();
  source->_handleMoreButtonTapedForCell(nullptr, platform::NSIndexPath::indexPathForRow(fileRow, 0));
  ASSERT_TRUE(source->moreActionSheet()->isShown());
  const auto items = source->actionItems();
  ASSERT_GE(items.size(), 4u);
  // A bookmarked file offers both the adding and the removing. The two stand side by side, so the
  // positions are confirmed before item 2 is used.
  ASSERT_EQ(items[2]->title, text("Add To Favorite"));
  ASSERT_EQ(items[3]->title, text("Unsubscribe"));
  source->moreActionSheet()->dismiss();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !source->moreActionSheet()->isShown(); }));
  // The sheet is closed first and the choice reported afterwards, the order in which the source is
  // told of a tapped item. The picker can then be presented with no sheet in its way.
  source->actionSheetDidDismissedAfterTapItem(*source->moreActionSheet(), items[2], 2);
  EXPECT_TRUE(qktest::pumpUntil([&] { return picker() != nullptr; }))
      << "added, not toggled";
  closePicker();

  auto list = table(0);
  list->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(fileRow, 0)));
  // Read after the tick, since enabled and selected describe the current selection. Item 1 is the
  // favourite: its selected mark shows that the file is bookmarked, and choosing it must still
  // open the picker to add.
  const auto barItems = page(0)->bottomToolBarItems();
  ASSERT_EQ(barItems.size(), 3u);
  EXPECT_TRUE(barItems[1]->enable);
  EXPECT_TRUE(barItems[1]->selected) << "shown as bookmarked";
  page(0)->bottomBarTapedWithItem(barItems[1]);
  EXPECT_FALSE(page(0)->isEditing());
  EXPECT_TRUE(qktest::pumpUntil([&] { return picker() != nullptr; }));
  closePicker();
  qktest::pumpFor(std::chrono::milliseconds(100));
  for (const auto& request : server().requests()) {
    EXPECT_EQ(request.path.find("bookmark/delete"), std::string::npos) << request.path;
  }
}

// The favourite folders: a pull asks the server even offline (its error is
// told), a tap on the empty state loads again, and after a rename or a
// delete the indicator stays until the new list is there.
TEST_P(QKCommonUseViewControllerTest, PublicFoldersPullTapAndChangeIndicator) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment lists bookmarks";
  server().setState("favorites", Json::array());
  showContainer();
  selectTitle(1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return isEmptyState(*page(1)); }));
  EXPECT_EQ(page(1)->state(), QKBaseLoadingViewController::kEmpty) << "no reload button";
  writePNG("container-collection-public-empty");

  // A tap on the empty state, as a person does, asks again.
  server().setState("favorites", Json::array({{{"id", "f0"}}, {{"id", "f1"}, {"name", "Reports"}}}));
  // The tap is received by the whole empty-state view. The picture inside it can be found by its
  // identifier, and the climb below goes up from there to the view that holds the gesture.
  auto tapArea = viewNamed(page(1)->view(), "empty set background image");
  ASSERT_TRUE(tapArea);
  auto emptySet = tapArea->superview();
  while (emptySet && !std::dynamic_pointer_cast<QKEmptySetView>(emptySet)) emptySet = emptySet->superview();
  ASSERT_TRUE(emptySet);
  ASSERT_FALSE(emptySet->gestureRecognizers().empty());
  ASSERT_TRUE(qktest::fireGesture(emptySet->gestureRecognizers().front()));
  ASSERT_TRUE(rowsBecome(1, 2));

  // Offline: an appearance shows the state and asks nothing; a pull asks.
  setOnline(false);
  server().clearRequests();
  // Offline, an ordinary reload sets the no-network state directly, so it is read without waiting.
  // The pull afterwards must go through to the request layer, and its error toast is the proof
  // that it did.
  page(1)->reloadData();
  EXPECT_EQ(page(1)->state(), QKBaseLoadingViewController::kNoNetwork);
  QKHUDHelper::resetToastRecordForTesting();
  page(1)->didStartRefresh();
  EXPECT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }))
      << "the request layer's offline answer";
  EXPECT_EQ(page(1)->state(), QKBaseLoadingViewController::kNoNetwork);
  setOnline(true);
  server().clearRequests();
  page(1)->reloadData();
  // Two rows are still in the source from before, so their number cannot show that the new answer
  // came. The request is waited for first, then some time is given for its answer, and only then
  // are the rows counted.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/favorite/list").empty(); }));
  qktest::pumpFor(std::chrono::milliseconds(100));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(rowsBecome(1, 2));

  auto source = std::dynamic_pointer_cast<QKCommonUseFavoriteFoldersDataSource>(page(1)->pageDataSource());
  ASSERT_TRUE(source);
  auto indicator = [&] { return platform::LoadingOverlay::HUDForView(page(1)->view()) != nullptr; };
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* changePath;
    long rowsAfter;
  };
  // Each change looks up the folder at index 1 when it is called, not when the table is built. The
  // delete thus acts on the folder of the list fetched after the rename, and has to run second
  // because it leaves a single folder.
  const Case cases[] = {
      {"rename", [&] { source->_requestRenameFavoriteFolder(source->favoriteFolders()[1], "Budgets"); },
       "/v2/favorite/update", 2},
      {"delete", [&] { source->_deleteFavoriteFolder(source->favoriteFolders()[1]); }, "/v2/favorite/delete", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    // Holds back the list's answer for 1.5 seconds. In that gap the change is done and the new
    // list is still on its way, which is the moment the second indicator check needs.
    server().injectFault("/v2/favorite/list", RefFault::delayedBy(std::chrono::milliseconds(1500)));
    c.change();
    // The indicator must be there as soon as the change is asked for, so nothing is pumped in
    // between.
    EXPECT_TRUE(indicator());
    ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo(c.changePath).size() == 1; }));
    ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/favorite/list").empty(); }));
    EXPECT_TRUE(indicator()) << "kept while the list is asked";
    ASSERT_TRUE(rowsBecome(1, c.rowsAfter));
    EXPECT_TRUE(qktest::pumpUntil([&] { return !indicator(); }));
  }
  EXPECT_EQ(source->favoriteFolders().size(), 1u);
}

// A tapped bookmark opens among all listed ones, editable, out of its
// row's icon; a refused preview says why.
TEST_P(QKCommonUseViewControllerTest, PrivateBookmarkPreviewsFromItsRow) {
  if (isPublic()) GTEST_SKIP() << "the public cloud lists folders";
  qktest::PreviewServiceDouble previews;
  previews.expectPreview(qktest::PreviewServiceDouble::refuses(kContainerPreviewRefusal));
  Json bookmarks = Json::array();
  for (const char* neid : {"n1", "n2", "n3"}) {
    // The three bookmarks have the same title and differ in id and neid, so the checks below
    // identify the tapped one by its model and not by its name.
    bookmarks.push_back({{"id", std::string("b") + neid}, {"neid", neid}, {"title", "/T.txt"}, {"type", "1"}});
  }
  server().setState("bookmarks", bookmarks);
  showContainer();
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(1, 3));
  QKHUDHelper::resetToastRecordForTesting();
  auto list = table(1);
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(1, 0)));
  auto request = previews.lastRequest();
  ASSERT_TRUE(request);
  auto source = std::dynamic_pointer_cast<QKCommonUseBookmarksDataSource>(page(1)->pageDataSource());
  // Compares pointers: the request must hold the very model of row 1, and the next check does the
  // same for each entry of the list.
  EXPECT_EQ(request->fileModel, source->fileModels()[1]);
  EXPECT_EQ(request->fileModels, source->fileModels());
  EXPECT_TRUE(request->editable);
  auto row = std::dynamic_pointer_cast<QKFileListTableViewCell>(
      list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(request->defaultReferenceView, row->iconImageView());
  EXPECT_EQ(request->defaultReferenceImage, row->iconImageView()->image());
  // The comparison before would also hold if both images were null. This one makes sure that there
  // is a picture to open from.
  EXPECT_TRUE(request->defaultReferenceImage);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), kContainerPreviewRefusal);
}

// A single row's tick sets the select state from the page's list on the
// private pages: none ticked is "none", every row "all".
TEST_P(QKCommonUseViewControllerTest, PrivatePagesSetTheirSelectStateFromTheList) {
  if (isPublic()) GTEST_SKIP() << "the public pages keep the table's own state";
  for (const char* table : {"RecentInfo", "DownLoadInfo"}) {
    addRow(table, "u1", "/Welcome.txt", "n1", "2026-01-02 10:00:00");
    addRow(table, "u1", "/Plan.docx", "n2", "2026-01-03 10:00:00");
  }
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", "n1"}, {"title", "/A.txt"}, {"type", "1"}},
                                              {{"id", "b2"}, {"neid", "n2"}, {"title", "/B.txt"}, {"type", "1"}}}));
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 2));
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(1, 2));
  auto offline = std::dynamic_pointer_cast<QKCommonUseSubPageViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString("QKCommonUseOfflineViewControllerProtocol"));
  ASSERT_TRUE(offline);
  // Pushed over the container so that the page is in the window and gets laid out; a table outside
  // it would have no cells to tap. The collection page is still checked afterwards through its own
  // list, and the pop below uncovers the container again.
  navigation_->pushViewController(offline, false);
  window_->layoutIfNeeded();
  offline->reloadData();
  ASSERT_TRUE(qktest::pumpUntil([&] { return offline->selectableTableView()->numberOfRowsInSection(0) == 2; }));
  struct Tap {
    long row;
    unsigned long state;
  };
  // Two rows are listed. Ticking row 0 gives some, ticking row 1 as well gives all, clearing row 0
  // gives some again and clearing row 1 gives none. Each page has to start with nothing ticked for
  // the sequence to hold.
  const Tap taps[] = {{0, QKSelectedStateSome}, {1, QKSelectedStateAll}, {0, QKSelectedStateSome},
                      {1, QKSelectedStateNone}};
  struct Shown {
    const char* name;
    std::shared_ptr<QKCommonUseSubPageViewController> page;
  };
  const Shown pages[] = {{"offline", offline}, {"collection", page(1)}};
  for (const auto& shown : pages) {
    SCOPED_TRACE(shown.name);
    auto list = shown.page->selectableTableView();
    list->layoutIfNeeded();
    shown.page->setEditing(true);
    for (const auto& tap : taps) {
      ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(tap.row, 0)));
      EXPECT_EQ(list->selectedState(), tap.state) << "after row " << tap.row;
    }
    EXPECT_TRUE(shown.page->isAllUnSelected());
    shown.page->setEditing(false);
  }
  navigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  // The recent page is checked last and inside the container, because only there does the select
  // button's title have to follow the list.
  selectTitle(0);
  ASSERT_TRUE(rowsBecome(0, 2));
  auto list = table(0);
  page(0)->setEditing(true);
  for (const auto& tap : taps) {
    ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(tap.row, 0)));
    EXPECT_EQ(list->selectedState(), tap.state) << "recent, after row " << tap.row;
  }
  // The container follows: nothing ticked offers "select all".
  EXPECT_EQ(selectTitleText(), text("select all"));
}

// The bookmarks' first page: a full page of 20 lets the user pull for the
// next one (asked as page 1), a shorter one ends the list; none at all shows
// the picture with a reload button.
TEST_P(QKCommonUseViewControllerTest, PrivateBookmarksFirstPageDecidesLoadMore) {
  if (isPublic()) GTEST_SKIP() << "the public cloud lists folders";
  struct Case {
    int count;
    bool asksNext;
  };
  // 20 is exactly one full page, so more may follow and page 1 is asked even though the server has
  // nothing left. With 5 or 0 entries the first page was short, which already tells the end.
  const Case cases[] = {{20, true}, {5, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Json bookmarks = Json::array();
    for (int i = 0; i < c.count; ++i) {
      bookmarks.push_back({{"id", "b" + std::to_string(i)}, {"neid", "n1"}, {"title", "/B.txt"}, {"type", "1"}});
    }
    server().setState("bookmarks", bookmarks);
    // Each round makes a new container, since the first page is what is being tested. The old one
    // leaves the window first.
    window_->setRootViewController(nullptr);
    showContainer();
    selectTitle(1);
    // A row count of 0 would be met before any answer arrived, so for the empty case the state is
    // waited for first.
    if (c.count == 0) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return page(1)->state() == QKBaseLoadingViewController::kEmptyCanReload; }))
          << page(1)->state();
    }
    ASSERT_TRUE(rowsBecome(1, c.count));
    auto footer = page(1)->selectableTableView()->refreshFooter();
    if (c.asksNext) {
      ASSERT_TRUE(footer);
      EXPECT_NE(footer->state(), platform::RefreshState::NoMoreData);
      // Removes the first page's request from the log, so that every list request found below has
      // to be the one for page 1.
      server().clearRequests();
      footer->beginRefreshing();  // what a pull past the last row does
      EXPECT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/user/bookmark/list").empty(); }));
      for (const auto& request : server().requestsTo("/v2/user/bookmark/list")) {
        EXPECT_EQ(request.parameter("p").value_or("-"), "1");
      }
    } else {
      // Both ways of ending the list are accepted: no footer at all, or a footer that says there
      // is no more data.
      EXPECT_TRUE(!footer || footer->state() == platform::RefreshState::NoMoreData);
    }
    if (c.count == 0) {
      window_->layoutIfNeeded();
      EXPECT_TRUE(viewNamed(page(1)->view(), "empty set button")) << "the reload button";
      writePNG("container-collection-private-empty");
    }
  }
}

// A tapped picture of a group opens among all of the group's pictures, out
// of its tile.
TEST_P(QKCommonUseViewControllerTest, PublicRecentPictureOpensAmongItsWholeGroup) {
  if (!isPublic()) GTEST_SKIP() << "the private page lists the device's files";
  qktest::PreviewServiceDouble previews;
  previews.expectPreview(qktest::PreviewServiceDouble::refuses(kContainerPreviewRefusal));
  Json neids = Json::array();
  // Changes the server's file table in place, so the seeded files stay, and collects the neids in
  // the same loop. It has to run before the recents are set, as that record is built from the
  // collected list.
  server().updateState("files", [&](Json& files) -> Json {
    for (int i = 0; i < 6; ++i) {
      const std::string neid = "pic" + std::to_string(i);
      files["/Photos/IMG_" + std::to_string(i) + ".jpg"] = {{"neid", neid}, {"bytes", 2000 + i}, {"access_mode", 0xFFF}};
      neids.push_back(neid);
    }
    return nullptr;
  });
  // One record with six neids makes one row, which is why the page is expected to show 1 and not
  // 6.
  server().setState("recents", Json::array({{{"id", "g1"}, {"fileType", 4}, {"neids", neids}, {"nsid", "1"},
                                             {"recent_createtime", "2026-01-05T09:30:00+0000"}}}));
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 1));
  auto row = std::dynamic_pointer_cast<QKCommonUseRecentPictureTableViewCell>(
      table(0)->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(row);
  writePNG("container-recent-public-pictures");
  auto& strip = *row->pictureCollectionView();
  strip.layoutIfNeeded();
  // Touches the second tile. Its position must be the same in the strip and in the group, which
  // the check against the group's element 1 relies on.
  ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(1, 0)));
  auto request = previews.lastRequest();
  ASSERT_TRUE(request);
  auto source = std::dynamic_pointer_cast<QKCommonUseRecentRecordsDataSource>(page(0)->pageDataSource());
  const auto& group = source->recentInfos().front()->subFiles;
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 6u);
  EXPECT_EQ(request->fileModels, *group) << "every picture of the group, not the four tiles";
  EXPECT_EQ(request->fileModel, (*group)[1]);
  EXPECT_TRUE(request->defaultReferenceView);
}

// The container's reloads show the loading state on the private pages and
// keep the rows in sight on the public ones.
TEST_P(QKCommonUseViewControllerTest, ReloadsShowTheLoadingStateOnThePrivatePagesOnly) {
  // Seeds what either edition reads: folders for the public collection page, a bookmark for the
  // private one, and a database row for the private recent page. The public recent page ignores
  // that row and still shows its three records.
  server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}}));
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", "n1"}, {"title", "/A.txt"}, {"type", "1"}}}));
  addRow("RecentInfo", "u1", "/Welcome.txt", "n1", "2026-01-02 10:00:00");
  showContainer();
  const long recentRows = isPublic() ? 3 : 1;
  ASSERT_TRUE(rowsBecome(0, recentRows));
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(1, 1));
  for (unsigned long index : {0UL, 1UL}) {
    SCOPED_TRACE(index);
    // The loading state of an earlier load has to be over, or the check after the reload could not
    // tell whether this reload caused it.
    ASSERT_TRUE(qktest::pumpUntil([&] { return page(index)->state() != QKBaseLoadingViewController::kLoading; }));
    page(index)->reloadData();
    // Read with no pumping in between, because the loading state lasts only until the answer is
    // handled. The private pages must enter it within the call, and the public ones must not enter
    // it at all.
    EXPECT_EQ(page(index)->state() == QKBaseLoadingViewController::kLoading, !isPublic());
    EXPECT_TRUE(rowsBecome(index, index == 0 ? recentRows : 1));
    EXPECT_TRUE(qktest::pumpUntil([&] { return page(index)->state() != QKBaseLoadingViewController::kLoading; }));
  }
}

// A private recent file opens alone and not editable, as a copy of its row's
// record; a refused preview says why.
TEST_P(QKCommonUseViewControllerTest, PrivateRecentFileOpensAsACopy) {
  if (isPublic()) GTEST_SKIP() << "the public page asks the server";
  qktest::PreviewServiceDouble previews;
  previews.expectPreview(qktest::PreviewServiceDouble::refuses(kContainerPreviewRefusal));
  addRow("RecentInfo", "u1", "/Report.pdf", "n3", "2026-01-04 10:00:00");
  showContainer();
  ASSERT_TRUE(rowsBecome(0, 1));
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tapRow(*table(0), platform::NSIndexPath::indexPathForRow(0, 0)));
  auto request = previews.lastRequest();
  ASSERT_TRUE(request);
  auto source = std::dynamic_pointer_cast<QKCommonUseLocalFilesDataSource>(page(0)->pageDataSource());
  const auto listed = source->fileModels().front();
  ASSERT_TRUE(request->fileModel);
  // A different object with the same path: changes the preview makes to its model do not reach the
  // listed record. A bookmark, by contrast, is handed over as the listed model itself, along with
  // its whole list.
  EXPECT_NE(request->fileModel, listed) << "a copy";
  EXPECT_EQ(request->fileModel->filePath, listed->filePath);
  EXPECT_EQ(request->fileModels.size(), 1u);
  EXPECT_FALSE(request->editable);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), kContainerPreviewRefusal);
}

// Runs every test above once for each edition. Those that concern only one leave through
// GTEST_SKIP at their start, so a skipped run in the report is expected, and a new test that says
// nothing about the edition has to pass in both.
INSTANTIATE_TEST_SUITE_P(Editions, QKCommonUseViewControllerTest,
                         testing::Values(RefEdition::Private, RefEdition::Public), qktest::editionTestName);

}  // namespace
}  // namespace commonusecontainertest
