/*
 * Drives the private edition's comment list and mention picker in a window against a test server,
 * and checks both what the screens show and what was sent. The fixture puts a file, its rights,
 * its users and the signed-in name in place. A test then seeds comments, opens the list and acts
 * through field input, gestures, menus or keys. Replies arrive through the run loop, so a test
 * pumps until the state it needs holds. Seeding has to come before opening, since opening fetches
 * the first page.
 */
#include "comments/QKCommentListViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMediator.h"
#include "comments/QKCommentDetailView.h"
#include "comments/QKCommentSelectUserViewController.h"
#include "comments/QKCommentTableViewCell.h"
#include "comments/model/QKComment.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "foundation/ui/QKMenuControllerHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "transport/QKCommentUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace comment_list_test {

using Json = nlohmann::json;
using List = QKCommentListViewControllerVersionPrivate;
using Cell = QKCommentTableViewCellVersionPrivate;
using platform::NSIndexPath;

// The character that closes a mention in the field. It is part of the bar's text and of the listed
// words, but goes to the server as "[nbsp]", so the two sides are compared with different strings.
const std::string kSep = "\xE2\x80\x85";

// Looks the expected label up by its key, so a comparison holds whatever wording the string table
// gives for it.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Holds the window, the navigation and the server's starting state for the tests. The helpers
// build on one another: cellAt() and writePNG() need the window that open() has laid out, and
// open() needs the comments that seed() stored.
class QKCommentListTest : public qktest::FacadeWireTest {
 protected:
  // A member, so the edition is already chosen when SetUp runs and when open() asks for the list,
  // which has to be the VersionPrivate class for its cast to succeed.
  qktest::EditionScope edition_{"VersionPrivate"};

  // The base class goes first, because the steps below already talk to its server().
  void SetUp() override {
    FacadeWireTest::SetUp();
    platform::UIApplicationDriver::becomeActive();
    // The delegate gets its window before it is installed, so code that asks the application for
    // its window finds one.
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // Toasts and the menu are recorded for the whole process. Without the reset, a toast left by
    // an earlier test could satisfy an expectation here.
    QKHUDHelper::resetToastRecordForTesting();
    platform::UIMenuController::sharedMenuController().resetForTesting();
    // The file may be commented, and everyone may comment on it.
    server().updateState("files", [](Json& files) {
      // The state may not be an object yet, and a JSON array, for one, would throw on a string
      // key, so it is made an object first. Files already there are kept.
      if (!files.is_object()) files = Json::object();
      files["/Docs/plan.txt"] = {{"neid", "7"}, {"nsid", "ns1"}};
      return Json();
    });
    server().setState("grants", {{"/", Json::array({{{"agent_type", "all"}}})}});
    // The neid "7" links the pieces: the file above, this path, the seeded comments and the model
    // that file() returns. Change it in one place and the others no longer meet.
    server().setState("comment_paths", {{"7", "/Docs/plan.txt"}});
    // Their order is the picker's order. With the entry for all users in front, row 1 is 李雷, row 2
    // Han Meimei and row 3 Demo, the signed-in user; the mention test picks rows by these numbers.
    server().setState("auth_users",
                      Json::array({user("20002", "李雷"), user("20003", "Han Meimei"),
                                   user("10001", "Demo")}));
    // The same name as user 10001 above and as the author of the own comments in seed().
    QKLoginModel::shardStance().createrName = std::string("Demo");
  }

  // The window lets go of the navigation before the fixture does, and both happen while the base
  // class's server is still up, so a screen that goes away here does so in a working environment.
  void TearDown() override {
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    navigation_.reset();
    FacadeWireTest::TearDown();
  }

  static Json user(const std::string& id, const std::string& name) {
    return {{"uid", id}, {"user_name", name}, {"email", id + "@example.com"}, {"color", "#3DAA64"}};
  }

