/*
 * Drives the grant screens as a person would, against a reference server, and checks what the
 * screens show as well as what the server is sent and holds. The first fixture seeds the folder
 * /Docs with one grant and presents the grants screen; its tests go from there to the search, the
 * chooser, the custom editor and the explanation page. Grants are shared objects, so an edit in
 * the chooser shows on the grants screen before anything is saved. Replies come later than the
 * call, so the tests pump the run loop until a condition holds before they read. The last two
 * fixtures build the editors and the public chooser directly.
 */
#include "details/grants/QKAuthoriseController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMediator.h"
#include "details/grants/QKAuthoriseIntroViewController.h"
#include "details/grants/QKAuthoriseSearchController.h"
#include "details/grants/QKCustomAuthoriseController.h"
#include "details/grants/QKSetAuthoriseController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefReplyForms.h"
#include "ui/screens/QKHUDHelper.h"

namespace authorise_screens_test {

using Json = nlohmann::json;
using platform::UINavigationController;
using qktest::RefFault;
using qktest::RefReplyForm;

// Expected texts are named by key and looked up here, so the tests spell out no wording of a
// language.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The list and save paths end in the folder under test, so a fault or a request count on them
// concerns /Docs; the search path names no folder.
constexpr const char* kListPath = "/v2/auth/list_by_resource/Docs";
constexpr const char* kSavePath = "/v2/auth/batch_create/datahalvex/Docs";
constexpr const char* kSearchPath = "/v2/user_team/search";

// False means the item is missing or disabled, so an assertion on the result also checks that the
// button could be used. An item whose custom view is a control gets a tap on that control;
// otherwise the item's own action is sent.
bool tapItem(const std::shared_ptr<platform::UIBarButtonItem>& item) {
  if (!item || !item->isEnabled()) return false;
  if (auto control = std::dynamic_pointer_cast<platform::UIControl>(item->customView())) {
    return qktest::tap(control);
  }
  item->sendAction();
  return true;
}

// One grant as the server keeps it.
Json storedGrant(const char* id, const char* agent, const char* type, const char* role,
                 const char* name) {
  // Ids, masks and the inherit flag are texts here, numbers included, and an empty mask stands for
  // none given. The screens and the assertions compare these texts, so "1" and 1 would not match.
  Json grant = {{"id", id},           {"agent_id", agent}, {"agent_type", type},
                {"privilege_id", role}, {"allowed_mask", ""}, {"denied_mask", ""},
                {"agent_name", name},  {"is_subteam_inheritable", "false"}};
  // A user carries a user name and an email, while the other agent types carry a name and a count.
  if (std::string(type) == "user") {
    grant["user_name"] = name;
    grant["email"] = std::string(name) + "@example.com";
  } else {
    grant["name"] = name;
    grant["used"] = "12";
  }
  // Role 3001 is named the preview role; whatever other role is passed gets the edit name.
  grant["privilege_name"] = std::string(role) == "3001" ? "auth_preview" : "auth_edit";
  return grant;
}

// Holds the window, a bare root controller and the navigation controller that open() presents on
// it. A test can tell that the grants screen closed itself by the root having no presented
// controller left.
class QKAuthoriseScreensTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture goes first, since the server is filled right after it. The toast record
  // outlives a screen, so it is cleared too: a toast left from an earlier test would end a wait
  // for a toast at once.
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/Docs", {{"neid", "500"}, {"is_dir", true}}}});
    // Alice holds id 1, so the next id to hand out is 2; the two must not meet when a save adds
    // grants.
    server().setState(qktest::kRefGrantsKey,
                      {{"/Docs", Json::array({storedGrant("1", "10002", "user", "3001", "Alice")})},
                       {"next_id", 2}});
    window_ = std::make_shared<platform::UIWindow>();
    root_ = std::make_shared<platform::UIViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }

  // The screens, the window and the root are let go before the base fixture takes down what they
  // talk to.
  void TearDown() override {
    navigation_.reset();
    window_.reset();
    root_.reset();
    FacadeWireTest::TearDown();
  }

  // The neid 500 is the one SetUp gives /Docs on the server, and the delete list of a save is
  // checked against it. The two have to change together.
  static std::shared_ptr<QKFileListModel> folder() {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = "/Docs";
    file->filePath = "/Docs";
    file->pathType = "ent";
    file->neid = "500";
    file->nsid = "1";
    file->isDir = true;
    return file;
  }

  // The grants screen as the Files tab opens it: presented in a navigation
  // controller of its own.
  std::shared_ptr<QKAuthoriseController> open(bool waitForList = true) {
    // The screen is asked for by its protocol name, as other modules would do it. When that yields
    // no such screen, one is built directly, so the tests do not depend on the registration.
    auto screen = std::dynamic_pointer_cast<QKAuthoriseController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKAuthoriseControllerProtocol"));
    if (!screen) screen = std::make_shared<QKAuthoriseController>(qktest::processUser());
    screen->setFileModel(folder());
    navigation_ = std::make_shared<UINavigationController>(screen);
    root_->presentViewController(navigation_, false);
    window_->layoutIfNeeded();
    // With waitForList the screen comes back with its rows loaded, or null after a recorded
    // failure, which is why callers assert on the result. Tests of a slow or failing list pass
    // false, because this wait would fail them.
    if (waitForList && !qktest::pumpUntil([&] { return screen->hasLoadedGrants(); })) {
      ADD_FAILURE() << "no list; toast " << QKHUDHelper::lastToastMessage().value_or("none");
      return nullptr;
    }
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return screen;
  }

  // Lets pending work and transitions end, then returns the top screen, or null if it is of
  // another type. Asserting on the result therefore checks that the expected screen was reached.
  template <class Screen>
  std::shared_ptr<Screen> top() {
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<Screen>(navigation_->topViewController());
  }

  void writePNG(const std::string& name) {
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    // The writer returns an empty optional on success and otherwise the reason, which the failure
    // message then shows.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2),
              std::nullopt);
  }

  // The grants the server holds on the folder, as "agent:role" in order.
  std::string held() {
    // With Alice alone this gives "10002:3001". Order counts: the tests use it to check where a
    // save puts new grants.
    std::string out;
    const Json grants = server().state(qktest::kRefGrantsKey);
    for (const auto& grant : grants.value("/Docs", Json::array())) {
      out += (out.empty() ? "" : " ") + grant.value("agent_id", "") + ":" +
             grant.value("privilege_id", "");
    }
    return out;
  }

  // The rows from top to bottom by shown name, such as "Sales Bob Alice"; this is the screen's own
  // list, saved or not.
  static std::string rowsOf(const QKAuthoriseController& screen) {
    std::string out;
    for (const auto& grant : screen.authoriseData())
      out += (out.empty() ? "" : " ") + grant->shownAgentName();
    return out;
  }

  // Keeps two failures apart: "(none)" when no request reached the path, "(absent)" when the last
  // one came without the parameter. An empty text means the parameter was sent empty.
  std::string lastParameter(const char* path, const char* name) {
    auto requests = server().requestsTo(path);
    if (requests.empty()) return "(none)";
    return requests.back().parameter(name).value_or("(absent)");
  }

  // Types into the search's input as a person does: each character asks
  // the delegate, then the view tells it of the change.
  static bool type(QKAuthoriseSearchController& search, const std::string& typed) {
    // Focus is taken just when the input lacks it, since gaining focus can itself start a search.
    // The result is false when the input refuses the text, which one test relies on.
    auto input = search.userTextView();
    if (!input->isFirstResponder() && !input->becomeFirstResponder()) return false;
    return input->insertText(typed);
  }

  // Compares the whole list in order, joined by commas, so "Bob" matches when Bob is the single
  // hit. A longer list from an earlier keyword does not match, which makes this usable as a wait
  // condition.
  static bool hitsAre(QKAuthoriseSearchController& search, const std::string& names) {
    std::string out;
    for (const auto& hit : search.dataMutArr())
      out += (out.empty() ? "" : ",") + QKAuthoriseSearchController::displayNameOf(*hit);
    return out == names;
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_;
  // Replaced by each open(), so it belongs to the grants screen opened last.
  std::shared_ptr<UINavigationController> navigation_;
};

