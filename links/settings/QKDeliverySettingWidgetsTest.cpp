// The rows, banner, header, bar and watermark screen of the link settings,
// driven as a person would: shown, typed into, tapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/settings/QKDeliveryDateRangePickerTableViewCell.h"
#include "links/settings/QKDeliverySettingBottomBar.h"
#include "links/settings/QKDeliverySettingGroupSectionView.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "links/settings/QKDeliveryWaterMarkSettingViewController.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "links/settings/QKShareValidityDateView.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Dates.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKCalendar.h"

namespace delivery_setting_widgets_test {

// Expected texts come from the same lookup the widgets use, so the tests hold in whatever language
// the run picks.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

class QKDeliverySettingWidgetsTest : public qktest::UITest {
 protected:
  // Layout comes first, so the picture shows final frames. No picture is compared with another:
  // the test fails only if writing reports an error, and even then it goes on.
  void writePNG(platform::UIView& view, const std::string& name) {
    view.layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(view, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }
};

// Follows the read-only row from no code to a masked code to a revealed one, then checks how
// hiding the icon moves the title.
TEST_F(QKDeliverySettingWidgetsTest, TheCodeRowShowsNoBulletsOrTheCode) {
  QKPasswordTableViewCell row;
  row.setTitle(std::string("Extraction code"));
  row.setPassword(std::nullopt);
  // Without a code the row shows a word, and secure entry has to be off or that word would turn
  // into bullets.
  EXPECT_EQ(row.passwordTextField()->text(), text("no"));
  EXPECT_FALSE(row.passwordTextField()->isSecureTextEntry());
  row.setPassword(std::string("ab12"));
  EXPECT_TRUE(row.passwordTextField()->isSecureTextEntry());
  // Revealing changes only how the field draws; the text it holds is the code itself in both
  // states.
  row.setSecureTextEntry(false);
  EXPECT_EQ(row.passwordTextField()->text(), "ab12");
  // The constructor disables the field, so this row shows a code but takes no typing.
  EXPECT_FALSE(row.passwordTextField()->isEnabled());
  // Nothing keeps what was shown.
  row.setTitle(std::nullopt);
  EXPECT_EQ(row.leftTitleLabel()->text(), "Extraction code");
  // A hidden icon puts the title at the edge.
  row.setIconImageHidden(true);
  row.setFrame({0, 0, 375, 50});
  row.layoutIfNeeded();
  // 16 is the row's margin. With the icon shown the title would start at 16 + 30 + 5 = 51.
  EXPECT_EQ(row.leftTitleLabel()->frame().minX(), 16);
}

// The row has to be owned by a shared pointer, since it hands itself to its field as the delegate
// when it is laid out.
TEST_F(QKDeliverySettingWidgetsTest, TheEditableCodeRowFiltersAndEstimates) {
  auto row = std::make_shared<QKPasswordSettingTableViewCell>();
  std::vector<long> told;
  std::vector<long> cleared;
  row->setTextStringChangedBlock([&](long length) { told.push_back(length); });
  row->setTextStringShouldClearBlock([&](long length) { cleared.push_back(length); });
  auto window = std::make_shared<platform::UIWindow>();
  window->addSubview(row);
  row->setFrame({0, 0, 375, 50});
  window->makeKeyAndVisible();
  // This layout pass makes the row the field's delegate. Text typed before it would meet neither
  // the filter nor the length block.
  row->layoutIfNeeded();
  auto& field = *row->textFiled();
  // The three letters arrive as one replacement, which the block hears as one character more than
  // the empty field: 1, not 3.
  ASSERT_TRUE(qktest::typeText(field, "abc"));
  EXPECT_TRUE(qktest::typeText(field, "d"));
  EXPECT_FALSE(qktest::typeText(field, "-"));
  EXPECT_EQ(field.text(), "abcd");
  EXPECT_FALSE(qktest::typeText(field, "\n"));
  field.deleteBackward();
  EXPECT_EQ(field.text(), "abc");
  // 1 is 0 + 1 for "abc", 4 is 3 + 1 for "d", and 5 is 4 + 1 for the dash, which is reported
  // before it is refused. The line break is refused without a report, and deleting gives 4 - 1 =
  // 3.
  EXPECT_EQ(told, (std::vector<long>{1, 4, 5, 3}));
  // Twenty characters take no more; deleting still works.
  told.clear();
  while (field.text().size() < 20) ASSERT_TRUE(qktest::typeText(field, "x"));
  // Drops the reports made while filling up, so that what follows shows just the refused character
  // and the deletion.
  told.clear();
  EXPECT_FALSE(qktest::typeText(field, "y"));
  // The length limit is checked before the block is called, so a full field refuses in silence,
  // unlike the dash above.
  EXPECT_TRUE(told.empty());
  field.deleteBackward();
  // Deletion is handled ahead of the limit, or a full field could never be shortened: 20 - 1 = 19.
  EXPECT_EQ(told, (std::vector<long>{19}));
  // An empty code is a placeholder, never text that could be saved.
  row->setPassword(std::string(""));
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(field.placeholder(), text("no"));
  row->setPassword(std::string("k9"));
  EXPECT_EQ(field.text(), "k9");
}

// Switches one banner between its looks, since a look must undo what the one before it set:
// height, icon and alignment.
TEST_F(QKDeliverySettingWidgetsTest, TheBannerLooksAndTheGroupHeader) {
  auto banner = QKDeliverySettingTipsHeaderView::headerView();
  banner->showWarningMessage(text("This link will be valid after approvement"));
  EXPECT_EQ(banner->type(), 1);
  EXPECT_EQ(banner->frame().height(), 44);
  EXPECT_EQ(banner->messageLabel()->textAlignment(), platform::NSTextAlignment::kCenter);
  EXPECT_GT(banner->tipImageView()->frame().width(), 0);
  banner->showRedazEvudeMessage("Notice");
  EXPECT_EQ(banner->type(), 4);
  EXPECT_EQ(banner->frame().height(), 66);
  // This look has no icon; its width drops to 0 and the message moves to the left edge.
  EXPECT_EQ(banner->tipImageView()->frame().width(), 0);
  EXPECT_EQ(banner->messageLabel()->textAlignment(), platform::NSTextAlignment::kLeft);
  // A type without a look of its own is stored, but the height stays as the last look left it, at
  // 66.
  banner->setType(7);
  EXPECT_EQ(banner->type(), 7);
  EXPECT_EQ(banner->frame().height(), 66);
  banner->showErrorMessage("Failed");
  // Going from 66 back to 44 shows that the error look sets its own height and does not inherit
  // the taller one.
  EXPECT_EQ(banner->frame().height(), 44);
  auto holder = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 44});
  banner->showWarningMessage(text("This link will be valid after approvement"));
  holder->addSubview(banner);
  writePNG(*holder, "links-settings-banner");

