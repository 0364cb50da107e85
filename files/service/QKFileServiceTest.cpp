/*
 * Tests the file service and the name and path helper beside it, from plain value checks up to
 * requests against a reference server. The simpler tests build the service directly; the
 * navigation and server fixtures first rebind a protocol to a double in the service manager, which
 * has to happen before the service under test is used. The approval double takes its answer from
 * static state that the test sets beforehand. Server tests start an operation, pump the run loop
 * until its completion has run, then compare what it reported with the file table left on the
 * server.
 */
#include "files/service/QKFileService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKLocalEdit.h"
#include "files/service/QKFileModuleHelper.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/files/ApprovalServiceDouble.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using Records = QKFileServiceProtocol::FileRecords;

// The Files tab's screen, through the interface the service is handed.
class FilesScreenDouble : public platform::UIViewController,
                          public virtual QKFilesViewControllerProtocol {
  QK_OBJECT(FilesScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setCurrentFileModel(FileRecord folder) override {
    // The path is read before the move, because the moved-from pointer is empty afterwards. A null
    // folder is recorded as an empty path, so tests can compare plain strings.
    path = folder ? folder->filePath.value_or("") : "";
    current = std::move(folder);
  }
  const FileRecord& currentFileModel() const override { return current; }
  void setParentFileModel(FileRecord folder) override { parent = std::move(folder); }
  const FileRecord& parentFileModel() const override { return parent; }
  void setRootPathType(const std::string& type) override { rootPathType = type; }
  bool isRootStyle() const override { return rootStyle; }
  void setRootStyle(bool root) override { rootStyle = root; }
  void setNeedRefresh(bool refresh) override { needRefresh_ = refresh; }
  bool needRefresh() const override { return needRefresh_; }
  std::string path;
  std::string rootPathType;
  FileRecord current;
  FileRecord parent;
  bool rootStyle = false;
  bool needRefresh_ = false;
};

// Answers what the test sets: (success, submitted, delete now).
struct ApprovalAnswer {
  // A function-local static, because the double is bound by class and the test holds no instance
  // of it to configure. Returning a reference lets the test assign the next answer, which stays in
  // force until it is replaced.
  static std::array<bool, 3>& next() {
    static std::array<bool, 3> answer{true, false, true};
    return answer;
  }
  // Counts the approval checks across all instances of the double. It outlives a single test, so
  // the server fixture sets it back to zero before each one.
  static int& asked() {
    static int count = 0;
    return count;
  }
};

class ApprovalDouble : public qktest::ApprovalServiceDouble {
  QK_OBJECT(ApprovalDouble)

 public:
  void commitDeleteApprovalWithFileModels(FileModels, Completion completion) override {
    // The count goes up before the completion runs, so it is already right for code called from
    // inside it. The completion is called before this method returns, and with no error even when
    // the answer is a failure.
    ++ApprovalAnswer::asked();
    auto [success, submitted, now] = ApprovalAnswer::next();
    completion(success, submitted, now, nullptr);
  }
};

}  // namespace

// The fixtures find both doubles by these names as strings, through classNamed. Renaming a class
// here means changing the string in the matching SetUp too.
QK_CLASS(FilesScreenDouble, platform::UIViewController, QKFilesViewControllerProtocol);
QK_CLASS(ApprovalDouble, QKMediatorObject, QKApprovalServiceProtocol);

namespace {

// The full path goes into both filePath and fileName, so a record for "/docs/a.txt" carries that
// whole text as its name, and several expectations below rely on it. An omitted neid is an empty
// string, not an absent value.
std::shared_ptr<QKFileListModel> fileRecord(const std::string& path, const std::string& neid = "",
                                        bool isDir = false) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->fileName = path;
  model->neid = neid;
  model->pathType = "ent";
  model->from = "";
  model->isDir = isDir;
  return model;
}

