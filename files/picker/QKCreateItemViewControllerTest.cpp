/*
 * Drives the create-item form inside a real window against the reference server, once for each
 * edition. The fixture seeds a small folder tree and installs an app delegate whose window the
 * navigator presents in, and the tests open the form the way the create menu does. They then read
 * the location rows and the button state, both of which follow the target folder held by the
 * form's data source. Presentation and server answers arrive through the run loop, so the tests
 * pump it before they check their effects.
 */
#include "files/picker/QKCreateItemViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateFolderDataSource.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "files/picker/QKFileSelectionViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

// Expected texts come from the localisation lookup and not from literals, so the checks are not
// tied to one language.
std::string itemFormText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The eleven low bits set, 2047 in decimal. The folder form is expected to enable its button with
// this value and to keep it disabled with the single bit below.
constexpr int kItemformAllRights = 0x7FF;
constexpr int kItemformPreviewOnly = 0x1;

// The file name is the whole path, such as "/Documents", while the location row is expected to
// read "Documents". The tests therefore also cover that the form does not print the name as it was
// given.
std::shared_ptr<QKFileListModel> folderRecord(const std::string& path, const std::string& neid, int rights) {
  auto folder = std::make_shared<QKFileListModel>();
  folder->filePath = path;
  folder->fileName = path;
  folder->pathType = "ent";
  folder->neid = neid;
  folder->isDir = true;
  folder->access_mode = Json(rights);
  return folder;
}

// The form as the create menu opens it, against the reference server.
class QKCreateItemViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base set-up runs first, and the folders are seeded before anything is opened. A failed
  // assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kItemformAllRights}}},
                                {"/Documents", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kItemformAllRights}}}});
    bool loaded = false;
    // The callback only sets a flag, and the set-up goes no further until the flag is seen, so no
    // test starts with this configuration still loading.
    QKServerConfigHelper::loadNodesSortConfig([&] { loaded = true; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return loaded; }));
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);  // where the navigator presents
    // Done last, when the delegate already holds a window with its root screen in place.
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    // The application lets go of the delegate first, because the delegate belongs to the fixture
    // and goes away with it. The space node is held without an instance, so it is cleared here to
    // keep it from reaching the next test. The base class comes last, as it came first in SetUp.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    QKServerConfigHelper::clearSpaceNode();
    form_.reset();
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // Leaves the form presented and laid out, so that a test can read rows or tap at once. A second
  // call replaces form_ with a new form, so the earlier one should be cancelled before that.
  void open(long type, const std::shared_ptr<QKFileListModel>& folder) {
    form_ = QKCreateItemViewController::createItemViewControllerWithItemType(qktest::processUser(),
                                                                             type, folder);
    // As the create menu does: wrapped and presented from the topmost screen.
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form_, false);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  // The texts of the location rows, in order.
  std::vector<std::string> locationRows() {
    std::vector<std::string> rows;
    auto& table = *form_->tableView();
    // The locations are the last section, however many sections the form puts before them. This
    // needs a form with a data source: without one there are no sections and the index would be
    // -1.
    const long section = table.numberOfSections() - 1;
    for (long row = 0; row < table.numberOfRowsInSection(section); ++row) {
      auto cell = table.cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, section));
      // The current folder and the chooser row use different cell classes, and the class decides
      // how the title is read. A cell of neither class adds nothing, which would show as a missing
      // row in the comparison.
      if (auto current = std::dynamic_pointer_cast<QKDefaultTableViewCell>(cell)) {
        rows.push_back(current->title().value_or(""));
      } else if (auto choose = std::dynamic_pointer_cast<QKDetailTableViewCell>(cell)) {
        rows.push_back(choose->title().value_or(""));
      }
    }
    return rows;
  }
  bool createEnabled() { return form_->createButton()->isEnabled(); }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  // The home screen's stack, as the navigator finds it.
  std::shared_ptr<platform::UINavigationController> root_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // A strong reference: a test that waits for the form to be destroyed has to reset it first.
  std::shared_ptr<QKCreateItemViewController> form_;
};

// Checks the rows and the button together for each kind of target. The chooser row is expected in
// all the cases, the current-folder row only when there is a folder, and the enabled button only
// when that folder also grants the right.
TEST_P(QKCreateItemViewControllerTest, TheLocationRowsAndTheButtonFollowTheTargetFolder) {
  // The folder name follows the colon without a space, as in the localised text plus ":Documents".
  const std::string current = itemFormText("current folder") + ":";
  const std::string choose = itemFormText("Choose another location");
  struct Case {
    const char* name;
    std::shared_ptr<QKFileListModel> folder;
    std::vector<std::string> rows;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"no folder", nullptr, {choose}, false},
      {"a folder with the right", folderRecord("/Documents", "2", kItemformAllRights), {current + "Documents", choose}, true},
      {"a space root shows the space's name",
       folderRecord("/", "1", kItemformAllRights),
       {current + itemFormText("Company space"), choose},
       true},
      {"a folder without the right", folderRecord("/Documents", "2", kItemformPreviewOnly), {current + "Documents", choose},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(QKCreateItemViewControllerProtocol::kFolderForm, c.folder);
    EXPECT_EQ(form_->title(), itemFormText("new folder"));
    EXPECT_EQ(locationRows(), c.rows);
    EXPECT_EQ(createEnabled(), c.enabled);
    EXPECT_EQ(form_->createButton()->titleForState(platform::UIControlStateNormal), itemFormText("create"));
    // Each round closes its form, since open presents from the topmost screen and a form left up
    // would get the next one stacked on it.
    form_->cancelButtonTaped();
    qktest::pumpUntilIdle();
    EXPECT_EQ(root_->topViewController()->presentedViewController(), nullptr) << "cancel on the root closes the whole presentation";
  }
}