// The road of the Part: add a user and a team through the search, give the
// team a custom privilege, save, reopen; then delete one and save again.
TEST_P(QKAuthoriseScreensTest, AddsAUserAndATeamCustomisesTheTeamSavesAndReopens) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(rowsOf(*screen), "Alice");
  EXPECT_FALSE(screen->authoriseTableView()->isHidden());
  EXPECT_EQ(screen->title(), text("authorise management"));

  // From here the search sits above the grants screen in the same navigation controller, and
  // screen stays alive below it.
  ASSERT_TRUE(qktest::tap(screen->addAuthorise()));
  auto search = top<QKAuthoriseSearchController>();
  ASSERT_TRUE(search);
  ASSERT_TRUE(search->userTextView()->becomeFirstResponder());
  // An empty keyword lists everybody first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !search->dataMutArr().empty(); }))
      << server().requestsTo(kSearchPath).size() << " searches; "
      << (server().lastRequest() ? server().lastRequest()->path + " " + server().lastRequest()->rawQuery : "");
  // The first hit for an empty keyword is the entry for everyone, of type "all" and with id 1, and
  // not a person.
  EXPECT_EQ(search->dataMutArr()[0]->agent_type, "all");
  EXPECT_EQ(search->dataMutArr()[0]->agent_id, "1");
  ASSERT_TRUE(type(*search, "Bo"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, "Bob"); }));
  ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  // A chosen name becomes a token: a narrow space, the name, a semicolon and another narrow space.
  // For Bob that is 1 + 3 + 1 + 1 = 6 characters, the value of local(), and the typed "Bo" is
  // gone.
  EXPECT_EQ(search->userTextView()->text(), "\u2005Bob;\u2005");
  EXPECT_EQ(search->local(), 6u);
  ASSERT_TRUE(type(*search, "Sal"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, "Sales"); }));
  // The searches of the shorter keywords and of the cleared one go out one
  // after another and may reach the server in any order: look for "Sal".
  bool searchedSal = false;
  for (const auto& request : server().requestsTo(kSearchPath)) {
    // Requests for other keywords are passed over. The flag is needed because the loop would
    // otherwise succeed without having checked a single request.
    if (request.parameter("keyword") != std::optional<std::string>("Sal")) continue;
    searchedSal = true;
    EXPECT_EQ(request.parameter("num_each_page").value_or("(absent)"), "15");
    EXPECT_EQ(request.parameter("type").value_or("(absent)"), "all");
  }
  EXPECT_TRUE(searchedSal) << lastParameter(kSearchPath, "keyword");
  ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  // Neighbouring tokens share the narrow space between them, so Sales adds seven characters to the
  // six of Bob and not eight.
  EXPECT_EQ(search->userTextView()->text(), "\u2005Bob;\u2005Sales;\u2005");
  // With the keyword used up, focus brings back the list of everybody; more than three hits tells
  // it from the single hit of "Sal".
  ASSERT_TRUE(search->userTextView()->becomeFirstResponder());
  ASSERT_TRUE(qktest::pumpUntil([&] { return search->dataMutArr().size() > 3; }));
  writePNG("grants-search");
  ASSERT_TRUE(tapItem(search->navigationItem()->rightBarButtonItem()));

  // The search goes back first and hands over its grants afterwards, so the row count is awaited:
  // Alice and the two new ones make three.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->authoriseData().size() == 3; }));
  EXPECT_EQ(top<QKAuthoriseController>(), screen);
  // New grantees go on top, the later one first.
  EXPECT_EQ(rowsOf(*screen), "Sales Bob Alice");
  // No role was picked in the search, so a new grantee gets the preview role.
  EXPECT_EQ(screen->authoriseData()[0]->privilege_name, "auth_preview");
  writePNG("grants-screen");

  // The team: its chooser offers the inherit switch; a custom privilege.
  ASSERT_TRUE(qktest::tapRow(*screen->authoriseTableView(), {0, 0}));
  auto chooser = top<QKSetAuthoriseController>();
  ASSERT_TRUE(chooser);
  // A team on a folder has three sections; a user on the same folder has two, without the inherit
  // switch.
  EXPECT_EQ(chooser->setAuthoriseTableView()->numberOfSections(), 3);
  ASSERT_TRUE(qktest::tapSwitch(chooser->authInheritCell()->switchCtrol()));
  // The switch writes straight into the grant that the grants screen holds, with no confirm step
  // in the chooser.
  EXPECT_EQ(screen->authoriseData()[0]->is_subteam_inheritable, "true");
  writePNG("grants-chooser");
  ASSERT_TRUE(qktest::tapRow(*chooser->setAuthoriseTableView(), {1, 0}));
  // The server runs as the private edition here, so the chooser opens that edition's editor.
  auto editor = top<QKCustomAuthoriseControllerVersionPrivate>();
  ASSERT_TRUE(editor);
  // Allowing download allows preview and list with it.
  auto cell = std::dynamic_pointer_cast<QKCustomAuthoriseExpandableTableViewCell>(
      editor->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::tap(cell->checkBoxWrapperView()));
  // Status 2 is allowed, 1 is refused and 0 is neither. Option 0 is preview and option 10 is list;
  // both follow from allowing download, which is option 1.
  EXPECT_EQ(editor->optionAt(0)->status, 2);
  EXPECT_EQ(editor->optionAt(10)->status, 2);
  // Open "Upload" and refuse it.
  ASSERT_TRUE(qktest::tapRow(*editor->tableView(), {0, 2}));
  // Opening the row inserts its choices below it, and the layout pass puts them in place before
  // the next tap.
  window_->layoutIfNeeded();
  writePNG("grants-custom-private");
  // Table rows and options no longer run in step: row 4 is now one of the choices under "Upload",
  // so the change lands on option 2.
  ASSERT_TRUE(qktest::tapRow(*editor->tableView(), {0, 4}));
  EXPECT_EQ(editor->optionAt(2)->status, 1);
  ASSERT_TRUE(tapItem(editor->navigationItem()->rightBarButtonItem()));
  EXPECT_EQ(top<QKSetAuthoriseController>(), chooser);
  const auto team = screen->authoriseData()[0];
  // A custom privilege is marked by the id -1 and the name auto_define; its meaning lies in the
  // two masks alone.
  EXPECT_EQ(team->privilege_id, "-1");
  EXPECT_EQ(team->privilege_name, "auto_define");
  // 1029 is 1024 for list, 4 for download and 1 for preview. The refused upload is the 2 in the
  // denied mask.
  EXPECT_EQ(team->allowed_mask, "1029");
  EXPECT_EQ(team->denied_mask, "2");
  // The switch was set before the custom privilege was chosen, and choosing one must not reset it.
  EXPECT_EQ(team->is_subteam_inheritable, "true");
  EXPECT_EQ(chooser->customCellString(), text("Preview") + "/" + text("download") + "/" + text("list") + "...");
  chooser->naviPopBack();
  // Saving belongs to the grants screen, so the chooser has to be off the stack before its Save
  // item is used.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 1; }));

  ASSERT_TRUE(tapItem(screen->saveItem()));
  // A successful save closes the whole presented navigation controller, which shows as the root
  // presenting nothing.
  ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == nullptr; }))
      << navigation_->viewControllers().size() << " screens; toast "
      << QKHUDHelper::lastToastMessage().value_or("none");
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Saved successfully"));
  // The held grant is replaced in place, the new ones come after it.
  EXPECT_EQ(held(), "10002:3001 20001:-1 10003:3001");

  // The reopened screen takes its rows from the server in the server's order, so Alice is now on
  // top, unlike before the save.
  auto again = open();
  ASSERT_TRUE(again);
  EXPECT_EQ(rowsOf(*again), "Alice Sales Bob");
  EXPECT_TRUE(again->authoriseData()[1]->isCustomPrivilegeGroup());
  EXPECT_EQ(again->authoriseData()[1]->denied_mask, "2");
  // Swiping Bob away and saving removes him.
  auto row = std::dynamic_pointer_cast<platform::SwipeTableCell>(
      again->authoriseTableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(row);
  // The swipe is opened without animation, and the layout pass that follows gives the revealed
  // button its place, so the tap can hit it.
  ASSERT_TRUE(row->showSwipe(platform::SwipeDirection::RightToLeft, false));
  window_->layoutIfNeeded();
  ASSERT_TRUE(qktest::tap(row->rightButtons().at(0)));
  // The row goes at once, while the server keeps Bob until the save below.
  EXPECT_EQ(rowsOf(*again), "Alice Sales");
  ASSERT_TRUE(tapItem(again->saveItem()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == nullptr; }));
  EXPECT_EQ(held(), "10002:3001 20001:-1");
}