// Repeats a whole string, so the length in bytes is count times the size of the unit. 85 copies of
// a three-byte character give 255 bytes and 86 give 258, which lie on either side of the limit.
std::string units(size_t count, const std::string& unit) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// Each name in both editions: the code of the first check it fails (0:
// none). The checks run in their order: empty; a forbidden character, or
// one the client cannot keep or that deceives; a leading "."; a trailing
// "." or space; more than 255 bytes.
TEST(QKFileNameValidationTest, EachNameFailsItsFirstCheckPerEdition) {
  // text is optional so that an absent name and an empty one are separate rows. Each edition has
  // its own expected code because one row differs: the full-width colon passes in the private
  // edition and fails with 88002 in the public one.
  struct Case {
    const char* name;
    std::optional<std::string> text;
    long privateCode, publicCode;
  };
  // Some rows fail several checks and so pin the order: ".a*b" gives 88002 because characters come
  // before the leading dot, "." gives 88004 because the leading dot comes before the trailing one,
  // and a dot with 255 letters gives 88004 because length comes last. Literals such as "a\xFF" "b"
  // are split since a hex escape would otherwise swallow the following b, and the NUL row passes
  // its length because a plain C string would end at the NUL.
  const Case cases[] = {
      {"none", std::nullopt, 88001, 88001},
      {"empty", "", 88001, 88001},
      {"(null)", "(null)", 88001, 88001},
      {"a slash", "a/b", 88002, 88002},
      {"only a slash", "/", 88002, 88002},
      {"a backslash", "a\\b", 88002, 88002},
      {"a full-width colon", "a\uFF1Ab", 0, 88002},
      {"a full-width slash", "a\uFF0Fb", 88002, 88002},
      {"a comma", "a,b", 88002, 88002},
      {"a leading dot", ".hidden", 88004, 88004},
      {"a leading dot and a star", ".a*b", 88002, 88002},
      {"255 units", units(255, "a"), 0, 0},
      {"256 units", units(256, "a"), 88003, 88003},
      {"85 Chinese characters (255 bytes)", units(85, "\u6587"), 0, 0},
      {"86 Chinese characters (258 bytes)", units(86, "\u6587"), 88003, 88003},
      {"300 bytes", units(300, "a"), 88003, 88003},
      {"a NUL", std::string("a\0b", 3), 88002, 88002},
      {"a tab", "a\tb", 88002, 88002},
      {"a line feed", "a\nb", 88002, 88002},
      {"DEL", "a\x7F" "b", 88002, 88002},
      {"a C1 control", "a\u0085b", 88002, 88002},
      {"not UTF-8", "a\xFF" "b", 88002, 88002},
      {"a cut UTF-8 sequence", "a\xE6\x96", 88002, 88002},
      {"an overlong slash", "a\xC0\xAF" "b", 88002, 88002},
      {"a right-to-left override", "report\u202Etxt.exe", 88002, 88002},
      {"a right-to-left isolate", "a\u2067b", 88002, 88002},
      {"a right-to-left mark", "a\u200Fb", 88002, 88002},
      {"a zero-width space", "a\u200Bb", 88002, 88002},
      {"a zero-width joiner", "a\u200Db", 88002, 88002},
      {"a byte-order mark", "\uFEFFa", 88002, 88002},
      {"a division slash", "a\u2215b", 88002, 88002},
      {"a fraction slash", "a\u2044b", 88002, 88002},
      {"a trailing dot", "report.", 88002, 88002},
      {"a trailing space", "report ", 88002, 88002},
      {"only a dot", ".", 88004, 88004},
      {"an emoji with its joiner-free form", "\U0001F600.txt", 0, 0},
      {"128 emoji (256 units)", units(128, "\U0001F600"), 88003, 88003},
      {"256 units after a dot", "." + units(255, "a"), 88004, 88004},
      {"spaces inside and in front stay", " report .txt", 0, 0},
  };
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    // The edition is not an argument of the check, so it is set for one pass of the loop. The
    // scope object must stay alive while the whole table runs.
    qktest::EditionScope scope(edition);
    const bool isPrivate = std::string(edition) == "VersionPrivate";
    for (const auto& c : cases) {
      // A fresh error for each row, so a code left by the row before cannot satisfy the
      // comparison.
      platform::Error error;
      const bool ok = QKFileModuleHelper::validateFileName(c.text, false, false, &error);
      const long expected = isPrivate ? c.privateCode : c.publicCode;
      EXPECT_EQ(ok, expected == 0) << edition << " " << c.name;
      if (expected != 0) {
        EXPECT_EQ(error.code, expected) << edition << " " << c.name;
        EXPECT_EQ(error.domain, QKFileServiceProtocol::kNameErrorDomain);
      }
    }
  }
}