// Follows one form from no target at all to a folder picked in the chooser, without reopening it.
// The rows and the button have to catch up on the form that is already shown.
TEST_P(QKCreateItemViewControllerTest, ChoosingAnotherLocationRetargetsTheForm) {
  open(QKCreateItemViewControllerProtocol::kFolderForm, nullptr);
  ASSERT_EQ(locationRows().size(), 1u);
  EXPECT_FALSE(createEnabled());
  // Without a folder the chooser is row 0 of the location section; a current-folder row would push
  // it to row 1.
  ASSERT_TRUE(qktest::tapRow(*form_->tableView(), platform::NSIndexPath::indexPathForRow(0, 1)));
  qktest::pumpUntilIdle();
  auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(form_->presentedViewController());
  ASSERT_TRUE(stack) << "the chooser comes up in its own stack";
  auto chooser = std::dynamic_pointer_cast<QKFileSelectionViewController>(stack->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->selectionType(), QKFileSelectionViewControllerProtocol::kChooseFolder);
  window_->layoutIfNeeded();

  // The company space, then its folder, then confirm.
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  // Row 0 stands for something else at each tap: first the space, then the one folder inside it.
  // The second tap has to wait for the listing, or it would land on the old content.
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->fileModels().size() == 1; }));
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->fileModel() && chooser->fileModel()->filePath == "/Documents"; }));
  // The button's state is waited for separately from the folder, because a tap on a button that is
  // still disabled would confirm nothing.
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->confirmButton()->isEnabled(); }));
  ASSERT_TRUE(qktest::tap(chooser->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return form_->presentedViewController() == nullptr; }));

  EXPECT_EQ(locationRows(), (std::vector<std::string>{itemFormText("current folder") + ":Documents",
                                                      itemFormText("Choose another location")}));
  EXPECT_TRUE(createEnabled());
  // The id is the one seeded for /Documents, so the form holds that folder and not merely a
  // matching name.
  EXPECT_EQ(form_->targetDirFileModel()->neid, "2");
}

// The object of the notification is the new target folder. A post calls its observers before it
// returns, so the results are checked without pumping in between.
TEST_P(QKCreateItemViewControllerTest, TheUploadPathNotificationRetargetsOnlyWithAFolder) {
  open(QKCreateItemViewControllerProtocol::kFolderForm, folderRecord("/", "1", kItemformAllRights));
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.postNotificationName(QKCreateItemDataSource::kUploadPathDidChangeNotification, nullptr);
  EXPECT_EQ(form_->targetDirFileModel()->filePath, "/") << "no folder: unchanged";
  center.postNotificationName(QKCreateItemDataSource::kUploadPathDidChangeNotification,
                              folderRecord("/Documents", "2", kItemformPreviewOnly));
  EXPECT_EQ(form_->targetDirFileModel()->filePath, "/Documents");
  EXPECT_EQ(locationRows().front(), itemFormText("current folder") + ":Documents");
  EXPECT_FALSE(createEnabled()) << "the new folder allows no folder here";

  // A form that has gone hears nothing.
  std::weak_ptr<QKCreateItemDataSource> gone = form_->dataSource();
  // The weak pointer does not keep the data source alive. The form has to be dismissed and the
  // fixture's own reference dropped before it can expire.
  form_->cancelButtonTaped();
  qktest::pumpUntilIdle();
  form_.reset();
  ASSERT_TRUE(qktest::pumpUntil([&] { return gone.expired(); }));
  // No expectation follows: the post only has to return normally with the data source already
  // destroyed.
  center.postNotificationName(QKCreateItemDataSource::kUploadPathDidChangeNotification,
                              folderRecord("/Documents", "2", kItemformAllRights));
}

// The test never taps the field, so the focus it finds comes from the form's appearance alone.
TEST_P(QKCreateItemViewControllerTest, TheNameFieldHasTheKeyboardAsTheFormAppears) {
  open(QKCreateItemViewControllerProtocol::kFolderForm, folderRecord("/Documents", "2", kItemformAllRights));
  // The name cell is reached through the folder data source, hence the cast from the base type.
  auto folderForm = std::dynamic_pointer_cast<QKCreateFolderDataSource>(form_->dataSource());
  ASSERT_TRUE(folderForm);
  EXPECT_TRUE(folderForm->noteNameInputCell()->textField()->isFirstResponder());
}