// The exact batch of a save: every grant on the screen, and the removed
// ones the server holds (one added and removed in this visit is not sent).
TEST_P(QKAuthoriseScreensTest, SavesEveryKeptGrantAndDeletesOnlyHeldOnes) {
  auto screen = open();
  ASSERT_TRUE(screen);
  auto added = std::make_shared<QKAuthoriseModel>();
  added->agent_id = "10003";
  added->agent_type = "user";
  added->privilege_id = "3003";
  auto again = std::make_shared<QKAuthoriseModel>();
  again->agent_id = "20001";
  again->agent_type = "team";
  again->privilege_id = "3001";
  // Each grantee goes on top in turn, so the rows are now 20001, 10003 and 10002, the seeded grant
  // last.
  screen->setAuthoriseUsers({added, again});
  EXPECT_EQ(screen->authoriseData().size(), 3u);
  // The same agent again replaces its row in place.
  auto changed = std::make_shared<QKAuthoriseModel>();
  changed->agent_id = "10002";
  changed->agent_type = "user";
  changed->privilege_id = "3005";
  changed->allowed_mask = "4095";
  changed->denied_mask = "0";
  changed->is_subteam_inheritable = "false";
  screen->setAuthoriseUsers({changed});
  ASSERT_EQ(screen->authoriseData().size(), 3u);
  // This compares pointers: the screen holds the very object it was given, so a later change to it
  // would change the row.
  EXPECT_EQ(screen->authoriseData()[2], changed);
  screen->deleteGrantAtRow(1);  // the one added in this visit
  ASSERT_TRUE(tapItem(screen->saveItem()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo(kSavePath).empty(); }));
  // Both sides are parsed, so spacing and key order do not matter, but the order of the entries
  // does: it is that of the rows. Team 20001 had no masks and no inherit flag set, and these go
  // out as empty texts, not as missing keys.
  EXPECT_EQ(Json::parse(lastParameter(kSavePath, "entry_infos")),
            Json::parse(R"([{"agent_id":"20001","agent_type":"team","privilege_id":"3001",)"
                        R"("allowed_mask":"","denied_mask":"","grant_type":"0",)"
                        R"("is_subteam_inheritable":""},)"
                        R"({"agent_id":"10002","agent_type":"user","privilege_id":"3005",)"
                        R"("allowed_mask":"4095","denied_mask":"0","grant_type":"0",)"
                        R"("is_subteam_inheritable":"false"}])"));
  // The removed row never had a grant on the server, so there is nothing to delete and the
  // parameter is left out altogether.
  EXPECT_EQ(lastParameter(kSavePath, "delete_json"), "(absent)");
  ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == nullptr; }));

  // Removing a held grant names its id.
  auto next = open();
  ASSERT_TRUE(next);
  // Row 0 is 10002, which was held before the first save and was replaced in place, so it still
  // has id 1.
  next->deleteGrantAtRow(0);
  ASSERT_TRUE(tapItem(next->saveItem()));
  // The first save is still in the request log, so the wait is for the second one; waiting for a
  // non-empty log would end too early.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo(kSavePath).size() == 2; }));
  const Json removed = Json::parse(lastParameter(kSavePath, "delete_json"));
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].value("auth_id", ""), "1");
  EXPECT_EQ(removed[0].value("neid", ""), "500");
  EXPECT_EQ(removed[0].value("grant_type", ""), "0");
}