TEST(QKFileNameValidationTest, TheToastIsShownOnlyWhenAskedAndTheErrorAlways) {
  qktest::EditionScope scope("VersionPrivate");
  // The expected toasts are English text, so the language is pinned and the former list put back
  // at the end. The checks in this test are EXPECTs, which do not return early, so a mismatch
  // still reaches that cleanup.
  const auto languages = platform::NSLocale::preferredLanguages();
  platform::NSLocale::setPreferredLanguages({"en"});
  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  QKHUDHelper::resetToastRecordForTesting();
  // Asks for no toast and passes no error pointer: the name is still refused, and the record
  // cleared just above must stay empty. The table below then asks for the toast, and its first two
  // rows show that the folder flag alone changes the wording for an empty name.
  EXPECT_FALSE(QKFileService(qktest::processUser()).validateFileName("", false, true, nullptr));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
  struct Case {
    std::string name;
    bool folder;
    const char* toast;
  } cases[] = {{"", true, "Please enter the folder name."},
               {"", false, "Please enter the file name"},
               {".x", false, "A file or folder name cannot begin with \".\""},
               {units(300, "a"), false, "The name cannot be longer than 255 characters."}};
  for (const auto& c : cases) {
    EXPECT_FALSE(
        QKFileService(qktest::processUser()).validateFileName(c.name, true, c.folder, nullptr));
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
  }
  QKHUDHelper::resetToastRecordForTesting();
  platform::NSLocale::setPreferredLanguages(languages);
  platform::UIApplication::resetForTesting();
}

TEST(QKFileModuleHelperTest, TheFolderChainRunsFromTheTopOfTheSpace) {
  struct Case {
    const char* path;
    bool isDir;
    // Each entry is a full path from the top, not a single name. A folder is part of its own chain
    // while a file is left out, so "/x" gives one entry as a folder and none as a file. Empty
    // parts and "(null)" are skipped: "//a//(null)/b/" gives "/a" and "/a/b".
    std::vector<std::string> chain;
  } cases[] = {
      {"/a/b", true, {"/a", "/a/b"}},
      {"/a/b/c.txt", false, {"/a", "/a/b"}},
      {"/x", false, {}},
      {"/x", true, {"/x"}},
      {"//a//(null)/b/", true, {"/a", "/a/b"}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    auto item = fileRecord(c.path, "n9");
    item->nsid = "7";
    // The result is an optional list. An item with no folders above it gives an empty list, while
    // a null item, checked at the end, gives no list at all.
    auto chain = QKFileModuleHelper::allSubFileModelsWithFile(item, c.isDir);
    ASSERT_TRUE(chain) << c.path;
    std::vector<std::string> paths;
    for (const auto& folder : *chain) {
      paths.push_back(*folder->filePath);
      EXPECT_EQ(folder->fileName, folder->filePath);
      EXPECT_EQ(folder->nsid, "7");
      EXPECT_EQ(folder->neid, std::nullopt) << "no neid is made up";
    }
    EXPECT_EQ(paths, c.chain) << c.path;
  }
  EXPECT_EQ(QKFileModuleHelper::allSubFileModelsWithFile(nullptr, true), std::nullopt);
}

TEST(QKFileServiceNotificationTest, ACreatedItemRefreshesItsParentFolder) {
  std::vector<std::pair<std::string, bool>> posted;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // The address of the local vector is the observer's key, and the block writes into that vector.
  // The notification center is shared by the process, so the observer has to be removed before the
  // vector goes out of scope.
  center.addObserver(&posted, QKFileServiceProtocol::kFileListNeedRefreshNotification,
                     [&](const auto& note) {
                       // The payload is stored as a general object pointer and cast back to the
                       // record type; "?" would mark a payload of another type. The word template
                       // is required because note is a generic lambda parameter, so the type of
                       // userInfo depends on it.
                       auto folder = std::dynamic_pointer_cast<QKFileListModel>(
                           note.userInfo.at("fileModel").template as<platform::ObjectPtr>());
                       posted.emplace_back(folder ? folder->filePath.value_or("") : "?",
                                           note.userInfo.at("lazyRefresh").template as<bool>());
                     });
  QKFileService service(qktest::processUser());
  // Four calls give three notices. The first two name the new item and announce its parent,
  // "/docs" and then "/" for an item at the top, the second with the default lazy refresh. The
  // third passes the folder itself, which is announced unchanged, and the null item posts nothing.
  service.postNotificationWhenCreatedFileModel(fileRecord("/docs/new.txt"), false);
  service.postNotificationWhenCreatedFileModel(fileRecord("/top.txt"));
  service.postNotificationWhenCreatedFileModelToParentFileModel(fileRecord("/docs", "", true));
  service.postNotificationWhenCreatedFileModel(nullptr);
  center.removeObserver(&posted);
  EXPECT_EQ(posted, (std::vector<std::pair<std::string, bool>>{
                        {"/docs", false}, {"/", true}, {"/docs", true}}));
}

TEST(QKFileServiceLocalEditTest, AFileHandedOutIsFoundAgainWhenItsCopyComesBack) {
  qktest::clearStandardPreferences();
  QKLocalEdit::resetForTesting();
  QKLocalEdit::setUpWithConfig(nullptr);
  // The version set here matters for the lookup: the path that comes back has a folder "5" before
  // the file name, equal to this fileVersion.
  auto file = fileRecord("/docs/report.docx", "n1");
  file->fileVersion = "5";
  file->prefix_neid = "p1";
  QKFileService service(qktest::processUser());
  service.addLocalEditMonitorWithFileModel(file);
  // A null file is accepted and must not disturb the record registered just before it.
  service.addLocalEditMonitorWithFileModel(nullptr);
  auto back = service.localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp("/in/5/report.docx");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->filePath, "/docs/report.docx");
  EXPECT_EQ(back->fileName, "/docs/report.docx");
  EXPECT_EQ(back->neid, "n1");
  EXPECT_EQ(back->prefix_neid, "p1");
  EXPECT_EQ(back->fileVersion, "5");
  // The same file name without the version folder finds nothing, so the name alone is not enough
  // for a match. An empty path gives null as well.
  EXPECT_EQ(service.localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp("/in/report.docx"), nullptr);
  EXPECT_EQ(service.localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(""), nullptr);
  QKLocalEdit::resetForTesting();
  qktest::clearStandardPreferences();
}

