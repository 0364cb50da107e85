// Both editions of the Files screen against the reference server, driven as
// a person would: the more button of a row, the sheet's items, the alerts,
// the edit button, checked rows and the tool bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMServiceManager.h"
#include "account/session/QKTenantCapability.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFilesScreenTesting.h"
#include "files/browse/QKFilesViewController.h"
#include "files/browse/QKFilesViewControllerVersionPrivate.h"
#include "files/browse/QKFilesViewControllerVersionPublic.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/files/ApprovalServiceDouble.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKActionSheetCollectionViewCell.h"
#include "ui/screens/QKHUDHelper.h"

namespace files_view_controller_editions_test {

using Json = nlohmann::json;
using Record = std::shared_ptr<QKFileListModel>;
using Records = std::vector<Record>;
using Calls = std::vector<std::string>;

// What the stand-ins of the services not built yet were asked, in order.
Calls& heard() {
  // Function-local static, so the doubles and the tests write to and read from one list for the
  // whole program. SetUp empties it; a test that checks several steps must clear it between them,
  // since the comparisons are against the full list.
  static Calls calls;
  return calls;
}

// What the preview answers every request.
constexpr const char* kEditionPreviewRefusal = "Do not support online Preview";

// A null record reads as "-", so a call made without a file still leaves a readable line. A path
// is cut to its last part: "/Projects/memo.docx" gives "memo.docx".
std::string nameOf(const Record& file) {
  return file ? QKFilePathText::lastComponent(file->fileName.value_or("")) : "-";
}

// Keeps the order in which the records were handed over, so an expectation such as
// "bundle.zip,memo.docx" also checks the order. An empty list gives an empty string.
std::string recordNames(const Records& files) {
  std::string names;
  for (const auto& file : files) names += (names.empty() ? "" : ",") + nameOf(file);
  return names;
}

// Expectations go through the same string table as the screen, so they hold whatever language the
// strings are in.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Both methods answer with success before they return, so a test may read heard() right after the
// tap without pumping. The singular "favourite" and the plural "favourites" tell which of the two
// methods the edition called.
class EditionCollectDouble : public QKMediatorObject, public virtual QKCollectServiceProtocol {
  QK_OBJECT(EditionCollectDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void collectFileModel(const Record& file, bool add, Completion done) override {
    heard().push_back("favourite " + nameOf(file) + (add ? " add" : " remove"));
    if (done) done(true);
  }
  void collectFileModels(const Records& files, bool add, Completion done) override {
    heard().push_back("favourites " + recordNames(files) + (add ? " add" : " remove"));
    if (done) done(true);
  }
};

// Must be a view controller as well as a service, because the screen looks it up by protocol and
// then shows it. The line is written when the file is set, not when the view appears.
class EditionCommentsDouble : public platform::UIViewController,
                              public virtual QKCommentListViewControllerProtocol {
  QK_OBJECT(EditionCommentsDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  const Record& fileModel() const override { return file_; }
  void setFileModel(Record file) override {
    file_ = file;
    heard().push_back("comments " + nameOf(file));
  }

 private:
  Record file_;
};

// Records the request and the editing mode as two separate lines, so a test can check that both
// arrive and in which order. A null request is written as "-" with mode -1.
class EditionOnlineEditorDouble : public platform::UIViewController,
                                  public virtual QKPreviewOnlineViewControllerProtocol {
  QK_OBJECT(EditionOnlineEditorDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    request_ = request;
    heard().push_back("online editor " + nameOf(request ? request->fileModel : nullptr) +
                      " mode " + std::to_string(request ? request->previewMode : -1) +
                      (request && request->editable ? " editable" : ""));
  }
  const std::shared_ptr<QKPreviewRequest>& previewRequest() const override { return request_; }
  bool editingMode() const override { return editing_; }
  // Any non-zero mode counts as editing, but the line keeps the number itself, so a test can tell
  // 1 from other modes.
  void setEditingMode(long mode) override {
    editing_ = mode != 0;
    heard().push_back("editing mode " + std::to_string(mode));
  }

 private:
  std::shared_ptr<QKPreviewRequest> request_;
  bool editing_ = false;
};

// The deployment's deletion-approval check: delete at once.
class EditionApprovalDouble : public qktest::ApprovalServiceDouble {
  QK_OBJECT(EditionApprovalDouble)

 public:
  // Answers before returning, so the delete goes on within the same call and needs no extra
  // pumping for this step.
  void commitDeleteApprovalWithFileModels(FileModels files, Completion answer) override {
    heard().push_back("approval " + recordNames(files));
    answer(true, false, true, nullptr);
  }
};

// The exchange screen under the name the Files screen makes it by.
class QKFileExchangeController : public platform::UIViewController,
                                 public QKFileExchangeControllerProtocol {
  QK_OBJECT(QKFileExchangeController)

 public:
  // Counts the manual and the timer rules and leaves out the timer-cancel ones. One rule of each
  // of the three kinds therefore gives 2, not 3; a null exchange gives 0.
  void initWith(std::shared_ptr<QKFileExchange> exchange) override {
    rules_ = exchange ? exchange->exchangeManual.size() + exchange->exchangeTimer.size() : 0;
  }
  void setFileModels(Records files) override { files_ = recordNames(files); }
  // Writes the single line for the whole hand-over, so initWith and setFileModels must have run
  // first. Called earlier, it would report no names and 0 rules.
  void setFileExchangeType(long type) override {
    heard().push_back("exchange " + files_ + " type " + std::to_string(type) + " rules " +
                      std::to_string(rules_));
  }

 private:
  size_t rules_ = 0;
  std::string files_;
};

}  // namespace

using namespace files_view_controller_editions_test;  // the doubles, registered below

// The names registered here are the strings SetUp passes to bind, so renaming a double means
// changing both places. The using directive above lets these global-scope macros name the classes
// without their namespace.
QK_CLASS(EditionCollectDouble, QKMediatorObject, QKCollectServiceProtocol);
QK_CLASS(EditionCommentsDouble, platform::UIViewController, QKCommentListViewControllerProtocol);
QK_CLASS(EditionOnlineEditorDouble,
         platform::UIViewController,
         QKPreviewOnlineViewControllerProtocol);
QK_CLASS(EditionApprovalDouble, QKMediatorObject, QKApprovalServiceProtocol);

namespace files_view_controller_editions_test {

// Registered here only while the app has no exchange screen of its own.
void registerExchangeDouble() {
  // Also ends the second and later calls in one run: once the first SetUp has registered the
  // double, its name is found. If the app has its own class of this name, that one is kept and
  // heard() gets no "exchange" line.
  if (platform::Runtime::classNamed("QKFileExchangeController")) return;
  // Static, so that the registration outlives this call and serves the later tests too. The
  // methods are registered under selector strings, because the screen is made by name and not
  // through this C++ type.
  [[maybe_unused]] static platform::ClassRegistration registration =
      platform::ClassBuilder<QKFileExchangeController, platform::UIViewController>()
          .method("initWith:", &QKFileExchangeController::initWith)
          .method("setFileModels:", &QKFileExchangeController::setFileModels)
          .method("setFileExchangeType:", &QKFileExchangeController::setFileExchangeType);
}

// The protocol, made here when no part of this program declares it yet.
platform::Protocol protocolNamed(const std::string& name) {
  // An existing declaration wins. Otherwise a bare protocol under QKMServiceProtocol is registered
  // and looked up again, so the caller gets the runtime's own entry rather than the local
  // description.
  if (auto protocol = platform::Runtime::protocolNamed(name)) return protocol;
  platform::Runtime::registerProtocol(platform::ProtocolInfo(name, {"QKMServiceProtocol"}));
  return platform::Runtime::protocolNamed(name);
}

// The folder the tests list, with entries of several kinds; every right
// (the private comment right too) unless a row says otherwise.
constexpr int kEveryRight = 0xFFF;
// Counts the direct children of "/Projects" in folderState: Reports, bundle.zip, memo.docx and
// shared.txt. A row added or removed there must change this number too, or openFolder waits in
// vain.
constexpr size_t kListed = 4;  // the entries of "/Projects"
// Builds a new value on each call, so a test that deletes or renames can put the server back by
// setting it again. Tests rely on particular rows: memo.docx is the one favourite, shared.txt the
// one shared file, and bundle.zip is neither.
Json folderState() {
  return {
      {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
      {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}},
      {"/Projects/Reports",
       {{"is_dir", true}, {"neid", "r1"}, {"access_mode", kEveryRight}, {"authable", true}}},
      {"/Projects/bundle.zip", {{"neid", "z1"}, {"access_mode", kEveryRight}, {"bytes", 2048}}},
      {"/Projects/memo.docx",
       {{"neid", "m1"},
        {"access_mode", kEveryRight},
        {"bytes", 4096},
        {"rev_index", 3},
        {"is_bookmark", "1"},
        {"delivery_code", "abc"}}},
      {"/Projects/shared.txt",
       {{"neid", "s1"}, {"access_mode", kEveryRight}, {"bytes", 12}, {"shared", true}}},
  };
}

// Each test runs against the in-process reference server with a real Files screen in a real
// window; the collect, comment, online editor, approval and preview services are doubles. The
// edition comes from the test parameter and is read through isPrivate().
class QKFilesViewControllerEditionsTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first, since the server and the session used below come from it. Everything the
  // screen may look up has to be bound before a test calls openFolder.
  void SetUp() override {
    FacadeWireTest::SetUp();
    heard().clear();
    // The session behind shardstance() is shared by the whole program, so the state found here is
    // kept and put back in TearDown. Without that, a test that signs in as a guest would change
    // the tests after it.
    savedLoginState_ = QKNetWork::shardstance()->session().loginState();
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
    savedDocsLimit_ = login().docsLimitEnable;
    registerExchangeDouble();
    // The same class name is bound under every variant of the protocol. Which edition's screen
    // comes out is left to the lookup, and TheLookupGivesTheEditionsScreen checks it.
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKCollectServiceProtocol::kProtocolName, "EditionCollectDouble");
    bind(QKCommentListViewControllerProtocol::kProtocolName, "EditionCommentsDouble");
    bind(QKPreviewOnlineViewControllerProtocol::kProtocolName, "EditionOnlineEditorDouble");
    // Each preview is recorded and then refused, so no preview screen covers the one under test. A
    // preview nobody asked for would show up as an extra line in the exact comparisons of heard().
    previews_.expectPreview([](const auto& request, const auto& completion) {
      heard().push_back("preview " + nameOf(request->fileModel) + " mode " + std::to_string(request->previewMode) +
                        (request->editable ? " editable" : ""));
      qktest::PreviewServiceDouble::refuses(kEditionPreviewRefusal)(request, completion);
    });
    bind("QKApprovalServiceProtocol", "EditionApprovalDouble");
    server().setState("files", folderState());
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }

  // Selection mode is ended while the screen still exists, then the screen, the navigation and the
  // window are let go. Pumping comes next, so that leftover work finishes while the server is
  // still up; the shared login values are put back after it and the base goes last. The null check
  // covers a test that failed before it had a screen.
  void TearDown() override {
    if (screen_ && screen_->isEditing()) screen_->cancelButtonTaped();
    screen_.reset();
    navigation_.reset();
    window_.reset();
    qktest::pumpUntilIdle();
    login().docsLimitEnable = savedDocsLimit_;
    QKNetWork::shardstance()->session().setLoginState(savedLoginState_);
    FacadeWireTest::TearDown();
  }

  // The double takes the place of what the app binds, under the edition's
  // protocol too; the app's binding comes back afterwards.
  void bind(const std::string& protocol, const char* cls) {
    // For "QKFileServiceProtocol" this tries that name, then it with "VersionPrivate" and
    // "VersionPublic" added. The plain protocol is created when missing; an edition's protocol is
    // only looked up, and skipped if nobody declares it.
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      const std::string name = protocol + edition;
      auto bound = edition[0] ? platform::Runtime::protocolNamed(name) : protocolNamed(name);
      if (!bound) continue;
      bindings_.bind(name, cls);
    }
  }

  // Stands for the record a parent list would hand over. Its neid "p1" has to match the
  // "/Projects" entry of folderState.
  static Record folderRecord() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = "/Projects";
    folder->filePath = "/Projects";
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = "p1";
    folder->nsid = std::string("1");
    folder->access_mode = Json(kEveryRight);
    return folder;
  }

  // The Files screen the app makes for the folder, pushed and shown; back
  // once its first page is listed.
  void openFolder() {
    // The lookup returns a general service object; the cast gives null when nothing, or something
    // other than a Files screen, was bound. The helper is void because GoogleTest's ASSERT macros
    // need that.
    screen_ = std::dynamic_pointer_cast<QKFilesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFilesViewControllerProtocol"));
    ASSERT_TRUE(screen_);
    // The folder is given before the controller goes into the window, so the first listing is
    // already for "/Projects".
    screen_->setCurrentFileModel(folderRecord());
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    // The listing comes back through the run loop, so the rows have to be waited for. On a timeout
    // the names that did arrive are printed.
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileModels().size() == kListed; }))
        << recordNames(screen_->fileModels());
    // Laid out a second time because the first layout ran before there were any rows; the taps
    // that follow need cells.
    window_->layoutIfNeeded();
  }

  // Tests name rows by file name, so they don't depend on how the server or the screen sorts them.
  // A missing name marks the test as failed and gives -1; the failure is non-fatal because a
  // function with a return value cannot use ASSERT.
  long rowOf(const std::string& name) {
    const auto& rows = screen_->fileModels();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (nameOf(rows[i]) == name) return static_cast<long>(i);
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  // The layout comes first so that the table has cells for rows that changed since the last one.
  // The result may be null, so callers check it before use.
  std::shared_ptr<QKFileListTableViewCell> cellOf(const std::string& name) {
    auto table = screen_->selectableTableView();
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKFileListTableViewCell>(
        table->cellForRowAtIndexPath({0, rowOf(name)}));
  }

  // The more button of the row; back once the sheet shows.
  bool openSheet(const std::string& name) {
    // The wait is there for the private edition, which asks the server before it shows the sheet.
    // Tests that check the moment of showing tap the more button themselves instead of calling
    // this.
    auto cell = cellOf(name);
    if (!cell || !qktest::tap(cell->moreButton())) return false;
    return qktest::pumpUntil([&] { return screen_->moreActionSheet()->isShown(); });
  }

  Calls sheetTitles() { return qkfilestest::sheetTitles(*screen_); }
  // Takes the string key, not the shown title. The helper gets pump as its way to wait.
  bool tapSheetItem(const char* key) { return qkfilestest::tapSheetItem(*screen_, text(key), pump); }

  // The alert on screen: its title, message and buttons.
  static Calls alertShown() {
    // Without an alert the list is empty. Otherwise the title is at 0, the message at 1 and the
    // buttons follow from 2, so an alert with two buttons has four entries and its second button
    // is entry 3.
    auto alert = qktest::presentedAlertController();
    if (!alert) return {};
    Calls shown = {alert->title(), alert->message()};
    for (const auto& action : alert->actions()) shown.push_back(action->title());
    return shown;
  }

  static bool chooseAlertButton(const char* key) {
    // The index is tested for being present, not for being non-zero, so the first button, at 0,
    // can be chosen too. A button that isn't there gives false.
    const auto index = qkfilestest::alertButtonIndex(qktest::presentedAlertController(), text(key));
    return index && qktest::chooseAlertAction(*index);
  }
  static bool pump(const std::function<bool()>& condition) { return qktest::pumpUntil(condition); }

  // Selection mode by the edit button, then the rows checked by taps.
  void checkRows(const std::vector<std::string>& names) {
    // The edit button is a bar item, and what can be tapped is the control inside it. The screen
    // must not be in selection mode yet, as one tap is expected to switch it on; an empty list of
    // names enters the mode with nothing checked.
    auto edit = std::dynamic_pointer_cast<platform::UIControl>(screen_->editButton()->customView());
    ASSERT_TRUE(qktest::tap(edit));
    ASSERT_TRUE(screen_->isEditing());
    for (const auto& name : names) {
      ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf(name)})) << name;
    }
  }

  // The tool bar's items by their titles, as "title" or "(title)" when
  // disabled, with "*" for a selected one.
  Calls toolBarItems() {
    // Asks the screen for its items as the tool bar itself would, instead of reading views. A
    // selected favourite item reads "Add To Favorite*" and a disabled one "(Add To Favorite)";
    // both marks together give "(Add To Favorite*)".
    Calls items;
    auto bar = screen_->bottomToolBar();
    for (long i = 0; i < screen_->numberOfItemsAtBottomToolBar(*bar); ++i) {
      auto item = screen_->bottomToolBarItemAtIndex(*bar, i);
      std::string title = item->normalTitle.value_or("?") + (item->selected ? "*" : "");
      items.push_back(item->enable ? title : "(" + title + ")");
    }
    return items;
  }

  // Calls the screen's tap handler directly, past the bar's own handling of disabled items. The
  // favourite test uses this to show that the public screen sends nothing for two files even if
  // the tap gets through.
  void tapToolItem(long index) {
    auto bar = screen_->bottomToolBar();
    screen_->bottomToolBarTapItem(*bar, screen_->bottomToolBarItemAtIndex(*bar, index), index);
  }

  // A running total since the server's requests were last cleared, so tests take it before a step
  // and compare afterwards.
  size_t listings() { return requestsTo("metadata"); }

  // Writes a picture for a person to look at; it is not compared with a stored one. Only an error
  // in writing it fails the test.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_EQ(platform::writeViewPNG(*window_, path, 2), std::nullopt);
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<QKFilesViewController> screen_;

 private:
  // Destroyed with the fixture, after TearDown has run, so the doubles stay bound while the screen
  // is being let go.
  qktest::ScopedRebindings bindings_;
  qktest::PreviewServiceDouble previews_;
  int64_t savedLoginState_ = 0;
  bool savedDocsLimit_ = false;
};