  EXPECT_EQ(QKDeliverySettingGroupSectionView::reuseIdentifier(),
            "QKDeliverySettingGroupSectionView_reuseIdentifier");
  QKDeliverySettingGroupSectionView header;
  header.setFrame({0, 0, 375, 38});
  header.setTitle("Memo");
  EXPECT_TRUE(header.subtitleLabel()->isHidden());
  header.setSubTitle("More");
  EXPECT_FALSE(header.subtitleLabel()->isHidden());
  // No layout pass is asked for after the subtitle is set, so the two labels must already stand
  // one below the other when the setter returns.
  EXPECT_GT(header.subtitleLabel()->frame().minY(), header.titleLabel()->frame().maxY());
  header.prepareForReuse();
  // A reused header must not show the title of the section it served before.
  EXPECT_EQ(header.titleLabel()->text(), "");
}

TEST_F(QKDeliverySettingWidgetsTest, TheBarAndTheDateRow) {
  auto bar = std::make_shared<QKDeliverySettingBottomBar>(platform::CGRect{0, 0, 375, 60});
  auto window = std::make_shared<platform::UIWindow>();
  window->addSubview(bar);
  window->makeKeyAndVisible();
  bar->layoutIfNeeded();
  int taps = 0;
  EXPECT_TRUE(qktest::tap(bar->confirmButton()));  // no block: nothing
  bar->setConfirmBlock([&] { ++taps; });
  bar->setTitle("Create link");
  EXPECT_TRUE(qktest::tap(bar->confirmButton()));
  bar->setEnable(false);
  EXPECT_FALSE(qktest::tap(bar->confirmButton()));
  // Of the three taps one counts: the first came before a block was set, and the third met a
  // disabled button.
  EXPECT_EQ(taps, 1);
  // The button keeps 16 at each side, 375 - 32 = 343, and 10 above and below, 60 - 20 = 40.
  EXPECT_EQ(bar->confirmButton()->frame(), (platform::CGRect{16, 10, 343, 40}));

  auto row = std::make_shared<QKDeliveryDateRangePickerTableViewCell>();
  window->addSubview(row);
  // The row starts where the bar ends, at 60, so neither covers the other's buttons.
  row->setFrame({0, 60, 375, 80});
  row->setStartTitle(text("Reading Start Time"));
  row->setEndTitle(text("Reading End Time"));
  row->setEndDate(std::nullopt);
  // A missing end date has a meaning, a link that does not run out, so it is shown as a word.
  EXPECT_EQ(row->endDateLabel()->text(), text("permanent"));
  std::vector<std::string> heard;
  row->setStartButtonTapedBlock([&](const auto& date) { heard.push_back(date ? "start" : "start none"); });
  row->setEndButtonTapedBlock([&](const auto& date) { heard.push_back(date ? "end" : "end none"); });
  row->layoutIfNeeded();
  EXPECT_TRUE(qktest::tap(row->startButton()));
  // The end date is set after its block, which shows that the block gets the date held at the time
  // of the tap.
  row->setEndDate(std::chrono::system_clock::now());
  EXPECT_TRUE(qktest::tap(row->endButton()));
  EXPECT_EQ(heard, (std::vector<std::string>{"start none", "end"}));
  // A missing start date shows as nothing, in contrast to the end date's word.
  EXPECT_EQ(row->startDateLabel()->text(), "");
}

