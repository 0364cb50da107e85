/*
 * Checks the toolbar from outside: its frames and titles before a reload, the fitting of long
 * titles, the data source's answers after a reload, and the delegate's say over taps. One Host
 * object can play both data source and delegate, so a case sets its answers, attaches it in one or
 * both roles, reloads and then looks at the buttons or at the recorded taps. The bar holds the
 * host weakly, so each test keeps its own shared pointer to it until the checks are done.
 */
#include "transfer/screens/picker/QKImagePickerToolBar.h"

#include <gtest/gtest.h>

#include "testing/TextFit.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"

namespace {

// A host answering what its case says, and recording the taps it hears.
struct Host : QKImagePickerToolBarDataSource, QKImagePickerToolBarDelegate {
  // An optional left unset is handed on as nullopt, so a case can tell "not answered" apart from
  // an explicit false.
  std::optional<std::string> selectTitle;
  std::optional<std::string> confirmTitle;
  std::optional<bool> selectEnabled;
  std::optional<bool> confirmEnabled;
  std::optional<bool> shouldTapSelect;
  std::optional<bool> shouldTapConfirm;
  // One list for both buttons, so a comparison covers the order of the taps as well as their
  // number.
  std::vector<std::string> taps;

  std::optional<std::string> titleForSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return selectTitle;
  }
  std::optional<std::string> titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) override {
    return confirmTitle;
  }
  std::optional<bool> useEnableForSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return selectEnabled;
  }
  std::optional<bool> useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) override {
    return confirmEnabled;
  }
  std::optional<bool> shouldTapSelectButtonAtToolBar(QKImagePickerToolBar&) override {
    return shouldTapSelect;
  }
  void didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) override { taps.push_back("select"); }
  std::optional<bool> shouldTapConfirmButtonAtToolBar(QKImagePickerToolBar&) override {
    return shouldTapConfirm;
  }
  void didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) override { taps.push_back("confirm"); }
};

std::shared_ptr<QKImagePickerToolBar> bar() {
  // The frame numbers expected below follow from this 375 by 49 size. No data source is set and no
  // reload is done, so callers start from the state the constructor leaves.
  auto made = std::make_shared<QKImagePickerToolBar>(platform::CGRect{0, 0, 375, 49});
  made->layoutIfNeeded();
  return made;
}

TEST(QKImagePickerToolBarTest, BeforeAReloadItShowsTheArrowAndUploadAndLaysOutItsButtons) {
  auto toolBar = bar();
  EXPECT_EQ(toolBar->selectButton()->titleForState(platform::UIControlStateNormal), std::nullopt);
  EXPECT_TRUE(toolBar->selectButton()->imageForState(platform::UIControlStateNormal));
  // This title comes with the button itself, as no data source has been asked yet.
  EXPECT_EQ(toolBar->confirmButton()->titleForState(platform::UIControlStateNormal),
            QKUnity::getLocalizedString(std::string("Upload")));
  EXPECT_FALSE(toolBar->isSelectButtonEnable());
  EXPECT_FALSE(toolBar->isConformButtonEnable());
  // x is 375 - 10 - 95 = 270 and y is (49 - 34) / 2 = 7.5; the select button below gets the 270 -
  // 10 - 10 = 250 points that are left.
  EXPECT_EQ(toolBar->confirmButton()->frame(), (platform::CGRect{270, 7.5, 95, 34}));
  EXPECT_EQ(toolBar->selectButton()->frame(), (platform::CGRect{10, 7.5, 250, 34}));
}