// The Files tab as the home screen holds it: tab 1 a navigation controller
// whose root is a Files screen.
class QKFileServiceNavigationTest : public testing::Test {
 protected:
  // Builds the window from the inside out: the root screen in a navigation controller, that
  // controller as the second tab, the tabs as the window's root, and the window on the
  // application's delegate. The Files tab must sit at index 1, the value of kFilesTabIndex.
  void SetUp() override {
    platform::UIApplication::resetForTesting();
    // In place of the app's own Files screen, which this binary links too.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKFileService::kFilesViewControllerProtocol),
        platform::Runtime::classNamed("FilesScreenDouble"));
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    tabs_->setViewControllers({std::make_shared<platform::UIViewController>(), navigation_});
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
  }
  void TearDown() override { platform::UIApplication::resetForTesting(); }

  // Lists the folder paths above the root, from bottom to top. A screen that is not the double
  // shows up as "?" and one that was given no folder as an empty string, so a stray screen makes
  // the comparison fail instead of being passed over.
  std::vector<std::string> pushed() {
    std::vector<std::string> paths;
    for (const auto& screen : navigation_->viewControllers()) {
      if (screen == root_) continue;
      auto files = std::dynamic_pointer_cast<FilesScreenDouble>(screen);
      paths.push_back(files ? files->path : "?");
    }
    return paths;
  }

  std::shared_ptr<FilesScreenDouble> root_ = std::make_shared<FilesScreenDouble>();
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UITabBarController> tabs_ = std::make_shared<platform::UITabBarController>();
  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<QKMAppDelegate> delegate_ = std::make_shared<QKMAppDelegate>();
};

TEST_F(QKFileServiceNavigationTest, LocatingPushesTheParentFoldersAfterPoppingToTheRoot) {
  struct Case {
    const char* path;
    std::vector<std::string> pushed;
  } cases[] = {{"/a/b/c.txt", {"/a", "/a/b"}}, {"/x", {}}};
  for (const auto& c : cases) {
    // Leaves an extra screen on the stack so that popping to the root is really tested. The second
    // row also starts with "/a" and "/a/b" from the first, yet has to end with nothing pushed,
    // since "/x" has no parent folder.
    navigation_->pushViewController(std::make_shared<FilesScreenDouble>(), false);
    auto item = fileRecord(c.path);
    item->pathType = "self";
    QKFileService(qktest::processUser()).locateFileWithFileModel(item, true, true);
    EXPECT_EQ(pushed(), c.pushed) << c.path;
    EXPECT_EQ(tabs_->selectedIndex(), 1u);
    // The root screen takes over the path type of the located item. "self" differs from the "ent"
    // that fileRecord sets, so a value that was not passed on would show.
    EXPECT_EQ(root_->rootPathType, "self");
  }
  // With no item there is nothing to locate; the call only has to return.
  QKFileService(qktest::processUser()).locateFileWithFileModel(nullptr, true, true);
}