// Each text is typed into a new screen on the same navigation stack and confirmed there. A refused
// text must show its toast and keep the screen; an accepted one must leave it and arrive
// unchanged.
TEST_F(QKDeliverySettingWidgetsTest, TheWaterMarkScreenChecksWhatIsTyped) {
  auto root = controller("root");
  auto navigation = std::make_shared<platform::UINavigationController>(root);
  auto window = show(navigation);
  // No toast means the text is accepted. The limits below are 1 and 16: seventeen letters are too
  // many, and so are fifteen letters plus one emoji, 15 + 2 = 17. "Top secret!" has a fitting
  // length of 11 and fails on its "!". A single space passes, since nothing is trimmed.
  struct Case {
    const char* typed;
    std::optional<std::string> toast;
  } cases[] = {
      {"abcdefghijklmnopq", QKUnity::stringWithObjectFormat(text("Can only enter up to %@ characters"), "16")},
      {"", text("Please enter the content")},
      {"Top secret!", text("English symbols are not supported")},
      // The length first, then the characters.
      {"abcdefghijklmnop!", QKUnity::stringWithObjectFormat(text("Can only enter up to %@ characters"), "16")},
      // Outside the basic plane a character counts two.
      {"abcdefghijklmno\xF0\x9F\x98\x80", QKUnity::stringWithObjectFormat(text("Can only enter up to %@ characters"), "16")},
      {" ", std::nullopt},
      {"abcdefghijklmnop", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto screen = std::make_shared<QKDeliveryWaterMarkSettingViewController>();
    screen->setMinimumTextLength(1);
    // The maximum has to be set: it starts at 0, which would refuse every text of one unit or
    // more.
    screen->setMaximumTextLength(16);
    // The list has "!" in it but no space, which is why the lone space gets through.
    screen->setIllegalSpecialCharacters(std::string("^.*<>%&',;=?$\"':#@!~][{}/`|+-()"));
    std::vector<std::string> confirmed;
    screen->setConfirmBlock([&](const std::string& value) { confirmed.push_back(value); });
    // The screen is pushed above a root because confirming pops it, and the pop needs somewhere to
    // go back to.
    screen->pushFromViewController(root);
    qktest::pumpUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(screen->title(), text("Add offline watermark"));
    auto& field = *screen->inputCell()->textField();
    if (*c.typed) ASSERT_TRUE(qktest::typeText(field, c.typed));
    if (std::string(c.typed) == "Top secret!") writePNG(*window, "links-settings-watermark-text");
    // The toast record outlives a case. Without the reset an accepted text would be compared with
    // the toast of the refused one before it.
    QKHUDHelper::resetToastRecordForTesting();
    // Sends the bar button's own action, so the path from the button through its weak handler to
    // the check is tested too.
    screen->navigationItem()->rightBarButtonItem()->sendAction();
    qktest::pumpUntilIdle();
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
    if (c.toast) {
      EXPECT_EQ(navigation->topViewController(), screen);
      EXPECT_TRUE(confirmed.empty());
      // A refused screen is still on the stack, so it is taken off here to give the next case the
      // root again.
      navigation->popViewControllerAnimated(false);
      qktest::pumpUntilIdle();
    } else {
      EXPECT_EQ(navigation->topViewController(), root);
      // The block is called once, with the text exactly as it was typed.
      EXPECT_EQ(confirmed, (std::vector<std::string>{c.typed}));
    }
  }
}

TEST_F(QKDeliverySettingWidgetsTest, TheValidityPanelReportsADayWithinItsBounds) {
  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  // A fixed day stands for now, so that every run turns to the same rows:
  // the 15th is in its month's third row, the header's own place above the
  // top.
  const platform::NSDate now = qktest::utc(2030, 3, 10, 12);
  // The minimum is now, 10 March, and the maximum is built from 9 April, 30 days on. 15 March lies
  // between and comes back as it is, 7 March comes back as now, and 9 May comes back as the
  // maximum. Cancelling reports nothing.
  struct Case {
    const char* name;
    std::optional<platform::NSDate> date;
    bool cancel;
    std::optional<platform::NSDate> reported;
  } cases[] = {
      {"a day in between", qk_dateByAddingDays(now, 5), false, qk_dateByAddingDays(now, 5)},
      {"before the minimum", qk_dateByAddingDays(now, -3), false, now},
      {"after the maximum", qk_dateByAddingDays(now, 60), false, qk_lastSecendDateOfDay(qk_dateByAddingDays(now, 30))},
      {"cancel", qk_dateByAddingDays(now, 5), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto panel = std::make_shared<QKShareValidityDateView>();
    ASSERT_TRUE(panel->datePicker() && panel->cancelBtn() && panel->determineBtn() && panel->permanentBtn());
    EXPECT_EQ(panel->cancelBtn()->tag(), QKShareValidityDateView::kCancelTag);
    panel->setMinDate(now);
    panel->setMaxDate(qk_lastSecendDateOfDay(qk_dateByAddingDays(now, 30)));
    panel->setDate(c.date);
    panel->setExpDate(std::nullopt);
    // While the panel is not asked to name the end of validity, this title stays general, even
    // without an expiry date.
    EXPECT_EQ(panel->permanentBtn()->titleForState(platform::UIControlStateNormal), text("expire date"));
    // Keeping optionals in a list tells a call that carries no date from no call at all.
    std::vector<std::optional<platform::NSDate>> reported;
    panel->setOperationFinish([&](const std::optional<platform::NSDate>& date) { reported.push_back(date); });
    panel->showAlert(window);
    qktest::pumpUntilIdle();
    window->layoutIfNeeded();
    // Once the panel has settled, its lower edge sits exactly on the window's.
    EXPECT_EQ(panel->alertView()->frame().maxY(), window->bounds().height());
    if (std::string(c.name) == "a day in between") {
      // No row of days shows half behind the month header pinned at the
      // top, as the calendar shows them: that header is its section's
      // own, whose place may lie above the top once the day is not in
      // the month's first row.
      auto& collection = *panel->datePicker()->collectionView();
      const double top = collection.contentOffset().y;
      const auto cells = collection.visibleCells();
      ASSERT_FALSE(cells.empty());
      // Ends as the lowest edge of a month header that lies across the top. It starts at the top
      // itself, so if no such header is found the check after the loop fails instead of passing
      // for want of one.
      double covered = top;
      for (const auto& cell : cells) {
        // The way from a day to its header goes through the section. Days of one month find the
        // same header, which taking the maximum makes harmless.
        const auto path = collection.indexPathForCell(*cell);
        ASSERT_TRUE(path);
        const auto header = collection.supplementaryViewForElementKind(
            platform::UICollectionElementKindSectionHeader,
            platform::NSIndexPath::indexPathForItem(0, path->section));
        // A header that starts further down belongs to a later month and covers nothing at the
        // top.
        if (header && header->frame().minY() <= top)
          covered = std::max(covered, header->frame().maxY());
      }
      EXPECT_GT(covered, top) << "no month header pinned at the top";
      for (const auto& cell : cells) {
        const auto& frame = cell->frame();
        // Only a row cut by the header's lower edge counts. With a header ending at 130, a row
        // from 120 to 160 straddles it, while rows from 90 to 130 or from 130 to 170 do not.
        const bool straddles = frame.minY() < covered && frame.maxY() > covered;
        EXPECT_FALSE(straddles) << "row at " << frame.minY() << " under a header ending at "
                                << covered;
      }
      writePNG(*window, "links-settings-validity-panel");
    }
    ASSERT_TRUE(qktest::tap(*(c.cancel ? panel->cancelBtn() : panel->determineBtn())));
    // The panel takes itself off the window when it closes. Waiting for that lets the report
    // arrive and leaves the shared window free for the next case.
    ASSERT_TRUE(qktest::pumpUntil([&] { return panel->superview() == nullptr; }));
    if (c.cancel) {
      EXPECT_TRUE(reported.empty());
    } else {
      // The count is asserted first because front() on an empty list is undefined.
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported.front(), c.reported);
    }
  }
  // The title names the end of validity when asked; the dimmed area closes.
  auto panel = std::make_shared<QKShareValidityDateView>();
  panel->setShowExpDateDetail(true);
  panel->setExpDate(std::nullopt);
  // The same missing expiry date that gave the general title above now reads as permanent.
  EXPECT_EQ(panel->permanentBtn()->titleForState(platform::UIControlStateNormal), text("permanent"));
  panel->setDateString("2030-02-03");
  ASSERT_TRUE(panel->date());
  EXPECT_EQ(qk_stringWithFormat(*panel->date(), "yyyy-MM-dd"), "2030-02-03");
  panel->setDateString("");
  EXPECT_TRUE(panel->date());
  panel->setDateString("03/02/2030");
  // A string in another date form clears the date held until then; the panel does not keep the old
  // one.
  EXPECT_FALSE(panel->date());
  bool told = false;
  panel->setOperationFinish([&](const auto&) { told = true; });
  panel->showAlert(window);
  qktest::pumpUntilIdle();
  // Fires the recognizer directly, so the test does not depend on where the dimmed area lies.
  ASSERT_TRUE(qktest::fireGesture(*panel->dimmedView()->gestureRecognizers().front()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return panel->superview() == nullptr; }));
  // Closing by the dimmed area works like cancelling: the finish block stays silent.
  EXPECT_FALSE(told);
}

}  // namespace delivery_setting_widgets_test
