/*
 * Drives the folder form by typing and tapping against a reference server, then checks the
 * requests sent, the folders the server holds, the toasts and the refresh notifications. The
 * fixture seeds the server, shows a window and records each refresh; tests open the form on a
 * folder, create a name through the interface and read back what arrived. Replies come through the
 * run loop, so tests pump it until the form closes or a toast appears before they check. The
 * general tests run in both editions, the data centre tests in the public one.
 */
#include "files/picker/QKCreateFolderDataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/picker/QKCreateItemSectionHeaderView.h"
#include "files/picker/QKCreateItemViewController.h"
#include "files/picker/QKDcListViewController.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

// Expected texts go through the same lookup as the form's, so the tests don't depend on the
// language in use.
std::string folderFormText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

constexpr int kFolderformAllRights = 0x7FF;

// The folder form, opened by the create menu on the folder the Files tab
// shows, typed into and confirmed, against the reference server.
class QKCreateFolderDataSourceTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The neid "2" of /Documents matches the record made by documents(). /Documents/Taken is there
    // from the start, so that creating "Taken" is refused.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kFolderformAllRights}}},
                                {"/Documents", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kFolderformAllRights}}},
                                {"/Documents/Taken", {{"is_dir", true}, {"neid", "3"}}}});
    // The order counts: the form preselects the first entry, so dc7 is the preset and dc8 the one
    // a test has to pick.
    server().setState("data_centers", Json::array({{{"alias", "HybridCloud"}, {"id", "dc7"}},
                                                   {{"alias", "Frankfurt"}, {"id", "dc8"}}}));
    // The form is presented from this root controller, so it must be in the key window before
    // open() is called.
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    // Each refresh becomes one text, the folder's path plus " lazy" when the flag is set, such as
    // "/Documents lazy". "none" stands for a missing folder model and "?" for a folder without a
    // path, so either shows up in a failed comparison.
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKFileServiceProtocol::kFileListNeedRefreshNotification, [this](const platform::NSNotification& note) {
          auto folder = std::dynamic_pointer_cast<QKFileListModel>(note.userInfo.at("fileModel").object());
          refreshed_.push_back((folder ? folder->filePath.value_or("?") : std::string("none")) +
                               (note.userInfo.at("lazyRefresh").as<bool>() ? " lazy" : ""));
        });
  }
  void TearDown() override {
    // The observer's block captures this fixture, so it is removed before anything it could touch
    // is torn down.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    form_.reset();
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // A target folder as the Files tab would hand it over. Its neid "2" and nsid "7" are the values
  // expected in the requests. With an empty dcType the field stays unset, which gives a folder
  // that needs no data centre; "4" gives one that does.
  std::shared_ptr<QKFileListModel> documents(const std::string& dcType = "") {
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/Documents";
    folder->fileName = "/Documents";
    folder->pathType = "ent";
    folder->neid = "2";
    folder->nsid = "7";
    folder->isDir = true;
    folder->access_mode = Json(kFolderformAllRights);
    if (!dcType.empty()) folder->folder_dc_type = dcType;
    return folder;
  }
  // Wrapped in a navigation controller because the data centre list is pushed onto the form's own.
  // Pumping lets the first work settle, and the layout gives the table its cells and headers
  // before a test reads or taps them.
  void open(const std::shared_ptr<QKFileListModel>& folder) {
    form_ = QKCreateItemViewController::createItemViewControllerWithItemType(
        qktest::processUser(), QKCreateItemViewControllerProtocol::kFolderForm, folder);
    root_->presentViewController(std::make_shared<platform::UINavigationController>(form_), false, nullptr);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  }
  std::shared_ptr<QKCreateFolderDataSource> folderForm() {
    return std::dynamic_pointer_cast<QKCreateFolderDataSource>(form_->dataSource());
  }
  // Gives nullptr when the form's data source isn't the public edition's, so tests assert the
  // result before using it.
  std::shared_ptr<QKCreateFolderDataSourceVersionPublic> publicForm() {
    return std::dynamic_pointer_cast<QKCreateFolderDataSourceVersionPublic>(form_->dataSource());
  }
  // The user clears the name, types another and taps the create button.
  void create(const std::string& name) {
    // The preset is cleared first, or the typed name would be added to the 14 digits already
    // there. A failing ASSERT in this helper leaves the helper alone, not the test that called it.
    auto field = folderForm()->noteNameInputCell()->textField();
    field->setText("");
    ASSERT_TRUE(qktest::typeText(*field, name));
    ASSERT_TRUE(qktest::tap(form_->createButton()->button()));
    qktest::pumpUntilIdle();
  }
  // The server records other requests too, such as the one for the data centres, so the creations
  // are picked out by endpoint, in the order they arrived.
  std::vector<qktest::RefRequest> creations() {
    std::vector<qktest::RefRequest> found;
    for (const auto& each : server().requests())
      if (each.endpoint == "fileops.create_folder") found.push_back(each);
    return found;
  }
  // A dismissed form shows as a root controller that presents nothing.
  bool formOpen() { return root_->presentedViewController() != nullptr; }
  // One text for each section, in order. A section without the expected header still yields
  // "(none)", so the positions keep matching the sections.
  std::vector<std::string> headers() {
    std::vector<std::string> titles;
    auto& table = *form_->tableView();
    for (long section = 0; section < table.numberOfSections(); ++section) {
      auto header = std::dynamic_pointer_cast<QKCreateItemSectionHeaderView>(table.headerViewForSection(section));
      titles.push_back(header ? header->titleLabel()->text() : std::string("(none)"));
    }
    return titles;
  }
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    // An empty optional means that the picture was written.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png"), std::nullopt);
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UIViewController> root_ = std::make_shared<platform::UIViewController>();
  std::shared_ptr<QKCreateItemViewController> form_;
  // Filled by the observer, one entry for each notification, so a comparison with the whole list
  // also catches a repeated one.
  std::vector<std::string> refreshed_;
};

