/*
 * Runs the four gesture flows from mediator lookup to final report in a real window, drawing
 * patterns on the pad and checking titles, stored pattern, attempt count and the way each shown
 * flow leaves the screen. The fixture binds the protocols once, then clears the stored pattern
 * around every test because the settings store is shared. Presenting, stepping and closing finish
 * on the run loop, so the tests pump it before they look at the result.
 */
#include "account/gesture/QKGestureSettingViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/gesture/GestureTestSupport.h"
#include "account/gesture/QKGesturePasswordStore.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"

namespace gesturesettingtest {

using gesturetest::draw;

// Turns every report into text in the order of arrival, so that comparing the whole list catches a
// wrong, missing or repeated report at once.
class Reports : public QKGestureSettingViewDelegate {
 public:
  void gestureSettingViewControllerDidSetNewPassword(QKGestureSettingViewController&,
                                                     const std::string& password) override {
    said.push_back("new " + password);
  }
  void gestureSettingViewControllerDidValigated(QKGestureSettingViewController&, bool ok) override {
    said.push_back(ok ? "validated YES" : "validated NO");
  }
  void didCanceledAtGestureSettingViewControlle(QKGestureSettingViewController&) override {
    said.push_back("cancelled");
  }
  std::vector<std::string> said;
};

// Gives null when the lookup finds nothing or the service is of another class, hence the
// ASSERT_TRUE after several calls. Casting to the concrete flow gives access to pages and buttons
// the protocol leaves out.
template <class Flow>
std::shared_ptr<Flow> lookUp(const char* protocol, const platform::Dictionary& params = {}) {
  return std::dynamic_pointer_cast<Flow>(
      QKMediator::sharedInstance().serviceWithProtocolString(protocol, false, params));
}

class QKGestureSettingViewControllerTest : public qktest::UITest {
 protected:
  // Runs once before the first test. The bindings go into the shared mediator, so later tests in
  // the suite can rely on them.
  static void SetUpTestSuite() {
    auto& mediator = QKMediator::sharedInstance();
    const std::pair<const char*, const char*> bindings[] = {
        {"QKInitializeGesturePasswordViewControllerProtocol", "QKInitializeGesturePasswordViewController"},
        {"QKSetupGesturePasswordViewControllerProtocol", "QKSetupGesturePasswordViewController"},
        {"QKValidateGesturePasswordViewControllerProtocol", "QKValidateGesturePasswordViewController"},
        {"QKModifyGesturePasswordViewControllerProtocol", "QKModifyGesturePasswordViewController"},
    };
    for (const auto& [protocol, cls] : bindings) {
      // Comes first because the next statement looks the protocol up by the same name.
      gesturetest::ensureProtocol(protocol);
      mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed(protocol),
                                           platform::Runtime::classNamed(cls));
    }
  }

  void SetUp() override {
    UITest::SetUp();
    // Starts without a pattern; the set-up test relies on this when it checks that nothing is
    // saved after a single drawing.
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), std::nullopt);
    root_ = std::make_shared<platform::UIViewController>();
    window_ = show(root_);
  }
  void TearDown() override {
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), std::nullopt);
    UITest::TearDown();
  }

  // The page on show and its pad, laid out in the window.
  std::shared_ptr<QKGesturePasswordPageViewController> page(QKGestureSettingViewController& flow,
                                                             size_t index = 0) {
    // Lets pending presentation or paging finish before layout, since the pad needs its final
    // frame for touches to land on the right nodes. The at() call throws if the flow has no page
    // with that index.
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return flow.gesturePages().at(index);
  }
  // Returns whether the drawing could be made, not whether the pattern was right; a wrong pattern
  // still gives true.
  bool drawOn(QKGestureSettingViewController& flow, const std::string& nodes, size_t index = 0) {
    auto shown = page(flow, index);
    return draw(*shown->gestureView(), nodes);
  }
  std::string title(QKGestureSettingViewController& flow, size_t index = 0) {
    return page(flow, index)->titleLabel()->text();
  }

  // The lock's services by their plain names, whatever edition another
  // test left configured.
  qktest::ScopedOverride<std::optional<std::string>> version_{
      [] { return QKMediator::sharedInstance().context()->versionString; },
      [](std::optional<std::string> version) {
        QKMediator::sharedInstance().context()->versionString = std::move(version);
      },
      std::nullopt};
  // Declared after version_, so these references are released before the override is destroyed.
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  // The strong reference the flow itself does not hold. Without it the weak delegate would expire
  // and reports would be lost.
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

