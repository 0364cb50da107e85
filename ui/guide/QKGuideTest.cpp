#include "ui/guide/QKGuide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "ui/guide/QKGuideTipView.h"
#include "ui/guide/QKGuideUtil.h"
#include "testing/FixtureBundle.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class LinkSettingsScreen : public platform::UIViewController {
  QK_OBJECT(LinkSettingsScreen)
};
class SafeLinkSettingsScreen : public platform::UIViewController {
  QK_OBJECT(SafeLinkSettingsScreen)
};

// The tips that are on screen now: the bubbles in the first window.
std::vector<std::shared_ptr<QKGuideTipView>> tipsIn(platform::UIView& root) {
  std::vector<std::shared_ptr<QKGuideTipView>> found;
  std::function<void(platform::UIView&)> walk = [&](platform::UIView& view) {
    for (const auto& sub : view.subviews()) {
      if (auto tip = std::dynamic_pointer_cast<QKGuideTipView>(sub)) found.push_back(tip);
      walk(*sub);
    }
  };
  walk(root);
  return found;
}

class QKGuideTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    qktest::clearStandardPreferences();
    window_ = show(screen_);
    row_->setFrame({0, 600, 375, 50});
    row_->setBackgroundColor(platform::UIColor::colorWithWhite(0.9));
    screen_->view()->addSubview(row_);
    button_->setFrame({20, 80, 40, 30});
    screen_->view()->addSubview(button_);
  }
  void TearDown() override {
    qktest::clearStandardPreferences();
    UITest::TearDown();
  }

  std::shared_ptr<QKGuideItem> item(const std::string& text, std::shared_ptr<platform::UIView> target) {
    auto made = std::make_shared<QKGuideItem>([](QKGuideTipViewConfig& c) { c.setMaxWidth()(300); });
    made->content = text;
    made->targetView = std::move(target);
    return made;
  }
  std::vector<std::shared_ptr<QKGuideTipView>> tips() { return tipsIn(*window_); }
  // The user's tap on the bubble; the dismiss animation then runs out.
  void tapTip() {
    auto shown = tips();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(qktest::fireGesture(shown.front()->gestureRecognizers().back()));
    clock_.advanceSeconds(0.25);
  }

  qktest::FixtureBundle bundle_{
      {"Info.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>CFBundleIdentifier</key><string>com.vantorhalvex.client</string>)"
       R"(<key>CFBundleVersion</key><string>42</string></dict></plist>)"}};
  platform::ManualClock clock_;
  std::shared_ptr<LinkSettingsScreen> screen_ = std::make_shared<LinkSettingsScreen>();
  std::shared_ptr<platform::UIView> row_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> button_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKGuideTest, ATipAboutARowAtTheBottomIsShownAboveItAndDrawn) {
  qg_showGuideItem(*screen_, item("Come and get a link name that is easy to distinguish and find", row_));
  auto shown = tips();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->arrowPostion(), QKGuideTipArrowPositionBottom);
  EXPECT_LE(shown[0]->frame().maxY(), row_->frame().minY());
  EXPECT_EQ(shown[0]->alpha(), 1.0);
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/guide-tip.png"), std::nullopt);
  EXPECT_TRUE(QKGuideUtil::valueForKeyString("LinkSettingsScreen_build_version_all"));
}

TEST_F(QKGuideTest, AListIsShownOneTipAtATimeAndOnlyOncePerKindOfScreen) {
  qg_showGuideItems(*screen_, {item("first", button_), item("second", row_), item("third", button_)});
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    auto shown = tips();
    ASSERT_EQ(shown.size(), 1u) << "one at a time";
    seen.push_back(shown[0]->text().value_or(""));
    tapTip();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(tips().empty());
  EXPECT_TRUE(window_->subviews().size() == 1u) << "the tap catcher went with the last tip";

  qg_showGuideItem(*screen_, item("again", button_));
  EXPECT_TRUE(tips().empty()) << "the same screen class has had its list";
  auto other = std::make_shared<SafeLinkSettingsScreen>();
  qg_showGuideItem(*other, item("for the other screen", button_));
  EXPECT_EQ(tips().size(), 1u);
}

TEST_F(QKGuideTest, TheFlagKeyFollowsKeyNameAndBuild) {
  struct Case {
    std::optional<std::string> build;
    std::optional<std::string> keyName;
    std::string key;
    bool shown;
  };
  for (const Case& c : std::vector<Case>{{"42", std::nullopt, "LinkSettingsScreen_42", true},
                                         {"41", std::nullopt, "LinkSettingsScreen_41", false},
                                         {std::nullopt, "linkName", "linkName_build_version_all", true},
                                         {"42", "linkName", "linkName_42", true}}) {
    SCOPED_TRACE(c.key);
    qktest::clearStandardPreferences();
    qg_showGuideItem(*screen_, item("tip", button_), c.build, c.keyName);
    EXPECT_EQ(tips().size(), c.shown ? 1u : 0u);
    EXPECT_EQ(QKGuideUtil::valueForKeyString(c.key), c.shown) << "another build stores nothing";
    for (auto& tip : tips()) tip->dismissWithAnimated(false);
    clock_.advanceSeconds(0.1);
  }
}

TEST_F(QKGuideTest, AMissingTargetEndsTheListWithTheFlagStored) {
  auto detached = std::make_shared<platform::UIView>();
  qg_showGuideItems(*screen_, {item("nowhere", detached), item("after", button_)});
  EXPECT_TRUE(tips().empty());
  EXPECT_EQ(qk_guideItems(*screen_).size(), 1u) << "the rest stays queued";
  EXPECT_TRUE(QKGuideUtil::valueForKeyString("LinkSettingsScreen_build_version_all"));
}

TEST_F(QKGuideTest, WithoutTheTapCatcherOnlyTheBubbleDismissesAndStaysInTheGivenView) {
  auto tip = QKGuideTipView::guideTipViewWithText(
      "x", [](QKGuideTipViewConfig& c) { c.setCanTapBlankAreaToDismiss()(false); });
  bool completed = false;
  tip->showForTargetView(button_, screen_->view(), false);
  EXPECT_EQ(tip->superview(), screen_->view());
  EXPECT_GE(tip->frame().width(), 42) << "a one-character text is at least the arrow wide";
  EXPECT_EQ(tip->alpha(), 1.0);
  tip->dismissWithAnimated(false, [&] { completed = true; });
  clock_.advanceSeconds(0.01);
  EXPECT_TRUE(completed);
  EXPECT_EQ(tip->superview(), nullptr);
}

}  // namespace