// Adds nothing to the fixture. It is a type of its own so that its tests can be instantiated for
// one edition alone, while the base fixture's run for both.
class QKFilesViewControllerVersionPrivateTest : public QKFilesViewControllerEditionsTest {};
class QKFilesViewControllerVersionPublicTest : public QKFilesViewControllerEditionsTest {};

// Both editions --------------------------------------------------------------------------

TEST_P(QKFilesViewControllerEditionsTest, TheLookupGivesTheEditionsScreen) {
  openFolder();
  EXPECT_EQ(screen_->currentVersion(), isPrivate() ? "VersionPrivate" : "VersionPublic");
  // The listed folder comes from the reply; the private deployment keeps
  // its total size.
  ASSERT_TRUE(screen_->currentFileModel());
  EXPECT_EQ(screen_->currentFileModel()->neid, "p1");
}

TEST_P(QKFilesViewControllerEditionsTest, DeletingSharedEntriesIsConfirmedThenIgnoresTheSharing) {
  struct Case {
    const char* name;
    const char* answer;
    bool deleted;
  };
  for (const Case c : {Case{"cancel keeps them", "cancel", false},
                       Case{"continue deletes them", "Continue", true}}) {
    SCOPED_TRACE(c.name);
    // Each pass starts from a full folder and a new screen, so the cases don't depend on what the
    // one before deleted.
    server().setState("files", folderState());
    openFolder();
    ASSERT_TRUE(openSheet("shared.txt"));
    ASSERT_TRUE(tapSheetItem("delete"));
    // The deletion's own confirmation first.
    EXPECT_EQ(alertShown(),
              (Calls{text("Message"), text("confirm deletion"), text("cancel"), text("determine")}));
    ASSERT_TRUE(chooseAlertButton("determine"));
    // The first confirmation also has two buttons and so four entries. Waiting for "Continue" as
    // the fourth tells the server's refusal from the alert that was just answered.
    ASSERT_TRUE(qktest::pumpUntil([&] { return alertShown().size() == 4 &&
                                               alertShown()[3] == text("Continue"); }));
    const Calls refusal = alertShown();
    EXPECT_EQ(refusal[0], text("Message"));
    EXPECT_NE(refusal[1].find("shared"), std::string::npos) << refusal[1];
    EXPECT_EQ(refusal[2], text("cancel"));
    // Taken before the answer, so the comparisons below count only listings the answer caused.
    const size_t before = listings();
    ASSERT_TRUE(chooseAlertButton(c.answer));
    if (c.deleted) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileModels().size() == kListed - 1; }));
      // The row must be gone because the folder was asked again, not merely taken out of the local
      // list.
      EXPECT_GT(listings(), before);
      const auto last = server().lastRequest();
      ASSERT_TRUE(last);
      EXPECT_NE(last->endpoint, "");
    } else {
      // That nothing happens cannot be waited for, so the run loop gets 50 ms in which a wrong
      // request or reload would show.
      qktest::pumpFor(std::chrono::milliseconds(50));
      EXPECT_EQ(screen_->fileModels().size(), kListed);
      EXPECT_EQ(listings(), before);
    }
    // The server may drop the entry or keep it with is_deleted set; either counts as deleted. A
    // missing flag counts as not deleted.
    EXPECT_EQ(server().state("files").contains("/Projects/shared.txt") &&
                  !server().state("files")["/Projects/shared.txt"].value("is_deleted", false),
              !c.deleted);
    EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  }
}

