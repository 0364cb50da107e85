/*
 * Drives the chooser in a window against a test server and checks what its delegate is told. SetUp
 * loads the files and the sort settings, open presents a chooser of the given type, and enter taps
 * down to a folder. One test tries the folder types on a read-only folder, the other taps a text
 * file and then a picture. Replies arrive asynchronously, so the steps wait with pumpUntil or
 * pumpUntilIdle before looking at the result.
 */
#include "files/picker/QKFileSelectionViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfigHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UINavigationController.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

// Keeps the messages in the order they come, so a test can compare both the wording and the
// sequence. A null record is written as "none" and a missing path as "?".
class ChooserOpener : public QKFileSelectionViewControllerDelegate {
 public:
  std::vector<std::string> told;
  void fileSelectionViewControllerDidSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                       const std::shared_ptr<QKFileListModel>& file) override {
    told.push_back("selected " + (file ? file->filePath.value_or("?") : std::string("none")));
  }
  void fileSelectionViewControllerDidDismissedWithSelectedFileModel(
      QKFileSelectionViewControllerProtocol&, const std::shared_ptr<QKFileListModel>& file) override {
    told.push_back("dismissed " + (file ? file->filePath.value_or("?") : std::string("none")));
  }
};

// Eleven low bits set, 2047 in decimal; /readonly below has bit 0 alone.
constexpr int kChooserAllRights = 0x7FF;

class QKFileSelectionViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The toast record outlives a single test, so an earlier message could otherwise satisfy the
    // check on lastToastMessage.
    QKHUDHelper::resetToastRecordForTesting();
    // Two folders in the root and two files in /pics: enter and the picture test both wait for
    // exactly two rows, so an added entry would make them time out.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kChooserAllRights}}},
                                {"/readonly", {{"is_dir", true}, {"neid", "ro"}, {"access_mode", 0x1}, {"mtime", 1}}},
                                {"/pics", {{"is_dir", true}, {"neid", "p"}, {"access_mode", kChooserAllRights}, {"mtime", 2}}},
                                {"/pics/notes.txt", {{"neid", "t"}, {"mtime", 1}}},
                                {"/pics/sea.png", {{"neid", "s"}, {"mtime", 2}}}});
    bool loaded = false;
    QKServerConfigHelper::loadNodesSortConfig([&] { loaded = true; });
    // The sort settings must be in before a list opens, since the picture test addresses its rows
    // by number.
    ASSERT_TRUE(qktest::pumpUntil([&] { return loaded; }));
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    QKServerConfigHelper::clearSpaceNode();
    window_.reset();
    FacadeWireTest::TearDown();
  }

  std::shared_ptr<QKFileSelectionViewController> open(long type) {
    auto chooser =
        std::make_shared<QKFileSelectionViewControllerVersionPrivate>(qktest::processUser());
    chooser->setSelectionType(type);
    chooser->setDelegate(opener_);
    root_->presentViewController(std::make_shared<platform::UINavigationController>(chooser), false, nullptr);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return chooser;
  }
  // The user opens the company space, then the folder at the row.
  bool enter(QKFileSelectionViewController& chooser, const std::string& path) {
    // Row 0 of the first list is the space; its two folders are then found by path, so their order
    // does not matter here.
    if (!qktest::tapRow(*chooser.tableView(), platform::NSIndexPath::indexPathForRow(0, 0))) return false;
    if (!qktest::pumpUntil([&] { return chooser.fileModels().size() == 2; })) return false;
    const auto& rows = chooser.fileModels();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i]->filePath == path) {
        qktest::tapRow(*chooser.tableView(), platform::NSIndexPath::indexPathForRow(static_cast<long>(i), 0));
        // Waits until the folder shown has both the path and a neid, not just until the tap has
        // been handled.
        return qktest::pumpUntil([&] { return chooser.fileModel() && chooser.fileModel()->filePath == path &&
                                              chooser.fileModel()->neid.has_value(); });
      }
    }
    return false;
  }

  qktest::EditionScope edition_{"VersionPrivate"};
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
  // The chooser holds its delegate weakly, so the fixture owns it for the whole test.
  std::shared_ptr<ChooserOpener> opener_ = std::make_shared<ChooserOpener>();
};

TEST_P(QKFileSelectionViewControllerTest, TheConfirmButtonFollowsTheSelectionType) {
  struct Case {
    long type;
    bool confirmOnReadOnly;
  };
  // Type 0 leaves it to the opener to judge the folder, so confirm works on /readonly; 2 and 3
  // need the upload right, which mode 0x1 lacks.
  for (const Case& c : {Case{0, true}, Case{2, false}, Case{3, false}}) {
    SCOPED_TRACE(c.type);
    // One opener serves all three rounds, so the messages of the round before must go.
    opener_->told.clear();
    auto chooser = open(c.type);
    EXPECT_FALSE(chooser->confirmButton()->isEnabled()) << "nothing to confirm on the space list";
    ASSERT_TRUE(enter(*chooser, "/readonly"));
    qktest::pumpUntilIdle();
    EXPECT_EQ(chooser->confirmButton()->isEnabled(), c.confirmOnReadOnly);
    EXPECT_FALSE(chooser->createDirButton()->isEnabled()) << "no folder right";
    if (c.confirmOnReadOnly) {
      ASSERT_TRUE(qktest::tap(chooser->confirmButton()));
      ASSERT_TRUE(qktest::pumpUntil([&] { return opener_->told.size() == 2; }));
      EXPECT_EQ(opener_->told, (std::vector<std::string>{"selected /readonly", "dismissed /readonly"}));
    } else {
      chooser->cancelButton()->sendAction();
      qktest::pumpUntilIdle();
      EXPECT_TRUE(opener_->told.empty()) << "a cancel sends nothing";
    }
    EXPECT_EQ(root_->presentedViewController(), nullptr);
  }
}

TEST_P(QKFileSelectionViewControllerTest, APictureIsAnsweredByItsRowAndOtherFilesAreRefused) {
  auto chooser = open(1);
  EXPECT_FALSE(chooser->bottomToolBar()) << "no bottom bar for a picture";
  EXPECT_EQ(chooser->title(), QKUnity::getLocalizedString(std::string("Choose Insert Picture")));
  ASSERT_TRUE(enter(*chooser, "/pics"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->fileModels().size() == 2; }));
  EXPECT_EQ(server().lastRequest()->parameter("content_type"), "pic");
  // The listing holds notes.txt despite the "pic" parameter, which is what lets the refusal in
  // folderRowTapped be tested.
  qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(0, 0));  // notes.txt
  qktest::pumpUntilIdle();
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString(std::string("The file can not be inserted")));
  EXPECT_TRUE(opener_->told.empty());
  qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(1, 0));  // sea.png
  ASSERT_TRUE(qktest::pumpUntil([&] { return opener_->told.size() == 2; }));
  EXPECT_EQ(opener_->told, (std::vector<std::string>{"selected /pics/sea.png", "dismissed /pics/sea.png"}));
}

INSTANTIATE_TEST_SUITE_P(Editions, QKFileSelectionViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
