/*
 * Checks how the application answers whether a URL can be opened, and how opening one is recorded
 * and reported back. The tests share one application object, so the fixture resets it after each.
 */
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSURL.h"
#include "testing/RunLoop.h"

namespace {

using platform::NSURL;
using platform::UIApplication;

class UIApplicationOpenURLTest : public testing::Test {
 protected:
  void TearDown() override { UIApplication::resetForTesting(); }

  // Used again after a reset inside a test, so a reset has to clear this object in place and not
  // replace it.
  UIApplication& app = UIApplication::sharedApplication();
};

TEST_F(UIApplicationOpenURLTest, OpensWhatSomeAppOfTheDeviceOpens) {
  // The capital letter shows that case does not matter in a scheme; "QKApp" below shows the same
  // for the configured list.
  EXPECT_TRUE(app.canOpenURL(NSURL::URLWithString("Maps://")));
  EXPECT_TRUE(app.canOpenURL(NSURL::URLWithString("mailto:a@b.c")));
  EXPECT_FALSE(app.canOpenURL(NSURL::URLWithString("unknown://x")));
  EXPECT_FALSE(app.canOpenURL(NSURL::URLWithString("/no/scheme")));
  EXPECT_FALSE(app.canOpenURL(nullptr));

  app.setOpenableURLSchemes({"QKApp"});
  EXPECT_TRUE(app.canOpenURL(NSURL::URLWithString("qkapp://open")));
  EXPECT_FALSE(app.canOpenURL(NSURL::URLWithString("https://h/")));
}

TEST_F(UIApplicationOpenURLTest, RecordsWhatItHandsOverAndAnswersLater) {
  auto known = NSURL::URLWithString("tel://10086");
  auto unknown = NSURL::URLWithString("unknown://x");
  std::vector<bool> answers;
  app.openURL(known, [&](bool success) { answers.push_back(success); });
  app.openURL(unknown, [&](bool success) { answers.push_back(success); });
  EXPECT_TRUE(answers.empty()) << "the completion comes on the main queue, later";
  ASSERT_TRUE(qktest::pumpUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  // Only the URL that could be opened is recorded, as the same object.
  ASSERT_EQ(app.openedURLs().size(), 1u);
  EXPECT_EQ(app.openedURLs()[0], known);

  UIApplication::resetForTesting();
  EXPECT_TRUE(app.openedURLs().empty());
}

}  // namespace