TEST_P(QKFilesViewControllerEditionsTest, RenameKeepsTheExtensionAndRefusesWhatTheCheckRefuses) {
  struct Case {
    const char* typed;
    std::optional<std::string> renamedTo;  // none: refused before any request
  };
  // The typed text is trimmed and the old extension put back: "  spaced  " becomes "spaced" and
  // then "/Projects/spaced.docx". A slash, a leading dot and an empty name are refused.
  const Case cases[] = {
      {"notes", "/Projects/notes.docx"},
      {"  spaced  ", "/Projects/spaced.docx"},
      {"a/b", std::nullopt},
      {".hidden", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    server().setState("files", folderState());
    openFolder();
    ASSERT_TRUE(openSheet("memo.docx"));
    ASSERT_TRUE(tapSheetItem("Rename"));
    auto alert = qktest::presentedAlertController();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    // The field offers the name without its extension.
    EXPECT_EQ(alert->textFields()[0]->text(), "memo");
    alert->textFields()[0]->setText(c.typed);
    // Counts requests to every endpoint, so a refused name must not reach the server in any form.
    const size_t before = server().requests().size();
    // The last toast is remembered across steps; without the reset, one left by an earlier case
    // would pass for this one's.
    QKHUDHelper::resetToastRecordForTesting();
    ASSERT_TRUE(chooseAlertButton("determine"));
    if (!c.renamedTo) {
      qktest::pumpFor(std::chrono::milliseconds(50));
      EXPECT_EQ(server().requests().size(), before);
      EXPECT_TRUE(QKHUDHelper::lastToastMessage()) << "the name check's own toast";
      EXPECT_TRUE(server().state("files").contains("/Projects/memo.docx"));
      continue;
    }
    // Two waits, because the server has the new name before the screen has listed the folder
    // again.
    ASSERT_TRUE(qktest::pumpUntil(
        [&] { return server().state("files").contains(*c.renamedTo); }));
    ASSERT_TRUE(qktest::pumpUntil([&] {
      const auto& rows = screen_->fileModels();
      return std::any_of(rows.begin(), rows.end(), [&](const Record& row) {
        return row->fileName == *c.renamedTo;
      });
    }));
  }
}

TEST_P(QKFilesViewControllerEditionsTest, ToolBarFollowsTheSelectionAndEndsSelectionMode) {
  openFolder();
  checkRows({});
  const Calls nothing = toolBarItems();
  // With nothing checked every other item must be disabled, which toolBarItems shows by a leading
  // bracket.
  for (const auto& item : nothing) {
    if (item.find(text("Exchange")) != std::string::npos) continue;  // decided by the menus
    EXPECT_EQ(item.front(), '(') << item;
  }
  // memo.docx carries is_bookmark in folderState, which is why the favourite item is expected with
  // its "*".
  ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf("memo.docx")}));
  const std::string favourite = text("Add To Favorite");
  const Calls one = toolBarItems();
  EXPECT_NE(std::find(one.begin(), one.end(), favourite + "*"), one.end())
      << "one favourite selected shows the favourite item selected";
  // Adds to the selection, which now mixes a favourite and a plain file. The item therefore loses
  // its "*" in the private edition and is disabled in the public one.
  ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf("bundle.zip")}));
  const Calls two = toolBarItems();
  const std::string favouriteOfTwo = isPrivate() ? favourite : "(" + favourite + ")";
  EXPECT_NE(std::find(two.begin(), two.end(), favouriteOfTwo), two.end())
      << "two selected: the private favourite item works, the public one does not";
  EXPECT_EQ(screen_->navigationItem()->title(),
            QKUnity::stringWithObjectFormat(text("Select%@ items"), "2"));

  // The favourite item: the private deployment sends the selection, the
  // public cloud nothing for two.
  const long favouriteIndex = 1;
  // The index is the item's place in the bar, the same in both editions; it has to follow if the
  // items are reordered.
  tapToolItem(favouriteIndex);
  // Selection mode ends in both editions, also where the tap sends nothing.
  EXPECT_FALSE(screen_->isEditing());
  if (isPrivate()) {
    // memo.docx was checked first but bundle.zip is named first, so the selection is not sent in
    // the order of the taps. A mixed selection is added, not removed.
    EXPECT_EQ(heard(), (Calls{"favourites bundle.zip,memo.docx add"}));
  } else {
    EXPECT_TRUE(heard().empty());
  }

  // One favourite: the private deployment removes it, the public cloud adds
  // it again.
  heard().clear();
  checkRows({"memo.docx"});
  tapToolItem(favouriteIndex);
  // The private edition uses the call for several files even for one, hence the plural; the public
  // one uses the single-file call.
  EXPECT_EQ(heard(), (Calls{isPrivate() ? "favourites memo.docx remove" : "favourite memo.docx add"}));
}