// Drawn twice, with a mismatch between: the second try starts over, and the
// pattern is kept in the keychain stand-in before it is reported.
TEST_F(QKGestureSettingViewControllerTest, TheSetUpFlowTakesThePatternDrawnTwice) {
  auto flow = lookUp<QKSetupGesturePasswordViewController>("QKSetupGesturePasswordViewControllerProtocol");
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->type(), QKGestureSettingViewController::kSetup);
  std::vector<std::string> blocks;
  // Listens through the block as well as the delegate, to show that one ending reaches both, once
  // each.
  flow->setDidSetNewPasswordBlock([&](const std::string& p) { blocks.push_back("new " + p); });
  flow->setDelegate(reports_);
  flow->presentFromViewController(root_);
  // Presentation is not complete when the call returns, so wait for it before checking the button
  // and title.
  ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() != nullptr; }));
  EXPECT_TRUE(flow->isPresented());
  EXPECT_EQ(flow->navigationItem()->leftBarButtonItem(), flow->dismissSelfButton());
  EXPECT_EQ(title(*flow), "Draw your pattern");

  struct Step {
    const char* drawn;
    const char* title;
  };
  // "123" is a first drawing, "456" fails to repeat it, and "5" is then taken as a new first
  // drawing. Were "123" still remembered, "5" would give the mismatch title again.
  const Step steps[] = {{"123", "Draw the pattern again"},
                        {"456", "The patterns do not match. Please draw it again"},
                        {"5", "Draw the pattern again"}};
  for (const Step& step : steps) {
    ASSERT_TRUE(drawOn(*flow, step.drawn)) << step.drawn;
    EXPECT_EQ(title(*flow), step.title) << step.drawn;
  }
  // Writes a picture of the half-finished flow; nullopt means no error came back.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/gesture-setup.png"), std::nullopt);
  // "5" has been drawn once so far, and an unconfirmed pattern must not reach the store.
  EXPECT_FALSE(QKGesturePasswordStore::hasSetGesturePassword(QKSettingsStore::shared()));
  ASSERT_TRUE(drawOn(*flow, "5"));
  // The block is the last thing to wait for: saving comes before reporting, so the store can be
  // read as soon as it has fired.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !blocks.empty(); }));
  EXPECT_EQ(QKGesturePasswordStore::gesturePassword(QKSettingsStore::shared()), "5");
  EXPECT_EQ(reports_->said, std::vector<std::string>{"new 5"});
  EXPECT_EQ(blocks, std::vector<std::string>{"new 5"});
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(QKGestureSettingViewControllerTest, FiveWrongPatternsEndTheCheckAndTheFourthStillLeavesOne) {
  // The drawn and titles lists run in parallel, titles[i] being what the page says after drawn[i],
  // so both need the same length.
  struct Case {
    std::optional<std::string> origin;
    std::vector<std::string> drawn;
    std::vector<std::string> titles;
    std::vector<std::string> said;
  };
  // Five attempts in all, so the first wrong drawing leaves 4 and the fifth leaves 0. In the
  // second row the right pattern comes fifth: the title keeps the 1 from the fourth drawing, since
  // passing writes no new count.
  const Case cases[] = {
      {"2589",
       {"1", "12", "123", "1234", "12345"},
       {"Wrong pattern. Attempts left: 4", "Wrong pattern. Attempts left: 3", "Wrong pattern. Attempts left: 2",
        "Wrong pattern. Attempts left: 1", "Wrong pattern. Attempts left: 0"},
       {"validated NO"}},
      {"2589",
       {"1", "12", "123", "1234", "2589"},
       {"Wrong pattern. Attempts left: 4", "Wrong pattern. Attempts left: 3", "Wrong pattern. Attempts left: 2",
        "Wrong pattern. Attempts left: 1", "Wrong pattern. Attempts left: 1"},
       {"validated YES"}},
      // Without an origin pattern every drawing is wrong.
      {std::nullopt,
       {"1", "1", "1", "1", "1"},
       {"Wrong pattern. Attempts left: 4", "Wrong pattern. Attempts left: 3", "Wrong pattern. Attempts left: 2",
        "Wrong pattern. Attempts left: 1", "Wrong pattern. Attempts left: 0"},
       {"validated NO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn.back());
    QKGesturePasswordStore::resetAttempts();  // each case a fresh check
    platform::Dictionary params;
    // Leaves the key out altogether for the case without an origin, rather than passing an empty
    // pattern.
    if (c.origin) params["originPassword"] = *c.origin;
    auto flow = lookUp<QKValidateGesturePasswordViewController>(
        "QKValidateGesturePasswordViewControllerProtocol", params);
    ASSERT_TRUE(flow);
    auto reports = std::make_shared<Reports>();
    flow->setDelegate(reports);
    // The false is canClose, which is why no left button is expected next.
    flow->presentFromViewController(root_, false);
    EXPECT_EQ(flow->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(flow->switchAccountButton()->superview(), nullptr);
    EXPECT_EQ(title(*flow), "Draw your pattern");
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      ASSERT_TRUE(drawOn(*flow, c.drawn[i])) << i;
      // Before the last drawing the flow has to stay silent; an early report would mean it ended
      // with attempts to spare.
      if (i + 1 < c.drawn.size()) EXPECT_TRUE(reports->said.empty());
      // Still readable after the closing drawing because the local shared_ptr keeps the flow and
      // its page alive.
      EXPECT_EQ(title(*flow), c.titles[i]) << i;
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !reports->said.empty(); }));
    EXPECT_EQ(reports->said, c.said);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
  }
}

