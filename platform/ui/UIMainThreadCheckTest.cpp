/*
 * Checks that UIKit-style entry points report a programming error when called off the main thread
 * and stay silent on it. A table pairs each reported name with an optional preparation and the
 * call itself. The test runs every row twice on a fresh scene, once directly and once on a
 * short-lived thread, then reads the reports collected meanwhile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationController;
using platform::UIView;
using platform::UIViewController;

// What the entry points work on, made on the main thread.
struct Scene {
  std::shared_ptr<UIView> parent = std::make_shared<UIView>();
  std::shared_ptr<UIView> child = std::make_shared<UIView>();
  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  // Declared after the root controller because members initialise in declaration order and this
  // one is built from it.
  std::shared_ptr<UINavigationController> navigation =
      std::make_shared<UINavigationController>(root);
  std::shared_ptr<UIViewController> pushed = std::make_shared<UIViewController>();
  std::shared_ptr<UIViewController> presented = std::make_shared<UIViewController>();
};

struct Case {
  const char* entry;  // the name the report gives
  // May be null. Brings the scene into the state the call needs, such as a pushed controller to
  // pop; it runs on the main thread before reports are collected.
  std::function<void(Scene&)> prepare;
  std::function<void(Scene&)> call;
};

// Several calls can share a name: addSubview reports as insertSubview, and both pop variants
// report under one common name.
const Case kCases[] = {
    {"UIView::insertSubview", nullptr, [](Scene& s) { s.parent->addSubview(s.child); }},
    {"UIView::insertSubview", nullptr, [](Scene& s) { s.parent->insertSubview(s.child, 0); }},
    {"UIView::removeFromSuperview", [](Scene& s) { s.parent->addSubview(s.child); },
     [](Scene& s) { s.child->removeFromSuperview(); }},
    {"UIView::layoutIfNeeded", nullptr, [](Scene& s) { s.parent->layoutIfNeeded(); }},
    {"UIViewController::beginAppearanceTransition", nullptr,
     [](Scene& s) { s.pushed->beginAppearanceTransition(true, false); }},
    {"UIViewController::endAppearanceTransition",
     [](Scene& s) { s.pushed->beginAppearanceTransition(true, false); },
     [](Scene& s) { s.pushed->endAppearanceTransition(); }},
    {"UIViewController::presentViewController", nullptr,
     [](Scene& s) { s.root->presentViewController(s.presented, false); }},
    {"UIViewController::dismissViewControllerAnimated",
     [](Scene& s) { s.root->presentViewController(s.presented, false); },
     [](Scene& s) { s.presented->dismissViewControllerAnimated(false); }},
    {"UINavigationController::pushViewController", nullptr,
     [](Scene& s) { s.navigation->pushViewController(s.pushed, false); }},
    {"UINavigationController pop",
     [](Scene& s) { s.navigation->pushViewController(s.pushed, false); },
     [](Scene& s) { s.navigation->popViewControllerAnimated(false); }},
    {"UINavigationController pop",
     [](Scene& s) { s.navigation->pushViewController(s.pushed, false); },
     [](Scene& s) { s.navigation->popToRootViewControllerAnimated(false); }},
    {"UINavigationController::setViewControllers", nullptr,
     [](Scene& s) {
       s.navigation->setViewControllers({s.root, s.pushed});
     }},
};

class UIMainThreadCheckTest : public qktest::UITest {};

TEST_F(UIMainThreadCheckTest, EntryPointsReportCallsOffTheMainThreadOnly) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entry);
    for (bool onMain : {true, false}) {
      // Made anew for each run, since the calls change the hierarchy and the second run must not
      // start from the first one's result.
      Scene scene;
      if (c.prepare) c.prepare(scene);
      qktest::ProgrammingErrors errors;
      if (onMain) {
        c.call(scene);
      } else {
        // Joining at once keeps the scene on one thread at a time and makes sure the call has
        // finished before the reports are read.
        std::thread([&] { c.call(scene); }).join();
      }
      qktest::pumpUntilIdle();  // completions run with the reports still taken
      std::vector<std::string> messages = errors.messages();
      if (onMain) {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
        continue;
      }
      // The entry point reports first; what it calls on may report after it.
      ASSERT_FALSE(messages.empty());
      // Only the first message is compared, so further reports from nested calls do not fail the
      // test.
      EXPECT_EQ(messages.front(), std::string(c.entry) + " called off the main thread");
    }
  }
}

}  // namespace
