/*
 * Taps the first action of the open-in sheet and checks that an alert follows exactly when nothing
 * opened the file. Each case uses either an installed opener or a small script that stands in for
 * xdg-open, with PATH and DISPLAY set so that the controller's own search leads to it. The
 * controller's process-wide state is reset around each test and again for each case.
 */
#include "platform/ui/UIDocumentInteractionController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ui/UIAlertController.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIDocumentInteractionController;

// An environment variable set for one test and put back after it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    // Stays empty when the variable was not set, so the destructor can tell "unset it" from "set
    // it to an empty string".
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

class UIDocumentInteractionControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    UIDocumentInteractionController::resetForTesting();
    folder_ = std::filesystem::path(::testing::TempDir()) / "qk-open-in";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "bin");
    file_ = (folder_ / "Report.qkx").string();
    // A file created by a stream gets no execute bits, so isRunnableFile lets it through.
    std::ofstream(file_) << "words";
  }
  void TearDown() override {
    UIDocumentInteractionController::resetForTesting();
    qktest::UITest::TearDown();
  }

  // An xdg-open of the test's own that ends with the status.
  void desktopOpenerEnding(int status) {
    const auto program = folder_ / "bin" / "xdg-open";
    std::ofstream(program) << "#!/bin/sh\nexit " << status << "\n";
    // The script needs its execute bit before it can be run as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }

  std::filesystem::path folder_;
  std::string file_;
};

// Whatever takes the file, a hand-over that opened nothing is said, not
// dropped with the sheet.
TEST_F(UIDocumentInteractionControllerTest, AFileNoApplicationOpensIsSaidInAnAlert) {
  struct Case {
    const char* what;
    std::optional<bool> openerAnswer;  // none: the desktop's xdg-open
    int desktopStatus;
    bool said;
  };
  const Case cases[] = {
      {"an opener that takes it", true, 0, false},
      {"an opener that refuses it", false, 0, true},
      {"xdg-open that opens it", std::nullopt, 0, false},
      {"xdg-open without an application for the type", std::nullopt, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the opener of the case before; otherwise the refusing opener of the second case would
    // also answer for the xdg-open cases.
    UIDocumentInteractionController::resetForTesting();
    // PATH names only the test's folder, which keeps a real xdg-open of the machine out of the
    // test.
    ScopedEnvironment path("PATH", (folder_ / "bin").string());
    // The value only has to be non-empty: the controller checks that a display is named, and the
    // script never connects to one.
    ScopedEnvironment display("DISPLAY", ":qk-test");
    desktopOpenerEnding(c.desktopStatus);
    if (c.openerAnswer) {
      // Copied out so that the opener, which outlives this block, captures a plain value.
      const bool answer = *c.openerAnswer;
      UIDocumentInteractionController::setOpener([answer](const std::string&) { return answer; });
    }
    auto root = controller("root");
    show(root);
    auto open = UIDocumentInteractionController::interactionControllerWithURL(platform::NSURL::fileURLWithPath(file_));
    ASSERT_TRUE(open->presentOpenInMenuFromRect({}, nullptr, false));
    ASSERT_TRUE(qktest::chooseAlertAction(0));
    ASSERT_EQ(UIDocumentInteractionController::handedOverPaths().size(), 1u);
    // An opener has answered by the time the tap returns, but the script's answer arrives through
    // the main queue, so the loop must run until it is there.
    ASSERT_TRUE(qktest::pumpUntil([] { return UIDocumentInteractionController::lastHandOverOpened().has_value(); }));
    EXPECT_EQ(UIDocumentInteractionController::lastHandOverOpened(), !c.said);
    qktest::pumpUntilIdle();
    if (c.said) {
      auto alert = qktest::presentedAlertController();
      ASSERT_NE(alert, nullptr);
      // The alert on the screen must be the very one the controller keeps, not just one with the
      // same text.
      EXPECT_EQ(alert, open->failureAlert());
      EXPECT_EQ(alert->title(), "\u201CReport.qkx\u201D could not be opened");
      EXPECT_EQ(alert->message(), "No application on this computer opens files of this type.");
    } else {
      EXPECT_EQ(open->failureAlert(), nullptr);
      EXPECT_EQ(qktest::presentedAlertController(), nullptr);
    }
  }
}

}  // namespace