// Killed after k wrong drawings and started again: the check goes on from
// the attempts left, and the fifth wrong drawing in all ends it; a right
// one passes and starts the count again. Only a check that ended leaves
// nothing for a right drawing.
TEST_F(QKGestureSettingViewControllerTest, WrongDrawingsCountAcrossAKillAndARelaunch) {
  // The title is compared in rows where said is empty, as the flow is then still open. In the
  // other rows the report is what counts.
  struct Case {
    size_t wrongBeforeKill;
    std::string drawnAfter;
    std::string title;
    std::vector<std::string> said;
  };
  // Attempts left are 5 minus the wrong drawings before and after the kill: three before and one
  // after give 5 - 3 - 1 = 1. With four before, one attempt remains, so "2589" can still pass;
  // with five before none remains, and even the right pattern is refused.
  const Case cases[] = {
      {1, "1", "Wrong pattern. Attempts left: 3", {}},
      {2, "1", "Wrong pattern. Attempts left: 2", {}},
      {3, "1", "Wrong pattern. Attempts left: 1", {}},
      {4, "1", "Wrong pattern. Attempts left: 0", {"validated NO"}},
      {4, "2589", "Draw your pattern", {"validated YES"}},
      {5, "2589", "Draw your pattern", {"validated NO"}},
  };
  auto validateFlow = [&](const std::shared_ptr<Reports>& reports) {
    auto flow = lookUp<QKValidateGesturePasswordViewController>(
        "QKValidateGesturePasswordViewControllerProtocol", {{"originPassword", std::string("2589")}});
    flow->setDelegate(reports);
    flow->presentFromViewController(root_, false);
    return flow;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wrongBeforeKill) + " then " + c.drawnAfter);
    // Storing the pattern also refills the attempts, which the rows depend on. The first row
    // leaves 3, yet the second expects 2 after three wrong drawings, which works out just from a
    // full 5.
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), "2589");
    {
      // The temporary Reports has no other owner and is gone after this statement, so this flow
      // runs without a listener. In the last row it ends unheard here, and the report checked
      // below comes from the second flow.
      auto first = validateFlow(std::make_shared<Reports>());
      for (size_t i = 0; i < c.wrongBeforeKill; ++i) ASSERT_TRUE(drawOn(*first, "1"));
      // The kill: the screen and everything it held are gone.
      root_->dismissViewControllerAnimated(false, nullptr);
      // Lets the dismissal finish, because the same root presents the next flow right after this
      // block.
      qktest::pumpUntilIdle();
    }
    auto reports = std::make_shared<Reports>();
    auto again = validateFlow(reports);
    ASSERT_TRUE(drawOn(*again, c.drawnAfter));
    if (c.said.empty()) {
      EXPECT_EQ(title(*again), c.title);
      EXPECT_TRUE(reports->said.empty());
      // A row without a report leaves its flow on screen, and it has to go before the next row
      // presents on the same root.
      root_->dismissViewControllerAnimated(false, nullptr);
      qktest::pumpUntilIdle();
      continue;
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !reports->said.empty(); }));
    EXPECT_EQ(reports->said, c.said);
    // Calling front() is valid here since rows with an empty list have already continued. Passing
    // refills the attempts to kAttempts, where a failed check does not have to.
    if (c.said.front() == "validated YES") {
      EXPECT_EQ(QKGesturePasswordStore::attemptsLeft(), QKGesturePasswordStore::kAttempts);
    }
  }
}