// A folder without grants, whose reply leaves the lists out or sends them
// as null, lists nothing and takes its first grant.
TEST_P(QKAuthoriseScreensTest, AFolderWithoutGrantsListsNoneAndSavesItsFirst) {
  for (const RefReplyForm form : {RefReplyForm::OctetStream, RefReplyForm::NullForEmpty}) {
    SCOPED_TRACE(qktest::refReplyFormName(form));
    // The round before saved a grant to this folder, so the folder is emptied again for each reply
    // form.
    server().setState(qktest::kRefGrantsKey, {{"/Docs", Json::array()}, {"next_id", 2}});
    server().clearRequests();
    server().setReplyForm(form);
    QKHUDHelper::resetToastRecordForTesting();
    auto screen = open();
    ASSERT_TRUE(screen);
    // No toast means the reply was taken as an empty list and not as a failed load.
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
    EXPECT_TRUE(screen->authoriseData().empty());
    // Save depends on the list having loaded, not on there being rows.
    ASSERT_TRUE(screen->saveItem()->isEnabled());
    auto added = std::make_shared<QKAuthoriseModel>();
    added->agent_id = "10003";
    added->agent_type = "user";
    added->privilege_id = "3003";
    screen->setAuthoriseUsers({added});
    ASSERT_TRUE(tapItem(screen->saveItem()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == nullptr; }))
        << QKHUDHelper::lastToastMessage().value_or("no toast");
    EXPECT_EQ(held(), "10003:3003");
    server().setReplyForm(RefReplyForm::Plain);
  }
}