// The private deployment ------------------------------------------------------------------

TEST_P(QKFilesViewControllerVersionPrivateTest, TheSheetWaitsForTheExtraMenusAndShowsTheExchangesFirst) {
  server().setState("exchange_menus",
                    {{"/Projects/Reports",
                      {{"exchangeManual", {{{"senderId", "m7"}}}},
                       {"exchangeTimer", {{{"senderId", "t8"}}}},
                       {"exchangeTimerCancel", {{{"senderId", "c9"}}}}}}});
  openFolder();
  auto cell = cellOf("Reports");
  ASSERT_TRUE(cell);
  // Tapped directly and not through openSheet, which would already wait for the sheet and hide the
  // moment checked next.
  ASSERT_TRUE(qktest::tap(cell->moreButton()));
  // Nothing shows before the server has answered.
  EXPECT_FALSE(screen_->moreActionSheet()->isShown());
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->moreActionSheet()->isShown(); }));
  const auto menus = server().lastRequest();
  ASSERT_TRUE(menus);
  EXPECT_EQ(menus->endpoint, "fileops.expanded_menus");
  EXPECT_EQ(menus->parameter("neid"), "r1");
  EXPECT_EQ(screen_->moreActionSheet()->title(), "Reports");
  const Calls titles = sheetTitles();
  // A fatal check, because the next lines read the first three titles by index.
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ((Calls{titles[0], titles[1], titles[2]}),
            (Calls{text("Exchange"), text("Start auto exchange"), text("Stop auto exchange")}));
  writePNG("files-private-sheet");

  // The timed exchange opens the exchange screen with the folder's rules:
  // the double where the program has no screen of its own; else the app's,
  // made by name, so no "unavailable" toast.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(tapSheetItem("Start auto exchange"));
  // Nothing heard means the app brought its own exchange screen and the double was not registered.
  // In that case the test can only check that the screen was found.
  if (heard().empty()) {
    qktest::pumpUntilIdle();
    EXPECT_NE(QKHUDHelper::lastToastMessage(), text(QKFilesViewController::kUnavailableKey));
  } else {
    // The two rules are "m7" and "t8"; the cancel rule "c9" is not counted by the double.
    EXPECT_EQ(heard(), (Calls{"exchange Reports type 1 rules 2"}));
  }

  // Stopping sends the first cancel rule's sender.
  server().setState("exchange_tasks", Json::array({{{"timed", true},
                                                    {"send_id", "c9"},
                                                    {"neid", "r1"},
                                                    {"sender", account_.userName}}}));
  // The task set above gives the server a timed exchange with send_id "c9" from the signed-in
  // account, so the cancel has something to stop.
  ASSERT_TRUE(openSheet("Reports"));
  // Must come before the tap: the wait below ends on any toast, so an older one would end it at
  // once.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(tapSheetItem("Stop auto exchange"));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Set pattern successfully"));
  const auto cancel = server().lastRequest();
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->endpoint, "exchange.timer.cancel");
  // Has to be the sender of the cancel rule; "m7" or "t8" here would mean the wrong group was
  // read.
  EXPECT_EQ(cancel->parameter("send_id"), "c9");
}