  // A kept comment: newest first in the server's list.
  static Json kept(int id, const std::string& uid, const std::string& name, const std::string& words) {
    // The time grows by 60000 ms with the id, so comment 2 is one minute younger than comment 1
    // and the order by id is also the order by time.
    return {{"id", std::to_string(id)},
            {"neid", "7"},
            {"uid", uid},
            {"user_name", name},
            {"ctime", 1766130000000LL + id * 60000LL},
            {"content", {{"commentType", 2}, {"icon", ""}, {"words", words}}}};
  }
  // Stores comments 1 to count for file "7". Ids divisible by 3 belong to the signed-in user, the
  // rest to 李雷: seed(4) gives one own comment, number 3, which is row 2 once the list shows the
  // oldest first.
  void seed(int count) {
    Json list = Json::array();
    // Counts down, because the server's list has the newest first.
    for (int id = count; id >= 1; --id) {
      list.push_back(kept(id, id % 3 == 0 ? "10001" : "20002", id % 3 == 0 ? "Demo" : "李雷",
                          "Comment number " + std::to_string(id)));
    }
    server().setState("comments", {{"7", list}});
    server().setState("comment_next", count);
  }

  // The record a file list would hand over. Its path, neid and nsid repeat those stored on the
  // server in SetUp; a test that moves the file has to change both sides.
  static std::shared_ptr<QKFileListModel> file() {
    auto f = std::make_shared<QKFileListModel>();
    f->fileName = std::string("plan.txt");
    f->filePath = std::string("/Docs/plan.txt");
    f->pathType = std::string("ent");
    f->neid = std::string("7");
    f->nsid = std::string("ns1");
    f->access_mode = Json(4095);
    return f;
  }

  // The list the Files tab opens, shown in the app's window once `rows`
  // comments are listed.
  std::shared_ptr<List> open(size_t rows, std::shared_ptr<QKFileListModel> record = file()) {
    // The screen is asked for by protocol name, as the app does, so the edition decides which
    // class comes back. A class other than List ends in a null result, which the callers assert
    // on.
    auto screen = QKMediator::sharedInstance().serviceWithProtocolString(
        QKCommentListViewControllerProtocol::kProtocolName, false,
        {{"fileModel", platform::Value(platform::ObjectPtr(record))}});
    auto list = std::dynamic_pointer_cast<List>(screen);
    if (!list) return nullptr;
    navigation_ = std::make_shared<platform::UINavigationController>(list);
    auto window = delegate_->window();
    window->setRootViewController(navigation_);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // Waits for exactly this many rows. A wrong count runs into the wait's end and gives null, so
    // the caller's ASSERT_TRUE(list) also checks the size of the first page.
    if (!qktest::pumpUntil([&] { return list->comments().size() == rows; })) return nullptr;
    // The rows came after the first layout, so a second one is needed before cells and frames are
    // read.
    window->layoutIfNeeded();
    return list;
  }

  // Scrolls first, because a table has cells just for the rows in view; asked for one further away
  // it returns null. The layout in between creates the cell at its new place.
  std::shared_ptr<Cell> cellAt(List& list, long row) {
    auto path = NSIndexPath::indexPathForRow(row, 0);
    list.tableView()->scrollToRowAtIndexPath(path, platform::UITableViewScrollPosition::Middle, false);
    delegate_->window()->layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(list.tableView()->cellForRowAtIndexPath(path));
  }

  void writePNG(const std::string& name) {
    auto window = delegate_->window();
    window->layoutIfNeeded();
    // In the scratch folder: VANTORHALVEX_KEEP_TEST_FILES keeps it to be
    // looked at.
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    // The picture itself is not compared; the check is that writing it reports no error.
    EXPECT_EQ(platform::writeViewPNG(*window, path.string(), 2), std::nullopt);
  }

  // Joins the words in list order, so one comparison covers the count, the order and the content.
  // Two comments give "Comment number 1|Comment number 2"; a comment without words leaves an empty
  // piece.
  static std::string words(const List& list) {
    std::string out;
    for (const auto& c : list.comments()) {
      out += (out.empty() ? "" : "|") + c->content->words.value_or("");
    }
    return out;
  }

  std::shared_ptr<QKMAppDelegate> delegate_;
  // Initialised with the fixture, so before SetUp installs its own delegate. Members are destroyed
  // in reverse order, so this one, declared after delegate_, goes before it.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<platform::UINavigationController> navigation_;
};