// A list that did not load keeps Save off, so no save can drop the grants
// the server holds; a failed save keeps the screen and its edits.
TEST_P(QKAuthoriseScreensTest, AFailedListKeepsSaveOffAndAFailedSaveKeepsTheEdits) {
  for (auto body : {RefFault::Body::ServiceError, RefFault::Body::NotJSON}) {
    SCOPED_TRACE(static_cast<int>(body));
    // The wait below ends on a toast, so the one from the round before must be gone first.
    QKHUDHelper::resetToastRecordForTesting();
    server().injectFault(kListPath, RefFault::withBody(body));
    // The list will not load here, so open() must not wait for it.
    auto screen = open(false);
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
    EXPECT_FALSE(screen->hasLoadedGrants());
    EXPECT_FALSE(screen->saveItem()->isEnabled());
    EXPECT_TRUE(screen->authoriseTableView()->isHidden());
    // Calls save() past the disabled button, to show that the method itself refuses as well.
    screen->save();
    // A request that must not happen cannot be waited for, so a short time is given in which a
    // wrong one would show up.
    qktest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(server().requestsTo(kSavePath).empty());
    // The root presents one controller at a time; this one has to go before the next open().
    root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
  // A slow list: nothing may be saved until it is there.
  RefFault slow = RefFault::delayedBy(std::chrono::milliseconds(300));
  server().injectFault(kListPath, slow);
  auto slowly = open(false);
  // Checked right after opening, well within the 300 ms the reply is held back.
  EXPECT_FALSE(slowly->saveItem()->isEnabled());
  ASSERT_TRUE(qktest::pumpUntil([&] { return slowly->hasLoadedGrants(); }));
  EXPECT_TRUE(slowly->saveItem()->isEnabled());
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  auto screen = open();
  ASSERT_TRUE(screen);
  screen->deleteGrantAtRow(0);
  // Deleting the single grant leaves no rows, and the table hides as it does with no list; Save
  // still works, since the list did load.
  EXPECT_TRUE(screen->authoriseTableView()->isHidden());
  QKHUDHelper::resetToastRecordForTesting();
  server().injectFault(kSavePath, RefFault::withBody(RefFault::Body::ServiceError));
  ASSERT_TRUE(tapItem(screen->saveItem()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_NE(QKHUDHelper::lastToastMessage(), text("Saved successfully"));
  EXPECT_EQ(root_->presentedViewController(), navigation_);
  // The removal is still pending after the failed save, so tapping Save again would send it again.
  EXPECT_EQ(screen->deleteAuthoriseData().size(), 1u);
  EXPECT_TRUE(screen->saveItem()->isEnabled());
}

// The search: a reply asked before the tokens changed is dropped, oneself is
// refused, a backspace takes a whole token, moving into the tokens types
// nothing, and confirming with nobody hands back nothing to add.
// The search is opened to type a name: no click first.
TEST_P(QKAuthoriseScreensTest, TheSearchTakesTypingAtOnce) {
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tap(screen->addAuthorise()));
  auto search = top<QKAuthoriseSearchController>();
  ASSERT_TRUE(search);
  // The input needs a window before it can have the focus, so the test waits for that before it
  // types.
  ASSERT_TRUE(qktest::pumpUntil([&] { return search->userTextView()->window() != nullptr; }));
  // The text goes through the input router and is not given to the view, so it arrives only if the
  // search has focused its input by itself.
  platform::UIInputRouter().text("Bo");
  EXPECT_EQ(search->userTextView()->text(), "Bo");
  ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, "Bob"); }));
}

TEST_P(QKAuthoriseScreensTest, TheSearchDropsStaleRepliesAndRefusesOneself) {
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tap(screen->addAuthorise()));
  auto search = top<QKAuthoriseSearchController>();
  ASSERT_TRUE(search);
  ASSERT_TRUE(type(*search, "Ali"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, "Alice"); }));
  // The next search is slow; a grantee is chosen before its reply comes.
  server().injectFault(kSearchPath, RefFault::delayedBy(std::chrono::milliseconds(400)));
  // The keyword becomes "Alic", and its reply is held back for 400 ms. Choosing Alice turns the
  // keyword into a token, so that reply answers a question no longer asked.
  ASSERT_TRUE(type(*search, "c"));
  ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  EXPECT_EQ(search->selectUserArr().size(), 1u);
  // Longer than the 400 ms delay, so the late reply has come in by the time the hits are checked.
  qktest::pumpFor(std::chrono::milliseconds(600));
  EXPECT_TRUE(hitsAre(*search, "Alice"));

  // Oneself ("Demo", the signed-in user) cannot be chosen.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(type(*search, "Dem"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, "Demo"); }));
  ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Cannot add their own"));
  // The refused choice leaves Alice as the one selected, and "Dem" stays in the input, which the
  // backspaces below count on.
  EXPECT_EQ(search->selectUserArr().size(), 1u);

  // Typing inside the tokens changes nothing; a backspace after a token
  // removes it whole, and the empty input searches everybody again.
  auto input = search->userTextView();
  // Earlier searches asked for everybody too, so just the requests from this index on may count.
  const size_t searchesBefore = server().requestsTo(kSearchPath).size();
  ASSERT_TRUE(input->becomeFirstResponder());
  // Position 1 lies between the leading narrow space and the name, which is inside Alice's token.
  input->setSelectedRange({1, 0});
  EXPECT_FALSE(input->insertText("x"));
  // Ranges count UTF-16 units, so the end of the text is taken in those and not in bytes; a narrow
  // space is one unit but three bytes in UTF-8.
  input->setSelectedRange({qk_utf16Length(input->text()), 0});
  // The keyword goes letter by letter, then the token in one.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(input->deleteBackward());
  EXPECT_EQ(input->text(), "\u2005Alice;\u2005");
  input->deleteBackward();
  EXPECT_EQ(input->text(), "");
  EXPECT_EQ(search->local(), 0u);
  EXPECT_TRUE(search->selectUserArr().empty());
  // The searches of the shorter keywords go out one after another and may
  // reach the server in either order: one of them asks for everybody.
  auto searchedEverybody = [&] {
    const auto requests = server().requestsTo(kSearchPath);
    for (size_t i = searchesBefore; i < requests.size(); ++i) {
      // A missing keyword reads as "(absent)" and does not count; the parameter must be there and
      // be empty.
      if (requests[i].parameter("keyword").value_or("(absent)").empty()) return true;
    }
    return false;
  };
  ASSERT_TRUE(qktest::pumpUntil(searchedEverybody)) << lastParameter(kSearchPath, "keyword");

  // With nobody selected, confirming goes back all the same and the grants stay as they were.
  search->sure();
  ASSERT_TRUE(qktest::pumpUntil([&] { return top<QKAuthoriseController>() == screen; }));
  EXPECT_EQ(rowsOf(*screen), "Alice");
}

