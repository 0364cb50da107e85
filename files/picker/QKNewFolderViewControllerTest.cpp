/*
 * Drives the new-folder dialog through its controls against a test server, once for each edition.
 * SetUp seeds the server's folders and data centres, open builds and presents the edition's
 * dialog, and create types a name and taps the right bar button. The tests then compare three
 * records: the requests the server received, the last toast, and the values handed to the dismiss
 * block. Data-centre picking has its own suite, run for the public edition only.
 */
#include "files/picker/QKNewFolderViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/picker/QKDcListViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

class QKNewFolderViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base runs first because it provides the server seeded below. The toast record is static,
  // so without the reset a toast from an earlier test could satisfy this one.
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
    // The only folders on the server. /Documents has the neid that open hands to the dialog, and a
    // path missing here stands for a parent that does not exist.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/Documents", {{"is_dir", true}, {"neid", "2"}}}});
    // The order matters: the first entry becomes the default choice, and the picking test taps row
    // 1 to get dc8.
    server().setState("data_centers", Json::array({{{"alias", "HybridCloud"}, {"id", "dc7"}},
                                                   {{"alias", "Frankfurt"}, {"id", "dc8"}}}));
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  // The window goes first, so the views are released while the base fixture is still up.
  void TearDown() override {
    window_.reset();
    FacadeWireTest::TearDown();
  }
  // Configured as its callers do, then presented in its own stack.
  void open(const std::string& dcType) {
    if (GetParam() == RefEdition::Public) {
      dialog_ = std::make_shared<QKNewFolderViewControllerVersionPublic>(qktest::processUser());
    } else {
      dialog_ = std::make_shared<QKNewFolderViewControllerVersionPrivate>(qktest::processUser());
    }
    dialog_->setCurrentFilePathType("ent");
    dialog_->setFilePath("/Documents");
    dialog_->setNeid("2");
    dialog_->setFolder_dc_type(dcType);
    // Values are appended rather than overwritten, so a block run twice would show up as two
    // entries.
    dialog_->setDidDismissBlock([this](bool succeed) { dismissed_.push_back(succeed); });
    // The dialog is the only controller on its stack, so a success takes the dismissal path rather
    // than the pop.
    root_->presentViewController(std::make_shared<platform::UINavigationController>(dialog_), false, nullptr);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  // Null in the private edition, which lets a test use the result as its edition check.
  std::shared_ptr<QKNewFolderViewControllerVersionPublic> publicDialog() {
    return std::dynamic_pointer_cast<QKNewFolderViewControllerVersionPublic>(dialog_);
  }
  // A bar item may wrap a control or carry an action of its own. False means there was nothing to
  // tap, so the caller's assertion fails.
  bool tapItem(const std::shared_ptr<platform::UIBarButtonItem>& item) {
    if (!item) return false;
    if (auto control = std::dynamic_pointer_cast<platform::UIControl>(item->customView())) return qktest::tap(control);
    if (!item->action()) return false;
    item->sendAction();
    return true;
  }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void create(const std::string& name) {
    ASSERT_TRUE(qktest::typeText(*dialog_->folderNameTextField(), name));
    ASSERT_TRUE(tapItem(dialog_->determineItem()));
    qktest::pumpUntilIdle();
  }
  // Filters by endpoint, so other traffic, such as the data-centre list, does not count as a
  // creation.
  std::vector<qktest::RefRequest> creations() {
    std::vector<qktest::RefRequest> found;
    for (const auto& each : server().requests())
      if (each.endpoint == "fileops.create_folder") found.push_back(each);
    return found;
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
  std::shared_ptr<QKNewFolderViewController> dialog_;
  std::vector<bool> dismissed_;
};

TEST_P(QKNewFolderViewControllerTest, RefusedNamesShowTheirMessageAndSendNothing) {
  open("");
  // One unit over the longest name allowed; the 255-unit name that passes is tested separately.
  const std::string tooLong(256, 'a');
  struct Case {
    std::string name;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"   ", "Please enter the folder name."},
                                         {"a/b", "File names can not contain any of the following characters /: *? “<> | ”"},
                                         {"a:b", "File names can not contain any of the following characters /: *? “<> | ”"},
                                         {"a|b", "File names can not contain any of the following characters /: *? “<> | ”"},
                                         {tooLong, "Character can not be longer than 255 bytes."}}) {
    // Three cases in a row expect the same message, so a toast left by the previous one would hide
    // a missing one.
    QKHUDHelper::resetToastRecordForTesting();
    // Each case starts from an empty field, whatever the previous one typed.
    dialog_->deleteNameString();
    create(c.name);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), text(c.message)) << c.name;
  }
  EXPECT_TRUE(creations().empty());
  EXPECT_TRUE(dismissed_.empty());
  EXPECT_EQ(root_->presentedViewController() != nullptr, true) << "the dialog stays";
}