// With 45 comments the newest page holds 26 to 45, the next one 6 to 25 and the last 1 to 5.
// Earlier pages go in front, so the list keeps its oldest comment at the top.
TEST_P(QKCommentListTest, PagesOfTwentyOldestFirstAndEarlierPagesByThePullHeader) {
  seed(45);
  auto list = open(20);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->comments().front()->content->words, "Comment number 26");
  EXPECT_EQ(list->comments().back()->content->words, "Comment number 45");
  EXPECT_TRUE(list->tableView()->refreshHeader() != nullptr);
  EXPECT_TRUE(list->inputBar()->isEnable());
  // Each page is awaited before the next pull, so the second pull asks for page 3 and does not
  // overlap the request for page 2.
  for (size_t expected : {40u, 45u}) {
    list->didStartRefresh();
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == expected; }));
  }
  EXPECT_EQ(list->comments().front()->content->words, "Comment number 1");
  // All 45 are listed, so the pull header is gone: there is nothing earlier to fetch.
  EXPECT_FALSE(list->tableView()->refreshHeader());
  const auto asked = server().requestsTo("/v2/comment/get_comment");
  // One request for opening and one for each pull. Pages count from 1, so the third asks for page
  // 3.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].parameter("page_num"), "3");
  EXPECT_EQ(asked[2].parameter("num_each_page"), "20");
}

TEST_P(QKCommentListTest, TheCapOfTwoHundredAndTheEmptyList) {
  // 199 is the last total that still leaves the bar enabled, 200 the first that disables it and
  // says so in a toast. An empty list can be commented on and shows no toast.
  const struct {
    int total;
    bool enabled;
    bool toast;
  } cases[] = {{199, true, false}, {200, false, true}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    QKHUDHelper::resetToastRecordForTesting();
    seed(c.total);
    // Both 199 and 200 list 20 rows at first, so the cap has to follow from the total the server
    // reports and not from the rows loaded.
    auto list = open(std::min(c.total, 20));
    ASSERT_TRUE(list);
    // With a total of 0, open() can return before the reply, since a list without rows already has
    // the awaited size. The enabled bar is what shows that the reply has been handled.
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->inputBar()->isEnable() == c.enabled; }));
    EXPECT_EQ(QKHUDHelper::lastToastMessage().has_value(), c.toast);
    if (c.total == 0) {
      EXPECT_FALSE(list->tableView()->refreshHeader());
      writePNG("comments-empty.png");
    }
  }
}

TEST_P(QKCommentListTest, AFailedFirstPageToastsAndLeavesTheBarDisabled) {
  seed(3);
  // Set before the screen exists, because opening sends the request at once.
  server().injectFault("/v2/comment/get_comment", qktest::RefFault::withBody(qktest::RefFault::Body::NotJSON));
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(
      QKCommentListViewControllerProtocol::kProtocolName, false,
      {{"fileModel", platform::Value(platform::ObjectPtr(file()))}});
  auto list = std::dynamic_pointer_cast<List>(screen);
  ASSERT_TRUE(list);
  // The steps of open() are repeated here because its wait is for a row count, and 0 rows are
  // there from the start. The toast marks the moment when the failure has been handled.
  navigation_ = std::make_shared<platform::UINavigationController>(list);
  delegate_->window()->setRootViewController(navigation_);
  delegate_->window()->makeKeyAndVisible();
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_TRUE(list->comments().empty());
  EXPECT_FALSE(list->inputBar()->isEnable());
}

