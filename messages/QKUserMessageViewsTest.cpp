/*
 * Checks the announcement helpers on plain data, then the rows and the pop-up in a real window.
 * The first three tests need no window and run tables of cases through the static functions. The
 * window tests share a fixture that makes a key window for each test, as the pop-up attaches
 * itself there. Two of them also write pictures, which are checked only for being written, not for
 * their content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKAnnouncementHTML.h"
#include "messages/QKAnnouncementView.h"
#include "messages/QKAnnouncementsViewController.h"
#include "messages/QKGongGaoDetailViewController.h"
#include "messages/QKUserMessageRows.h"
#include "messages/QKUserMessageService.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/model/QKGongGaoModel.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace message_views_test {
namespace {

using Json = nlohmann::json;

// Pictures land in the test framework's temporary directory.
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Records are made by the model's own dictionary conversion, so the tests also cover how it reads
// loosely typed fields.
std::shared_ptr<QKGongGaoModel> announcement(const Json& fields) { return QKGongGaoModel::gongGaoConvertWithDic(fields); }

// Covers the choice of the id marked read, with "top_index" given both as text and as a number.
// Text "-1" and number -1 both mean not pinned.
TEST(QKAnnouncementsLatestIdTest, APinnedFirstEntryIsSkipped) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, Json>> list;
    std::optional<std::string> latest;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"one pinned sends its own", {{"9", Json("1")}}, "9"},
      {"first not pinned", {{"9", Json("-1")}, {"8", Json("-1")}}, "9"},
      {"first pinned, number -1 is not", {{"9", Json(-1)}, {"8", Json("2")}}, "9"},
      {"first pinned", {{"9", Json("1")}, {"8", Json("-1")}}, "8"},
      {"two pinned: the second", {{"9", Json(1)}, {"8", Json("2")}, {"7", Json("-1")}}, "8"},
  };
  // The list keeps the order of the case. With 9 and 8 pinned and 7 not, the answer is 8: only the
  // first entry is ever skipped, not every pinned one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<QKGongGaoModel>> list;
    for (const auto& [id, top] : c.list) list.push_back(announcement({{"id", id}, {"top_index", top}}));
    EXPECT_EQ(QKAnnouncementsViewController::latestIdOf(list), c.latest);
  }
}

// Separates an unreadable reply from an empty one: no text, HTML and an empty text give none,
// while {} gives a list with no entries.
TEST(QKAnnouncementsListTest, RepliesReadAsListsOrNot) {
  EXPECT_FALSE(QKAnnouncementsViewController::announcementsWithResponse(std::nullopt));
  EXPECT_FALSE(QKAnnouncementsViewController::announcementsWithResponse(std::string("<html>")));
  EXPECT_FALSE(QKAnnouncementsViewController::announcementsWithResponse(std::string("")));
  auto empty = QKAnnouncementsViewController::announcementsWithResponse(std::string("{}"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  auto two = QKAnnouncementsViewController::announcementsWithResponse(
      std::string(R"({"messages": [{"id": 2, "title": "b"}, {"id": 1, "title": "a"}]})"));
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  // The entry with id 2 stays first, so the reply's order is kept and not sorted by id.
  EXPECT_EQ((*two)[0]->titleText(), "b");
}

// What the detail page shows of an announcement's title, time and body:
// texts as texts, only the allowed markup of the body.
TEST(QKGongGaoDetailTest, TitlesAndBodiesBecomeSafePageText) {
  // Each case names pieces that must appear somewhere in the finished page and pieces that must
  // not.
  const struct {
    const char* what;
    Json fields;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"plain",
       {{"title", "Hello"}, {"ctime", "yesterday"}, {"body", "<p>Read <b>this</b></p>"}},
       {">Hello</p>", ">yesterday</p>", "<p>Read <b>this</b></p>"},
       {}},
      {"markup in the title is text",
       {{"title", "<img src=x onerror=alert(1)>"}, {"body", ""}},
       {"&lt;img src=x onerror=alert(1)&gt;"},
       {"<img src=x"}},
      {"scripts and handlers go",
       {{"title", "t"}, {"body", "<p onclick='steal()'>Hi</p><script>steal()</script><iframe src='https://x'></iframe>"}},
       {"<p>Hi</p>"},
       {"<script", "steal()", "onclick", "<iframe"}},
      {"script addresses go, web ones stay",
       {{"title", "t"},
        {"body", "<a href='javascript:alert(1)'>bad</a><a href='https://example.com/a'>good</a><img src=' javascript:x'>"}},
       {"<a>bad</a>", "<a href=\"https://example.com/a\">good</a>"},
       {"javascript:", "<img"}},
      {"unknown elements keep their text",
       {{"title", "t"}, {"body", "<form action='https://x'><input value='v'>Fill <font color=red>in</font></form>"}},
       {"Fill in"},
       {"<form", "<input", "<font"}},
      {"a number title",
       {{"title", 42}, {"body", "x &amp; y"}},
       {">42</p>", "x &amp; y"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fields pass through the model first, which is how the number 42 comes to be tested as a
    // title.
    const std::string html = QKGongGaoDetailViewController::detailHTML(announcement(c.fields));
    for (const auto& text : c.present) EXPECT_NE(html.find(text), std::string::npos) << text << "\n" << html;
    for (const auto& text : c.absent) EXPECT_EQ(html.find(text), std::string::npos) << text << "\n" << html;
    // The template's stray closing tag is a closed paragraph.
    EXPECT_EQ(html.find("</>"), std::string::npos);
    // The policy is part of the fixed page text, so it must be there whatever the announcement
    // holds.
    EXPECT_NE(html.find("script-src 'none'"), std::string::npos);
  }
  // The bytes FF and FE never occur in valid UTF-8. Such a body is dropped whole, including the
  // well-formed paragraph after them.
  EXPECT_EQ(qk_announcementSafeBody("\xff\xfe<p>x</p>"), "");
}

// Gives each test an active application and a key window with an empty root controller. A test
// that adds views works on this window alone.
class MessageViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UIApplicationDriver::becomeActive();
    window_ = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    // The window must be key, because a pop-up looks for the key window and is then found among
    // this window's subviews.
    window_->makeKeyAndVisible();
  }
  void TearDown() override { window_->setRootViewController(nullptr); }

  std::shared_ptr<platform::UIWindow> window_;
};

// Ties the row height to the measured text: text height plus 36, at least 54, with the text held
// to ten lines.
TEST_F(MessageViewsTest, RowsGrowWithTheirTextUpToTenLines) {
  // The width used for measuring follows the screen; a screen 375 wide leaves 307 for the text.
  const double width = platform::UIScreen::mainScreen().bounds().width() - 68;
  auto font = platform::UIFont::systemFontOfSize(16);
  auto dongTai = [](const std::string& content) {
    return QKDongTaiModel::convertDongTaiByDic(Json{{"content", content}, {"action", "upload_file"}});
  };
  // No object gives no height at all, while an entry with an empty text still gets the minimum of
  // 54.
  EXPECT_EQ(QKUserMessageTableViewCell::heightForCellWithObj(nullptr), 0);
  EXPECT_EQ(QKUserMessageTableViewCell::heightForCellWithObj(dongTai("")), 54);
  const double line = qk_sizeWithFont("One line", font, {width, 1e9}, 10).height;
  EXPECT_EQ(QKUserMessageTableViewCell::heightForCellWithObj(dongTai("One line")), std::max(54.0, line + 36));
  std::string longText;
  // Sixty copies of 28 characters make 1680, meant to run past ten lines. Doubling the text must
  // then leave the height unchanged.
  for (int i = 0; i < 60; ++i) longText += "A long sentence that wraps. ";
  const double tall = QKUserMessageTableViewCell::heightForCellWithObj(dongTai(longText));
  EXPECT_EQ(tall, QKUserMessageTableViewCell::heightForCellWithObj(dongTai(longText + longText)));
  EXPECT_LE(tall, line * 10 + 36 + 1);
  // A pinned announcement is measured with its prefix.
  auto pinned = announcement({{"title", "Maintenance on Saturday"}, {"top_index", "1"}});
  EXPECT_EQ(QKUserMessageTableViewCell::rowTextOf(pinned),
            QKUnity::getLocalizedString(std::string("Topping")) + "Maintenance on Saturday");
}

// Stacks an openable entry, a greyed one, a pinned and an unpinned announcement in one view,
// checks the greyed state and writes the picture.
TEST_F(MessageViewsTest, EachRowKindAsDrawn) {
  auto table = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 300});
  table->setBackgroundColor(platform::UIColor::whiteColor());
  double y = 0;
  // Fills a row, gives it the height measured for the same object and places it under the previous
  // one; y ends as the total height.
  auto add = [&](const std::shared_ptr<QKUserMessageTableViewCell>& cell, const platform::ObjectPtr& object) {
    cell->updateCellWithObj(object);
    const double height = QKUserMessageTableViewCell::heightForCellWithObj(object);
    cell->setFrame({0, y, 375, height});
    y += height;
    table->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  };
  // Held by name because its touch state and colour are checked after the rows are built.
  auto greyed = std::make_shared<QKUserMessageDynamicTableViewCell>();
  add(std::make_shared<QKUserMessageDynamicTableViewCell>(),
      QKDongTaiModel::convertDongTaiByDic(Json{{"action", "upload_file"}, {"content", "Alice uploaded plan.txt to Docs"},
                                               {"ctime", 1767225600000LL}, {"meta_data", {{"path", "/Docs/plan.txt"}}}}));
  add(greyed, QKDongTaiModel::convertDongTaiByDic(
                  Json{{"action", "update_user_space"}, {"content", "The administrator changed your space to 20 GB"},
                       {"ctime", 1767225600000LL}}));
  add(std::make_shared<QKUserMessageAnnouncementTableViewCell>(),
      announcement({{"title", "Maintenance on Saturday"}, {"top_index", "1"}, {"mtime", 1767225600000LL}}));
  add(std::make_shared<QKUserMessageAnnouncementTableViewCell>(),
      announcement({{"title", "Welcome to the new client"}, {"top_index", "-1"}, {"mtime", 1767225600000LL}}));
  // The "update_user_space" entry is a kind that cannot be opened, so its row must refuse touches.
  EXPECT_FALSE(greyed->isUserInteractionEnabled());
  // Reused for an entry that can be opened: dark and touchable again.
  auto reused = std::make_shared<QKUserMessageDynamicTableViewCell>();
  reused->updateCellWithObj(QKDongTaiModel::convertDongTaiByDic(Json{{"action", "group_delete"}}));
  // The second update has to undo what the first one set, both the touch flag and the title
  // colour.
  reused->updateCellWithObj(QKDongTaiModel::convertDongTaiByDic(Json{{"action", "upload_file"}}));
  EXPECT_TRUE(reused->isUserInteractionEnabled());
  EXPECT_EQ(reused->titleLabel()->textColor(), qk_colorWithRGB(0x282E3D));
  EXPECT_EQ(greyed->titleLabel()->textColor(), qk_colorWithRGB(0x929CA9));
  // Cuts the view to the rows' total height, so the picture ends with the last row.
  table->setFrame({0, 0, 375, y});
  window_->addSubview(table);
  window_->layoutIfNeeded();
  // An empty answer means the picture was written; otherwise it carries what went wrong.
  EXPECT_EQ(platform::writeViewPNG(*table, pictureNamed("messages-rows"), 2), std::nullopt);
  table->removeFromSuperview();
}

// Follows the pop-up from showing to closing, with a new pop-up for each way of closing it.
TEST_F(MessageViewsTest, ThePopUpShowsTheNoticeAndClosesFromOutsideTheCard) {
  auto notice = QKNoticeModels::noticeModelWithDict(Json{{"category", "notice"}, {"content", "c"}});
  notice->title = "Maintenance on Saturday";
  notice->body = "<p>The service is <b>read-only</b> from 22:00 to 23:00.</p><script>x()</script>";
  QKUserMessageService service;
  service.showNoticeDetailWithNotice(nullptr);
  // A null notice must add nothing: the window has no subviews, or its topmost one is no pop-up.
  EXPECT_TRUE(window_->subviews().empty() ||
              !std::dynamic_pointer_cast<QKAnnouncementView>(window_->subviews().back()));
  service.showNoticeDetailWithNotice(notice);
  ASSERT_FALSE(window_->subviews().empty());
  // The newest subview is the last one, so the pop-up just shown is looked for at the back.
  auto popUp = std::dynamic_pointer_cast<QKAnnouncementView>(window_->subviews().back());
  ASSERT_TRUE(popUp);
  window_->layoutIfNeeded();
  EXPECT_EQ(popUp->titleLabel()->text(), QKUnity::getLocalizedString(std::string("announcement")));
  EXPECT_EQ(popUp->announcementTitleLabel()->text(), "Maintenance on Saturday");
  const auto body = popUp->announcementContentTextView()->attributedText();
  ASSERT_TRUE(body);
  // The bold markup and the script, content included, are gone from the text; the end of the
  // paragraph remains as a line break.
  EXPECT_EQ(body->string(), "The service is read-only from 22:00 to 23:00.\n");
  EXPECT_EQ(popUp->closeButton()->bounds().width(), QKAnnouncementView::kCloseButtonSide);
  // The card takes 70 percent of the window: 262.5 for a width of 375, give or take half a point.
  EXPECT_NEAR(popUp->contentView()->frame().width(), 0.7 * window_->bounds().width(), 0.5);
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("messages-popup"), 2), std::nullopt);

  // A very long title is held to 50 points.
  auto longNotice = QKNoticeModels::noticeModelWithDict(Json::object());
  // Four hundred wide letters would need far more height than the title may take, so the limit has
  // to act.
  longNotice->title = std::string(400, 'W');
  auto second = std::make_shared<QKAnnouncementView>();
  second->showNotice(longNotice);
  window_->layoutIfNeeded();
  EXPECT_LE(second->announcementTitleLabel()->frame().height(), QKAnnouncementView::kMaximumTitleHeight);
  // Removed by hand, so the next steps deal with the first pop-up again.
  second->removeFromSuperview();

  // The card takes a tap without closing; the close button closes.
  ASSERT_TRUE(qktest::tap(popUp->closeButton()));
  // Closing need not be finished when the tap returns, so the run loop is turned until the pop-up
  // has left its superview.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !popUp->superview(); }));
  // The dimmed background closes too.
  auto third = std::make_shared<QKAnnouncementView>();
  third->showNotice(notice);
  window_->layoutIfNeeded();
  ASSERT_FALSE(third->dismissBackgroundView()->gestureRecognizers().empty());
  // Fires the recognizer itself, so this step does not depend on where the card lies on the
  // background.
  ASSERT_TRUE(qktest::fireGesture(third->dismissBackgroundView()->gestureRecognizers().front()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !third->superview(); }));
  // And Escape, as the dimmed background.
  auto fourth = std::make_shared<QKAnnouncementView>();
  fourth->showNotice(notice);
  window_->layoutIfNeeded();
  // The key goes in through the input router and not to the pop-up, so the route from keyboard to
  // pop-up is tested as well.
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !fourth->superview(); }));
}

// The pop-up's service sent "showNoticeDetailWithNotice:" by name, as the
// web bridge does with the notice a page posted: a dictionary becomes the
// record with the detail's title and body; anything else shows nothing and
// says why.
TEST_F(MessageViewsTest, ThePopUpByNameTakesTheRecordOrAPostedDictionary) {
  auto service = std::make_shared<QKUserMessageService>();
  // Looks only at the topmost subview and answers null when that is something else.
  auto shownPopUp = [&]() -> std::shared_ptr<QKAnnouncementView> {
    if (window_->subviews().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKAnnouncementView>(window_->subviews().back());
  };
  // Goes through the runtime by selector name, so the method's registration is tested along with
  // its code.
  auto send = [&](platform::Value notice) {
    return platform::Runtime::send(service, "showNoticeDetailWithNotice:", platform::Arguments({notice}));
  };
  auto record = QKNoticeModels::noticeModelWithDict(Json{{"category", "notice"}});
  record->title = "As a record";
  // A null title marks a value that must be refused. An empty title is different: the notice is
  // shown with nothing in its title label.
  const struct {
    const char* what;
    platform::Value notice;
    const char* title;  // shown, or none with an error
  } cases[] = {
      {"the record", platform::Value(record), "As a record"},
      {"a posted dictionary",
       platform::Value(Json{{"category", "notice"}, {"url", "/notice/get/3"}, {"content", "c"},
                            {"title", "Posted"}, {"body", "<p>Body</p>"}}),
       "Posted"},
      {"a dictionary without its detail", platform::Value(Json{{"category", "notice"}}), ""},
      {"an array", platform::Value(Json::array({Json{{"title", "x"}}})), nullptr},
      {"a text", platform::Value(std::string(R"({"title":"x"})")), nullptr},
      {"a JSON text", platform::Value(Json(R"({"title":"x"})")), nullptr},
      {"a number", platform::Value(5), nullptr},
      {"another object", platform::Value(std::make_shared<QKAnnouncementView>()), nullptr},
      {"nil", platform::Value(), nullptr},
  };
  // Pop-ups left from the previous case are removed first, so one found after the send belongs to
  // the current case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (auto shown = shownPopUp()) shown->removeFromSuperview();
    const auto answer = send(c.notice);
    ASSERT_TRUE(answer);
    // Two layers are unpacked here: the outer says that the method answered with this type, the
    // inner whether it reported an error.
    const auto error = answer->get<std::optional<platform::Error>>();
    ASSERT_TRUE(error);
    auto popUp = shownPopUp();
    // Tests the pointer and not the text, so the case with the empty title takes the path below.
    if (!c.title) {
      EXPECT_FALSE(popUp);
      ASSERT_TRUE(error->has_value());
      EXPECT_EQ((*error)->domain, QKUserMessageService::kErrorDomain);
      EXPECT_EQ((*error)->code, QKUserMessageService::kNotANoticeError);
      // The message names the selector, so whoever reads the error can tell which call refused the
      // value.
      EXPECT_NE((*error)->message.find("showNoticeDetailWithNotice:"), std::string::npos);
      continue;
    }
    EXPECT_FALSE(error->has_value());
    ASSERT_TRUE(popUp);
    window_->layoutIfNeeded();
    EXPECT_EQ(popUp->announcementTitleLabel()->text(), c.title);
  }
  auto popUp = shownPopUp();
  // The last case sent nil and showed nothing, so the pop-up found after the next send must be a
  // new one.
  ASSERT_FALSE(popUp);
  (void)send(platform::Value(Json{{"title", "Posted"}, {"body", "<p>Read <b>this</b></p>"}, {"url", "/n/1"}}));
  popUp = shownPopUp();
  ASSERT_TRUE(popUp);
  // The address and the body reach the record as posted; the markup is still in the body at this
  // stage.
  EXPECT_EQ(popUp->noticeModel()->url, "/n/1");
  EXPECT_EQ(popUp->noticeModel()->body, "<p>Read <b>this</b></p>");
  popUp->removeFromSuperview();
}

}  // namespace
}  // namespace message_views_test