// nameProblem is static, so the rules are tested without opening a dialog. The private set adds
// the comma; the public call passes an empty set, and the common check lets the comma through.
TEST_P(QKNewFolderViewControllerTest, OnlyThePrivateEditionRefusesAComma) {
  const bool isPrivate = GetParam() == RefEdition::Private;
  EXPECT_EQ(QKNewFolderViewController::nameProblem("a,b", isPrivate ? "\\／:*?,\"<>|" : "").has_value(), isPrivate);
  EXPECT_FALSE(QKNewFolderViewController::nameProblem(".hidden", "").has_value()) << "a leading dot is allowed";
  EXPECT_FALSE(QKNewFolderViewController::nameProblem(std::string(255, 'a'), "").has_value());
}

TEST_P(QKNewFolderViewControllerTest, CreatesTheTrimmedNameAndCloses) {
  open("");
  if (auto dialog = publicDialog()) EXPECT_TRUE(dialog->dcListButton()->isHidden()) << "no hybrid-cloud target";
  window_->layoutIfNeeded();
  // The result is an optional error, so nullopt means the picture was written.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/new_folder_" +
                                                 std::string(GetParam() == RefEdition::Public ? "public" : "private") + ".png"),
            std::nullopt);
  create("  Plans  ");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !dismissed_.empty(); }));
  // Exactly one entry: the block ran once, with true.
  EXPECT_EQ(dismissed_, (std::vector<bool>{true}));
  auto sent = creations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].path.find("/Documents/Plans"), std::string::npos) << sent[0].path;
  EXPECT_EQ(sent[0].parameter("dc_id"), std::nullopt) << "an empty data centre is left out";
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_P(QKNewFolderViewControllerTest, AServerRefusalKeepsTheDialogOpen) {
  open("");
  // The path is read when the request is built, so changing it after opening still takes effect.
  dialog_->setFilePath("/Nowhere");  // no such parent
  create("New");
  // Waits for both the request and the toast, since the refusal is shown only after the server's
  // reply.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !creations().empty() && QKHUDHelper::lastToastMessage(); }));
  EXPECT_TRUE(dismissed_.empty());
  EXPECT_NE(root_->presentedViewController(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNewFolderViewControllerTest,
                         testing::Values(RefEdition::Public, RefEdition::Private), qktest::editionTestName);

// Adds nothing to the fixture; a separate type is what allows an instantiation with the public
// edition alone.
class QKNewFolderDataCentreTest : public QKNewFolderViewControllerTest {};

TEST_P(QKNewFolderDataCentreTest, AHybridCloudTargetSendsTheDataCentrePicked) {
  // Type 4 makes prepareData show the button and ask for the list even though the dialog is not at
  // the root.
  open("4");
  auto dialog = publicDialog();
  ASSERT_TRUE(dialog);
  // The list arrives after the dialog has opened, so the default choice cannot be checked before
  // this.
  ASSERT_TRUE(qktest::pumpUntil([&] { return dialog->dcListMutableArr().size() == 2; }));
  EXPECT_FALSE(dialog->dcListButton()->isHidden());
  EXPECT_EQ(dialog->setDcModel()->dcId, "dc7") << "the first until another is picked";
  EXPECT_EQ(dialog->dcListContentLabel()->text(), text("VantorCloud-Global acceleration"));
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/new_folder_dc.png"), std::nullopt);

  ASSERT_TRUE(qktest::tap(dialog->dcListButton()));
  qktest::pumpUntilIdle();
  auto list = std::dynamic_pointer_cast<QKDcListViewController>(dialog->navigationController()->topViewController());
  ASSERT_TRUE(list);
  ASSERT_TRUE(qktest::tapRow(*list->setDcTableView(), platform::NSIndexPath::indexPathForRow(1, 0)));
  // Tapping the row only marks it; this call passes the choice to setDcModelBlock and returns to
  // the dialog.
  list->handBackAndPop();
  qktest::pumpUntilIdle();
  EXPECT_EQ(dialog->setDcModel()->dcId, "dc8");
  EXPECT_EQ(dialog->dcListContentLabel()->text(), "Frankfurt");

  create("Berlin");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !dismissed_.empty(); }));
  auto sent = creations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("dc_id"), "dc8");
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNewFolderDataCentreTest, testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