// Typing "@", picking a person in the picker, sending: the bubble of the
// signed-in user with the mention coloured, the mention sent by id.
TEST_P(QKCommentListTest, AMentionPickedInThePickerIsSentByIdAndShownInTheOwnBubble) {
  seed(4);
  auto list = open(4);
  ASSERT_TRUE(list);
  auto bar = list->inputBar();
  auto field = bar->textView()->internalTextView();
  // The field has to be editing before text is inserted, as it would be after a touch.
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("Please check this ");
  field->insertText("@");
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->commentSelectUserController() != nullptr; }));
  auto picker =
      std::dynamic_pointer_cast<QKCommentSelectUserViewController>(list->commentSelectUserController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->currentVersion(), "VersionPrivate");
  // Three users from the server and, in front of them, the entry for all users, which the picker
  // adds itself.
  ASSERT_TRUE(qktest::pumpUntil([&] { return picker->listUsers().size() == 4; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<QKCommentUser>(picker->listUsers()[0])->isDefaultAllUser());
  delegate_->window()->layoutIfNeeded();
  // The letter pictures are drawn off the main queue.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // A row that is not a user cell is passed over; a user cell without its picture keeps the wait
    // going, so the snapshot below shows finished rows.
    for (const auto& cell : picker->tableView()->visibleCells()) {
      auto row = std::dynamic_pointer_cast<QKCommentUserTableViewCell>(cell);
      if (row && !row->avatarImageView()->image()) return false;
    }
    return true;
  }));
  writePNG("comments-picker.png");

  // Oneself is refused on the device, and the picker stays.
  picker->tableView()->selectRowByTouch(NSIndexPath::indexPathForRow(3, 0));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Users can't @ themselves or the same person"));
  EXPECT_TRUE(picker->presentingViewController() || picker->navigationController());

  // Row 1 is 李雷, uid 20002, the id expected in the request further down.
  picker->tableView()->selectRowByTouch(NSIndexPath::indexPathForRow(1, 0));
  const std::string mention = "@李雷" + kSep;
  // The "@" was typed before the picker opened, and the text ends up with a single one: picking
  // completes the typed mention instead of adding another.
  ASSERT_TRUE(qktest::pumpUntil([&] { return bar->text() == "Please check this " + mention; }));
  ASSERT_EQ(bar->mentionedTargets().size(), 1u);
  // Writing goes on after the name: the field has the keyboard again.
  ASSERT_TRUE(qktest::pumpUntil([&] { return field->isFirstResponder(); }));
  field->insertText("when you can");
  // A line break is the field's Send key: it posts the comment and does not become part of the
  // words.
  field->insertText("\n");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The row is listed before the server has answered, so the count alone would pass too early;
    // the sent state is awaited as well.
    return list->comments().size() == 5 && list->comments().back()->sendState == QKComment::kSent;
  }));
  auto sent = server().requestsTo("/v2/comment/create_comment");
  ASSERT_EQ(sent.size(), 1u);
  // The mention travels twice: as the uid in commTos, and as plain text in the words, where the
  // closing character has become "[nbsp]".
  EXPECT_EQ(sent[0].parameter("commTos"), "20002");
  EXPECT_EQ(sent[0].parameter("words"), "Please check this @李雷[nbsp]when you can");
  EXPECT_EQ(sent[0].parameter("comm_type"), "2");
  EXPECT_EQ(bar->text(), "");
  // Row 4 is the fifth and newest comment, at the bottom of the list.
  auto own = cellAt(*list, 4);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->cellType(), Cell::kOwnComment);
  EXPECT_EQ(own->nameLabel()->text(), text("Me"));
  // The own bubble keeps at least 50 points free on the left, while the picture of another
  // person's comment stands 10 points from that edge.
  EXPECT_GE(own->contentBubbleImageView()->frame().minX(), 50);
  auto other = cellAt(*list, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->cellType(), Cell::kOtherComment);
  EXPECT_DOUBLE_EQ(other->avatarImageView()->frame().minX(), 10);
  // The listed comment has the closing character, not the "[nbsp]" that was sent.
  EXPECT_EQ(list->comments().back()->content->words, "Please check this " + mention + "when you can");
  list->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(4, 0),
                                            platform::UITableViewScrollPosition::Bottom, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return own->avatarImageView()->image() != nullptr; }));
  writePNG("comments-sent.png");
}

// Directly under the company space's root a file takes comments but no
// mentions: the "@" opens no picker, the tip says so, and Send still posts.
TEST_P(QKCommentListTest, AtTheCompanyRootAnAtSaysMentionsAreOffAndTheCommentIsSent) {
  // The file moves to the root in three places: the server's files, its comment_paths and the
  // model passed to open(). They have to agree on "/plan.txt".
  server().updateState("files", [](Json& files) {
    files["/plan.txt"] = {{"neid", "7"}, {"nsid", "ns1"}};
    return Json();
  });
  server().setState("comment_paths", {{"7", "/plan.txt"}});
  seed(1);
  auto atRoot = file();
  atRoot->filePath = std::string("/plan.txt");
  auto list = open(1, atRoot);
  ASSERT_TRUE(list);
  auto field = list->inputBar()->textView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("@");
  // That no picker opens cannot be awaited, so the run loop is emptied first; otherwise the null
  // check could pass just because the picker had not come yet.
  qktest::pumpUntilIdle();
  EXPECT_EQ(list->commentSelectUserController(), nullptr);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            std::optional<std::string>("Mentions (@) are not available at the root of the company space"));
  writePNG("comments-no-mention-at-root.png");
  field->insertText("Seen");
  field->insertText("\n");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return list->comments().size() == 2 && list->comments().back()->sendState == QKComment::kSent;
  }));
  auto sent = server().requestsTo("/v2/comment/create_comment");
  ASSERT_EQ(sent.size(), 1u);
  // The typed "@" stays in the field as an ordinary character and is sent with the words.
  EXPECT_EQ(sent[0].parameter("words"), "@Seen");
}

