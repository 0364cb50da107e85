/*
 * Drives the attribute sheet and the older properties card against a test server, once per
 * edition, and checks their rows, layout, requests and closing. The fixture fills the server with
 * a small tree, puts an empty root controller in a visible window and hands out file records; the
 * tests set a record on a controller before presenting it from that root. Answers arrive through
 * the run loop, so the tests pump it until a condition holds instead of reading results straight
 * after a call. The card's fixture derives from the sheet's and shares its window, records and
 * server state.
 */
#include "details/properties/QKFilePropertyViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/session/QKTenantCapability.h"
#include "app/framework/QKMediator.h"
#include "details/properties/QKPropertyViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace file_property_test {

using Json = nlohmann::json;

// Expected titles go through the same lookup as the screens, so the comparisons hold whichever
// strings the table gives for a key.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

class QKAttributeSheetTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The toast record is shared by the whole process, so without the reset a toast of an earlier
    // test could satisfy the offline check.
    QKHUDHelper::resetToastRecordForTesting();
    // The numbers the tests expect come from here. /Docs holds two files and one folder, hence
    // "Files: 2, folders: 1"; 1000 + 536 = 1536 bytes, and 1536 / 1024 gives "1.50 KB". The file
    // a.txt has two history entries besides its current revision, hence three versions and "v3" on
    // the card.
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/Docs", {{"neid", "500"}, {"is_dir", true}}},
                                {"/Docs/Plans", {{"neid", "502"}, {"is_dir", true}}},
                                {"/Docs/a.txt",
                                 {{"neid", "501"},
                                  {"bytes", 1000},
                                  {"rev", "r3"},
                                  {"rev_index", 3},
                                  {"history", Json::array({{{"rev", "r1"}, {"rev_index", 1}},
                                                           {{"rev", "r2"}, {"rev_index", 2}}})}}},
                                {"/Docs/b.txt", {{"neid", "503"}, {"bytes", 536}}}});
    root_ = std::make_shared<platform::UIViewController>();
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }

  // Connectivity goes back on here as well, because a failed ASSERT can leave the offline test
  // before its online case. The window goes before the root it shows, and both before the base
  // fixture tears down.
  void TearDown() override {
    setOnline(true);
    window_.reset();
    root_.reset();
    FacadeWireTest::TearDown();
  }

  static std::shared_ptr<QKFileListModel> record(const std::string& path,
                                                 const std::string& neid,
                                                 bool isDir) {
    // The whole path goes into fileName too: the name row must cut it to the last component, and
    // the public card's version request sends fileName as its path. The size is text, and a folder
    // gets none, so a folder's size on screen can only come from the server.
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = path;
    file->filePath = path;
    file->pathType = "ent";
    file->neid = neid;
    file->isDir = isDir;
    // The offset is part of the text: 16:30 at +0800 is 08:30 UTC, the same second as the utime of
    // 1709281800999 milliseconds used below.
    file->createTime = "2024-03-01T16:30:00+0800";
    file->creator = "Ann";
    file->updator = "Bob";
    if (!isDir) file->fileSize = "1536";
    return file;
  }

  std::shared_ptr<QKFilePropertyViewController> sheetOf(bool base = false) {
    std::shared_ptr<QKFilePropertyViewController> sheet;
    if (base) {
      sheet = std::make_shared<QKFilePropertyViewController>(qktest::processUser());
    } else if (isPrivate()) {
      sheet = std::make_shared<QKFilePropertyViewControllerVersionPrivate>(qktest::processUser());
    } else {
      sheet = std::make_shared<QKFilePropertyViewControllerVersionPublic>(qktest::processUser());
    }
    sheet->initWithParams({});
    return sheet;
  }

  // Shown from the screen until its panel is in.
  bool shown(const std::shared_ptr<QKFilePropertyViewController>& sheet) {
    sheet->showFromViewController(root_);
    if (!qktest::pumpUntil([&] { return sheet->isTableViewDisplayed(); })) return false;
    window_->layoutIfNeeded();
    return true;
  }

  // Joins the rows as name=value with bars between them, for the message of a wrong row count,
  // which then shows the extra or absent row.
  static std::string rows(const QKFilePropertyViewController& sheet) {
    std::string out;
    for (const auto& row : sheet.properties())
      out += (out.empty() ? "" : "|") + row->name + "=" + row->value;
    return out;
  }

  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2),
              std::nullopt);
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  // The tenant's security-level switch, put back after the test.
  qktest::ScopedOverride<bool> levels_{
      [] { return QKTenantCapability::sharedInstance().securityLevelEnable; },
      [](bool enable) { QKTenantCapability::sharedInstance().securityLevelEnable = enable; }};
};

