/*
 * Drives the folder chooser on the key window against a server double and checks both what it
 * shows and what it asks for. The fixture seeds the server's "files" state, open() presents a
 * chooser inside a navigation controller on base_, and row taps push deeper levels, which top()
 * returns. Replies and closings arrive through the run loop, so results that depend on them are
 * read after pumping. Alerts and the last toast are recorded outside the chooser, which is why
 * some steps clear them first.
 */
#include "transfer/screens/upload/QKUploadFileByAppViewController.h"

#include <gtest/gtest.h>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemDataSource.h"
#include "files/picker/QKCreateItemViewControllerProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace upload_chooser_test {

using qktest::RefEdition;
using Json = nlohmann::json;

std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Values for "access_mode". 0xFFF contains the bits of both masks below; 0x2 and 0x1 share no bit,
// so a folder with one of them lacks the other's right.
constexpr int kEveryRight = 0xFFF;
constexpr int kUploadOnly = 0x2;
constexpr int kPreviewOnly = 0x1;

class QKUploadFileByAppViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    platform::UIAlertView::resetForTesting();
    // Folders named against their age, so that the reply's order shows.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                                {"/Budget", {{"is_dir", true}, {"neid", "b"}, {"mtime", 30}, {"access_mode", kUploadOnly}}},
                                {"/Archive", {{"is_dir", true}, {"neid", "a"}, {"mtime", 20}, {"access_mode", kPreviewOnly},
                                              {"read_only", true}}},
                                {"/Team", {{"is_dir", true}, {"neid", "t"}, {"mtime", 10}, {"access_mode", kEveryRight},
                                           {"delivery_code", "x7"}}},
                                {"/notes.txt", {{"is_dir", false}, {"neid", "n"}, {"mtime", 5}, {"bytes", 4}}}});
    // The chooser is presented from this plain controller, so its closing can be seen as
    // presentedViewController() turning null.
    base_ = std::make_shared<platform::UIViewController>();
    window()->setRootViewController(base_);
  }
  void TearDown() override {
    platform::UIAlertView::resetForTesting();
    base_.reset();
    // Work still queued runs here, while the parent fixture's set-up is still in place.
    qktest::pumpUntilIdle();
    FacadeWireTest::TearDown();
  }
  // Returns once the first level is listed and laid out. A non-null currentFileModel() is the sign
  // that the reply has been taken in; the idle pump and the layout after it let the table build
  // the rows that names() and the row taps need.
  std::shared_ptr<QKUploadFileByAppViewController> open(bool selectPath) {
    auto chooser = std::make_shared<QKUploadFileByAppViewController>(qktest::processUser());
    chooser->initWithParams({});
    chooser->setTypeIndex(0);
    chooser->setSelectPathController(selectPath);
    chooser->setFileSourcePath("/tmp/handed.txt");
    navigation_ = std::make_shared<platform::UINavigationController>(chooser);
    base_->presentViewController(navigation_, false);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(qktest::pumpUntil([&] { return chooser->currentFileModel() != nullptr; }));
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
    return chooser;
  }
  // Each level is a chooser of the same class, so a push is recognised by this pointer differing
  // from the earlier one. Null when the top controller is of another class.
  std::shared_ptr<QKUploadFileByAppViewController> top() {
    return std::dynamic_pointer_cast<QKUploadFileByAppViewController>(navigation_->topViewController());
  }
  // Reads the cells and not folders(), so it proves what the user sees. A row whose cell is absent
  // or of another class gives "?", and a visible share mark adds " (shared)".
  static std::vector<std::string> names(QKUploadFileByAppViewController& chooser) {
    std::vector<std::string> shown;
    auto& table = *chooser.tableView();
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
      auto cell = std::dynamic_pointer_cast<QKMoveFileTableViewCell>(
          table.cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
      shown.push_back(cell ? cell->nameLable()->text() +
                                 (cell->shareCodeImage()->isHidden() ? "" : " (shared)")
                           : "?");
    }
    return shown;
  }
  // The new-folder alert, typed into and confirmed.
  void typeFolderName(QKUploadFileByAppViewController& chooser, const std::string& name) {
    // Earlier alerts are dropped so that exactly one is visible after the tap, and so that an
    // alert found after the confirmation belongs to this name. A failed ASSERT here leaves this
    // helper, not the test that called it.
    platform::UIAlertView::resetForTesting();
    ASSERT_TRUE(qktest::tap(chooser.createNewFolderButton()));
    auto alerts = platform::UIAlertView::visibleAlertViews();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), text("new folder"));
    alerts[0]->textFieldAtIndex(0)->setText(name);
    alerts[0]->tapButtonAtIndex(alerts[0]->firstOtherButtonIndex());
    qktest::pumpUntilIdle();
  }
  // The latest visible alert as "title | message", or an empty text when none is up, which lets a
  // test wait for one to appear.
  std::string alertShown() {
    auto alerts = platform::UIAlertView::visibleAlertViews();
    return alerts.empty() ? "" : alerts.back()->title() + " | " + alerts.back()->message();
  }
  // Copies of the recorded requests to one endpoint, in the order recorded, so back() is the
  // latest.
  std::vector<qktest::RefRequest> sent(const std::string& endpoint) {
    std::vector<qktest::RefRequest> found;
    for (const auto& each : server().requests())
      if (each.endpoint == endpoint) found.push_back(each);
    return found;
  }
  // The background of an upload button whose folder takes uploads. In select-path mode the button
  // stays enabled without that right, so there the colour is what tells the two states apart.
  static bool blue(const platform::UIButton& button) {
    return button.backgroundColor() == qk_colorWithRGB(0x2C7DF1);
  }

  static std::shared_ptr<platform::UIWindow> window() {
    return platform::UIApplication::sharedApplication().keyWindow();
  }

  std::shared_ptr<platform::UIViewController> base_;
  std::shared_ptr<platform::UINavigationController> navigation_;
};