TEST_P(QKCommentListTest, ADroppedSendIsMarkedFailedAndSentAgain) {
  seed(2);
  auto list = open(2);
  ASSERT_TRUE(list);
  auto field = list->inputBar()->textView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder());
  // Set after open() and for the create path, so the list loads normally and the send alone is
  // hit.
  server().injectFault("/v2/comment/create_comment", qktest::RefFault::dropped());
  field->insertText("First try");
  // The send state as the row goes: sending, then failed.
  field->insertText("\n");
  // Checked without pumping: the row is added while the line break is being handled, before any
  // reply can arrive.
  ASSERT_EQ(list->comments().size(), 3u);
  EXPECT_EQ(list->comments().back()->sendState, QKComment::kSending);
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return list->comments().back()->sendState == QKComment::kFailed; }));
  auto row = cellAt(*list, 2);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->sendFailedButton()->isHidden());
  writePNG("comments-failed.png");

  // The mark asks; "Resend" sends it again.
  ASSERT_TRUE(qktest::tap(row->sendFailedButton()));
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  ASSERT_EQ(alert->actions().size(), 2u);
  for (size_t i = 0; i < alert->actions().size(); ++i) {
    // The action is picked by its style, not by its position, so the order of the two buttons does
    // not matter.
    if (alert->actions()[i]->style() == platform::UIAlertActionStyle::Default)
      ASSERT_TRUE(qktest::chooseAlertAction(i));
  }
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return list->comments().back()->sendState == QKComment::kSent; }));
  // The dropped request counts too: one comment, sent twice.
  EXPECT_EQ(server().requestsTo("/v2/comment/create_comment").size(), 2u);
}