// The whole path with an untouched preset: form contents, request, stored folder, one refresh and
// a closed form.
TEST_P(QKCreateFolderDataSourceTest, ThePresetNameCreatesTheFolderAnnouncesItAndCloses) {
  // Taken before the form opens and again after, so the moment the cell was made must lie between
  // the two.
  const std::string before = qk_stringWithFormat(std::chrono::system_clock::now(), "yyyyMMddHHmmss");
  open(documents());
  const std::string after = qk_stringWithFormat(std::chrono::system_clock::now(), "yyyyMMddHHmmss");
  const std::string preset = folderForm()->noteNameInputCell()->text();
  ASSERT_EQ(preset.size(), 14u);
  EXPECT_EQ(preset.find_first_not_of("0123456789"), std::string::npos);
  // Comparing texts is enough: all three have the same width and run from year to second, so their
  // alphabetical order is their order in time.
  EXPECT_LE(before, preset);
  EXPECT_LE(preset, after);
  EXPECT_EQ(folderForm()->noteNameInputCell()->placeholder(), folderFormText("Please enter the folder name."));
  EXPECT_EQ(headers(), (std::vector<std::string>{folderFormText("files name") + ":", folderFormText("location") + ":"}));
  EXPECT_TRUE(form_->createButton()->isEnabled());
  writePNG(std::string("create_folder_form_") + (isPrivate() ? "private" : "public"));

  ASSERT_TRUE(qktest::tap(form_->createButton()->button()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  auto sent = creations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].path.find("/Documents/" + preset), std::string::npos) << sent[0].path;
  // The editions name the parent differently: pid and nsid in the private request, neid in the
  // public one.
  if (isPrivate()) {
    EXPECT_EQ(sent[0].parameter("pid"), "2");
    EXPECT_EQ(sent[0].parameter("nsid"), "7");
    EXPECT_EQ(sent[0].parameter("targetPath"), "/Documents/" + preset);
  } else {
    EXPECT_EQ(sent[0].parameter("neid"), "2");
    EXPECT_EQ(sent[0].parameter("dc_id"), std::nullopt) << "no data centre for this folder";
  }
  EXPECT_TRUE(server().state("files").contains("/Documents/" + preset));
  // Comparing the whole list proves that there was a single notification and that it named the
  // parent, not the new folder.
  EXPECT_EQ(refreshed_, (std::vector<std::string>{"/Documents lazy"})) << "the parent, once";
}

// From the keyboard alone: the name typed at once, Return creates.
TEST_P(QKCreateFolderDataSourceTest, ReturnInTheNameCreatesTheFolder) {
  open(documents());
  // The field isn't tapped first. The router's text has to reach it because the form gave it the
  // focus on opening.
  auto field = folderForm()->noteNameInputCell()->textField();
  field->setText("");
  platform::UIInputRouter router;
  router.text("Typed");
  router.key(platform::UIInputRouter::Key::Return);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  ASSERT_EQ(creations().size(), 1u);
  EXPECT_TRUE(server().state("files").contains("/Documents/Typed"));
}