TEST_P(QKUploadFileByAppViewControllerTest, ItListsTheFoldersInReplyOrderAndEachLevelItsOwn) {
  auto chooser = open(false);
  EXPECT_EQ(chooser->title(), text("Company space"));
  EXPECT_EQ(names(*chooser), (std::vector<std::string>{"Team (shared)", "Archive", "Budget"}));
  auto listings = sent("metadata");
  ASSERT_FALSE(listings.empty());
  // The latest listing is the root's, as no row has been tapped yet. Type index 0 must go out as
  // path type "ent", and the limit is kListingLimit as text.
  const auto& asked = listings.back();
  EXPECT_EQ(asked.parameter("content_type"), "dir");
  EXPECT_EQ(asked.parameter("limit"), "10000");
  EXPECT_EQ(asked.parameter("sort"), "asc");
  EXPECT_EQ(asked.parameter("orderby"), "mtime");
  EXPECT_EQ(asked.parameter("path_type"), "ent");
  EXPECT_TRUE(chooser->createNewFolderButton()->isEnabled());
  EXPECT_TRUE(chooser->buttonUpload()->isEnabled());
  EXPECT_TRUE(chooser->emptyView()->isHidden());
  window()->layoutIfNeeded();
  // Leaves a picture of the window in the temporary directory. Its content is not compared; the
  // check is on the result of writing it.
  EXPECT_EQ(platform::writeViewPNG(*window(), ::testing::TempDir() + "/upload-chooser.png", 2), std::nullopt);

  // A folder where the user may upload but not make folders.
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(2, 0)));
  // Row 2 is Budget. The wait needs both conditions: the new level is on top first, and its model
  // comes with its own listing.
  ASSERT_TRUE(qktest::pumpUntil([&] { return top() != chooser && top()->currentFileModel(); }));
  auto level = top();
  EXPECT_EQ(level->title(), text("Company space"));
  EXPECT_FALSE(level->isFirstPage());
  // The pushed level takes over the mode, and its address is that of the tapped row: path
  // "/Budget" and neid "b".
  EXPECT_FALSE(level->selectPathController());
  EXPECT_EQ(level->remotePath(), "/Budget");
  EXPECT_EQ(level->neid(), "b");
  // Nothing was seeded below /Budget, so the list is empty and the empty view shows. Mode 0x2
  // turns the two buttons apart: no new folder, but uploading allowed.
  EXPECT_TRUE(level->folders().empty());
  EXPECT_FALSE(level->emptyView()->isHidden());
  EXPECT_FALSE(level->createNewFolderButton()->isEnabled());
  EXPECT_TRUE(level->buttonUpload()->isEnabled());
  EXPECT_TRUE(blue(*level->buttonUpload()));
}

