/*
 * Runs the favourite and recent services and the folder sheet against a test server, by edition.
 * The fixture puts a navigation controller into a key window, so that the sheet finds a screen to
 * appear over, and gives the server six folders. Tests act through taps and service calls, pump
 * the run loop until a reply or an animation shows, and then check requests, toasts, file models
 * or the local table. The sheet's own tests use a derived fixture that is run for the public
 * edition alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "commonuse/service/QKColletcService.h"
#include "commonuse/service/QKCommonUseSelectFavoriteFolderViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "storage/QKDBHelper.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKHUDHelper.h"

namespace commonuseservicestest {
namespace {

using qktest::RefEdition;
using qktest::RefFault;
using Picker = QKCommonUseSelectFavoriteFolderViewController;

std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Takes the name from the text after the last slash: "/docs/report.docx" gives "report.docx". A
// path without a slash is used whole, as npos + 1 is 0.
std::shared_ptr<QKFileListModel> fileNamed(const std::string& path, const std::string& neid, bool folder = false) {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  file->fileName = path.substr(path.rfind('/') + 1);
  file->neid = neid;
  file->nsid = std::string("1");
  file->pathType = std::string("ent");
  file->isDir = folder;
  return file;
}

class QKCommonUseServicesTest : public qktest::FacadeWireTest {
 protected:
  // The base set-up comes first, since server() is used further down. Six folders are one more
  // than there are icon styles, so the last row shows the first style again.
  void SetUp() override {
    FacadeWireTest::SetUp();
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // The navigator finds the screens through the app's window.
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}},
                                                {{"id", "f2"}, {"name", "Plans"}},
                                                {{"id", "f3"}, {"name", "Photos"}},
                                                {{"id", "f4"}, {"name", "Music"}},
                                                {{"id", "f5"}, {"name", "Drafts"}},
                                                {{"id", "f6"}, {"name", "Archive"}}}));
  }
  // The application object is shared by the whole process, so this test's delegate is taken back
  // before the fixture goes. The window is let go before the base class tears down.
  void TearDown() override {
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    FacadeWireTest::TearDown();
  }
  // Waits for more than the presentation, because the picker is presented before its folders are
  // loaded. The table counts as up when it has a superview and a height above 0, its height before
  // sliding in. The second wait lets the animation finish. Without a presented picker the answer
  // is null, which callers must check.
  std::shared_ptr<Picker> shownPicker() {
    std::shared_ptr<Picker> picker;
    qktest::pumpUntil([&] {
      picker = std::dynamic_pointer_cast<Picker>(navigation_->presentedViewController());
      return picker && picker->tableView()->superview() && picker->tableView()->frame().size.height > 0;
    });
    qktest::pumpUntilIdle();
    return picker;
  }
  // Layout is forced first, so that the picture shows final frames. The writer answers with an
  // error or nothing, and nothing is expected.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed(name), 2), std::nullopt);
  }
  // The dismissal follows the report, so a test that has just seen the report still has to wait
  // here.
  bool pickerGone() {
    return qktest::pumpUntil([&] { return !navigation_->presentedViewController(); });
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
};

// Adds nothing to the fixture. Its own name lets its tests be instantiated for the public edition
// without the private one.
class QKCommonUsePublicTest : public QKCommonUseServicesTest {};

// Adding in the public cloud: the sheet lists the folders, a failed pick
// keeps it, a pick gives the file its bookmark id.
TEST_P(QKCommonUsePublicTest, AddingPicksAFolderAndAFailedPickKeepsTheSheet) {
  // Each folder's row counts what it holds: one, then two.
  server().setState("bookmarks", Json::array({{{"favorite_id", "f1"}, {"neid", "b1"}},
                                              {{"favorite_id", "f2"}, {"neid", "b2"}},
                                              {{"favorite_id", "f2"}, {"neid", "b3"}}}));
  QKColletcServiceVersionPublic service(qktest::processUser());
  auto report = fileNamed("/docs/report.docx", "n1");
  auto other = fileNamed("/docs/plan.docx", "n2");
  // Empty means no report yet, which a plain bool could not tell from a failure.
  std::optional<bool> done;
  // Two files go in, but the sheet takes a single one; the checks on the second file at the end
  // show that it stays untouched.
  service.collectFileModels({report, other}, true, [&](bool success) { done = success; });
  auto picker = shownPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->fileModel(), report) << "the first file only";
  auto& table = *picker->tableView();
  EXPECT_EQ(table.numberOfRowsInSection(0), 6);
  // Rows are asked of the data source directly, because the sixth one lies below the visible part
  // of the sheet and the table need not have made it.
  auto first = std::dynamic_pointer_cast<QKCommonUseSelectFavoriteFolderTableViewCell>(
      picker->tableViewCellForRowAtIndexPath(table, platform::NSIndexPath::indexPathForRow(0, 0)));
  auto sixth = std::dynamic_pointer_cast<QKCommonUseSelectFavoriteFolderTableViewCell>(
      picker->tableViewCellForRowAtIndexPath(table, platform::NSIndexPath::indexPathForRow(5, 0)));
  ASSERT_TRUE(first && sixth);
  EXPECT_EQ(first->nameLabel()->text(), "Reports");
  // Rows 0 and 5 both come to style 1 (5 % 5 + 1), and the same image object is expected for the
  // same name.
  EXPECT_EQ(first->iconImageView()->image(), sixth->iconImageView()->image()) << "styles repeat every 5 rows";
  auto second = std::dynamic_pointer_cast<QKCommonUseSelectFavoriteFolderTableViewCell>(
      picker->tableViewCellForRowAtIndexPath(table, platform::NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(second);
  // Row 1 has style 2. Without this check, one icon for all rows would pass the one above.
  EXPECT_NE(first->iconImageView()->image(), second->iconImageView()->image());
  // These are the translated texts, which differ from the keys in the code: the key there is "%@
  // Item".
  EXPECT_EQ(first->countLabel()->text(), "1 item");
  EXPECT_EQ(second->countLabel()->text(), "2 items");
  EXPECT_EQ(table.frame().size.height, Picker::kSheetHeight);
  writePNG("favorite-folder-picker");

  // The fault is not cleared before the second pick, which has to succeed, so it must hit one
  // request and no more.
  server().injectFault("/v2/bookmark/create", RefFault::withBody(RefFault::Body::ServiceError));
  ASSERT_TRUE(qktest::tapRow(table, platform::NSIndexPath::indexPathForRow(1, 0)));
  // A failed pick does not call back, so the toast is the sign that the reply has come.
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation_->presentedViewController(), picker) << "the sheet stays";
  EXPECT_FALSE(done.has_value());

  // Forgets the failed attempt, so that the count of one further down is the second pick's alone.
  server().clearRequests();
  ASSERT_TRUE(qktest::tapRow(table, platform::NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_TRUE(pickerGone());
  const auto sent = server().requestsTo("/v2/bookmark/create");
  ASSERT_EQ(sent.size(), 1u);
  // Row 1 is the folder with the id f2, which ties the tapped row to the folder sent.
  EXPECT_EQ(sent[0].parameter("favorite_id"), "f2");
  EXPECT_EQ(sent[0].parameter("neid"), "n1");
  EXPECT_EQ(sent[0].parameter("need_create_favorite"), "false");
  // Success writes the mark and the new bookmark's id into the caller's own model.
  EXPECT_EQ(report->is_bookmark, std::string("1"));
  EXPECT_FALSE(report->bookmarkId.value_or("").empty());
  // Still unset, where a file handled as removed would carry "0".
  EXPECT_EQ(other->is_bookmark, std::nullopt);
}

// A new folder's name: blanks only and more than 8 units as typed are
// refused on the device; 8 units, and leading blanks, go as typed.
TEST_P(QKCommonUsePublicTest, NewFolderNamesAreCheckedAsTyped) {
  auto picker = Picker::selectFavoriteViewControllerWithFileModel(
      qktest::processUser(), fileNamed("/docs/report.docx", "n1"));
  std::optional<bool> reported;
  // Runs as the sheet closes at the end of the test; being refused a name must not trigger it.
  picker->didDismissBlock = [&](bool success, const std::optional<std::string>& id) {
    reported = success;
    EXPECT_EQ(id, std::nullopt);
  };
  picker->show();
  ASSERT_EQ(shownPicker(), picker);
  struct Row {
    const char* typed;
    std::optional<std::string> toast;
  };
  // The limit's text has the number already filled in, so this also covers the replacing of the
  // mark in the translation.
  const std::string limit = "A name can be at most 8 characters long";
  // A row without a toast is a name that must reach the server. "12345678 " has 9 units with its
  // trailing blank and is refused, "12345678" has exactly 8 and passes, and "  Q3" has 4 and keeps
  // its blanks. The nine Chinese characters are 9 units but 27 bytes, one over the limit by units.
  const Row rows[] = {
      {"   ", std::string("Please enter a name")},
      {"", std::string("Please enter a name")},
      {"12345678 ", limit},
      {"一二三四五六七八九", limit},
      {"12345678", std::nullopt},
      {"  Q3", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    server().clearRequests();
    // Otherwise the toast of the row before would still be recorded and could satisfy this row's
    // check.
    QKHUDHelper::resetToastRecordForTesting();
    // Fetched anew for each name, since a reload after a created folder may have given the table
    // another header.
    auto add = std::dynamic_pointer_cast<QKCommonUseTitleHeaderView>(
        picker->tableView()->headerViewForSection(0));
    ASSERT_TRUE(add);
    ASSERT_TRUE(qktest::tap(*add->addButton()));
    qktest::pumpUntilIdle();
    auto alert = qktest::presentedAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "New favorite group");
    ASSERT_EQ(alert->textFields().size(), 1u);
    // One row is enough for the picture. It is taken before the text is set, so the field is still
    // empty in it.
    if (std::string(row.typed) == "12345678") writePNG("favorite-folder-new-name");
    alert->textFields()[0]->setText(row.typed);
    // Action 1 confirms; action 0 is cancel.
    ASSERT_TRUE(qktest::chooseAlertAction(1));
    if (row.toast) {
      qktest::pumpUntilIdle();
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), row.toast);
      // The name is judged on the device, so a refused one must not cause a request.
      EXPECT_TRUE(server().requestsTo("/v2/favorite/create").empty());
      continue;
    }
    // The list is asked for again after a folder has been created, so once this request is seen
    // the create request has been recorded and front() has an element.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/favorite/list").empty(); }));
    EXPECT_EQ(server().requestsTo("/v2/favorite/create").front().parameter("name"), row.typed);
    qktest::pumpUntilIdle();
    EXPECT_NE(picker->favoriteFolders().back()->name, std::nullopt);
  }
  // The list asked again after the last group comes back with it; on a
  // busy machine its reply may still be on its way.
  EXPECT_TRUE(qktest::pumpUntil([&] { return picker->favoriteFolders().size() == 8u; }))
      << picker->favoriteFolders().size();
  // The dimmed area closes the sheet, reporting no pick.
  ASSERT_TRUE(qktest::fireGesture(*picker->tapGesture(), platform::CGPoint{10, 10}));
  EXPECT_TRUE(pickerGone());
  // False, and not empty: closing without a pick is reported too.
  EXPECT_EQ(reported, false);
}

// A folder list that fails shows Close, which closes the sheet.
TEST_P(QKCommonUsePublicTest, AFailedListOffersClose) {
  // The reply cannot be parsed, which has to count as a failed list and not as an empty one.
  server().injectFault("/v2/favorite/list", RefFault::withBody(RefFault::Body::NotJSON));
  auto picker = Picker::selectFavoriteViewControllerWithFileModel(
      qktest::processUser(), fileNamed("/docs/report.docx", "n1"));
  std::optional<bool> reported;
  picker->didDismissBlock = [&](bool success, const std::optional<std::string>&) { reported = success; };
  picker->show();
  // shownPicker would not do here: after a failed first list the table is never added to the view.
  // The state of the empty view is waited for instead.
  ASSERT_TRUE(qktest::pumpUntil([&] { return picker->state() == QKBaseLoadingViewController::kEmptyCanReload; }));
  auto overlay = qk_emptySetView(*picker);
  ASSERT_TRUE(overlay && overlay->canShowButton());
  // The button leads to didReloadData, which the picker turns into closing.
  ASSERT_TRUE(qktest::tap(*overlay->button()));
  EXPECT_TRUE(pickerGone());
  EXPECT_EQ(reported, false);
}

// Removing in the public cloud, and the private deployment's batches.
TEST_P(QKCommonUseServicesTest, RemovingAndBatchesWriteTheRecords) {
  const bool publicEdition = GetParam() == RefEdition::Public;
  auto folder = fileNamed("/docs", "d1", true);
  folder->is_bookmark = std::string("b7");
  folder->bookmarkId = std::string("b7");
  // Empty until the service calls back, so the waits below end with either outcome and the value
  // is checked afterwards.
  std::optional<bool> done;
  if (publicEdition) {
    QKColletcServiceVersionPublic service(qktest::processUser());
    service.collectFileModel(folder, false, [&](bool success) { done = success; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString("Cancel success"));
    // The service changes the model it was given: "b7" from above has to become "0".
    EXPECT_EQ(folder->is_bookmark, std::string("0"));
    EXPECT_EQ(folder->bookmarkId, std::string());
    return;
  }
  QKColletcServiceVersionPrivate service(qktest::processUser());
  service.collectFileModels({}, false, [&](bool success) { done = success; });
  // Checked without pumping the run loop, so the callback must have been made before
  // collectFileModels returned.
  EXPECT_EQ(done, false) << "an empty batch fails at once";
  // Cleared between the calls; with the old value left in place the next wait would end at once.
  done.reset();
  auto a = fileNamed("/docs/a.txt", "n1");
  auto b = fileNamed("/docs/b.txt", "n2");
  service.collectFileModels({a, b}, true, [&](bool success) { done = success; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString("Bookmarked"));
  server().injectFault("", RefFault::withBody(RefFault::Body::ServiceError), 5);
  done.reset();
  // A request that fails must still call back, with false; otherwise the wait below would run out.
  service.collectFileModels({a}, false, [&](bool success) { done = success; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  server().clearFaults();
}

// Which views become recent records, by edition.
TEST_P(QKCommonUseServicesTest, ViewedFilesBecomeRecentRecords) {
  // The same rows serve both editions, and the edition picks the service and the expected column.
  const bool publicEdition = GetParam() == RefEdition::Public;
  struct Row {
    const char* name;
    std::vector<std::shared_ptr<QKFileListModel>> files;
    // Written as the file type, a blank and the joined ids, so "4 n1,n2" is one request for two
    // files. No value means that no request may be sent.
    std::optional<std::string> publicSent;   // fileType and neids, or none
    std::optional<std::string> privateSent;
  };
  // The first file decides. With the picture in front, both editions send both ids; with the
  // document in front, the public one sends that document alone and the private one sends nothing.
  // An empty list must be harmless in both.
  const Row rows[] = {
      {"a picture first", {fileNamed("/p/a.jpg", "n1"), fileNamed("/p/b.docx", "n2")}, "4 n1,n2", "4 n1,n2"},
      {"a document first", {fileNamed("/p/b.docx", "n2"), fileNamed("/p/a.jpg", "n1")}, "1 n2", std::nullopt},
      {"nothing", {}, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server().clearRequests();
    if (publicEdition) {
      // The service is a temporary and is gone at the end of this statement, so the request must
      // not depend on it afterwards.
      QKRecentServiceVersionPublic(qktest::processUser()).recordWithFileModels(row.files);
    } else {
      QKRecentServiceVersionPrivate(qktest::processUser()).recordWithFileModels(row.files);
    }
    const auto expected = publicEdition ? row.publicSent : row.privateSent;
    if (expected) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/recent/create").empty(); }));
      const auto sent = server().requestsTo("/v2/recent/create").front();
      EXPECT_EQ(sent.parameter("fileType").value_or("") + " " + sent.parameter("neids[]").value_or(""), *expected);
    } else {
      // A request that should not come cannot be waited for, so the loop runs for a short while
      // and the record is then expected to be empty.
      qktest::pumpFor(std::chrono::milliseconds(50));
      EXPECT_TRUE(server().requestsTo("/v2/recent/create").empty());
    }
  }
}

// The private deployment's local recent table: one row per path and
// user, the second view updating it.
TEST_P(QKCommonUseServicesTest, TheLocalRecentTableKeepsOneRowPerPathAndUser) {
  auto db = QKDBHelper::sharedDBHelper();
  // The database is shared, so rows that are already there are deleted to make the exact lists
  // below hold. An ASSERT in this block leaves the block, not the test.
  db->excuteSqlInDatabaseWithBlock([](QKSQLiteDatabase* connection) {
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->executeStatements(QKDBTables::kCreateRecentInfo));
    ASSERT_TRUE(connection->executeUpdate("delete from RecentInfo"));
  });
  // Turns each record into one line, such as "name u1 v2 now n1". The time of saving cannot be
  // known beforehand, so whatever is not the word "old" reads as "now". Ordering by user keeps the
  // comparison stable.
  auto rows = [&] {
    std::vector<std::string> out;
    db->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* connection) {
      auto set = connection->executeQuery(
          "select fileName, userid, fileVersion, dateTime, neid from RecentInfo order by userid");
      while (set && set->next()) {
        out.push_back(set->stringForColumn("fileName").value_or("-") + " " + set->stringForColumn("userid").value_or("-") +
                      " v" + set->stringForColumn("fileVersion").value_or("-") + " " +
                      (set->stringForColumn("dateTime").value_or("") == "old" ? "old" : "now") + " " +
                      set->stringForColumn("neid").value_or("NULL"));
      }
    });
    return out;
  };
  auto& defaults = *platform::NSUserDefaults::standardUserDefaults();
  QKCommonUseServiceVersionPrivate service(qktest::processUser());
  // A path that would end the statement if it were written into it.
  auto file = fileNamed("/docs/it's'; drop table RecentInfo; --.txt", "n1");
  file->fileVersion = std::string("1");
  // The service takes the user from the defaults, so changing this key between calls changes who
  // is viewing.
  defaults.setObject(Json("u1"), QKCommonUseServiceVersionPrivate::kUserIdDefaultsKey);
  service.savePreviewFileModel(file);
  // Marks the saved row as old; if the second view did not write the time again, the row would
  // still read "old".
  db->excuteSqlInDatabaseWithBlock([](QKSQLiteDatabase* connection) {
    ASSERT_TRUE(connection->executeUpdate("update RecentInfo set dateTime = 'old'"));
  });
  file->fileVersion = std::string("2");
  // A new neid along with the new version shows which columns the update writes.
  file->neid = std::string("n9");
  service.savePreviewFileModel(file);
  const std::string path = *file->filePath;
  // The record's fileName column holds the whole path and not the short name. The version went
  // from 1 to 2 and the time was renewed, while n1 outlasted the n9 in the model.
  EXPECT_EQ(rows(), std::vector<std::string>{path + " u1 v2 now n1"}) << "updated; the neid stays";
  // The same path under another user has to add a row and leave the first one alone. Being new, it
  // takes the model's current neid, n9.
  defaults.setObject(Json("u2"), QKCommonUseServiceVersionPrivate::kUserIdDefaultsKey);
  service.savePreviewFileModel(file);
  EXPECT_EQ(rows(), (std::vector<std::string>{path + " u1 v2 now n1", path + " u2 v2 now n9"}));
  // The defaults are shared too, so the user id is removed before other tests run.
  defaults.setObject(std::nullopt, QKCommonUseServiceVersionPrivate::kUserIdDefaultsKey);
}

// Runs the tests of this fixture once for each edition; GetParam tells them which one it is.
INSTANTIATE_TEST_SUITE_P(Editions, QKCommonUseServicesTest,
                         testing::Values(RefEdition::Private, RefEdition::Public), qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Editions, QKCommonUsePublicTest, testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace commonuseservicestest