TEST_P(QKCreateFolderDataSourceTest, ANameIsCheckedByTheFileServiceBeforeAnyRequest) {
  open(documents());
  struct Case {
    std::string name;
    const char* message;
    bool onlyPrivate = false;
  };
  // Declared before the cases because they hold pointers into it; it has to live as long as they
  // do.
  const std::string forbidden = "File names can not contain any of the following characters /: *? “<> | ”";
  // Spaces alone are trimmed to nothing and refused as empty, and 256 letters are one byte over
  // the limit. The last two names are checked in the private edition alone. The final literal is
  // split because a "b" right after the \x8F would be read as another hex digit.
  const std::vector<Case> cases = {
      {"   ", "Please enter the folder name."},
      {"a/b", forbidden.c_str()},
      {"a:b", forbidden.c_str()},
      {"a|b", forbidden.c_str()},
      {".hidden", "The file or folder name can't begin with ."},
      {std::string(256, 'a'), "Character can not be longer than 255 bytes."},
      {"a,b", forbidden.c_str(), true},
      {"a\xEF\xBC\x8F" "b", forbidden.c_str(), true},  // the full-width solidus
  };
  for (const Case& c : cases) {
    if (c.onlyPrivate && !isPrivate()) continue;
    // Cut to 20 characters so that the 256-letter name doesn't flood the failure message.
    SCOPED_TRACE(c.name.substr(0, 20));
    // Without the reset, a case that shows no toast could pass on the message of the case before
    // it.
    QKHUDHelper::resetToastRecordForTesting();
    create(c.name);
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), folderFormText(c.message));
  }
  // Checked once after all the cases: a single request from any of them would show here.
  EXPECT_TRUE(creations().empty());
  EXPECT_TRUE(formOpen());
  EXPECT_TRUE(refreshed_.empty());

  // The longest name allowed: 255 one-byte letters pass where 256 were refused.
  create(std::string(255, 'b'));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); })) << "255 characters pass";
}

TEST_P(QKCreateFolderDataSourceTest, ANameIsSentTrimmed) {
  open(documents());
  // Two spaces on each side go and the name arrives as "Plans".
  create("  Plans  ");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  ASSERT_EQ(creations().size(), 1u);
  EXPECT_TRUE(server().state("files").contains("/Documents/Plans"));
}

TEST_P(QKCreateFolderDataSourceTest, TheFolderIsMadeInsideTheTargetEvenWhenItsRecordLacksTheFullName) {
  auto folder = documents();
  // Without fileName the private edition has to fall back on filePath. An empty parent would put
  // the folder at "/Inside", which the last check rules out.
  folder->fileName.reset();
  open(folder);
  create("Inside");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  EXPECT_TRUE(server().state("files").contains("/Documents/Inside"));
  EXPECT_FALSE(server().state("files").contains("/Inside"));
}

// Three failures in a row on the same form, which has to stay usable after each: a name already
// taken, no network, and a connection that drops.
TEST_P(QKCreateFolderDataSourceTest, ARefusalOrNoNetworkKeepsTheFormAndTheName) {
  open(documents());
  // The server refuses a name that is taken.
  create("Taken");
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // The refused name did reach the server, so one creation is on record; the offline attempt below
  // must leave that count at 1.
  EXPECT_EQ(creations().size(), 1u);
  EXPECT_FALSE(QKHUDHelper::lastToastMessage()->empty());
  EXPECT_TRUE(formOpen());
  EXPECT_EQ(folderForm()->noteNameInputCell()->text(), "Taken") << "kept to correct";
  EXPECT_TRUE(refreshed_.empty());

  // Offline: the facade's toast, nothing sent.
  QKHUDHelper::resetToastRecordForTesting();
  setOnline(false);
  create("Offline");
  // No wait for a reply is needed, as the message comes from the connection check made before
  // anything is sent.
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), folderFormText(HttpResponse::kNotReachableMessageKey));
  EXPECT_EQ(creations().size(), 1u);
  EXPECT_TRUE(formOpen());

  // A dropped connection is a failure too.
  setOnline(true);
  // The offline toast is still on record; without the reset the wait below would end at once on
  // that old message.
  QKHUDHelper::resetToastRecordForTesting();
  server().injectFault("", qktest::RefFault::dropped(), kDropEveryTry);
  create("Dropped");
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  server().clearFaults();
  EXPECT_TRUE(formOpen());
  EXPECT_FALSE(server().state("files").contains("/Documents/Dropped"));
  EXPECT_TRUE(refreshed_.empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, QKCreateFolderDataSourceTest,
                         testing::Values(RefEdition::Public, RefEdition::Private), qktest::editionTestName);