TEST_F(QKGestureSettingViewControllerTest, TheModifyFlowChecksTheOldPatternThenTakesANewOne) {
  auto flow = lookUp<QKModifyGesturePasswordViewController>("QKModifyGesturePasswordViewControllerProtocol",
                                                           {{"originPassword", std::string("753")}});
  ASSERT_TRUE(flow);
  flow->setDelegate(reports_);
  flow->presentFromViewController(root_, false);
  ASSERT_EQ(page(*flow)->type(), QKGesturePasswordPageViewController::kValidate);
  // Nothing is in the store at this point, so passing shows that the old pattern is checked
  // against the origin parameter and not against the saved one.
  ASSERT_TRUE(drawOn(*flow, "753"));
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  // One window width means the second page is exactly in view. The layout just above is needed for
  // the offset to be current.
  EXPECT_EQ(flow->collectionView()->contentOffset().x, window_->bounds().width());
  // Index 1 is the set-up page, which wants the new pattern twice like the plain set-up flow.
  ASSERT_TRUE(drawOn(*flow, "1478", 1));
  EXPECT_EQ(title(*flow, 1), "Draw the pattern again");
  ASSERT_TRUE(drawOn(*flow, "1478", 1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !reports_->said.empty(); }));
  // A list of one entry: passing the old pattern on the first page is a step within the flow and
  // sends no report.
  EXPECT_EQ(reports_->said, std::vector<std::string>{"new 1478"});
  EXPECT_EQ(QKGesturePasswordStore::gesturePassword(QKSettingsStore::shared()), "1478");

  // Five wrong old patterns end it as a failed check.
  auto again = lookUp<QKModifyGesturePasswordViewController>("QKModifyGesturePasswordViewControllerProtocol",
                                                            {{"originPassword", std::string("753")}});
  // A fresh recorder, since reports_ already holds "new 1478" and would make the wait below return
  // at once.
  auto reports = std::make_shared<Reports>();
  again->setDelegate(reports);
  again->presentFromViewController(root_, false);
  // All five attempts are available again because the first flow's check passed.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(drawOn(*again, "12"));
  }
  EXPECT_EQ(title(*again), "Wrong pattern. Attempts left: 0");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !reports->said.empty(); }));
  EXPECT_EQ(reports->said, std::vector<std::string>{"validated NO"});
  // A failed change must leave the earlier pattern in place.
  EXPECT_EQ(QKGesturePasswordStore::gesturePassword(QKSettingsStore::shared()), "1478");
}

TEST_F(QKGestureSettingViewControllerTest, ClosingReportsOnceInTheWayTheFlowWasShown) {
  // An empty new pattern is a failed check, never a new pattern.
  auto flow = lookUp<QKSetupGesturePasswordViewController>("QKSetupGesturePasswordViewControllerProtocol");
  flow->setDelegate(reports_);
  flow->presentFromViewController(root_, false);
  qktest::pumpUntilIdle();
  // Seven characters of text, yet treated as no pattern: the flow reports a failed check instead
  // of saving it.
  flow->closeWithNewPassword("(null)");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !reports_->said.empty(); }));
  EXPECT_EQ(reports_->said, std::vector<std::string>{"validated NO"});

  // A window root reports at once and stays until its opener replaces it.
  auto rootFlow = lookUp<QKValidateGesturePasswordViewController>("QKValidateGesturePasswordViewControllerProtocol");
  // Neither presented nor pushed: the flow is the root of its navigation controller, so it has no
  // screen to go back to.
  auto navigation = std::make_shared<platform::UINavigationController>(rootFlow);
  window_->setRootViewController(navigation);
  std::vector<bool> validated;
  rootFlow->setDidValigatedBlock([&](bool ok) { validated.push_back(ok); });
  rootFlow->validateWithSuccess(true);
  // Checked without pumping, which pins down that a flow shown as window root reports within the
  // call itself.
  EXPECT_EQ(validated, std::vector<bool>{true});
  // The flow does not remove itself from the window; whoever opened it sets the next root.
  EXPECT_EQ(window_->rootViewController(), navigation);

  // A pushed flow pops; the initialise flow's back navigation cancels.
  auto base = std::make_shared<platform::UIViewController>();
  auto stack = std::make_shared<platform::UINavigationController>(base);
  window_->setRootViewController(stack);
  auto initial = lookUp<QKInitializeGesturePasswordViewController>(
      "QKInitializeGesturePasswordViewControllerProtocol");
  int cancelled = 0;
  initial->setDidCanceledBlock([&] { ++cancelled; });
  // For push the bool means animated, unlike the false given to the presenting calls above.
  initial->pushFromViewController(base, false);
  qktest::pumpUntilIdle();
  ASSERT_EQ(stack->viewControllers().size(), 2u);
  EXPECT_EQ(initial->navigationShouldPop(), false);
  // The cancellation is already counted before the run loop is pumped, whereas the pop is looked
  // at after pumping.
  EXPECT_EQ(cancelled, 1);
  qktest::pumpUntilIdle();
  // Back to the base controller alone: the flow popped itself although the bar's pop was refused.
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  // Comparing an optional with false fails on nullopt, so this demands a definite refusal.
  EXPECT_EQ(initial->canSlideToPop(), false);
}

}  // namespace gesturesettingtest