TEST_P(QKCommentListTest, TheMenuOffersWhatTheUserMayDo) {
  seed(3);  // 3 is the signed-in user's, 1 and 2 another's
  auto list = open(3);
  ASSERT_TRUE(list);
  // Row 2 is comment 3, the user's own: it can be deleted but not replied to. Row 0 is another
  // person's: a reply is offered, and deletion just to a manager of the file.
  const struct {
    long row;
    bool fileManager;
    std::vector<std::string> items;
  } cases[] = {
      {2, false, {text("copy"), text("delete")}},
      {0, false, {text("copy"), text("Reply")}},
      {0, true, {text("copy"), text("Reply"), text("delete")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The privileges are shared by the process, so each case sets them outright, and they are
    // cleared after the loop for the steps that follow and for other tests.
    QKRolePrivilegeHelper::helper().privilegeArray =
        c.fileManager ? std::optional<Json>(Json::array({100})) : std::nullopt;
    auto cell = cellAt(*list, c.row);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(qktest::fireGesture(cell->bubbleLongPress()));
    std::vector<std::string> shown;
    for (const auto& item : platform::UIMenuController::sharedMenuController().menuItems())
      shown.push_back(item->title());
    EXPECT_EQ(shown, c.items);
  }
  QKRolePrivilegeHelper::helper().privilegeArray = std::nullopt;
  // Copy puts the words on the pasteboard.
  auto cell = cellAt(*list, 0);
  ASSERT_TRUE(qktest::fireGesture(cell->bubbleLongPress()));
  // With the privileges cleared, the menu of row 0 is copy at index 0 and Reply at index 1.
  ASSERT_TRUE(platform::UIMenuController::sharedMenuController().chooseItemAtIndex(0));
  EXPECT_EQ(platform::UIPasteboard::generalPasteboard().string(), "Comment number 1");
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Copy Success"));
  // Reply targets the author and mentions them.
  ASSERT_TRUE(qktest::fireGesture(cell->bubbleLongPress()));
  // Choosing an item ends the menu, so it was opened afresh above for this choice.
  ASSERT_TRUE(platform::UIMenuController::sharedMenuController().chooseItemAtIndex(1));
  EXPECT_EQ(list->replyComment(), list->comments()[0]);
  EXPECT_EQ(list->inputBar()->placeHolder(), qk_commentFormat(text("回复：%@"), {"李雷"}));
  EXPECT_EQ(list->inputBar()->text(), "@李雷" + kSep);
  // Deleting the own comment asks, then the server removes it.
  auto own = cellAt(*list, 2);
  ASSERT_TRUE(qktest::fireGesture(own->bubbleLongPress()));
  // For the own comment, index 1 is delete, where another person's comment has Reply.
  ASSERT_TRUE(platform::UIMenuController::sharedMenuController().chooseItemAtIndex(1));
  auto sheet = qktest::presentedAlertController();
  ASSERT_TRUE(sheet);
  for (size_t i = 0; i < sheet->actions().size(); ++i) {
    if (sheet->actions()[i]->style() == platform::UIAlertActionStyle::Destructive)
      ASSERT_TRUE(qktest::chooseAlertAction(i));
  }
  // Choosing the destructive action sends a request, so the row's removal has to be awaited.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 2; }));
  EXPECT_EQ(words(*list), "Comment number 1|Comment number 2");
}

TEST_P(QKCommentListTest, ADoubleTapShowsTheWordsAloneAndATapClosesThem) {
  seed(1);
  auto list = open(1);
  ASSERT_TRUE(list);
  auto cell = cellAt(*list, 0);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::fireGesture(cell->bubbleDoubleTap()));
  auto detail = list->detailView();
  ASSERT_TRUE(detail);
  // The detail view hangs on the window, not in the list's view, so it covers the whole screen.
  EXPECT_EQ(detail->superview(), delegate_->window());
  EXPECT_EQ(detail->contentLabel()->text(), "Comment number 1");
  writePNG("comments-detail.png");
  // Showing it while it is already up must not add it a second time; the count below would then be
  // 2.
  detail->show();  // once on the window
  size_t onWindow = 0;
  for (const auto& v : delegate_->window()->subviews()) onWindow += v == detail ? 1 : 0;
  EXPECT_EQ(onWindow, 1u);
  ASSERT_TRUE(qktest::fireGesture(detail->backgroundTap()));
  EXPECT_TRUE(qktest::pumpUntil([&] { return detail->superview() == nullptr; }));
  // Escape closes it as a tap does, and leaves the list.
  detail->show();
  // Lets the showing finish before the key is sent, so that Escape meets a view that is fully up.
  qktest::pumpUntilIdle();
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  EXPECT_TRUE(qktest::pumpUntil([&] { return detail->superview() == nullptr; }));
  // Closing takes the view off the window but the list keeps it, and the Escape was spent on the
  // view, not on the list.
  EXPECT_EQ(list->detailView(), detail);
}

// The list is opened to comment: typing needs no click first.
TEST_P(QKCommentListTest, TypingAtOnceGoesToTheCommentField) {
  seed(2);
  auto list = open(2);
  ASSERT_TRUE(list);
  platform::UIInputRouter router;
  // Nothing was tapped or focused by the test; the text arrives because the opened list already
  // has its field editing.
  router.text("At once");
  EXPECT_EQ(list->inputBar()->text(), "At once");
  router.key(platform::UIInputRouter::Key::Return);
  // No pumping here either: the row has to be there as soon as the key is handled.
  ASSERT_EQ(list->comments().size(), 3u);
  EXPECT_EQ(list->comments().back()->content->words.value_or(""), "At once");
}

TEST_P(QKCommentListTest, TabReachesTheCommentFieldAndReturnSendsIt) {
  seed(2);
  auto list = open(2);
  ASSERT_TRUE(list);
  auto field = list->inputBar()->textView()->internalTextView();
  // The bar sits on the window, above the screen: Tab still finds it.
  platform::UIInputRouter router;
  router.shortcut(platform::UIInputRouter::Shortcut::NextField);
  ASSERT_TRUE(field->isFirstResponder());
  router.text("By the keys");
  router.key(platform::UIInputRouter::Key::Return);
  ASSERT_EQ(list->comments().size(), 3u);
  EXPECT_EQ(list->comments().back()->content->words.value_or(""), "By the keys");
  // Sending empties the field, ready for the next comment.
  EXPECT_EQ(list->inputBar()->text(), "");
}

TEST_P(QKCommentListTest, AClickInTheFieldThenOnItsSendKeySendsTheComment) {
  seed(2);
  auto list = open(2);
  ASSERT_TRUE(list);
  auto field = list->inputBar()->textView()->internalTextView();
  auto window = delegate_->window();
  // The router takes points of the window, so the middle of the view is converted; a null target
  // view means window coordinates. It is worked out anew for each press, since views move when the
  // keyboard comes up.
  auto centre = [&](const platform::UIView& view) {
    const platform::CGRect frame = view.convertRectToView(view.bounds(), nullptr);
    return platform::CGPoint{frame.midX(), frame.midY()};
  };
  platform::UIInputRouter router;
  router.press(centre(*field));
  router.release(centre(*field));
  ASSERT_TRUE(field->isFirstResponder());
  router.text("By the pointer");
  // The key appears with editing, and needs a layout before its frame can be clicked.
  window->layoutIfNeeded();
  auto key = field->returnKey();
  ASSERT_TRUE(key);
  ASSERT_TRUE(key->isReachableByTouch()) << "shown while the field edits";
  writePNG("comments-send-key.png");
  router.press(centre(*key));
  router.release(centre(*key));
  ASSERT_EQ(list->comments().size(), 3u);
  EXPECT_EQ(list->comments().back()->content->words.value_or(""), "By the pointer");
  EXPECT_EQ(list->inputBar()->text(), "");
  // Sending ends the editing; after this layout the key must be out of reach again.
  window->layoutIfNeeded();
  EXPECT_FALSE(key->isReachableByTouch()) << "the field gave up the keyboard";
}

// The mention picker's server search pages by offsets; searching again
// starts over, and a page of the search before is not shown.
TEST_P(QKCommentListTest, TheMentionSearchPagesAsItsServerCounts) {
  // Declared outside the functions below, which capture it by reference: open replaces it, and the
  // others then act on the screen opened last.
  std::shared_ptr<QKCommentUserSearchResultViewControllerVersionPrivate> results;
  qktest::PagedScreen search;
  search.name = "the mention search";
  search.path = "/v2/comment/get_auth_list";
  search.pageParameter = "offset";
  search.byOffset = true;
  search.seed = [this](size_t count) {
    Json users = Json::array();
    // Names and ids are distinct, and each name contains "Member", so the search below finds all
    // of them and the number seeded is the total.
    for (size_t i = 0; i < count; ++i) users.push_back(user(std::to_string(30000 + i), "Member " + std::to_string(i)));
    server().setState("auth_users", users);
  };
  search.open = [this, &results] {
    results = std::make_shared<QKCommentUserSearchResultViewControllerVersionPrivate>(
        qktest::processUser());
    // Sets up the page counting, so it has to come before the first search. The file is passed
    // separately, because initWithParams of this screen takes nothing from its parameters.
    results->initWithParams({});
    results->setFileModel(file());
    navigation_ = std::make_shared<platform::UINavigationController>(results);
    delegate_->window()->setRootViewController(navigation_);
    delegate_->window()->makeKeyAndVisible();
    delegate_->window()->layoutIfNeeded();
    results->searchUserWithKeywords("Member");
  };
  search.rows = [&results] { return results->searchedUsers().size(); };
  // Loading more works here because the rows come from a server search; for a list filtered on the
  // device the same call does nothing.
  search.loadMore = [&results] { results->didStartLoadMoreIsComplete(false); };
  search.refresh = [&results] { results->searchUserWithKeywords("Member"); };
  search.complete = [&results] { return qktest::footerSaysNoMore(*results->tableView()); };
  qktest::walkListPaging(server(), search);
}

// Runs for the private edition alone, whose classes List and Cell stand for.
INSTANTIATE_TEST_SUITE_P(Private, QKCommentListTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);

}  // namespace comment_list_test