// Adds nothing to the fixture. A separate suite name lets these tests be instantiated for the
// public edition alone.
class QKCreateFolderDataCentreTest : public QKCreateFolderDataSourceTest {};

TEST_P(QKCreateFolderDataCentreTest, AHybridCloudFolderOffersTheDataCentresAndSendsTheOnePicked) {
  open(documents("4"));
  auto form = publicForm();
  ASSERT_TRUE(form);
  // The list comes with a reply, so the choice and the row can't be checked until both entries
  // have arrived.
  ASSERT_TRUE(qktest::pumpUntil([&] { return form->dataCenterArray().size() == 2; }));
  EXPECT_TRUE(form->needSelectDataCenter());
  EXPECT_EQ(form->currentDataCenter()->dcId, "dc7") << "the first until another is picked";
  EXPECT_EQ(form->dataCenterSelectCell()->content(), folderFormText("HybridCloud"));
  // The middle section is the data centre's, whose header has an empty title.
  EXPECT_EQ(headers(), (std::vector<std::string>{folderFormText("files name") + ":", "", folderFormText("location") + ":"}));
  writePNG("create_folder_form_data_centre");

  // The data-centre row opens the list; the choice comes back by the back arrow.
  ASSERT_TRUE(qktest::tapRow(*form_->tableView(), platform::NSIndexPath::indexPathForRow(0, 1)));
  qktest::pumpUntilIdle();
  auto list = std::dynamic_pointer_cast<QKDcListViewController>(form_->navigationController()->topViewController());
  ASSERT_TRUE(list);
  window_->layoutIfNeeded();
  ASSERT_TRUE(qktest::tapRow(*list->setDcTableView(), platform::NSIndexPath::indexPathForRow(1, 0)));
  list->handBackAndPop();
  qktest::pumpUntilIdle();
  // The form must be on top again before create() taps its button.
  EXPECT_EQ(form_->navigationController()->topViewController(), form_);
  EXPECT_EQ(form->currentDataCenter()->dcId, "dc8");
  EXPECT_EQ(form->dataCenterSelectCell()->content(), "Frankfurt");

  create("Berlin");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  auto sent = creations();
  ASSERT_EQ(sent.size(), 1u);
  // The id sent is that of the entry picked, not the preselected dc7.
  EXPECT_EQ(sent[0].parameter("dc_id"), "dc8");
}

// Moves one open form between folders, to show that the data centre section follows the folder
// while the choice follows the list's reply.
TEST_P(QKCreateFolderDataCentreTest, RetargetingAsksAgainAndAFailedListClearsTheChoice) {
  open(documents("4"));
  auto form = publicForm();
  ASSERT_TRUE(qktest::pumpUntil([&] { return form->currentDataCenter() != nullptr; }));

  // Another folder that is no hybrid-cloud one: two sections, no data centre.
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // Posting calls the observers before it returns, so the checks below need no pumping.
  center.postNotificationName(QKCreateItemDataSource::kUploadPathDidChangeNotification, documents());
  EXPECT_FALSE(form->needSelectDataCenter());
  EXPECT_EQ(form->currentDataCenter(), nullptr);
  EXPECT_EQ(form_->tableView()->numberOfSections(), 2);

  // Back to a hybrid-cloud folder while the list fails: no choice, the
  // server's message shown.
  QKHUDHelper::resetToastRecordForTesting();
  // Only the data centre list fails; the creation at the end of the test still reaches the server
  // normally.
  server().injectFault("/v2/dc/clouddc/getDcList", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  center.postNotificationName(QKCreateItemDataSource::kUploadPathDidChangeNotification, documents("4"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Server error");
  EXPECT_EQ(form->currentDataCenter(), nullptr);
  EXPECT_EQ(form->dataCenterSelectCell()->content(), "");
  // The section stays although the list failed, since whether it is shown depends on the folder
  // and not on the reply.
  EXPECT_EQ(form_->tableView()->numberOfSections(), 3);

  create("NoCentre");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !formOpen(); }));
  // With no choice the id is empty, and the request then carries no dc_id at all.
  EXPECT_EQ(creations().back().parameter("dc_id"), std::nullopt);
}

// Public alone, since the private data source has no data centre row and publicForm() would give
// nullptr.
INSTANTIATE_TEST_SUITE_P(Editions, QKCreateFolderDataCentreTest, testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