TEST_P(QKUploadFileByAppViewControllerTest, NewFolderNamesAreCheckedInOrderAndAServerRefusalIsShown) {
  auto chooser = open(false);
  const std::string title = text("Message") + " | ";
  struct Case {
    std::string typed;
    std::string alert;
  };
  // Each name breaks one rule: nothing but blanks, a forbidden "/", and 256 one-byte letters, one
  // more than the 255 allowed.
  const Case refused[] = {
      {"   ", title + text("Please enter the folder name.")},
      {"a/b", title + text("File names can not contain any of the following characters /: *? “<> | ”")},
      {std::string(256, 'n'), title + text("Character can not be longer than 255 bytes.")},
  };
  for (const auto& c : refused) {
    // Cut to 8 characters so that the 256-letter name does not flood a failure message.
    SCOPED_TRACE(c.typed.substr(0, 8));
    typeFolderName(*chooser, c.typed);
    EXPECT_EQ(alertShown(), c.alert);
  }
  // ".." and a hidden name: the file service's toast.
  for (const char* typed : {"..", ".hidden"}) {
    // Cleared on each pass, or the toast for ".." would also satisfy the check for ".hidden".
    QKHUDHelper::resetToastRecordForTesting();
    typeFolderName(*chooser, typed);
    EXPECT_TRUE(QKHUDHelper::lastToastMessage().has_value()) << typed;
  }
  // All five names were turned down on the client: none of them led to a request.
  EXPECT_TRUE(sent("fileops.create_folder").empty());

  // Blanks around a good name: the folder is made under the trimmed one.
  typeFolderName(*chooser, "  Plans  ");
  // The three seeded folders and the new one make 4, a count reached when the listing that follows
  // the creation has come back.
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->folders().size() == 4; }));
  qktest::pumpUntilIdle();  // the table reloads on the next turn
  ASSERT_EQ(sent("fileops.create_folder").size(), 1u);
  EXPECT_TRUE(server().state("files").contains("/Plans"));
  EXPECT_EQ(names(*chooser), (std::vector<std::string>{"Plans", "Team (shared)", "Archive", "Budget"}));

  // A folder the server refuses to make anything in.
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return top() != chooser && top()->currentFileModel(); }));
  auto archive = top();
  EXPECT_FALSE(archive->createNewFolderButton()->isEnabled());
  // The button is disabled, so the typed name is passed in directly. This takes the request past
  // the client's own checks to the server, whose refusal is under test.
  archive->createFolderWithTypedName("Inside");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !alertShown().empty(); }));
  // The alert must begin with "Message | " and go on after it. The server's wording is left open.
  EXPECT_EQ(alertShown().rfind(title, 0), 0u);
  EXPECT_GT(alertShown().size(), title.size());
  EXPECT_FALSE(server().state("files").contains("/Archive/Inside"));
}

TEST_P(QKUploadFileByAppViewControllerTest, SelectPathRetargetsAnOpenFormOrSaysThePathCannotTakeUploads) {
  // The form exists before the chooser reports a folder, and the local pointer keeps it alive
  // until its target is read.
  auto form = QKCreateItemDataSource::createItemDataSourceWithType(
      qktest::processUser(), QKCreateItemViewControllerProtocol::kFolderForm);
  ASSERT_TRUE(form);
  auto chooser = open(true);
  EXPECT_EQ(chooser->buttonUpload()->titleForState(platform::UIControlStateNormal), text("determine"));
  // Without the upload right the button still answers, with a refusal.
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return top() != chooser && top()->currentFileModel(); }));
  auto archive = top();
  EXPECT_TRUE(archive->buttonUpload()->isEnabled());
  EXPECT_FALSE(blue(*archive->buttonUpload()));
  ASSERT_TRUE(qktest::tap(archive->buttonUpload()));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Current path cannot be uploaded"));
  // 300 ms is longer than kSelectPathCloseDelay, 0.2 s, so a closing wrongly started by the
  // refused tap would have happened by the next check.
  qktest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(base_->presentedViewController(), navigation_);

  // A folder that takes uploads becomes the form's target, then it closes.
  archive->naviPopBackAnimated(false, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return top() == chooser; }));
  // Back at the root, whose mode 0xFFF includes the upload bit.
  ASSERT_TRUE(qktest::tap(chooser->buttonUpload()));
  ASSERT_TRUE(form->targetDirFileModel());
  EXPECT_EQ(form->targetDirFileModel()->fileName, "/");
  EXPECT_NE(form->targetDirFileModel(), chooser->currentFileModel()) << "a copy";
  // The target is read straight after the tap, but the closing comes after kSelectPathCloseDelay
  // and has to be waited for.
  ASSERT_TRUE(qktest::pumpUntil([&] { return base_->presentedViewController() == nullptr; }));
}