TEST_P(QKAttributeSheetTest, TheRowsOfEachEditionAndKind) {
  const std::string changed = isPrivate() ? text("Change time") : text("Update time");
  struct Case {
    const char* name;
    std::shared_ptr<QKFileListModel> file;
    bool levels;
    std::vector<std::pair<std::string, std::string>> expected;  // key, value ("*" any)
  };
  auto file = record("/Docs/a.txt", "501", false);
  // The same file, but with a version, a change time and an empty updater: "v5" replaces "v1", and
  // the updater row goes away, as an empty name makes no row.
  auto fifth = record("/Docs/a.txt", "501", false);
  fifth->rev_index = 5;
  fifth->updator = "";
  fifth->utime = "1709281800999";
  auto folder = record("/Docs", "500", true);
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // A file's first rows, then the edition's own.
  const auto fileRows = [](const char* version, Rows tail) {
    // The version row follows the record's rev_index in both editions: a record without one gives
    // "v1", although the server has a.txt at 3.
    Rows rows = {{"name", "a.txt"},
                 {"path", "/Docs/a.txt"},
                 {"Size", "1.50 KB"},
                 {"current version", version}};
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
  };
  std::vector<Case> cases;
  if (isPrivate()) {
    // The classification row needs both a file and the tenant switch: the second case has it as
    // "-", while the folder case has the switch on and still no such row.
    cases = {
        {"a file", file, false,
         fileRows("v1", {{"Change time", "*"}, {"updater", "Bob"}, {"creator", "Ann"}})},
        {"a file with classifications on", fifth, true,
         fileRows(
             "v5",
             {{"file_security_classification", "-"}, {"Change time", "*"}, {"creator", "Ann"}})},
        {"a folder has neither size nor classification",
         folder,
         true,
         {{"name", "Docs"},
          {"path", "/Docs"},
          {"Change time", "*"},
          {"updater", "Bob"},
          {"creator", "Ann"}}},
    };
  } else {
    // Here the utime decides about the "Change time" row: the first file has none, the second has
    // one. The folder's size and contents come last, after the record's own rows, and hold the
    // server's figures for /Docs.
    cases = {
        // Without a change time there is no row of 1970.
        {"a file", file, false,
         fileRows("v1", {{"Update time", "*"}, {"updater", "Bob"}, {"creator", "Ann"}})},
        {"a file of version 5 without updater", fifth, false,
         fileRows("v5", {{"Update time", "*"}, {"Change time", "*"}, {"creator", "Ann"}})},
        {"a folder adds its statistics",
         folder,
         false,
         {{"name", "Docs"},
          {"path", "/Docs"},
          {"Update time", "*"},
          {"updater", "Bob"},
          {"creator", "Ann"},
          {"Size", "1.50 KB"},
          {"contain", "Files: 2, folders: 1"}}},
    };
  }
  for (const Case& c : cases) {
    QKTenantCapability::sharedInstance().securityLevelEnable = c.levels;
    auto sheet = sheetOf();
    sheet->setFileModel(c.file);
    ASSERT_TRUE(shown(sheet)) << c.name;
    const auto& got = sheet->properties();
    // An ASSERT, because the loop below reads expected[i] for each row the sheet has and would run
    // past the end if there were more rows than expected.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name << ": " << rows(*sheet);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->name, text(c.expected[i].first.c_str())) << c.name << " row " << i;
      // A "*" value is not compared; such a time row is still held to its name and to the check
      // against 1970.
      if (c.expected[i].second != "*")
        EXPECT_EQ(got[i]->value, c.expected[i].second) << c.name << " row " << i;
      EXPECT_EQ(got[i]->value.find("1970"), std::string::npos) << c.name;
    }
    // The panel: 0.618 of the screen, at its bottom, over the dimmed screen.
    const auto panel = sheet->tableView()->frame();
    EXPECT_NEAR(panel.size.height, QKFilePropertyViewController::panelHeight(), 0.01);
    EXPECT_NEAR(panel.origin.y + panel.size.height, sheet->view()->bounds().size.height, 0.01);
    EXPECT_EQ(sheet->view()->backgroundColor(), platform::UIColor::colorWithWhite(0, 0.15));
    EXPECT_EQ(sheet->tableView()->numberOfRowsInSection(0), static_cast<long>(got.size()));
    // One image per distinct look. The public version 5 case matches neither branch: its switch is
    // off and its record is another, and its image would take the name of the plain file's.
    if (c.file->isDir) {
      writePNG(std::string("attributes-folder-") + (isPrivate() ? "private" : "public"));
    } else if (c.levels || c.file == file) {
      writePNG(std::string("attributes-file-") + (isPrivate() ? "private" : "public") +
               (c.levels ? "-levels" : ""));
    }
    // A tap on the panel leaves it; one above it closes the sheet.
    EXPECT_FALSE(
        qktest::fireGesture(sheet->tapGesture(), platform::CGPoint{20, panel.origin.y + 20}) &&
        !sheet->isTableViewDisplayed());
    ASSERT_TRUE(qktest::fireGesture(sheet->tapGesture(), platform::CGPoint{20, 20})) << c.name;
    ASSERT_TRUE(qktest::pumpUntil(
        [&] { return !sheet->isTableViewDisplayed() && !root_->presentedViewController(); }));
  }
  // The private deployment asks the file information of folders as well.
  if (isPrivate()) EXPECT_EQ(server().requestsTo("/v2/info/datahalvex").size(), cases.size());
}

