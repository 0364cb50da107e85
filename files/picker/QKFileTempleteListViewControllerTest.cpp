/*
 * Drives both template screens in a window against a test server, from the loaded list to the
 * request that creates the file. The fixture stores a folder and three categories on the server,
 * presents the list in a navigation controller and pumps the run loop until it is idle. Replies
 * arrive asynchronously, so the tests pump until a result can be seen before they compare it. The
 * extension rule is checked apart from this, as a plain function without server or window.
 */
#include "files/picker/QKFileTempleteListViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "server/api/QKListingReplies.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

Json templete(const std::string& id, const std::string& name) {
  return {{"id", id}, {"name", name}, {"bytes", 10}, {"hash", "h"}, {"isall", true}, {"ispublish", true}};
}

// Keeps each callback as a line of text, so comparing the whole vector checks count and order too.
// "none" marks a null file and "?" a file without a path.
class TempleteOpener : public QKFileTempleteListViewControllerDelegate {
 public:
  std::vector<std::string> told;
  void templeteListViewControllerDidCreateFile(QKFileTempleteListViewController&,
                                               const std::shared_ptr<QKFileListModel>& file) override {
    told.push_back("created " + (file ? file->filePath.value_or("?") : std::string("none")));
  }
  void didCanceledAtTempleteListViewController(QKFileTempleteListViewController&) override {
    told.push_back("cancelled");
  }
};

class QKFileTempleteListViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d"}}}});
    // The unnamed category sits between the named ones, so the server's order and the drop-down's
    // differ and a mix-up of the two shows.
    server().setState(
        "templates",
        Json::array({{{"catagoryId", "a"}, {"catagoryName", "Reports"},
                      {"templateList", Json::array({templete("t1", "Weekly.docx")})}},
                     {{"catagoryId", ""}, {"catagoryName", ""},
                      {"templateList", Json::array({templete("t2", "Blank.docx"), templete("t3", "Blank.xlsx")})}},
                     {{"catagoryId", "b"}, {"catagoryName", "Slides"},
                      {"templateList", Json::array({templete("t4", "Pitch.pptx")})}}}));
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/docs";
    folder->neid = "d";
    folder->region_id = "1";
    folder->isDir = true;
    list_ = QKFileTempleteListViewController::fileTempleteListViewControllerWithFileModel(
        qktest::processUser(), folder);
    list_->setDelegate(opener_);
    // The list needs a navigation controller around it, since a tapped row pushes the detail
    // screen there.
    root_->presentViewController(std::make_shared<platform::UINavigationController>(list_), false, nullptr);
    qktest::pumpUntilIdle();
  }
  void TearDown() override {
    platform::UIAlertView::resetForTesting();
    window_.reset();
    FacadeWireTest::TearDown();
  }
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (const auto& each : list_->currentTempletes()) names.push_back(each->name.value_or(""));
    return names;
  }
  std::vector<std::string> dropdownTitles() {
    std::vector<std::string> titles;
    for (const auto& item : list_->dropDownButton()->items()) titles.push_back(item->title);
    return titles;
  }

  // As a member, not a local in SetUp, the edition is set before SetUp starts and lasts until
  // after TearDown.
  qktest::EditionScope edition_{"VersionPrivate"};
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
  std::shared_ptr<TempleteOpener> opener_ = std::make_shared<TempleteOpener>();
  std::shared_ptr<QKFileTempleteListViewController> list_;
};

TEST_P(QKFileTempleteListViewControllerTest, ListsTemplatesByCategoryWithTheDefaultOneSecond) {
  ASSERT_TRUE(qktest::pumpUntil([&] { return !list_->currentTempletes().empty(); }));
  EXPECT_EQ(dropdownTitles(), (std::vector<std::string>{"全部", QKUnity::getLocalizedString(std::string("默认类型")),
                                                         "Reports", "Slides"}));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Weekly.docx", "Blank.docx", "Blank.xlsx", "Pitch.pptx"}))
      << "all, category by category";
  struct Pick {
    unsigned long index;
    std::vector<std::string> names;
  };
  // Index 0 is "全部", already showing at the start. Index 1 is the unnamed category although the
  // server lists it second, and index 2 is Reports although it is listed first.
  for (const Pick& pick : {Pick{1, {"Blank.docx", "Blank.xlsx"}}, Pick{2, {"Weekly.docx"}}, Pick{3, {"Pitch.pptx"}}}) {
    ASSERT_TRUE(list_->dropDownButton()->setSelectedIndex(pick.index));
    EXPECT_EQ(shownNames(), pick.names);
  }
  EXPECT_EQ(list_->tableView()->numberOfRowsInSection(0), 1);
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/templates.png"), std::nullopt);
}