TEST_P(QKUploadFileByAppViewControllerTest, AFailedListingSaysWhyAndKeepsTheFoldersShown) {
  auto chooser = open(false);
  ASSERT_EQ(chooser->folders().size(), 3u);
  ASSERT_FALSE(sent("metadata").empty());
  // The fault sits on the path of the listing request, so creating the folder still works and the
  // listing after it is what fails.
  server().injectFault(sent("metadata").back().path, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  QKHUDHelper::resetToastRecordForTesting();
  typeFolderName(*chooser, "Later");  // made, then listed again: the listing fails
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // The server now holds a fourth folder, yet the chooser keeps its earlier three: a failed reply
  // must not empty or change the list. The button check below asks the same of the rights already
  // learnt.
  EXPECT_EQ(chooser->folders().size(), 3u);
  EXPECT_TRUE(chooser->createNewFolderButton()->isEnabled());
}

TEST_P(QKUploadFileByAppViewControllerTest, AnEditedFilesFolderIsWhereUploadModeStartsAndTheFileIsHandedOver) {
  auto& defaults = *platform::NSUserDefaults::standardUserDefaults();
  // Stored before the view loads, because the record decides where the chooser starts. Its path
  // type "self" must win over the type index 0 set below, so typeIndex() is expected to become 1.
  defaults.setObject(Json{{"fileVersion", "v9"}, {"pathType", "self"}, {"parentPath", "/Budget"}, {"neid", "b"},
                          {"from", ""}, {"prefix_neid", ""}, {"lastFileName", "Plan.docx"}},
                     kQKFileEditInfoKey);
  // Declared before the double, whose handler refers to it: locals are destroyed in reverse order,
  // so the vector outlives the handler.
  std::vector<std::string> handedOver;
  qktest::TransferServiceDouble transfers;
  transfers.expect(qktest::TransferCall::Kind::addUploadFileWithPath, [&](const qktest::TransferCall& call) {
    handedOver.push_back(call.path.value_or("") + " to " + (call.target ? call.target->fileName.value_or("?") : "none"));
  });
  // Built by hand because open() sets another source path.
  auto chooser = std::make_shared<QKUploadFileByAppViewController>(qktest::processUser());
  chooser->setTypeIndex(0);
  chooser->setFileSourcePath("/tmp/edit-v9/Plan.docx");
  navigation_ = std::make_shared<platform::UINavigationController>(chooser);
  base_->presentViewController(navigation_, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->currentFileModel() != nullptr; }));
  EXPECT_EQ(chooser->typeIndex(), 1);
  EXPECT_EQ(chooser->title(), chooser->selfName());
  EXPECT_EQ(chooser->selfName(), text("personal documents"));
  EXPECT_EQ(chooser->remotePath(), "/Budget");
  // Rows cannot be selected, so the user cannot move from the edited file's folder into a
  // subfolder.
  EXPECT_FALSE(chooser->tableView()->allowsSelection());
  EXPECT_EQ(sent("metadata").back().parameter("path_type"), "self");
  ASSERT_TRUE(qktest::tap(chooser->buttonUpload()));
  EXPECT_EQ(handedOver, (std::vector<std::string>{"/tmp/edit-v9/Plan.docx to /Budget"}));
  // In upload mode the closing follows after kUploadCloseDelay, 0.5 s.
  ASSERT_TRUE(qktest::pumpUntil([&] { return base_->presentedViewController() == nullptr; }));
  // The standard defaults outlive this test's chooser, and a record left there could send a later
  // one to /Budget.
  defaults.removeObjectForKey(kQKFileEditInfoKey);
}

// Text is cut, not converted: with "+08:00" dropped the hour stays 14. A missing time gives an
// empty text. The function is static, so no server or window is needed.
TEST(QKMoveFileTableViewCellTest, TheCreationTimeLosesItsTAndZone) {
  EXPECT_EQ(QKMoveFileTableViewCell::dateTextOf("2024-03-05T14:07:09+08:00"),
            "2024-03-05 14:07:09");
  EXPECT_EQ(QKMoveFileTableViewCell::dateTextOf("2024-03-05 14:07:09"), "2024-03-05 14:07:09");
  EXPECT_EQ(QKMoveFileTableViewCell::dateTextOf(std::nullopt), "");
}

// The TEST_P bodies run once for each value listed here, which is the Private edition alone.
INSTANTIATE_TEST_SUITE_P(Editions, QKUploadFileByAppViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace upload_chooser_test