// A role that shuts people out, given to a team and a user: the notice
// asks first; Cancel keeps everything, OK gives the team the preview role
// with that role's masks and leaves the user's refusal as chosen.
TEST_P(QKAuthoriseScreensTest, TheForbiddingRoleAsksBeforeItReachesTeams) {
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tap(screen->addAuthorise()));
  auto search = top<QKAuthoriseSearchController>();
  ASSERT_TRUE(search);
  for (const char* keyword : {"Sal", "Bo"}) {
    ASSERT_TRUE(type(*search, keyword));
    ASSERT_TRUE(qktest::pumpUntil([&] { return hitsAre(*search, keyword[0] == 'S' ? "Sales" : "Bob"); }));
    ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  }
  // Everyone, the first row of the list the empty input shows.
  ASSERT_TRUE(search->userTextView()->becomeFirstResponder());
  // The wait for more than three hits keeps the test from tapping row 0 while the list still shows
  // Bob.
  ASSERT_TRUE(qktest::pumpUntil([&] { return search->dataMutArr().size() > 3; }));
  ASSERT_EQ(search->dataMutArr()[0]->agent_type, "all");
  ASSERT_TRUE(qktest::tapRow(*search->authoriseSearchTableView(), {0, 0}));
  // A pattern without an agent: its role and masks are meant for whoever is selected in the
  // search.
  auto refuse = std::make_shared<QKAuthoriseModel>();
  refuse->privilege_id = "1000";
  refuse->privilege_name = "forbidden";
  refuse->allowed_mask = "0";
  refuse->denied_mask = "2047";
  search->setNewAuthorise(refuse);

  // Among those chosen are a team and everyone, so the notice comes up and the search stays where
  // it is until it is answered.
  search->sure();
  ASSERT_TRUE(qktest::presentedAlertController());
  EXPECT_EQ(qktest::presentedAlertController()->message(), text("forbidden setting intro"));
  // Action 0 is Cancel and action 1 is OK; Cancel must leave the three selections in place, so
  // that a second try can go through.
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  EXPECT_EQ(top<QKAuthoriseSearchController>(), search);
  EXPECT_EQ(search->selectUserArr().size(), 3u);

  search->sure();
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->authoriseData().size() == 4; }));
  writePNG("grants-screen-all");
  // This local map hides the fixture's held(): it shows what the screen holds by agent id, nothing
  // having been saved yet. Keying by agent makes the check independent of row order.
  std::map<std::string, std::string> held;
  for (const auto& grant : screen->authoriseData()) {
    held[grant->agent_id.value_or("")] = grant->privilege_id.value_or("") + " " + grant->privilege_name.value_or("") +
                                         " " + grant->allowed_mask.value_or("") + "/" + grant->denied_mask.value_or("");
  }
  // The team's forbidden role is swapped for preview, role 2009, with allowed mask -1 and an empty
  // denied mask, so nothing of the refusal's 2047 is left over.
  EXPECT_EQ(held["20001"], "2009 auth_preview -1/");
  EXPECT_EQ(held["10003"], "1000 forbidden 0/2047");
  // Everyone is treated as a team is, not as a user.
  EXPECT_EQ(held["1"], "2009 auth_preview -1/");
}