TEST_P(QKAttributeSheetTest, OfflineAndFailedRequestsCloseTheSheet) {
  struct Case {
    const char* name;
    bool online;
    bool fault;
  } cases[] = {{"offline", false, false}, {"a failed request", true, true}};
  for (const Case& c : cases) {
    QKHUDHelper::resetToastRecordForTesting();
    setOnline(c.online);
    // The editions ask different paths for a folder, so the fault must sit on the one this edition
    // uses: the private request goes without the folder's path, the public one with it.
    if (c.fault)
      server().injectFault(isPrivate() ? "/v2/info/datahalvex" : "/v2/info/datahalvex/Docs",
                           qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
    auto sheet = sheetOf();
    sheet->setFileModel(record("/Docs", "500", true));
    sheet->showFromViewController(root_);
    // Waiting for the sheet to appear comes first; without it the next wait could pass at once,
    // while nothing is presented yet.
    ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() != nullptr; }))
        << c.name;
    ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); })) << c.name;
    EXPECT_TRUE(sheet->properties().empty() || c.fault) << c.name;
    EXPECT_FALSE(sheet->tableView()->superview()) << c.name;
    // Offline says so; a failed public statistics request closes silently.
    if (!c.online || isPrivate())
      EXPECT_TRUE(QKHUDHelper::lastToastMessage().has_value()) << c.name;
  }
}

