/*
 * Checks the share panel's rows without a table: a test makes a cell, fills it with an action and
 * reads back its texts, colours and frames. The permission line and the average time are checked
 * directly on QKShareMenuTexts. Rows are often filled several times within a test, which shows
 * what a reused row overwrites and what it keeps. For that reason the order of the steps inside a
 * test matters.
 */
#include "share/panel/QKShareMenuActionCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/CALayer.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIViewSnapshot.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuActionDeliveryCell.h"
#include "share/panel/QKShareMenuColors.h"
#include "share/panel/QKShareMenuTexts.h"
#include "testing/ScopedOverride.h"

namespace share_menu_cells_test {

// Expected texts go through the same lookup as the code under test, so the tests pin the key that
// is used and not the wording of a translation.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Makes the cell through the same factory the actions hand to the table. The first layout runs
// here, before any action is set, so it also covers an unfilled row. The default width of 375 is
// what the expected positions below are worked out from.
template <class Cell>
std::shared_ptr<Cell> rowOf(double height, double width = 375) {
  auto cell = std::dynamic_pointer_cast<Cell>(
      QKShareMenuActionTableViewCell::makeCell<Cell>(QKShareMenuActionTableViewCell::reuseIdentifierOf<Cell>()));
  cell->setFrame({0, 0, width, height});
  cell->layoutIfNeeded();
  return cell;
}

// GoogleTest builds a new fixture for each test, so the language is English again after the tips
// test has switched it to Chinese.
class QKShareMenuActionCellsTest : public ::testing::Test {
 protected:
  // The preferred languages, English for the test.
  qktest::ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
};

TEST_F(QKShareMenuActionCellsTest, TheTitleShowsItsStateAsAFramedBadge) {
  auto row = rowOf<QKShareMenuActionTitleCell>(44);
  // The identifier is the class name with "ReuseIdentifier" appended, which keeps the identifiers
  // of different cells apart.
  EXPECT_EQ(QKShareMenuActionTableViewCell::reuseIdentifierOf<QKShareMenuActionTitleCell>(),
            "QKShareMenuActionTitleCellReuseIdentifier");
  auto title = std::make_shared<QKShareMenuTitleAction>();
  title->title = "Share Link";
  title->subtitle = "In use";
  title->subtitleColor = shareMenuRGB(123, 223, 146);
  row->updateCellWithAction(title);
  EXPECT_FALSE(row->badgeFrameView()->isHidden());
  EXPECT_EQ(row->badgeFrameView()->layer().borderColor(), shareMenuRGB(123, 223, 146));
  EXPECT_EQ(row->subtitleLabel()->textColor(), shareMenuRGB(123, 223, 146));
  // Centred title; the badge right of it.
  const auto titleFrame = row->titleLabel()->frame();
  // The middle of the row is 187.5; half a point of slack is allowed.
  EXPECT_NEAR(titleFrame.origin.x + titleFrame.size.width / 2, 375 / 2.0, 0.5);
  // The subtitle's area starts 10 points right of the title, and the frame reaches 2 points beyond
  // the centred glyphs. The bound therefore holds while the text is at least 4 points narrower
  // than its area, as a short one is.
  EXPECT_GE(row->badgeFrameView()->frame().origin.x, titleFrame.origin.x + titleFrame.size.width + 10);
  // Without a subtitle: no frame. A row of another kind leaves it be.
  title->subtitle.reset();
  row->updateCellWithAction(title);
  EXPECT_TRUE(row->badgeFrameView()->isHidden());
  auto other = std::make_shared<QKShareMenuCancelAction>();
  other->title = "cancel";
  // The cast to a title action fails, so the update returns before it touches a label.
  row->updateCellWithAction(other);
  EXPECT_EQ(row->titleLabel()->text(), "Share Link");
}

TEST_F(QKShareMenuActionCellsTest, TipsKindsAndTheirLayoutByLanguage) {
  struct Case {
    int64_t kind;
    platform::UIColor background;
    platform::UIColor message;
  } cases[] = {
      {0, shareMenuRGB(217, 237, 247), shareMenuRGB(58, 135, 173)},
      {1, shareMenuRGB(255, 241, 220), shareMenuRGB(255, 171, 39)},
      {2, shareMenuRGB(242, 222, 222), shareMenuRGB(185, 74, 72)},
      {3, shareMenuRGB(223, 240, 216), shareMenuRGB(70, 136, 71)},
  };
  auto row = rowOf<QKShareMenuActionTipsCell>(44);
  EXPECT_EQ(row->messageLabel()->numberOfLines(), 3);
  // One row goes through the kinds in ascending order and ends in the look of kind 3, which the
  // check of the unknown kind below depends on.
  for (const auto& c : cases) {
    auto tips = std::make_shared<QKShareMenuTipsAction>();
    tips->messageType = c.kind;
    tips->message = "Kind " + std::to_string(c.kind);
    row->updateCellWithAction(tips);
    EXPECT_EQ(row->contentView()->backgroundColor(), c.background) << c.kind;
    EXPECT_EQ(row->messageLabel()->textColor(), c.message) << c.kind;
  }
  // An unknown kind is stored and changes only the text.
  auto unknown = std::make_shared<QKShareMenuTipsAction>();
  // 7 lies outside 0 to 3, so the cell stores it and skips its table of looks.
  unknown->messageType = 7;
  unknown->message = "Seven";
  row->updateCellWithAction(unknown);
  EXPECT_EQ(row->messageType(), 7);
  EXPECT_EQ(row->contentView()->backgroundColor(), cases[3].background);
  EXPECT_EQ(row->messageLabel()->text(), "Seven");

  // English: the icon at the left edge; Chinese: icon and text centred as one.
  row->layoutIfNeeded();
  // The icon's frame is relative to the centre view, so the two origins are added to get its place
  // in the row: 0 + 10.
  EXPECT_EQ(row->centerView()->frame().origin.x + row->tipImageView()->frame().origin.x, 10);
  platform::NSLocale::setPreferredLanguages({"zh-Hans"});
  // Changing the language does not mark the row for layout, and the cell reads the language only
  // while laying out. Without this call the English frames would remain.
  row->setNeedsLayout();
  row->layoutIfNeeded();
  const auto group = row->centerView()->frame();
  // The short text "Seven" makes a narrow group. If it measured 45, the group would be 17 + 10 +
  // 45 = 72 wide and start at 151.5.
  EXPECT_GT(group.origin.x, 10);
  EXPECT_NEAR(group.origin.x + group.size.width / 2, 375 / 2.0, 0.5);
  // In this layout the icon opens the group, so its own origin is 0 and only the group is offset.
  EXPECT_EQ(row->tipImageView()->frame().origin.x, 0);
}

TEST_F(QKShareMenuActionCellsTest, TheDescriptionRowFollowsItsEnabledState) {
  auto row = rowOf<QKShareMenuActionDescriptionCell>(60);
  auto description = std::make_shared<QKShareMenuDescriptionAction>();
  description->title = "Settings";
  description->subTitle = "plain";
  // Both summaries are set to show that the styled one wins in either state.
  description->subAttributedTitle = platform::NSAttributedString::make("styled");
  struct Case {
    bool enabled;
    platform::UIColor title;
    platform::UIColor subtitle;
    platform::UITableViewCellAccessoryType accessory;
  } cases[] = {
      {true, shareMenuRGB(40, 46, 61), shareMenuRGB(146, 156, 169),
       platform::UITableViewCellAccessoryType::DisclosureIndicator},
      {false, shareMenuRGB(146, 156, 169), shareMenuRGB(146, 156, 169), platform::UITableViewCellAccessoryType::None},
  };
  for (const auto& c : cases) {
    // The same action object is changed and passed in again, because the cell takes over its
    // values only during an update.
    description->enable = c.enabled;
    row->updateCellWithAction(description);
    EXPECT_EQ(row->subTitleLabel()->text(), "styled");
    EXPECT_EQ(row->isUserInteractionEnabled(), c.enabled);
    EXPECT_EQ(row->titleLabel()->textColor(), c.title);
    // The default summary colours are equal in both states, so it is the title's colour that tells
    // enabled from disabled.
    EXPECT_EQ(row->subTitleLabel()->textColor(), c.subtitle);
    EXPECT_EQ(row->accessoryType(), c.accessory);
    EXPECT_EQ(description->canTapToDismissMenu(), c.enabled);
    if (c.enabled) {
      // The update only marks the row for layout, so the frames must be brought up to date before
      // the picture is taken.
      row->layoutIfNeeded();
      // The picture goes to the test's temporary directory and is not compared with anything; the
      // test only expects an empty result from writing it.
      EXPECT_EQ(platform::writeViewPNG(*row, ::testing::TempDir() + "/share-description-row.png", 2), std::nullopt);
    }
  }
}

TEST_F(QKShareMenuActionCellsTest, TheCancelTitleTakesTheHighlightColourOnlyOncePressed) {
  auto row = rowOf<QKShareMenuActionCancelCell>(50);
  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  cancel->title = "cancel";
  // Neither colour is black, so the untouched, pressed and released states can all be told apart.
  cancel->titleColor = shareMenuRGB(40, 46, 61);
  cancel->titleHighlightColor = shareMenuRGB(200, 0, 0);
  row->updateCellWithAction(cancel);
  EXPECT_EQ(row->nameLabel()->text(), "cancel");
  // The label's own black until the first press.
  EXPECT_EQ(row->nameLabel()->textColor(), platform::UIColor::blackColor());
  row->setHighlighted(true, false);
  EXPECT_EQ(row->nameLabel()->textColor(), shareMenuRGB(200, 0, 0));
  // Releasing applies the action's titleColor and does not bring back the black from before the
  // press.
  row->setHighlighted(false, false);
  EXPECT_EQ(row->nameLabel()->textColor(), shareMenuRGB(40, 46, 61));
}

// Sets only the fields the permission line is tested with. No mode at all and an empty mode are
// different inputs, hence the optional.
std::shared_ptr<QKDelivery> linkWith(std::optional<std::string> mode, bool secure, bool redazEvude,
                                     int64_t receiverSetting = 0) {
  auto delivery = std::make_shared<QKDelivery>();
  delivery->mode = std::move(mode);
  delivery->secure = secure;
  delivery->redazEvude = redazEvude;
  delivery->receiverSetting = receiverSetting;
  return delivery;
}

// The cases show that "r" stands for downloading, "p" for previewing and "w" for uploading, and
// that the order of the letters does not matter. A secure link drops the "Everyone available" part
// and ends with "Local control".
TEST_F(QKShareMenuActionCellsTest, PermissionLines) {
  // These pieces carry their own spaces and slash. If the lookup returned the keys themselves, the
  // first case would read "Everyone available / allow Preview / download".
  const std::string preview = " " + text("Preview") + " /";
  const std::string upload = " " + text("Upload") + " /";
  // The array owns the links, so the raw pointers passed in the loop stay valid. The name is
  // printed when a case fails.
  struct Case {
    const char* name;
    std::shared_ptr<QKDelivery> delivery;
    std::string line;
  } cases[] = {
      {"ordinary r and p", linkWith("rp", false, false),
       text("Everyone available") + " / " + text("allow") + preview + " " + text("download")},
      {"ordinary w", linkWith("w", false, false), text("Everyone available") + " / " + text("allow") + upload},
      {"ordinary without mode", linkWith(std::nullopt, false, false),
       text("Everyone available") + " / " + text("allow")},
      {"safe p and r", linkWith("pr", true, false),
       text("allow") + preview + " " + text("Unlimited downloads") + text("Local control")},
      {"safe, empty mode", linkWith("", true, false), text("allow") + text("Local control")},
      {"RedazEvude, setting 0", linkWith("r", false, true, 0),
       text("Do not require an email/phone number to be filled in /") + text("Allow downloading")},
      {"RedazEvude, setting 1", linkWith("p", false, true, 1),
       text("Request to fill in the mailbox / mobile phone number /") + text("Do not allow downloads")},
      {"RedazEvude, setting 2", linkWith("r", false, true, 2),
       text("Request verification email/phone number /") + text("Allow downloading")},
      {"RedazEvude and safe, setting 3", linkWith("r", true, true, 3), text("Allow downloading")},
  };
  for (const auto& c : cases) {
    // For a RedazEvude link the receiver setting picks the first part and "r" decides about
    // downloading. Setting 3 has no first part, and such a link keeps this wording even when it is
    // secure.
    EXPECT_EQ(QKShareMenuTexts::permissionLine(c.delivery.get(), QKShareMenuTexts::kPanelRightFormats), c.line)
        << c.name;
  }
}

TEST_F(QKShareMenuActionCellsTest, TheLinkSummaryRow) {
  auto row = rowOf<QKShareMenuActionDeliveryCell>(82);
  // The label has a text of its own before any action is set.
  EXPECT_EQ(row->encryLabel()->text(), text("Extraction code"));
  auto delivery = linkWith("r", false, false);
  delivery->name = "Roadmap";
  delivery->daysRemaining = 2;
  delivery->hoursRemaining = 5;
  delivery->minutesRemaining = 7;
  auto action = std::make_shared<QKShareMenuDeliveryAction>();
  action->delivery = delivery;
  struct Case {
    std::optional<std::string> password;
    // A missing password, an empty one and the literal text "(null)" all count as no password.
    std::string line;
  } cases[] = {
      {std::nullopt, text("Do not encrypt")},
      {"", text("Do not encrypt")},
      {"(null)", text("Do not encrypt")},
      {"a1b2", text("Extraction code") + ": a1b2"},
  };
  for (const auto& c : cases) {
    // The action shares this delivery object, so changing it here and filling the row again is
    // enough to show the new password.
    delivery->password = c.password;
    row->updateCellWithAction(action);
    EXPECT_EQ(row->encryLabel()->text(), c.line) << c.password.value_or("none");
  }
  EXPECT_EQ(row->nameLabel()->text(), text("Link name") + ": Roadmap");
  std::string due = text("%luD%luH%luM Due");
  // Each pass replaces the first "%lu" still left, three characters long, so days, hours and
  // minutes go in from left to right. With the key itself as the text this gives "2D5H7M Due".
  for (const char* number : {"2", "5", "7"}) due.replace(due.find("%lu"), 3, number);
  EXPECT_EQ(row->timeLabel()->text(), due);
  EXPECT_EQ(row->accessoryType(), platform::UITableViewCellAccessoryType::DisclosureIndicator);
  action->enable = false;
  row->updateCellWithAction(action);
  EXPECT_FALSE(row->isUserInteractionEnabled());
  EXPECT_EQ(row->accessoryType(), platform::UITableViewCellAccessoryType::None);
  // Unlike the description action, this one answers true even when disabled; it is the cell that
  // stops taking touches.
  EXPECT_TRUE(action->canTapToDismissMenu());
}

// 3725 seconds are 1 hour, 2 minutes and 5 seconds. 360000 shows that the hours may grow past two
// digits, "-5" keeps its sign in the seconds, and a text that is no number counts as 0.
TEST_F(QKShareMenuActionCellsTest, StatisticsKeepEmptyCountsAndWriteTheAverageTime) {
  struct Case {
    std::optional<std::string> seconds;
    const char* shown;
  } cases[] = {{"3725", "01:02:05"}, {"59", "00:00:59"}, {"360000", "100:00:00"},
               {"", "00:00:00"},     {std::nullopt, "00:00:00"}, {"-5", "00:00:-5"},
               {"abc", "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(QKShareMenuTexts::averageTimeText(c.seconds), c.shown) << c.shown;

  auto row = rowOf<QKShareMenuActionRedazEvudeCell>(215);
  EXPECT_EQ(row->titleLabel()->text(), text("Link\u00a0use\u00a0statistics"));
  auto first = std::make_shared<QKShareMenuRedazEvudeAction>();
  first->visitPeopleNum = "3";
  first->visitNum = "12";
  first->downloadNum = "4";
  first->visitTime = "3725";
  row->updateCellWithAction(first);
  // Visitors are missing, views empty and downloads "(null)": three ways of having no count.
  auto later = std::make_shared<QKShareMenuRedazEvudeAction>();
  later->visitNum = "";
  later->downloadNum = "(null)";
  row->updateCellWithAction(later);
  std::vector<std::string> columns;
  for (const auto& item : row->redazEvudeItems()) columns.push_back(item->detailLabel()->text());
  // None of the three overwrites its column, so the first action's counts remain. The average time
  // differs: without a value it is written anew as zero.
  EXPECT_EQ(columns, (std::vector<std::string>{"3", "12", "4"}));
  EXPECT_EQ(row->timePersonDetailLabel()->text(), "00:00:00");
  // Left to right: visitors, views, downloads.
  row->layoutIfNeeded();
  EXPECT_EQ(row->redazEvudeItems()[0]->nameLabel()->text(), text("Visitors"));
  EXPECT_LT(row->redazEvudeItems()[0]->frame().origin.x, row->redazEvudeItems()[1]->frame().origin.x);
  // Three equal columns share the row's width: 375 / 3 = 125.
  EXPECT_EQ(row->redazEvudeItems()[2]->frame().size.width, 125);
  // The statistics action does not override this, so it has the base action's answer, and a tap on
  // the row leaves the panel open.
  EXPECT_FALSE(first->canTapToDismissMenu());
}

}  // namespace share_menu_cells_test