// The chooser: the check mark follows the role; a role chosen without the
// inherit row gives "false"; the editor keeps a custom grant's refusals.
TEST_P(QKAuthoriseScreensTest, TheChooserMarksTheRoleAndOpensTheEditorWithBothMasks) {
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tapRow(*screen->authoriseTableView(), {0, 0}));
  auto chooser = top<QKSetAuthoriseController>();
  ASSERT_TRUE(chooser);
  // A user on a folder: six roles and forbidden, no inherit section.
  EXPECT_EQ(chooser->setAuthoriseTableView()->numberOfSections(), 2);
  EXPECT_EQ(chooser->listPrivileges().size(), 7u);
  auto checked = [&] {
    std::vector<long> rows;
    for (long row = 0; row < static_cast<long>(chooser->listPrivileges().size()); ++row) {
      // The cells are asked for from the controller and not from the table, so rows scrolled out
      // of sight are checked too.
      auto cell = chooser->tableViewCellForRowAtIndexPath(*chooser->setAuthoriseTableView(), {0, row});
      if (cell->accessoryType() == platform::UITableViewCellAccessoryType::Checkmark) rows.push_back(row);
    }
    return rows;
  };
  // Alice was seeded with role 3001, which is the first row.
  EXPECT_EQ(checked(), std::vector<long>{0});
  ASSERT_TRUE(qktest::tapRow(*chooser->setAuthoriseTableView(), {0, 4}));
  EXPECT_EQ(checked(), std::vector<long>{4});
  EXPECT_EQ(screen->authoriseData()[0]->privilege_name, "auth_edit");
  // A user has no inherit row, yet the flag is written as "false" and not left unset.
  EXPECT_EQ(screen->authoriseData()[0]->is_subteam_inheritable, "false");
  EXPECT_EQ(screen->authoriseData()[0]->allowed_mask, "4095");

  // A custom grant with refusals opens the editor with them.
  auto grant = screen->authoriseData()[0];
  // Changes the shared grant behind the screens' back; the chooser opened next has to show a
  // custom privilege from it.
  grant->privilege_id = "-1";
  grant->privilege_name = "auto_define";
  grant->allowed_mask = "1029";
  grant->denied_mask = "64";
  chooser->naviPopBack();
  qktest::pumpUntilIdle();
  ASSERT_TRUE(qktest::tapRow(*screen->authoriseTableView(), {0, 0}));
  chooser = top<QKSetAuthoriseController>();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->customCellString(), text("Preview") + "/" + text("download") + "/" + text("list") + "...");
  // A custom privilege belongs to none of the listed roles, so no row in the role section has a
  // mark.
  EXPECT_TRUE(checked().empty());
  writePNG("grants-chooser-custom");
  ASSERT_TRUE(qktest::tapRow(*chooser->setAuthoriseTableView(), {1, 0}));
  auto editor = top<QKCustomAuthoriseController>();
  ASSERT_TRUE(editor);
  // The grant keeps its masks as decimal texts and the editor takes them as numbers: "1029"
  // arrives as 1029 and "64" as 64.
  EXPECT_EQ(editor->allowMask(), 1029);
  EXPECT_EQ(editor->deniedMask(), 64);
  EXPECT_EQ(editor->optionAt(5)->optionName, "delete");
  // 64 is the bit for delete, so option 5 starts as refused, status 1.
  EXPECT_EQ(editor->optionAt(5)->status, 1);
  editor->naviPopBack();
  qktest::pumpUntilIdle();

  // The explanation page, drawn by the web view.
  ASSERT_TRUE(tapItem(chooser->navigationItem()->rightBarButtonItem()));
  auto intro = top<QKAuthoriseIntroViewController>();
  ASSERT_TRUE(intro);
  // The page loads in its own time, so its text is awaited before anything is looked up in it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !intro->webView()->pageText().empty(); }));
  EXPECT_NE(intro->webView()->visibleText().find(text("auth_edit")), std::string::npos);
  writePNG("grants-intro");
}

// These screens are run against the private edition alone; the public one has a fixture of its own
// below.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKAuthoriseScreensTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The editors of both editions and the public chooser's server roles ------------------

class QKCustomAuthoriseEditorTest : public ::testing::Test {
 protected:
  template <class Editor>
  std::shared_ptr<Editor> show(int64_t allowed, int64_t denied, bool fromMasks, bool folder) {
    auto editor = std::make_shared<Editor>();
    editor->setAllowMask(allowed);
    editor->setDeniedMask(denied);
    // Decides whether the editor starts from the two masks. With false they are ignored, as the
    // first test shows: 2047 is passed and yet each option starts at 0.
    editor->setNeedSetDefaultValue(fromMasks);
    editor->setTargetFileModelIsDir(folder);
    editor->setDidCustomPrivilegeSelectedBlock(
        [this](const std::string& name, const std::string& allow, const std::string& deny) {
          handed_.push_back(name + "|" + allow + "|" + deny);
        });
    // The editor is pushed above a plain controller, so that it has somewhere to go back to on
    // confirm.
    navigation_ = std::make_shared<UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(editor, false);
    window_->layoutIfNeeded();
    return editor;
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<UINavigationController> navigation_;
  std::vector<std::string> handed_;
};

TEST_F(QKCustomAuthoriseEditorTest, PublicRowsAllowWithTheirDependsAndClearWhatFollows) {
  // The edition holds while this object lives, so it must be made before the editor and outlast
  // its use.
  qktest::EditionScope edition("VersionPublic");
  auto editor = show<QKCustomAuthoriseControllerVersionPublic>(2047, 0, false, true);
  for (const auto& option : editor->customAuthorisePrivilegeOptions()) EXPECT_EQ(option->status, 0);
  // "move" allows preview, download and delete, which pass nothing on.
  ASSERT_TRUE(qktest::tapRow(*editor->tableView(), {0, 4}));
  std::string allowed;
  for (const auto& option : editor->customAuthorisePrivilegeOptions())
    if (option->status == 2) allowed += option->optionName + ",";
  EXPECT_EQ(allowed, "Preview,download,move,delete,");
  window_->layoutIfNeeded();
  auto first = editor->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->accessoryType(), platform::UITableViewCellAccessoryType::Checkmark);
  // The content has to be narrower than the cell, or it would run under the check mark.
  EXPECT_LT(first->contentView()->frame().size.width, first->bounds().size.width);
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/grants-custom-public.png", 2),
            std::nullopt);
  // Clearing preview clears what follows it: download, move and copy.
  ASSERT_TRUE(qktest::tapRow(*editor->tableView(), {0, 0}));
  allowed.clear();
  for (const auto& option : editor->customAuthorisePrivilegeOptions())
    if (option->status == 2) allowed += option->optionName + ",";
  EXPECT_EQ(allowed, "delete,");
  ASSERT_TRUE(tapItem(editor->navigationItem()->rightBarButtonItem()));
  // 1088 is 64 for delete and 1024 for list. The list bit goes along although the name handed over
  // mentions delete alone.
  EXPECT_EQ(handed_, std::vector<std::string>{text("delete") + "|1088|0"});
}