TEST_P(QKFilesViewControllerVersionPrivateTest, AFailedMenusRequestStillShowsTheSheetWithoutExchanges) {
  // The server does hold an exchange for this folder, so its absence from the sheet comes from the
  // failed request and not from empty data.
  server().setState("exchange_menus", {{"/Projects/Reports", {{"exchangeManual", {{{"senderId", "m7"}}}}}}});
  openFolder();
  // The sheet's request is the next one the server gets.
  server().injectFault("", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  ASSERT_TRUE(openSheet("Reports"));
  const Calls titles = sheetTitles();
  EXPECT_EQ(std::find(titles.begin(), titles.end(), text("Exchange")), titles.end());
  EXPECT_EQ(screen_->currentFileExchange(), nullptr);
}

TEST_P(QKFilesViewControllerVersionPrivateTest, PullToRefreshDoesNotWaitForTheUserInformation) {
  server().setState("user_switches", {{"docs_limit_enable", true}, {"local_edit_switch", true}});
  openFolder();
  // The server's value is true and the local one false, so the change to true marks the moment the
  // user information was taken in.
  login().docsLimitEnable = false;
  // A slow user information: the page's answer must not wait behind it.
  server().injectFault("/v2/user/info/get", qktest::RefFault::delayedBy(std::chrono::milliseconds(600)));
  const size_t before = listings();
  screen_->selectableTableView()->refreshHeader()->beginRefreshing();
  // Both conditions are needed: the header alone could be idle before the refresh began, and a new
  // request alone doesn't show that its answer ended the refresh.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return listings() > before && !screen_->selectableTableView()->refreshHeader()->isRefreshing();
  }));
  EXPECT_FALSE(login().docsLimitEnable) << "the refresh ended before the user information came";
  // The late answer is not thrown away: once the 600 ms have passed the switch still takes the
  // server's value.
  ASSERT_TRUE(qktest::pumpUntil([&] { return login().docsLimitEnable.get(); }));

  // A failed user information leaves the switches as they were.
  login().docsLimitEnable = false;
  server().injectFault("/v2/user/info/get",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  // The wait below is on the request going out; the 100 ms after it leave time for the failed
  // answer to be handled. The server's value is still true, so a switch that stays false was not
  // touched.
  const size_t asked = requestsTo("user.info.get");
  screen_->selectableTableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(qktest::pumpUntil([&] { return requestsTo("user.info.get") > asked; }));
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(login().docsLimitEnable);
}

