/*
 * Exercises the archive screens from the outside: a cell and a progress card are driven directly,
 * while the destination screen runs inside a real navigation stack against the fixture's server.
 * The view tests need no server, because they set state, force a layout or move a manual clock,
 * and then read labels and frames back. The destination test is a table of cases, and each case
 * pushes a fresh screen, taps its rows and waits for either a toast or a delegate call. Cases
 * share the navigation controller and the toast record, so both are put back between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/archive/QKExtractProgressViews.h"
#include "media/archive/QKPackagePreviewCell.h"
#include "media/archive/QKUnzipOnlineViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace archiveviewstest {
namespace {

// Records the state passed with each tick in order, so a test can check both the number of calls
// and their values.
class SelectionLog : public QKPackagePreviewCellDelegate {
 public:
  std::vector<bool> heard;
  void packagePreviewCell(QKPackagePreviewCell&, bool selected) override { heard.push_back(selected); }
};

TEST(QKArchiveViewsTest, TheEntryRowKeepsItsTextsAndReportsItsTicks) {
  auto cell = std::make_shared<QKPackagePreviewCell>(platform::UITableViewCellStyle::Default,
                                                     QKPackagePreviewCell::reuseIdentifier());
  // A size is needed before any layout, since the row's frames are computed from the content
  // view's bounds.
  cell->setFrame({0, 0, 375, 67});
  cell->setFileName("a.txt");
  // Writing to the label directly bypasses the name the cell remembers, which makes a skipped
  // update visible.
  cell->nameLabel()->setText("changed elsewhere");
  // The same name again leaves the label alone; another one replaces it.
  cell->setFileName("a.txt");
  EXPECT_EQ(cell->nameLabel()->text(), "changed elsewhere");
  cell->setFileName("b.txt");
  EXPECT_EQ(cell->nameLabel()->text(), "b.txt");

  // The size text is set before the row becomes a folder, so the hidden label has content to show
  // again once the row turns back into a file.
  cell->setSize("1KB");
  cell->setCellType(QKPackagePreviewCell::kFolder);
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->sizeLabel()->isHidden());
  // A folder's name sits in the middle of the row.
  const auto container = cell->labelContainerView()->frame();
  EXPECT_NEAR(container.midY(), cell->contentView()->bounds().midY(), 0.5);
  cell->setCellType(QKPackagePreviewCell::kFile);
  // The size label's visibility and the frames change only in layoutSubviews, so a pass is
  // requested explicitly before they are read.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_FALSE(cell->sizeLabel()->isHidden());
  EXPECT_NEAR(cell->sizeLabel()->frame().minY(), cell->nameLabel()->frame().maxY() + 8, 0.5);

  // The cell locks its delegate from a weak reference, so this local pointer is what keeps the log
  // alive through the taps.
  auto log = std::make_shared<SelectionLog>();
  cell->setDelegate(log);
  ASSERT_TRUE(qktest::tap(cell->checkboxButton()));
  ASSERT_TRUE(qktest::tap(cell->checkboxButton()));
  EXPECT_EQ(log->heard, (std::vector<bool>{true, false}));
  // Both checkbox properties are moved off their defaults first; otherwise the checks after
  // prepareForReuse would pass without it doing anything.
  cell->checkboxButton()->setSelected(true);
  cell->setHideCheckBox(true);
  cell->prepareForReuse();
  EXPECT_FALSE(cell->checkboxButton()->isSelected());
  EXPECT_FALSE(cell->checkboxButton()->isHidden());
}

// Starting fires one tick at once, so the loop counts from 2 and 180 ticks have run when it ends.
// On paper 180 * 0.005 is exactly 0.9, but the repeated float additions land slightly below it, so
// the timer is still there. Tick 181 crosses the limit at just under 0.905, which prints as 90%.
TEST(QKArchiveViewsTest, ThePreviewCardClimbsHalfAPercentATickAndStopsAt90) {
  platform::ManualClock clock;
  auto overlay = std::make_shared<QKPackagePreviewExtractingView>();
  overlay->setExtractingMessage("Preparing ");
  overlay->startAnimating();
  EXPECT_FLOAT_EQ(overlay->progress(), 0.005f);
  EXPECT_EQ(overlay->messageLabel()->text(), "Preparing 0%");
  for (int tick = 2; tick <= 180; ++tick) clock.advanceSeconds(QKPackagePreviewExtractingView::kTickInterval);
  EXPECT_LT(overlay->progress(), 0.9f);
  EXPECT_TRUE(overlay->timer());
  clock.advanceSeconds(QKPackagePreviewExtractingView::kTickInterval);
  EXPECT_GE(overlay->progress(), 0.9f);
  EXPECT_EQ(overlay->messageLabel()->text(), "Preparing 90%");
  EXPECT_FALSE(overlay->timer());
  const float stopped = overlay->progress();
  // One second is ten intervals, enough to show that nothing ticks any more.
  clock.advanceSeconds(1);
  EXPECT_EQ(overlay->progress(), stopped);
  // The timer is already gone here, so this also covers stopping a card that stopped by itself.
  overlay->stopAnimating();
}

// The destination's rows and the checks of the archive's own folder.
class QKUnzipDestinationTest : public qktest::FacadeWireTest {
 protected:
  // The server knows the root, a folder with neid d1 and an archive inside it. The last table case
  // depends on that folder's record, because it passes no parent model. The navigation controller
  // starts with a plain root, which gives every case something to pop back to.
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/docs", {{"neid", "d1"}, {"is_dir", true}, {"access_mode", 0x7FF}}},
                                {"/docs/Archive.zip", {{"neid", "z1"}}}});
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  // The screens are released first and the pending work is drained next, all before the base
  // fixture is taken down.
  void TearDown() override {
    window_.reset();
    navigation_.reset();
    qktest::pumpUntilIdle();
    FacadeWireTest::TearDown();
  }

  // Keeps the neid of each chosen folder. A folder without one is recorded as "?", so the call
  // still shows up in the comparison instead of passing unnoticed.
  class Chosen : public QKUnzipOnlineViewControllerDelegate {
   public:
    std::vector<std::string> folders;
    void unzipOnlineViewControllerUnzipTo(const std::shared_ptr<QKFileListModel>& folder) override {
      folders.push_back(folder->neid.value_or("?"));
    }
  };

  // Builds a model without asking the server. Whether it is a folder follows from the path:
  // "/docs" has no dot and becomes a folder, "/docs/Archive.zip" has one and becomes a file. A
  // dotted folder name would therefore be built as a file.
  static std::shared_ptr<QKFileListModel> model(const char* path, const char* pathType, const char* neid, int access) {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->fileName = path;
    file->pathType = pathType;
    file->neid = neid;
    file->nsid = "1";
    file->access_mode = access;
    file->isDir = std::string(path).find('.') == std::string::npos;
    return file;
  }

  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

// An entry with a toast expects a refusal and an empty chosen list; a null toast expects the
// folder's neid to reach the delegate. The second and third entries differ only in the parent's
// access value, 0 against 0x7FF, so that value alone decides between them.
TEST_P(QKUnzipDestinationTest, TheArchivesFolderIsCheckedBeforeItIsTaken) {
  const struct {
    const char* name;
    std::shared_ptr<QKFileListModel> archive;
    std::shared_ptr<QKFileListModel> parent;
    std::vector<std::string> chosen;
    const char* toast;
  } cases[] = {
      {"at the top of a share", model("/Archive.zip", "share_in", "z1", 0x7FF), nullptr, {},
       "destination_location_not_supported"},
      {"a folder without the upload right", model("/docs/Archive.zip", "ent", "z1", 0x7FF),
       model("/docs", "ent", "d1", 0), {}, "upload_to_selected_folder_unavailable"},
      {"a folder that may be uploaded to", model("/docs/Archive.zip", "ent", "z1", 0x7FF),
       model("/docs", "ent", "d1", 0x7FF), {"d1"}, nullptr},
      {"no folder known: the server's record of it decides", model("/docs/Archive.zip", "ent", "z1", 0x7FF), nullptr,
       {"d1"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A toast left by the previous case would satisfy the wait below before this case had shown
    // its own.
    QKHUDHelper::resetToastRecordForTesting();
    auto screen = QKUnzipOnlineViewController::unzipOnlineViewControllerWithFileModel(
        qktest::processUser(), c.archive, c.parent);
    auto chosen = std::make_shared<Chosen>();
    screen->setDelegate(chosen);
    // Pushed without animation, so the top controller can be compared straight away.
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    // The archive's picture and the heading do nothing.
    qktest::tapRow(*screen->tableView(), {0, 0});
    qktest::tapRow(*screen->tableView(), {0, 1});
    EXPECT_EQ(navigation_->topViewController(), screen);
    // Row 2 stands for the archive's own folder; the two taps before it must leave the screen on
    // top.
    qktest::tapRow(*screen->tableView(), {0, 2});
    if (c.toast) {
      // The answer may arrive later, so the run loop is pumped until a toast exists. Only then are
      // its text and the unchanged top screen checked.
      ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString(std::string(c.toast)));
      EXPECT_EQ(navigation_->topViewController(), screen);
    } else {
      // If the delegate is never called, the failure prints the last toast, which usually tells
      // why the folder was refused.
      ASSERT_TRUE(qktest::pumpUntil([&] { return !chosen->folders.empty(); })) << QKHUDHelper::lastToastMessage().value_or("");
      EXPECT_NE(navigation_->topViewController(), screen);
    }
    // Checked on both paths: after a refusal the list must still be empty, so a toast together
    // with a delegate call fails.
    EXPECT_EQ(chosen->folders, c.chosen);
    // Returns to the plain root whether or not the screen has already left the stack, so the next
    // case starts from the same place.
    navigation_->popToRootViewControllerAnimated(false);
  }
}

// The whole table runs once for each of the two editions.
INSTANTIATE_TEST_SUITE_P(Editions, QKUnzipDestinationTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace archiveviewstest