TEST_F(QKCustomAuthoriseEditorTest, PrivateConfirmFoldsTheStatusesIntoTheMasks) {
  qktest::EditionScope edition("VersionPrivate");
  {
    auto editor = show<QKCustomAuthoriseControllerVersionPrivate>(0, 0, true, false);
    editor->_handleCellStatusChangedAtIndexPath({0, 0}, 2);
    // Preview allows the list with it.
    editor->_handleCellStatusChangedAtIndexPath({0, 6}, 0);
    editor->determineButtonTaped();
    // 1025 is 1 for preview and 1024 for list, while the name tells just of preview.
    EXPECT_EQ(handed_.back(), text("Preview") + "|1025|0");
  }
  {
    // Denying preview denies what follows it; clearing with the toggle
    // changes nothing else.
    auto editor = show<QKCustomAuthoriseControllerVersionPrivate>(4095, 0, true, true);
    editor->_handleCellStatusChangedAtIndexPath({0, 0}, 1);
    std::string denied;
    for (const auto& option : editor->customAuthorisePrivilegeOptions())
      if (option->status == 1) denied += option->optionName + ",";
    EXPECT_EQ(denied, "Preview,download,copy,move,Comments,");
    // Download was refused as a consequence of preview; clearing it must not clear the preview
    // refusal it came from.
    editor->_handleCellStatusChangedAtIndexPath({0, 1}, 0);
    EXPECT_EQ(editor->optionAt(0)->status, 1);
  }
  {
    // The first block left its result here, and the check below needs to see that nothing new
    // comes in.
    handed_.clear();
    auto editor = show<QKCustomAuthoriseControllerVersionPrivate>(0, 0, false, true);
    editor->_handleCellStatusChangedAtIndexPath({0, 5}, 1);
    editor->determineButtonTaped();
    // With one refusal and nothing allowed, confirm calls no block, but the editor still closes.
    EXPECT_TRUE(handed_.empty());
    EXPECT_EQ(navigation_->topViewController(), navigation_->viewControllers().front());
  }
}

class QKSetAuthorisePublicTest : public qktest::FacadeWireTest {};

TEST_P(QKSetAuthorisePublicTest, TheEnterpriseSpaceAddsTheServerRolesAndOthersAskNothing) {
  for (const char* space : {"ent", "self"}) {
    SCOPED_TRACE(space);
    // The log is emptied for each space, so that the second round cannot see the role request of
    // the first.
    server().clearRequests();
    auto chooser = std::make_shared<QKSetAuthoriseControllerVersionPublic>(qktest::processUser());
    auto file = std::make_shared<QKFileListModel>();
    file->pathType = space;
    file->isDir = true;
    // The file, the grant and the folder flag are set before the window loads the view, since the
    // roles to show and to ask for depend on them.
    chooser->setFileModel(file);
    chooser->setAuthoriseModel(QKAuthoriseModel::defaultAuthoriseModel());
    chooser->setTargetFileModelIsDir(true);
    auto window = std::make_shared<platform::UIWindow>();
    window->setRootViewController(std::make_shared<UINavigationController>(chooser));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (std::string(space) == "ent") {
      // Twelve roles are built in and four come from the server, which makes sixteen; the server's
      // are at the end.
      ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->listPrivileges().size() == 16; }));
      EXPECT_EQ(chooser->listPrivileges().back()->privilegeId, "4004");
      EXPECT_EQ(chooser->listPrivileges().back()->allowedOptions, 2047);
      EXPECT_EQ(server().requestsTo("/v2/auth/privilege/list").at(0).parameter("limit"), "200");
      // A server role leaves both masks unset.
      chooser->chooseRoleAtRow(15);
      EXPECT_EQ(chooser->authoriseModel()->privilege_id, "4004");
      EXPECT_EQ(chooser->authoriseModel()->allowed_mask, std::nullopt);
    } else {
      // Gives a role request that should not be made the time to arrive before the log is checked.
      qktest::pumpFor(std::chrono::milliseconds(100));
      EXPECT_EQ(chooser->listPrivileges().size(), 12u);
      EXPECT_TRUE(server().requestsTo("/v2/auth/privilege/list").empty());
      chooser->chooseRoleAtRow(0);
      // A built-in role does set its mask, here to -1, unlike a server role.
      EXPECT_EQ(chooser->authoriseModel()->allowed_mask, "-1");
    }
  }
}

// The public cloud has no grant endpoints: the screen says so at once
// instead of spinning, and nothing can be saved.
TEST_P(QKSetAuthorisePublicTest, ThePublicGrantsScreenEndsItsLoadingAtOnce) {
  QKHUDHelper::resetToastRecordForTesting();
  auto screen = std::make_shared<QKAuthoriseController>(qktest::processUser());
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = "/Docs";
  file->isDir = true;
  screen->setFileModel(file);
  auto window = std::make_shared<platform::UIWindow>();
  window->setRootViewController(std::make_shared<UINavigationController>(screen));
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  // Laying out the window has started the load, and the toast marks its end; without one the wait
  // runs out and the test fails.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Loading failed"));
  EXPECT_FALSE(screen->saveItem()->isEnabled());
  // Nothing was sent at all, so the failure comes from the client itself and not from a refusing
  // server.
  EXPECT_EQ(server().requestCount(), 0u);
}

// The same kind of server fixture as above, run as the public edition.
INSTANTIATE_TEST_SUITE_P(Public,
                         QKSetAuthorisePublicTest,
                         testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace authorise_screens_test
