/*
 * Checks the titles, touch handling and row layout of the refresh controls by attaching them to a
 * scroll view and moving them through their states. The fixture sets the language to English and
 * supplies its own strings, so the expected texts are the short ones of its table. The row test at
 * the end does without the fixture, as it compares positions and no texts.
 */
#include "ui/screens/QKRefreshHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIScrollView.h"
#include "testing/FixtureBundle.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKRefreshFooter.h"

namespace {

using platform::RefreshState;

class QKRefreshHeaderTest : public qktest::UITest {
 protected:
  // The language has to be set before the header is made, because the header takes its localised
  // titles at that point: the dictionary test finds "Pull" on a header that was never attached to
  // a scroll view.
  void SetUp() override {
    qktest::UITest::SetUp();
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    header = QKRefreshHeader::headerWithRefreshingBlock({});
  }
  void TearDown() override {
    // The preferred languages outlive the test, so the saved ones are put back for the tests that
    // follow.
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  // As a member, the bundle is in place before SetUp makes the header that reads from it.
  qktest::FixtureBundle bundle{{"en.lproj/Localizable.strings", R"(
      "QKRefreshHeaderIdleText" = "Pull";
      "QKRefreshHeaderPullingText" = "Let go";
      "QKRefreshHeaderRefreshingText" = "Working";
      "Refresh completed" = "Done";
      "QKRefreshBackFooterIdleText" = "More";
      "QKRefreshBackFooterPullingText" = "Let go for more";
      "QKRefreshBackFooterRefreshingText" = "Loading";
      "QKRefreshBackFooterNoMoreDataText" = "The end";)"}};
  std::shared_ptr<platform::UIScrollView> scroll =
      std::make_shared<platform::UIScrollView>(platform::CGRect{0, 0, 320, 400});
  std::shared_ptr<QKRefreshHeader> header;

 private:
  std::vector<std::string> languages_;
};

TEST_F(QKRefreshHeaderTest, TheLabelShowsTheTitleOfEachState) {
  scroll->setRefreshHeader(header);
  EXPECT_EQ(header->frame().size.height, 44);
  EXPECT_EQ(header->stateLabel()->text(), "Pull");
  struct Case {
    RefreshState state;
    const char* text;
  } cases[] = {
      {RefreshState::Pulling, "Let go"},  {RefreshState::Refreshing, "Working"},
      {RefreshState::WillRefresh, ""},  // no title of its own
      {RefreshState::NoMoreData, "Done"}, {RefreshState::Idle, "Pull"},
  };
  // The order matters: Idle is reached from NoMoreData. Straight after Refreshing it would show
  // the completed title "Done" first, and "Pull" only after the delay.
  for (const auto& c : cases) {
    header->setState(c.state);
    EXPECT_EQ(header->stateLabel()->text(), c.text) << static_cast<int>(c.state);
  }

  // Only a title of the current state shows at once; none keeps the old one.
  header->setTitle("Later", RefreshState::Pulling);
  // The new title is stored for Pulling, but the label is refreshed with the title of the current
  // state, Idle.
  EXPECT_EQ(header->stateLabel()->text(), "Pull");
  header->setTitle("Now", RefreshState::Idle);
  EXPECT_EQ(header->stateLabel()->text(), "Now");
  header->setTitle(std::nullopt, RefreshState::Idle);
  EXPECT_EQ(header->title(RefreshState::Idle), "Now");
}

TEST_F(QKRefreshHeaderTest, ATitleDictionaryReplacesOnlyTheStatesItNames) {
  header->setTitleDictionary(std::nullopt);
  EXPECT_EQ(header->titleDictionary(), std::nullopt);
  EXPECT_EQ(header->title(RefreshState::Idle), "Pull");

  platform::Dictionary titles{
      {"2", "Release to loading"},
      {"4", 4},
      {"3", platform::Value(std::vector<platform::Value>{})},  // neither text nor number
      {"9", "ignored"},
  };
  // "2" renames Pulling, the number 4 becomes the text "4" for WillRefresh, and the list under "3"
  // blanks Refreshing. Idle and NoMoreData have no key here and keep their defaults.
  header->setTitleDictionary(titles);
  ASSERT_TRUE(header->titleDictionary());
  // The dictionary is kept whole, including the entry under "9" that matches no state.
  EXPECT_EQ(header->titleDictionary()->size(), titles.size());
  EXPECT_EQ(header->title(RefreshState::Idle), "Pull");
  EXPECT_EQ(header->title(RefreshState::Pulling), "Release to loading");
  EXPECT_EQ(header->title(RefreshState::WillRefresh), "4");
  EXPECT_EQ(header->title(RefreshState::Refreshing), "");
  EXPECT_EQ(header->title(RefreshState::NoMoreData), "Done");
}

TEST_F(QKRefreshHeaderTest, UnderALargeTitleTheListTakesNoTouchesWhileRefreshing) {
  scroll->setRefreshHeader(header);
  header->beginRefreshing();
  EXPECT_TRUE(scroll->isUserInteractionEnabled());  // the flag is off
  header->endRefreshing();

  header->setCompatibleWithLargeTitle(true);
  header->beginRefreshing();
  EXPECT_FALSE(scroll->isUserInteractionEnabled());
  EXPECT_FALSE(qktest::canTouch(*scroll));
  header->endRefreshing();
  // Expected without any wait: touches return with the state change itself, not when the
  // completion display ends.
  EXPECT_TRUE(scroll->isUserInteractionEnabled());
}

// The footer's texts in the fixture all differ from the header's, so a title taken from the wrong
// control would show.
TEST_F(QKRefreshHeaderTest, TheFooterShowsItsOwnTitles) {
  auto footer = QKRefreshFooter::footerWithRefreshingBlock({});
  scroll->setRefreshFooter(footer);
  EXPECT_EQ(footer->stateLabel()->text(), "More");
  footer->setState(RefreshState::Pulling);
  EXPECT_EQ(footer->stateLabel()->text(), "Let go for more");
  footer->beginRefreshing();
  EXPECT_EQ(footer->stateLabel()->text(), "Loading");
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->stateLabel()->text(), "The end");
}

}  // namespace

namespace {

TEST(QKRefreshRowTest, TheImageSitsTenPointsLeftOfTheTitleAndTheRowIsCentred) {
  auto scroll = std::make_shared<platform::UIScrollView>(platform::CGRect{0, 0, 375, 600});
  auto header = QKRefreshHeader::headerWithRefreshingBlock(nullptr);
  scroll->setRefreshHeader(header);
  // The frames measured below exist only after a layout pass.
  scroll->layoutIfNeeded();
  // The image and the label sit inside the content view, so their bounds are converted to the
  // header's coordinates before being compared.
  auto in = [&](const std::shared_ptr<platform::UIView>& view) {
    return view->convertRectToView(view->bounds(), header.get());
  };
  auto arrow = in(header->arrowImageView());
  auto label = in(header->stateLabel());
  auto content = header->contentView()->frame();
  // Without this, an image of no width could still meet the spacing checks below.
  EXPECT_GT(arrow.width(), 0);
  EXPECT_NEAR(label.minX() - arrow.maxX(), 10, 0.001);
  // Half of the scroll view's width of 375; the 22 below is half of the header's height of 44.
  EXPECT_NEAR(content.midX(), 187.5, 0.001);
  EXPECT_NEAR(content.midY(), 22, 0.001);
  EXPECT_NEAR(arrow.midY(), label.midY(), 0.001);
  // The hidden spinner takes the arrow's place, so the row does not shift when they swap.
  EXPECT_EQ(in(header->loadingImageView()).minX(), arrow.minX());
}

}  // namespace
