/*
 * Checks where a report goes with one handler, with nested handlers and with none.
 */
#include "platform/foundation/Check.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/ProgrammingErrors.h"

namespace {

using Messages = std::vector<std::string>;

TEST(CheckTest, OnlyCallsOffTheMainThreadAreReported) {
  qktest::ProgrammingErrors errors;
  platform::checkMainThread("Thing::onMain");
  // The join orders the other thread's report before messages() is read.
  std::thread([] { platform::checkMainThread("Thing::offMain"); }).join();
  EXPECT_EQ(errors.messages(), (Messages{"Thing::offMain called off the main thread"}));
}

TEST(CheckTest, AHandlerTakesReportsUntilItIsReplaced) {
  Messages outer;
  auto previous = platform::setProgrammingErrorHandlerForTesting(
      [&](const std::string& message) { outer.push_back(message); });
  {
    qktest::ProgrammingErrors inner;
    platform::programmingError("first");
    EXPECT_EQ(inner.messages(), (Messages{"first"}));
  }
  platform::programmingError("second");  // the outer handler is back
  EXPECT_EQ(outer, (Messages{"second"}));
  // The lambda holds outer by reference, so it must be uninstalled before outer is destroyed.
  platform::setProgrammingErrorHandlerForTesting(previous);
}

TEST(CheckDeathTest, WithoutAHandlerADebugBuildStops) {
#ifdef NDEBUG
  GTEST_SKIP() << "a release build logs and carries on";
#else
  // The thread is started inside the death statement, so it runs in the child process; the
  // expected text is what programmingError() prints before abort().
  EXPECT_DEATH(std::thread([] { platform::checkMainThread("Thing::offMain"); }).join(),
               "Thing::offMain called off the main thread");
#endif
}

}  // namespace