TEST_P(QKAttributeSheetTest, TheBaseOnlyDimsAndATapClosesIt) {
  auto sheet = sheetOf(true);
  sheet->setFileModel(record("/Docs/a.txt", "501", false));
  sheet->showFromViewController(root_);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return sheet->view()->backgroundColor() == platform::UIColor::colorWithWhite(0, 0.15);
  }));
  // Absence cannot be waited for, so the loop runs for 400 ms to give a panel the chance to come
  // in before the check that none did.
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_FALSE(sheet->tableView()->superview());
  ASSERT_TRUE(qktest::fireGesture(sheet->tapGesture(), platform::CGPoint{20, 20}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
}

// Runs the suite's tests once per edition. GoogleTest expands the suite at start-up, when the
// tests are all registered, so the TEST_P further down is covered too, although it comes after
// this line.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKAttributeSheetTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// The legacy card -------------------------------------------------------------------

class QKLegacyPropertyCardTest : public QKAttributeSheetTest {
 protected:
  // The record goes in before the card is presented: presenting loads the view, and the labels
  // take their texts from the record once, at that point. A record set later would leave them as
  // they were.
  std::shared_ptr<QKPropertyViewController> cardOf(const std::shared_ptr<QKFileListModel>& file) {
    std::shared_ptr<QKPropertyViewController> card;
    if (isPrivate()) {
      card = std::make_shared<QKPropertyViewControllerVersionPrivate>(qktest::processUser());
    } else {
      card = std::make_shared<QKPropertyViewControllerVersionPublic>(qktest::processUser());
    }
    card->setFileModel(file);
    root_->presentViewController(card, false);
    window_->layoutIfNeeded();
    return card;
  }

  static std::string titles(QKPropertyViewController& card) {
    std::string out;
    for (const auto& [title, value] : card.shownRows())
      out += (out.empty() ? "" : "|") + title->text();
    return out;
  }
};

TEST_P(QKLegacyPropertyCardTest, AFileShowsItsVersionFromTheServer) {
  auto file = record("/Docs/a.txt", "501", false);
  file->utime = "1709281800999";
  auto card = cardOf(file);
  EXPECT_EQ(card->titleLabel()->text(), text("File attribute"));
  EXPECT_EQ(titles(*card), text("name") + ":|" + text("path") + ":|" + text("Size") + ":|" +
                               text("current version") + ":|" + text("Update time") + ":|" +
                               text("Change time") + ":|" + text("creator") + ":|" +
                               text("updater") + ":");
  EXPECT_EQ(card->nameValueLabel()->text(), "a.txt");
  EXPECT_EQ(card->sizeValueLabel()->text(), "1.50 KB");
  // Three versions: the private deployment's total, not its page of one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return card->versionValueLabel()->text() != " "; }));
  EXPECT_EQ(card->versionValueLabel()->text(), "v3");
  EXPECT_EQ(card->pathLabel()->frame().size.width > 0, true);
  EXPECT_EQ(card->containsLabel()->frame().size.width, 0);
  window_->layoutIfNeeded();
  writePNG(std::string("legacy-card-file-") + (isPrivate() ? "private" : "public"));
  // A tap on the card does nothing; beside it, the card goes.
  const auto middle = card->propertyBackgroundView()->frame();
  // The frame is in the view's coordinates, as hitTest wants, because the card is a direct
  // subview. The point (5, 5) is beside it, since the card begins 50 from the left.
  auto touched = card->view()->hitTest({middle.midX(), middle.midY()}, nullptr);
  EXPECT_NE(touched, card->backgroundButton());
  EXPECT_EQ(card->view()->hitTest({5, 5}, nullptr), card->backgroundButton());
  ASSERT_TRUE(qktest::tap(card->backgroundButton()));
  // No pumping is needed: the card is dismissed without animation, so it is gone when the tap
  // returns.
  EXPECT_FALSE(root_->presentedViewController());

  // A failed version list shows "v1".
  server().injectFault(isPrivate() ? "/v2/revisions_for_page/datahalvex/Docs/a.txt"
                                   : "/v2/revisions/datahalvex/Docs/a.txt",
                       qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  auto failed = cardOf(record("/Docs/a.txt", "501", false));
  ASSERT_TRUE(qktest::pumpUntil([&] { return failed->versionValueLabel()->text() != " "; }));
  EXPECT_EQ(failed->versionValueLabel()->text(), "v1");
}

TEST_P(QKLegacyPropertyCardTest, AFolderAsksTheBlockingStatisticsOffTheMainThread) {
  auto card = cardOf(record("/Docs", "500", true));
  EXPECT_EQ(card->titleLabel()->text(), text("Folder attribute"));
  EXPECT_EQ(titles(*card), text("name") + ":|" + text("Size") + ":|" + text("contain") + ":|" +
                               text("Update time") + ":|" + text("Change time") + ":|" +
                               text("creator") + ":|" + text("updater") + ":");
  // The answer is applied on the main queue, which does not run until the test pumps, so the value
  // is still the empty first text here. If the blocking request ran on the main thread, its result
  // could already be in place.
  EXPECT_EQ(card->containsValueLabel()->text(), "");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !card->containsValueLabel()->text().empty(); }));
  EXPECT_EQ(card->containsValueLabel()->text(), "Files: 2, folders: 1");
  EXPECT_EQ(card->sizeValueLabel()->text(), "1.50 KB");
  EXPECT_EQ(card->versionLabel()->frame().size.width, 0);
  writePNG(std::string("legacy-card-folder-") + (isPrivate() ? "private" : "public"));
}

// The derived fixture needs its own instantiation; the sheet's tests belong to the other suite
// name and do not run again here.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKLegacyPropertyCardTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace file_property_test

namespace file_property_test {

// The Files tab, the folder list and the search reach the sheet through its
// protocol (the versions' screen is checked with it).
TEST_P(QKAttributeSheetTest, TheSheetIsReachedByItsProtocol) {
  auto& mediator = QKMediator::sharedInstance();
  auto file = record("/Docs/a.txt", "501", false);
  auto sheet = std::dynamic_pointer_cast<QKFilePropertyViewController>(
      mediator.service<QKFilePropertyViewControllerProtocol>());
  ASSERT_TRUE(sheet);
  sheet->setFileModel(file);
  sheet->showFromViewController(root_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == sheet; }));
  sheet->dismiss();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));

  auto card = mediator.serviceWithProtocolString("QKPropertyViewControllerProtocol");
  ASSERT_TRUE(std::dynamic_pointer_cast<QKPropertyViewController>(card));
  // Two lookups must give two cards: the labels are filled once from one record, so a shared card
  // would go on showing the earlier file. The first card is still held here, so the two addresses
  // cannot coincide by reuse.
  EXPECT_NE(card, mediator.serviceWithProtocolString("QKPropertyViewControllerProtocol"));
}

}  // namespace file_property_test