TEST_P(QKCreateItemViewControllerTest, DraggingTheTableHidesTheKeyboard) {
  open(QKCreateItemViewControllerProtocol::kFolderForm, folderRecord("/Documents", "2", kItemformAllRights));
  auto folderForm = std::dynamic_pointer_cast<QKCreateFolderDataSource>(form_->dataSource());
  ASSERT_TRUE(folderForm);
  auto field = folderForm->noteNameInputCell()->textField();
  ASSERT_TRUE(qktest::typeText(*field, "x"));
  // Confirms that the field has the keyboard before the drag; otherwise the last check would also
  // pass on a field that never had it.
  ASSERT_TRUE(field->isFirstResponder());
  form_->tableView()->dragBy({0, 20});
  EXPECT_FALSE(field->isFirstResponder());
}

// Type 2 gets a folder data source that depends on the edition, types 0 and 1 go to the installed
// maker, and a number outside 0 to 2 gets none.
TEST_P(QKCreateItemViewControllerTest, EachFormTypeGetsItsEditionsDataSource) {
  const bool isPublic = GetParam() == RefEdition::Public;
  const std::string folderClass =
      isPublic ? "QKCreateFolderDataSourceVersionPublic" : "QKCreateFolderDataSourceVersionPrivate";
  // A null source becomes "none", so that made and refused types fit in one table of expected
  // names.
  auto named = [](long type) {
    auto source = QKCreateItemDataSource::createItemDataSourceWithType(qktest::processUser(), type);
    return source ? std::string(source->className()) : std::string("none");
  };
  // The text and note forms come from their owner's maker, when there is one.
  struct PlainDataSourceMaker : QKCreateItemDataSourceFactory::ItemDataSourceMaker {
    // Logs each request as type and edition, for example "1 private".
    std::vector<std::string> asked;
    std::shared_ptr<QKCreateItemDataSource> dataSourceOfType(long type,
                                                             bool publicEdition) override {
      asked.push_back(std::to_string(type) + (publicEdition ? " public" : " private"));
      // Both types get the plain base class, so the class name alone cannot tell them apart; the
      // log does.
      return std::make_shared<QKCreateItemDataSource>();
    }
  };
  auto maker = std::make_shared<PlainDataSourceMaker>();
  // The maker goes on a fresh factory that stands in for the shared one. The override is a named
  // local so that it holds until the end of the test; an unnamed temporary would end with its own
  // statement.
  auto factory = std::make_shared<QKCreateItemDataSourceFactory>();
  factory->setTextAndNoteDataSourceMaker(maker);
  const qktest::ScopedOverride<std::shared_ptr<QKCreateItemDataSourceFactory>> installed{
      &QKCreateItemDataSourceFactory::installShared, factory};
  struct Case {
    long type;
    std::string made;
  };
  for (const Case& c : {Case{0, "QKCreateItemDataSource"}, Case{1, "QKCreateItemDataSource"}, Case{2, folderClass},
                        Case{3, "none"}, Case{-1, "none"}}) {
    EXPECT_EQ(named(c.type), c.made) << c.type;
  }
  const std::string edition = isPublic ? " public" : " private";
  // Comparing the whole log also shows that types 2, 3 and -1 never reached the maker. In the
  // public edition it has to read "0 public", "1 public".
  EXPECT_EQ(maker->asked, (std::vector<std::string>{"0" + edition, "1" + edition}));
  factory->setTextAndNoteDataSourceMaker(nullptr);
  EXPECT_EQ(named(0), "none") << "without a maker";

  // A form without a data source shows nothing to create.
  open(3, folderRecord("/Documents", "2", kItemformAllRights));
  // The folder passed in carries all the rights, so the disabled button below is due to the
  // missing data source and not to the folder.
  EXPECT_FALSE(form_->dataSource());
  EXPECT_FALSE(createEnabled());
  EXPECT_EQ(form_->tableView()->numberOfSections(), 0);
}

// Makes the form through the mediator, by protocol name and parameters, instead of through the
// class's own maker. The form is never presented, so it stays in a local and form_ remains empty.
TEST_P(QKCreateItemViewControllerTest, TheLookupByNameMakesTheFormOfTheParameters) {
  auto folder = folderRecord("/Documents", "2", kItemformAllRights);
  auto made = QKMediator::sharedInstance().serviceWithProtocolString(
      QKCreateItemViewControllerProtocol::kProtocolName, false,
      {{"itemType", QKCreateItemViewControllerProtocol::kFolderForm}, {"targetDirFileModel", platform::ObjectPtr(folder)}});
  auto form = std::dynamic_pointer_cast<QKCreateItemViewController>(made);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->itemType(), QKCreateItemViewControllerProtocol::kFolderForm);
  // Compares pointers: the form has to hold the very record it was given, not another with equal
  // fields.
  EXPECT_EQ(form->targetDirFileModel(), folder);
  EXPECT_TRUE(std::dynamic_pointer_cast<QKCreateFolderDataSource>(form->dataSource()));
}

// Runs each test once per edition. Of the tests above, only the one on data sources reads the
// parameter itself.
INSTANTIATE_TEST_SUITE_P(Editions, QKCreateItemViewControllerTest,
                         testing::Values(RefEdition::Public, RefEdition::Private), qktest::editionTestName);

}  // namespace