TEST_F(QKFileServiceNavigationTest, RedirectingShowsOnlyTheFolderAndWithoutTheTabNothingMoves) {
  QKFileService(qktest::processUser()).redirectToFolder(fileRecord("/a/b", "", true));
  // The run loop is drained before the stack is read, unlike in the locating test, which reads it
  // straight after the call. Only "/a/b" is expected, without a screen for its parent "/a".
  qktest::pumpUntilIdle();
  EXPECT_EQ(pushed(), (std::vector<std::string>{"/a/b"}));
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
  // With a single tab there is no index 1, so the service has to check that the tab exists before
  // it uses it.
  tabs_->setViewControllers({std::make_shared<platform::UIViewController>()});
  QKFileService(qktest::processUser())
      .redirectToFolder(fileRecord("/c", "", true));  // no Files tab: nothing
}

TEST(QKFileServicePickerTest, CopyOrMoveOfNothingPresentsNothing) {
  for (bool copy : {true, false}) {
    std::optional<bool> finished;
    QKFileService service(qktest::processUser());
    if (copy) {
      service.copyFileModels({}, [&](bool done) { finished = done; });
    } else {
      service.moveFileModels({}, [&](bool done) { finished = done; });
    }
    // Read with no pumping, so the completion must have run before the call returned. An optional
    // that was never set does not equal false, so this also fails if the completion is not called
    // at all.
    EXPECT_EQ(finished, false);
  }
}

// The operations that go to the server, against the reference server.
class QKFileServiceServerTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture is set up first, because the server state is written right after it. The neid
  // values in the table, such as "a1" for "/docs/a.txt", are the ones the tests put into their
  // records.
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/a.txt", {{"neid", "a1"}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
    // Other tests of this binary bind their own approval check.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKFileService::kApprovalServiceProtocol),
        platform::Runtime::classNamed("ApprovalDouble"));
    // Both values are static and would otherwise carry over from an earlier test. The default
    // answer lets a delete go ahead at once.
    ApprovalAnswer::asked() = 0;
    ApprovalAnswer::next() = {true, false, true};
  }

  // The edition's service as the container makes it at launch (it binds
  // the edition then).
  std::shared_ptr<QKFileServiceProtocol> service() {
    if (isPrivate()) return std::make_shared<QKFileServiceVersionPrivate>(qktest::processUser());
    return std::make_shared<QKFileServiceVersionPublic>(qktest::processUser());
  }

  bool exists(const std::string& path) { return server().state("files").contains(path); }

  // success stays unset until the completion has run, which is what the tests wait for; the other
  // fields mean something only after that.
  struct Said {
    std::optional<bool> success;
    QKFileServiceProtocol::Error error;
    QKFileServiceProtocol::Status status;
    bool submitted = false;
  };
  QKFileServiceProtocol::BatchCompletion recordInto(const std::shared_ptr<Said>& said) {
    // The block holds the record through a shared pointer, so a completion that arrives after the
    // test has returned still writes to live memory.
    return [said](bool success, const auto& error, const auto& status, bool submitted) {
      said->success = success;
      said->error = error;
      said->status = status;
      said->submitted = submitted;
    };
  }
};

TEST_P(QKFileServiceServerTest, TheContainerGivesTheEditionsServiceEachTime) {
  auto first = service(), second = service();

  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second) << "a new one per lookup";
  EXPECT_EQ(first->currentVersion(), isPrivate() ? "VersionPrivate" : "VersionPublic");
}

TEST_P(QKFileServiceServerTest, ACopyGoesThroughOneBatchRequest) {
  auto said = std::make_shared<Said>();
  // The record's name is the full path "/docs/a.txt", yet the copy has to appear as "/into/a.txt":
  // the destination folder plus the last part of the path.
  service()->createCopyFileModels({fileRecord("/docs/a.txt", "a1")}, fileRecord("/into", "f1", true), false,
                                  nullptr, recordInto(said));
  ASSERT_TRUE(qktest::pumpUntil([&] { return said->success.has_value(); }));
  EXPECT_TRUE(*said->success);
  EXPECT_EQ(said->status, "200");
  EXPECT_TRUE(exists("/into/a.txt"));
  EXPECT_FALSE(QKHUDHelper::isProgressViewShown());
  auto none = std::make_shared<Said>();
  // An empty list is refused before the call returns, so the result is read without pumping.
  service()->createCopyFileModels({}, fileRecord("/into", "f1", true), false, nullptr, recordInto(none));
  EXPECT_EQ(none->success, false);
}

