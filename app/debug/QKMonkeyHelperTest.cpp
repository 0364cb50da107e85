/*
 * Replaces the arguments of the shared process info to check which lists count as a monkey run and
 * what is printed. Both tests put the saved arguments back, as later tests in the process read the
 * same object.
 */
#include "app/debug/QKMonkeyHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSProcessInfo.h"

namespace {

TEST(QKMonkeyHelperTest, AMonkeyRunIsTheExactArgumentAmongTheOthers) {
  auto info = platform::NSProcessInfo::processInfo();
  const auto saved = info->arguments();
  // A different case, an added "=1" or missing dashes must not match, the position must not
  // matter, and an empty list answers false.
  struct Case {
    std::vector<std::string> arguments;
    bool monkey;
  } cases[] = {
      {{"/app/vantorhalvex", "--home", "/tmp/h", "--MonkeyPaws"}, true},
      {{"/app/vantorhalvex", "--MonkeyPaws", "--home", "/tmp/h"}, true},
      {{"/app/vantorhalvex", "--monkeypaws"}, false},
      {{"/app/vantorhalvex", "--MonkeyPaws=1"}, false},
      {{"/app/vantorhalvex", "MonkeyPaws"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    info->setArguments(c.arguments);
    EXPECT_EQ(QKMonkeyHelper::isLaunchedByMonkey(), c.monkey)
        << testing::PrintToString(c.arguments);
  }
  info->setArguments(saved);
}

TEST(QKMonkeyHelperTest, TheArgumentsGoToTheConsole) {
  auto info = platform::NSProcessInfo::processInfo();
  const auto saved = info->arguments();
  info->setArguments({"/app/vantorhalvex", "--MonkeyPaws"});
  testing::internal::CaptureStderr();
  QKMonkeyHelper::isLaunchedByMonkey();
  std::string printed = testing::internal::GetCapturedStderr();
  info->setArguments(saved);
  // rfind() with position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(printed.rfind("MonkeyPaws: -----> (", 0), 0u) << printed;
  EXPECT_NE(printed.find("/app/vantorhalvex"), std::string::npos) << printed;
  EXPECT_NE(printed.find("--MonkeyPaws"), std::string::npos) << printed;
}

}  // namespace