TEST_P(QKFilesViewControllerVersionPrivateTest, OnlineEditingCommentsAndTheQuickAccessLink) {
  // The lambda is called on the spot and changes only memo.docx. The two flags are what puts
  // online editing at the top of its sheet.
  server().setState("files", [] {
    Json files = folderState();
    files["/Projects/memo.docx"]["is_open_wps_edit"] = true;
    files["/Projects/memo.docx"]["support_edit"] = true;
    return files;
  }());
  openFolder();
  ASSERT_TRUE(openSheet("memo.docx"));
  const Calls titles = sheetTitles();
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0], text("Online_editing"));
  ASSERT_TRUE(tapSheetItem("Online_editing"));
  // The editor is handed over through the run loop, so both lines are waited for. The request must
  // come before the editing mode.
  ASSERT_TRUE(qktest::pumpUntil([] { return heard().size() >= 2; }));
  EXPECT_EQ(heard(), (Calls{"online editor memo.docx mode 5 editable", "editing mode 1"}));

  heard().clear();
  ASSERT_TRUE(openSheet("memo.docx"));
  ASSERT_TRUE(tapSheetItem("Comments"));
  // Checked without pumping, since the comment screen gets its file during the tap.
  EXPECT_EQ(heard(), (Calls{"comments memo.docx"}));

  // The short link goes to the pasteboard and is remembered, so that the
  // app does not open its own link on coming back.
  ASSERT_TRUE(openSheet("memo.docx"));
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(tapSheetItem("Quick access link"));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Copy Success"));
  const std::string link = platform::UIPasteboard::generalPasteboard().string().value_or("");
  EXPECT_NE(link.find("/f/F"), std::string::npos) << link;
  // The remembered text must equal the pasteboard's exactly, or the app could not recognise the
  // link as its own.
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKFilesViewControllerVersionPrivate::kPasteContentKey),
            link);
}

TEST_P(QKFilesViewControllerVersionPrivateTest, CopiesInTheListedFolder) {
  openFolder();
  checkRows({"bundle.zip", "memo.docx"});
  QKHUDHelper::resetToastRecordForTesting();
  const size_t before = listings();
  // Found by its place in the bar, so a new item ahead of it would shift this index.
  tapToolItem(5);  // create copies
  EXPECT_FALSE(screen_->isEditing());
  // Two copies land beside the originals: 4 + 2 = 6 rows.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileModels().size() == kListed + 2; }));
  EXPECT_GT(listings(), before);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Copy Success"));
}