TEST_P(QKFileServiceServerTest, DeletingAsksForApprovalInThePrivateEdition) {
  struct Case {
    const char* name;
    std::array<bool, 3> approval;  // success, submitted, delete now
    // A submitted approval counts as success although the file stays, so a caller has to look at
    // the submitted flag to tell it from a finished delete.
    bool success, submitted, deleted;
  } cases[] = {
      {"may delete now", {true, false, true}, true, false, true},
      {"an approval submitted instead", {true, true, false}, true, true, false},
      {"the check failed", {false, false, false}, false, false, false},
  };
  for (const auto& c : cases) {
    // The public edition does not ask for approval, so the two rows that depend on the answer do
    // not apply to it.
    if (!isPrivate() && std::string(c.name) != "may delete now") continue;
    // The table is written again for each row because the first row removes the file. The request
    // log is cleared as well, so that a count of zero further down speaks for this row alone.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/a.txt", {{"neid", "a1"}}}});
    server().clearRequests();
    ApprovalAnswer::next() = c.approval;
    auto said = std::make_shared<Said>();
    service()->deleteFileModels({fileRecord("/docs/a.txt", "a1")}, false, nullptr, recordInto(said));
    ASSERT_TRUE(qktest::pumpUntil([&] { return said->success.has_value(); })) << c.name;
    EXPECT_EQ(*said->success, c.success) << c.name;
    EXPECT_EQ(said->submitted, c.submitted) << c.name;
    EXPECT_EQ(!exists("/docs/a.txt"), c.deleted) << c.name;
    if (!c.deleted) {
      EXPECT_EQ(server().requestCount(), 0u) << c.name << ": no delete request";
    }
  }
  // Three rows give three checks in the private edition. The public edition deletes without
  // asking, so its count stays at zero.
  EXPECT_EQ(ApprovalAnswer::asked(), isPrivate() ? 3 : 0);
}

TEST_P(QKFileServiceServerTest, RenamingMovesTheItemToItsNewName) {
  std::optional<bool> renamed;
  // The private edition takes the new full path, the public cloud the name.
  const std::string name = isPrivate() ? "/docs/b.txt" : "b.txt";
  // The editions get different arguments but must leave the same table: "/docs/b.txt" present and
  // "/docs/a.txt" gone. Checking both paths tells a move from a copy.
  service()->renameFileModel(fileRecord("/docs/a.txt", "a1"), name, false,
                             [&](bool success, const auto&, const auto&) { renamed = success; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return renamed.has_value(); }));
  EXPECT_TRUE(*renamed);
  EXPECT_TRUE(exists("/docs/b.txt"));
  EXPECT_FALSE(exists("/docs/a.txt"));
  std::optional<bool> blank;
  // A name made only of spaces and line breaks counts as blank. It is refused before the call
  // returns, so nothing is pumped here.
  service()->renameFileModel(fileRecord("/docs/b.txt", "a1"), "  \n", false,
                             [&](bool success, const auto&, const auto&) { blank = success; });
  EXPECT_EQ(blank, false);
}

TEST_P(QKFileServiceServerTest, RestoringWhileOfflineReportsNoErrorOfItsOwn) {
  setOnline(false);
  std::optional<bool> restored;
  QKFileServiceProtocol::Error error;
  auto version = fileRecord("/docs/a.txt", "a1");
  version->fileVersion = "1";
  // The failure shows only in the flag while the error stays null, so callers must test success
  // and not the error. The completion is waited for with the run loop, whereas the null record
  // further down is refused at once.
  service()->setToCurrentLatestVersionWithFileModel(version, [&](bool success, const auto& e) {
    restored = success;
    error = e;
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return restored.has_value(); }));
  EXPECT_FALSE(*restored);
  EXPECT_EQ(error, nullptr);
  std::optional<bool> none;
  service()->setToCurrentLatestVersionWithFileModel(nullptr, [&](bool success, const auto&) { none = success; });
  EXPECT_EQ(none, false);
}

// Runs each of the suite's five tests once per edition, ten runs in all. isPrivate() tells a test
// which edition it is in.
INSTANTIATE_TEST_SUITE_P(Editions, QKFileServiceServerTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