// The target's title reads whole where a smaller size lets it fit; a name
// too long for that is cut after all, in its middle.
TEST(QKImagePickerToolBarTest, TheUploadTargetReadsWholeWhereASmallerSizeLetsItFit) {
  struct Case {
    std::string title;
    bool whole;
  };
  const Case cases[] = {
      {"Upload path: Company space", true},
      {"Upload path: Personal documents", true},
      {"Upload path: Quarterly planning and budget review documents", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto toolBar = bar();
    // The title goes straight to the button, past reloadData(), so the layout that fits it has to
    // be asked for by hand.
    toolBar->selectButton()->setTitle(c.title, platform::UIControlStateNormal);
    toolBar->setNeedsLayout();
    toolBar->layoutIfNeeded();
    // The button gets its own pass, so the label is measured after it has been placed for the new
    // title.
    toolBar->selectButton()->layoutIfNeeded();
    EXPECT_EQ(qktest::showsWholeText(*toolBar->selectButton()->titleLabel()), c.whole);
    // Shrinking has a floor: even the title that ends up cut must keep at least 13 points.
    EXPECT_GE(toolBar->selectButton()->titleLabel()->font()->pointSize(), 13);
  }
}

// What the bar shows after a reload, by what its data source answers.
TEST(QKImagePickerToolBarTest, AReloadShowsWhatTheDataSourceAnswersOrTheDefaults) {
  // The last two flags are the expected states. In the row without a source the host still holds
  // titles and true flags, which must not reach the bar.
  struct Case {
    const char* name;
    bool withSource;
    std::optional<std::string> selectTitle, confirmTitle;
    std::optional<bool> selectEnabled, confirmEnabled;
    bool selectShown, confirmShown;
  } cases[] = {
      {"no data source", false, "x", "y", true, true, false, false},
      {"titles only", true, "Upload path: Docs", "Upload", std::nullopt, std::nullopt, false, false},
      {"everything", true, "Upload path: Docs", "Upload(2)", true, true, true, true},
      {"the confirm button refused", true, "No permission", "Upload", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto toolBar = bar();
    auto host = std::make_shared<Host>();
    host->selectTitle = c.selectTitle;
    host->confirmTitle = c.confirmTitle;
    host->selectEnabled = c.selectEnabled;
    host->confirmEnabled = c.confirmEnabled;
    if (c.withSource) toolBar->setQk_dataSource(host);
    toolBar->reloadData();
    // Without a source both titles are expected to be gone, the confirm button's initial one
    // included.
    EXPECT_EQ(toolBar->selectButton()->titleForState(platform::UIControlStateNormal),
              c.withSource ? c.selectTitle : std::nullopt);
    EXPECT_EQ(toolBar->confirmButton()->titleForState(platform::UIControlStateNormal),
              c.withSource ? c.confirmTitle : std::nullopt);
    // The bar's flag and the button's state are set by separate statements in reloadData(), so
    // each is checked.
    EXPECT_EQ(toolBar->isSelectButtonEnable(), c.selectShown);
    EXPECT_EQ(toolBar->selectButton()->isEnabled(), c.selectShown);
    EXPECT_EQ(toolBar->isConformButtonEnable(), c.confirmShown);
    EXPECT_EQ(toolBar->confirmButton()->isEnabled(), c.confirmShown);
  }
}

// A tap goes through unless the delegate says no, and reaches only a delegate.
TEST(QKImagePickerToolBarTest, TapsAskTheDelegateFirst) {
  // The heard list is what the delegate should record after one tap on select and then one on
  // confirm.
  struct Case {
    const char* name;
    bool withDelegate;
    std::optional<bool> shouldTapSelect, shouldTapConfirm;
    std::vector<std::string> heard;
  } cases[] = {
      {"no delegate", false, std::nullopt, std::nullopt, {}},
      {"a delegate that does not answer should-tap", true, std::nullopt, std::nullopt,
       {"select", "confirm"}},
      {"the confirm tap refused", true, true, false, {"select"}},
      {"the select tap refused", true, false, true, {"confirm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto toolBar = bar();
    auto host = std::make_shared<Host>();
    // reloadData() disables a button whose state is not answered, and a disabled control sends no
    // touch events, so both are enabled to let the tap reach the bar.
    host->selectEnabled = host->confirmEnabled = true;
    host->shouldTapSelect = c.shouldTapSelect;
    host->shouldTapConfirm = c.shouldTapConfirm;
    // The host is the data source in each case and the delegate only in some, so an empty list in
    // the first case comes from the missing delegate alone.
    toolBar->setQk_dataSource(host);
    if (c.withDelegate) toolBar->setQk_delegate(host);
    toolBar->reloadData();
    // Expected to succeed even where the delegate refuses: the button is enabled and fires, and
    // the refusal comes later, inside the bar.
    EXPECT_TRUE(qktest::tap(toolBar->selectButton()));
    EXPECT_TRUE(qktest::tap(toolBar->confirmButton()));
    EXPECT_EQ(host->taps, c.heard);
  }
}

// A long folder keeps its start and its end, with the arrow at the right
// inset; the confirm button keeps its width.
TEST(QKImagePickerToolBarTest, ALongFolderIsCutInTheMiddleAndTheArrowStaysAtTheRight) {
  auto toolBar = bar();
  auto host = std::make_shared<Host>();
  host->selectTitle = "Upload path: Quarterly reports of the northern region 2026 final";
  host->confirmTitle = "Upload";
  // Only the titles and the frames matter here; no delegate is set and nothing is tapped.
  host->selectEnabled = host->confirmEnabled = true;
  toolBar->setQk_dataSource(host);
  toolBar->reloadData();
  toolBar->layoutIfNeeded();
  auto& button = *toolBar->selectButton();
  EXPECT_EQ(button.titleLabel()->lineBreakMode(), platform::NSLineBreakMode::kByTruncatingMiddle);
  // Both rects are asked for with the same content rect, so the edges compared below share one
  // coordinate system.
  const platform::CGRect content = button.contentRectForBounds(button.bounds());
  const platform::CGRect image = button.imageRectForContentRect(content);
  // Needed for the next check to mean something: an image of zero width would also end exactly at
  // the content's right edge.
  EXPECT_GT(image.width(), 0);
  EXPECT_EQ(image.maxX(), content.maxX());
  EXPECT_EQ(button.titleRectForContentRect(content).minX(), content.minX());
  // The long title may not take room from the confirm button, whose width is the fixed
  // kConfirmButtonWidth.
  EXPECT_EQ(toolBar->confirmButton()->frame().width(), 95);
  EXPECT_EQ(platform::writeViewPNG(*toolBar, ::testing::TempDir() + "/picker-tool-bar.png", 2),
            std::nullopt);
}

}  // namespace