// The tenant's security levels, read from the screen's session: off, a
// delete goes on without the check, even while the check would fail; on, it
// asks and a failed check keeps the file.
TEST_P(QKFilesViewControllerVersionPrivateTest, DeletingAsksTheSecurityCheckOnlyWithTheTenantsLevelsOn) {
  QKTenantCapability& tenant = QKTenantCapability::of(facade_->session());
  // Goes through a getter and a setter because the switch lives in the session's tenant object.
  // Being scoped, it covers the early return of a failed ASSERT as well.
  const qktest::ScopedOverride<bool> levels{[&] { return tenant.securityLevelEnable; },
                                            [&](bool on) { tenant.securityLevelEnable = on; }};
  constexpr const char* kCheck = "/v2/security/file/is_enable_operate";
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "levels on" : "levels off");
    tenant.securityLevelEnable = on;
    server().setState("files", folderState());
    // With the levels off the check is never asked and its fault stays unused, so the faults are
    // cleared before each pass sets its own.
    server().clearFaults();
    server().injectFault(kCheck, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), kDropEveryTry);
    openFolder();
    // After the folder is open, so that the count at the end covers the delete alone.
    server().clearRequests();
    QKHUDHelper::resetToastRecordForTesting();
    ASSERT_TRUE(openSheet("bundle.zip"));
    ASSERT_TRUE(tapSheetItem("delete"));
    ASSERT_TRUE(chooseAlertButton("determine"));
    if (on) {
      // The failed check is reported by a toast, which is the sign that the delete has stopped and
      // the rows can be counted.
      ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
      EXPECT_EQ(screen_->fileModels().size(), kListed);
    } else {
      ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileModels().size() == kListed - 1; }))
          << QKHUDHelper::lastToastMessage().value_or("no toast");
    }
    // The fault is set in both passes, so the 0 with the levels off shows that the check was
    // skipped and not that it happened to succeed.
    EXPECT_EQ(server().requestsTo(kCheck).size(), on ? 1u : 0u);
    EXPECT_EQ(server().state("files").contains("/Projects/bundle.zip") &&
                  !server().state("files")["/Projects/bundle.zip"].value("is_deleted", false),
              on);
  }
  server().clearFaults();
}

// The public cloud ------------------------------------------------------------------------

TEST_P(QKFilesViewControllerVersionPublicTest, TheSheetIsBuiltAtOnceWithoutAskingTheServer) {
  openFolder();
  // Counts every endpoint: building the sheet may not cause a request of any kind.
  const size_t before = server().requests().size();
  auto cell = cellOf("memo.docx");
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::tap(cell->moreButton()));
  // No pumping between the tap and this check, which is what "at once" means here.
  EXPECT_TRUE(screen_->moreActionSheet()->isShown());
  EXPECT_EQ(server().requests().size(), before);
  const Calls titles = sheetTitles();
  // A favourite: the re-favourite item, then "Unsubscribe".
  const auto again = std::find(titles.begin(), titles.end(), text("Add To Favorite"));
  // Both iterators are checked before the one after "Add To Favorite" is read, as that item could
  // be missing or the last one.
  ASSERT_NE(again, titles.end());
  ASSERT_NE(again + 1, titles.end());
  EXPECT_EQ(*(again + 1), text("Unsubscribe"));
  EXPECT_EQ(std::find(titles.begin(), titles.end(), text("Exchange")), titles.end());
  writePNG("files-public-sheet");
  ASSERT_TRUE(tapSheetItem("Add To Favorite"));
  EXPECT_EQ(heard(), (Calls{"favourite memo.docx add"}));
}

TEST_P(QKFilesViewControllerVersionPublicTest, SetUpFollowsTheLoginState) {
  struct Case {
    const char* name;
    int64_t state;
    bool listed;
    bool pullToRefresh;
  };
  const Case cases[] = {
      {"user", QKLoginUserState::kLoginStateUser, true, true},
      {"offline user", QKLoginUserState::kLoginStateOffline, true, false},
      {"guest", QKLoginUserState::kLoginStateGuest, false, false},
      {"refused session", QKLoginUserState::kLoginStateRefused, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the screen is made, because its set-up depends on the state. TearDown puts the
    // saved one back after the last case.
    QKNetWork::shardstance()->session().setLoginState(c.state);
    const size_t before = listings();
    // Doesn't use openFolder, which waits for the rows that a guest or a refused session never
    // gets.
    screen_ = std::dynamic_pointer_cast<QKFilesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFilesViewControllerProtocol"));
    ASSERT_TRUE(screen_);
    screen_->setCurrentFileModel(folderRecord());
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
    if (c.listed) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileModels().size() == kListed; }));
    }
    // Runs for the listed cases too, so that a second listing at set-up would be seen and the
    // count would not be 1.
    qktest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(listings() - before, c.listed ? 1u : 0u) << "the folder is asked once at set-up";
    // An offline user still gets the list but no refresh header, so the two flags of a case are
    // separate.
    EXPECT_EQ(screen_->selectableTableView()->refreshHeader() != nullptr, c.pullToRefresh);
    // A tap on the empty view reloads, except for a guest.
    const size_t shown = listings();
    screen_->didContentViewTouched();
    qktest::pumpFor(std::chrono::milliseconds(50));
    // A refused session differs from a guest here: neither lists at set-up, but a tap makes the
    // refused one ask the server again.
    EXPECT_EQ(listings() > shown, c.state != QKLoginUserState::kLoginStateGuest);
  }
}

// Runs the tests of the base fixture once per edition. Those of the two derived fixtures are not
// included and need the instantiations below.
INSTANTIATE_TEST_SUITE_P(Editions, QKFilesViewControllerEditionsTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Private, QKFilesViewControllerVersionPrivateTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Public, QKFilesViewControllerVersionPublicTest,
                         testing::Values(qktest::RefEdition::Public), qktest::editionTestName);

}  // namespace