TEST_P(QKFileTempleteListViewControllerTest, CreatesTheTrimmedNameWithTheTemplatesExtension) {
  ASSERT_TRUE(qktest::pumpUntil([&] { return !list_->currentTempletes().empty(); }));
  // Row 1 under "全部" is Blank.docx with id t2; the id and the .docx checked below come from it.
  ASSERT_TRUE(qktest::tapRow(*list_->tableView(), platform::NSIndexPath::indexPathForRow(1, 0)));
  qktest::pumpUntilIdle();
  auto detail = std::dynamic_pointer_cast<QKFileTempleteDetailViewController>(
      list_->navigationController()->topViewController());
  ASSERT_TRUE(detail);
  window_->layoutIfNeeded();

  // A name the file service refuses never reaches the server.
  ASSERT_TRUE(qktest::tap(detail->conformButton()));
  auto alert = qktest::visibleAlertView();
  ASSERT_TRUE(alert);
  ASSERT_TRUE(qktest::typeText(*alert->textFieldAtIndex(0), ".hidden"));
  // Button 1 is "determine", button 0 "cancel".
  ASSERT_TRUE(qktest::tapAlertViewButton(alert, 1));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(server().requestsTo("/v2/template/file/create_file").empty());

  ASSERT_TRUE(qktest::tap(detail->conformButton()));
  alert = qktest::visibleAlertView();
  // The outer blanks go and the template's extension is added: "plan" and "docx" give
  // /docs/plan.docx.
  ASSERT_TRUE(qktest::typeText(*alert->textFieldAtIndex(0), "  plan  "));
  ASSERT_TRUE(qktest::tapAlertViewButton(alert, 1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !opener_->told.empty(); }));
  EXPECT_EQ(opener_->told, (std::vector<std::string>{"created /docs/plan.docx"}));
  auto sent = server().requestsTo("/v2/template/file/create_file");
  // One request over both attempts: the refused name was not sent later either.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("filepath"), "/docs/plan.docx");
  EXPECT_EQ(sent[0].parameter("templateid"), "t2");
  EXPECT_EQ(sent[0].parameter("folderNeid"), "d");
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "the whole stack went";
}

TEST_P(QKFileTempleteListViewControllerTest, NoCategoryShowsTheEmptyState) {
  // SetUp has already loaded the first list, so a second screen is made after the server's state
  // is emptied. Its folder is null, which listing does not need.
  server().setState("templates", Json::array());
  auto again = QKFileTempleteListViewController::fileTempleteListViewControllerWithFileModel(
      qktest::processUser(), nullptr);
  // root_ can present one controller at a time, so the fixture's list has to go first.
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  root_->presentViewController(std::make_shared<platform::UINavigationController>(again), false, nullptr);
  // An empty template list is also the state before the reply, so the wait looks at the drop-down:
  // its single entry "全部" shows that the load is over. The button may still be null at first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return again->dropDownButton() && again->dropDownButton()->items().size() == 1; }));
  EXPECT_TRUE(again->currentTempletes().empty());
}

TEST(QKFileTempleteDetailViewController, TheFileNameTakesTheTemplatesLastExtension) {
  struct Case {
    std::string name, templete, file;
  };
  // The text after the last dot counts: "archive.tar.gz" gives "gz". "README" has no dot and
  // "odd." nothing after it, and both leave the name bare, without a trailing dot.
  for (const Case& c : std::vector<Case>{{"plan", "Blank.docx", "plan.docx"},
                                         {"plan", "archive.tar.gz", "plan.gz"},
                                         {"plan", "README", "plan"},
                                         {"plan", "odd.", "plan"}}) {
    EXPECT_EQ(QKFileTempleteDetailViewController::fileNameFor(c.name, c.templete), c.file) << c.templete;
  }
}

// TEST_P bodies run only through an instantiation like this one, once per listed edition.
INSTANTIATE_TEST_SUITE_P(Editions, QKFileTempleteListViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
