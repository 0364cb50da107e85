/*
 * Drives the public edition's comment list, its threads, input bar, menu and user picker against a
 * test server, through the same services and gestures the app uses. The fixture binds the public
 * classes, seeds two comments with replies and opens the list in a navigation controller. Each
 * action changes rows or sends requests asynchronously, so the tests wait for a row count, a
 * request or a toast before they compare anything. Rows are compared as one short string that
 * shows order, folding and the place of the fold control together. Later steps in a test build on
 * the rows left by the earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "comments/QKCommentListViewController.h"
#include "comments/QKCommentSelectUserViewController.h"
#include "comments/QKCommentTableViewCell.h"
#include "comments/model/QKCommentItemModel.h"
#include "comments/model/QKCommentUserModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "ui/screens/QKHUDHelper.h"

namespace comment_public_test {

using Json = nlohmann::json;
using List = QKCommentListViewControllerVersionPublic;

// Holds the edition, the service binding and the app delegate that one test needs. The edition is
// an optional because it can only be set once the base SetUp has signed in, and it is dropped
// before the base TearDown runs.
class QKCommentListPublicTest : public qktest::FacadeWireTest {
 protected:

  void SetUp() override {
    FacadeWireTest::SetUp();
    // Signing in read the configured edition again.
    publicEdition_.emplace("VersionPublic");
    // The service table took the running edition's classes when it loaded.
    platform::UIApplicationDriver::becomeActive();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // The tests wait for a toast to appear, so one left from an earlier test would end that wait
    // at once.
    QKHUDHelper::resetToastRecordForTesting();
    // Comments 1 (with replies 11, 12, 13) and 2 (with reply 21), newest first.
    server().setState("comments",
                      {{"7", Json::array({kept("2", "20002", "李雷", "Second"),
                                          kept("1", "20003", "Han", "First")})}});
    server().setState("replies",
                      {{"1", Json::array({reply("13", "1", "Third reply"), reply("12", "1", "Second reply"),
                                          reply("11", "1", "First reply")})},
                       {"2", Json::array({reply("21", "2", "Only reply")})}});
    // Comments created in a test are numbered on from here: the first gets 101, the next 102.
    server().setState("comment_next", 100);
  }

  void TearDown() override {
    // The window lets go of the screens while the public edition is still in force.
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    publicEdition_.reset();
    FacadeWireTest::TearDown();
  }

  // An empty reply_id marks a comment of its own; reply() fills it with the id of the comment it
  // belongs to.
  static Json kept(const std::string& id, const std::string& uid, const std::string& name,
                   const std::string& words) {
    return {{"id", id}, {"neid", "7"}, {"uid", uid}, {"user_name", name}, {"content", words},
            {"ctime", "2026-12-01 10:00:00"}, {"reply_id", ""}};
  }
  // The demo user's own replies.
  static Json reply(const std::string& id, const std::string& to, const std::string& words) {
    // The author is the signed-in user, which is why the tests may delete replies and why the menu
    // treats them as one's own.
    Json r = kept(id, "10001", "Demo", words);
    r["reply_id"] = to;
    r["reply_name"] = "Han";
    return r;
  }

  // Opens the list as the app does, through the mediator, and returns once both seeded comments
  // are there. The result is null if the service gives another class or the comments do not
  // arrive, so callers assert on it first.
  std::shared_ptr<List> open() {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = std::string("/Docs/plan.txt");
    file->pathType = std::string("ent");
    file->neid = std::string("7");
    auto screen = QKMediator::sharedInstance().serviceWithProtocolString(
        QKCommentListViewControllerProtocol::kProtocolName, false,
        {{"fileModel", platform::Value(platform::ObjectPtr(file))}});
    auto list = std::dynamic_pointer_cast<List>(screen);
    if (!list) {
      // Names the class that did come, which shows which edition the protocol is bound to.
      ADD_FAILURE() << "service: " << (screen ? screen->className() : std::string("none"));
      return nullptr;
    }
    navigation_ = std::make_shared<platform::UINavigationController>(list);
    delegate_->window()->setRootViewController(navigation_);
    delegate_->window()->makeKeyAndVisible();
    delegate_->window()->layoutIfNeeded();
    if (!qktest::pumpUntil([&] { return list->comments().size() == 2; })) return nullptr;
    return list;
  }

  // The rows by id, a reply with "<", the one with the fold control with "^",
  // an unfolded comment with "+".
  static std::string rows(const List& list) {
    std::string out;
    for (const auto& row : list.comments()) {
      if (!out.empty()) out += " ";
      out += (row->isReply() ? "<" : "") + row->commentId.value_or("?") +
             (row->isLastComment ? "^" : "") + (row->isPackComment ? "+" : "");
    }
    return out;
  }

  // Looks only among the rows now shown, so a reply in a folded thread gives null.
  List::Row find(const List& list, const std::string& id) {
    for (const auto& row : list.comments())
      if (row->commentId == id) return row;
    return nullptr;
  }

  void send(List& list, const std::string& words) {
    auto field = list.inputBar()->textView()->internalTextView();
    ASSERT_TRUE(field->isFirstResponder() || field->becomeFirstResponder());
    field->insertText(words);
    // The line break is typed apart from the words: only on its own does it act as the return key,
    // while inside a longer insertion it would stay in the text.
    field->insertText("\n");
  }

  std::optional<qktest::EditionScope> publicEdition_;
  qktest::ScopedRebinding publicList_ = qktest::scopedRebinding(
      QKCommentListViewControllerProtocol::kProtocolName, "QKCommentListViewControllerVersionPublic");
  std::shared_ptr<QKMAppDelegate> delegate_;
  // Taken while the fixture is constructed, before SetUp replaces the delegate. Declared after
  // delegate_, it is destroyed first, while the test's own delegate still exists.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<platform::UINavigationController> navigation_;
};

TEST_P(QKCommentListPublicTest, ThreadsUnfoldFoldAndKeepTheirFoldControlOnTheLastReply) {
  auto list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(rows(*list), "1 2");
  auto asked = server().requestsTo("/v2/comment/get");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].parameter("offset"), "0");
  EXPECT_EQ(asked[0].parameter("limit"), "200");
  EXPECT_FALSE(list->tableView()->refreshHeader());  // fewer than 200
  // The reply bar adds 50 points while the thread is folded.
  auto first = find(*list, "1");
  // Measured before unfolding, as the same row is 50 points lower once its thread is open.
  const double folded = QKCommentTableViewCellVersionPublic::heightForCellWithObj(first);

  list->replyCommentList(first);
  // Two comments and three replies make five rows.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 5; }));
  EXPECT_EQ(rows(*list), "1+ <11 <12 <13^ 2");
  EXPECT_DOUBLE_EQ(QKCommentTableViewCellVersionPublic::heightForCellWithObj(first), folded - 50);
  delegate_->window()->layoutIfNeeded();
  const auto png = std::filesystem::path(::testing::TempDir()) / "comments-public-thread.png";
  // An empty result means that the picture was written; its content is not compared with anything.
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), png.string(), 2), std::nullopt);

  // A reply to a reply goes into the open thread, which moves the control.
  list->replayComment(find(*list, "12"));
  EXPECT_EQ(list->replyCommentId(), "1");
  send(*list, "Agreed");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/comment/create").empty(); }));
  // The request alone is too early a sign, since the new row's id comes with the server's answer.
  // Index 4 is that row, after 1, 11, 12 and 13.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments()[4]->commentSendType == 0; }));
  EXPECT_EQ(server().requestsTo("/v2/comment/create")[0].parameter("reply_id"), "1");
  EXPECT_EQ(rows(*list), "1+ <11 <12 <13 <101^ 2");
  EXPECT_EQ(list->comments()[4]->createId, "10001");  // the signed-in user, not a placeholder
  EXPECT_TRUE(list->replyCommentId().empty());

  // Deleting the last reply gives the control to the one before.
  list->requestDeleteComment(find(*list, "101"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 5; }));
  EXPECT_EQ(rows(*list), "1+ <11 <12 <13^ 2");

  // Folding counts the thread.
  list->packUpCommentList(find(*list, "13"));
  EXPECT_EQ(rows(*list), "1 2");
  // The count is 3 again because 101 was added to the thread and then deleted.
  EXPECT_EQ(first->replyCount(), 3);
  // Each folded thread's button counts its replies: three, then one.
  delegate_->window()->layoutIfNeeded();
  // Comment 2 has not been unfolded yet, so its count is known without its reply's row.
  for (const auto& [row, count] : {std::pair{0L, "3 replies in all"}, std::pair{1L, "1 reply"}}) {
    auto cell = std::dynamic_pointer_cast<QKCommentTableViewCellVersionPublic>(
        list->tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->replyNumButton()->titleForState(platform::UIControlStateNormal), count);
  }

  // A reply from a folded comment unfolds it first and goes below it.
  list->replayComment(find(*list, "2"));
  // The wait is for the unfolding: rows 1, 2 and 21. Only then is there an open thread for the new
  // reply to join.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 3; }));
  EXPECT_EQ(rows(*list), "1 2+ <21^");
  send(*list, "Me too");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The size is tested first so that index 3 is not read before the row exists.
    return list->comments().size() == 4 && list->comments()[3]->commentSendType == 0;
  }));
  EXPECT_EQ(rows(*list), "1 2+ <21 <102^");

  // Deleting a comment whose thread is open takes its replies' rows too.
  server().updateState("comments", [](Json& c) {
    // Index 0 is comment 2, since the server keeps the newest first. Only the server's copy
    // changes.
    c["7"][0]["uid"] = "10001";  // comment 2 made the demo user's, so that it may go
    return Json();
  });
  list->requestDeleteComment(find(*list, "2"));
  // Four rows become one: 2 goes together with its replies 21 and 102.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 1; }));
  EXPECT_EQ(rows(*list), "1");
  // Thread 1 was folded earlier and thread 2 has just been deleted, so no open thread is left to
  // keep replies for.
  EXPECT_TRUE(list->reCommentsMuDic().empty());
}

TEST_P(QKCommentListPublicTest, TheCountShowsFrom191CharactersAndAFailedPageEndsTheHeader) {
  auto list = open();
  ASSERT_TRUE(list);
  auto field = list->inputBar()->textView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder());
  // The label stays hidden at 190 characters and appears with the next one, so both sides of the
  // boundary are checked.
  field->insertText(std::string(190, 'a'));
  EXPECT_TRUE(list->wordCountLimitLabel()->isHidden());
  field->insertText("b");
  EXPECT_FALSE(list->wordCountLimitLabel()->isHidden());
  EXPECT_EQ(list->wordCountLimitLabel()->text(), "191/200");

  // The answer cannot be read as JSON. The refresh must end in a toast and leave the rows already
  // loaded in place.
  server().injectFault("/v2/comment/get", qktest::RefFault::withBody(qktest::RefFault::Body::NotJSON));
  list->didStartRefresh();
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(rows(*list), "1 2");
}

TEST_P(QKCommentListPublicTest, TheMenuOffersWhatTheUserMayDo) {
  auto list = open();
  ASSERT_TRUE(list);
  // Unfolding puts reply 11, the signed-in user's own, at row 1; row 0 is comment 1, by somebody
  // else.
  list->replyCommentList(find(*list, "1"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->comments().size() == 5; }));
  const struct {
    const char* what;
    long row;
    bool authable;
    std::vector<std::string> items;
  } cases[] = {
      {"another's comment", 0, false, {"copy", "Reply"}},
      {"another's comment on a file one manages", 0, true, {"copy", "Reply", "delete"}},
      {"one's own reply", 1, false, {"copy", "delete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in each case, so that no case depends on the one before. For another's comment this flag
    // alone adds "delete"; one's own can be deleted without it, but offers no "Reply".
    list->fileModel()->authable = c.authable;
    auto path = platform::NSIndexPath::indexPathForRow(c.row, 0);
    delegate_->window()->layoutIfNeeded();
    auto cell = list->tableView()->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    std::shared_ptr<platform::UIGestureRecognizer> press;
    // The two kinds of row have separate cell classes, so one of these casts finds the recognizer;
    // for any other cell it stays null and the next assertion fails.
    if (auto top = std::dynamic_pointer_cast<QKCommentTableViewCellVersionPublic>(cell)) press = top->longPress();
    if (auto reply = std::dynamic_pointer_cast<QKReplyTableViewCell>(cell)) press = reply->longPress();
    ASSERT_TRUE(qktest::fireGesture(press));
    std::vector<std::string> shown;
    // The menu controller is shared by the whole app, so its items are read straight after the
    // press that sets them.
    for (const auto& item : platform::UIMenuController::sharedMenuController().menuItems())
      shown.push_back(item->title());
    std::vector<std::string> wanted;
    // The keys are translated as the menu's titles are, so the comparison does not depend on the
    // language.
    for (const auto& key : c.items) wanted.push_back(QKUnity::getLocalizedString(key));
    EXPECT_EQ(shown, wanted);
  }
}

// The picker and its results bound to the public classes for one test, as
// the service table binds them when the app starts in that edition.
struct PublicPickerBinding {
  qktest::ScopedRebinding picker = qktest::scopedRebinding(
      "QKCommentSelectUserViewControllerProtocol", "QKCommentSelectUserViewControllerVersionPublic");
  qktest::ScopedRebinding results = qktest::scopedRebinding(
      "QKCommentUserSearchResultViewControllerProtocol", "QKCommentUserSearchResultViewControllerVersionPublic");
};

// The public cloud's picker, opened by "@": "@all" and the file's members
// from page 1, a further page while a page comes full, a choice handed back
// at once; a failed list shows the error and the reload view.
TEST_P(QKCommentListPublicTest, ThePickerPagesFromOneAndHandsTheChoiceBack) {
  Json users = Json::array();
  // With 20 to a page, 25 users make one full page and a short one of five.
  for (int i = 1; i <= 25; ++i) users.push_back("U" + std::to_string(i));
  server().setState("auth_users", users);
  auto list = open();
  ASSERT_TRUE(list);
  // Kept in a named local so that the binding lasts to the end of the test, through both times "@"
  // opens the picker.
  PublicPickerBinding binding;
  // Looked up anew at each call, since the picker appears some time after "@" is typed and the
  // second opening may bring another one. Null while none is presented.
  const auto picker = [&]() -> std::shared_ptr<QKCommentSelectUserViewController> {
    auto presented = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!presented || presented->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKCommentSelectUserViewController>(presented->viewControllers().back());
  };
  auto field = list->inputBar()->textView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("@");
  // The "@all" entry and the first 20 users make 21.
  ASSERT_TRUE(qktest::pumpUntil([&] { return picker() && picker()->listUsers().size() == 21; }))
      << (navigation_->presentedViewController() ? navigation_->presentedViewController()->className() : "nothing")
      << " presented; " << (picker() ? picker()->listUsers().size() : 0) << " users; "
      << server().requestsTo("/v2/comment/get_auth_list").size() << " requests";
  auto shown = picker();
  EXPECT_EQ(shown->currentVersion(), "VersionPublic");
  auto all = std::dynamic_pointer_cast<QKCommentUserModel>(shown->listUsers()[0]);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->currentUid, "0");
  auto asked = server().requestsTo("/v2/comment/get_auth_list");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].parameter("offset"), "0");
  EXPECT_EQ(asked[0].parameter("limit"), "20");
  EXPECT_EQ(asked[0].parameter("neid"), "7");
  // The index is that of the next page to ask for, not of the one just shown.
  EXPECT_EQ(shown->listPageIndex(), 2);

  // A full page asks for the next; the short one ends the list.
  shown->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown->listUsers().size() == 26; }));
  // The request carries an offset, so page 2 asks from (2 − 1) × 20 = 20. The five users it brings
  // raise the list from 21 to 26.
  EXPECT_EQ(server().requestsTo("/v2/comment/get_auth_list").back().parameter("offset"), "20");
  EXPECT_EQ(shown->listPageIndex(), 3);

  // Typed into the search field: the loaded users filtered; the search key
  // asks the server, from page 1 too; Cancel shows the list again.
  auto search = shown->searchBar()->searchTextField();
  ASSERT_TRUE(search->becomeFirstResponder());
  EXPECT_TRUE(shown->searchBar()->showsCancelButton());
  search->insertText("u2");
  EXPECT_EQ(shown->resultViewController()->searchedUsers().size(), 7u);  // U2, U20 to U25
  EXPECT_FALSE(shown->resultViewController()->view()->isHidden());
  search->pressReturn();
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The wait is for the query itself, because the last request before it was for the list's
    // second page.
    return server().requestsTo("/v2/comment/get_auth_list").back().parameter("query") == "u2";
  }));
  EXPECT_EQ(server().requestsTo("/v2/comment/get_auth_list").back().parameter("offset"), "0");
  shown->searchBarCancelButtonClicked(*shown->searchBar());
  EXPECT_TRUE(shown->resultViewController()->view()->isHidden());
  EXPECT_EQ(shown->searchBar()->text(), "");

  // Index 0 is "@all" and 1 is U1, so 2 is U2.
  shown->selectTheUser(shown->listUsers()[2]);
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->inputBar()->mentionedTargets().size() == 1u; }))
      << "bar: " << list->inputBar()->text() << "; presented: " << (navigation_->presentedViewController() != nullptr);
  // There is a single "@": the one that opened the picker becomes part of the mention.
  EXPECT_EQ(list->inputBar()->text(), "@U2\u2005");

  server().injectFault("/v2/comment/get_auth_list", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  QKHUDHelper::resetToastRecordForTesting();
  // The first picker must be gone before "@" is typed again, or picker() could still return it
  // with its full list.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("@");
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  ASSERT_TRUE(picker());
  // After a failed first page the list has no entry at all, not even "@all".
  EXPECT_TRUE(picker()->listUsers().empty());
}

// The TEST_P bodies run only through this instantiation, and only for the public edition, whose
// classes the fixture binds.
INSTANTIATE_TEST_SUITE_P(Public, QKCommentListPublicTest, testing::Values(qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace comment_public_test
