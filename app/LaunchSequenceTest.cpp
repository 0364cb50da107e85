// The launch as a person sees it: each row a new process of the app on a
// home folder of its own, against the reference server, from the agreement
// through the automatic login to the screen that takes the window over.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "account/gesture/QKGesturePasswordStore.h"
#include "app/config/settings/QKSettingsStore.h"
#include "account/login/QKLoginMoreHelper.h"
#include "account/manager/QKLoginUserManager.h"
#include "foundation/util/QKUserDefaults.h"
#include "logging/QKLoggerManager.h"
#include "logging/QKTessel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "server/requests/QKSessionItems.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKSetting.h"
#include "testing/refserver/RefServer.h"

namespace {

namespace fs = std::filesystem;

fs::path program(const char* name) {
  return fs::read_symlink("/proc/self/exe").parent_path() / "app" / name;
}

struct AppRun {
  int status = -1;
  std::string output;
  // The first line: "root: ..." with the window's root screens.
  std::string root() const { return output.substr(0, output.find('\n')); }
};

// Starts the program with the arguments, its output (and with `errors` its
// errors too) collected; the status is -1 when it did not exit.
AppRun runProgram(const fs::path& path, const std::vector<std::string>& arguments, bool errors = false) {
  AppRun result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (errors) {
      dup2(pipeEnds[1], STDERR_FILENO);
    } else if (null >= 0) {
      dup2(null, STDERR_FILENO);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const std::string text = path.string();
    std::vector<char*> argv{const_cast<char*>(text.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(text.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// What a launch found in its home and what it left there.
class LaunchSequenceTest : public ::testing::Test {
 protected:
  static constexpr const char* kEnterprise = "acme";

  void SetUp() override {
    ASSERT_TRUE(server_.start());
    savedHome_ = platform::AppDirectories::home();
  }
  void TearDown() override {
    platform::AppDirectories::setHome(savedHome_);
    platform::NSUserDefaults::resetStandardUserDefaults();
    server_.stop();
    fs::remove_all(root_);
  }

  // Works in the home folder as the app would, then goes back to the
  // test's own.
  void inHome(const fs::path& home, const std::function<void()>& work) {
    platform::AppDirectories::setHome(home);
    platform::NSUserDefaults::resetStandardUserDefaults();
    work();
    platform::NSUserDefaults::standardUserDefaults()->synchronize();
    platform::AppDirectories::setHome(savedHome_);
    platform::NSUserDefaults::resetStandardUserDefaults();
  }

  // A home pointed at the server, the agreement accepted unless told.
  fs::path freshHome(const std::string& name, bool agreed = true) {
    const fs::path home = root_ / name;
    fs::remove_all(home);
    fs::create_directories(home);
    inHome(home, [&] {
      if (agreed) QKPrivacyAgreementHelper::agree(QKSettingsStore::shared());
      QKSetting::setSettingServerAddress(server_.baseURL());
      QKSettingsStore::shared().setSettingEnterpriseCode(std::string(kEnterprise));
      (void)QKUserDefaults::qk_setObject(earlierConfigs(),
                                         QKLoginMoreHelper::kLoginMoreConfigsDefaultsKey);
    });
    return home;
  }

  // The server session the next launch resumes.
  void keepSession(const fs::path& home) {
    const qktest::RefSession kept = server_.openSession("demo");
    inHome(home, [&] {
      QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, kept.id);
      QKSessionItems::write(QKSessionItems::kCsrfString, kept.csrf);
    });
  }

  std::optional<Json> storedConfigs(const fs::path& home) {
    std::optional<Json> stored;
    inHome(home, [&] {
      stored = QKUserDefaults::qk_objectForKey(QKLoginMoreHelper::kLoginMoreConfigsDefaultsKey);
    });
    return stored;
  }

  // Headless whatever display the environment names: with a window the app
  // would stay until a person closed it.
  AppRun launch(const fs::path& home, std::vector<std::string> steps = {}) {
    std::vector<std::string> arguments{"--headless", "--home", home.string(), "--settle", "20"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return runProgram(program("vantorhalvex"), arguments);
  }

  static Json earlierConfigs() {
    return Json::array({{{"name", "Earlier"}, {"serviceType", "corp_wx"}, {"url", ""},
                         {"defaultLogin", false}}});
  }
  Json defaultConfigs() const {
    return Json::array({{{"name", "Company sign-on"}, {"serviceType", "web"},
                         {"url", server_.url("/sso/page")}, {"defaultLogin", true}}});
  }

  qktest::RefServer server_;
  fs::path root_ = fs::path(::testing::TempDir()) / ("launch-sequence-" + std::to_string(getpid()));
  fs::path savedHome_;
};

constexpr const char* kMoreLoginPath = "/v2/authlogin/get";
constexpr const char* kHome = "root: QKHomeViewControllerVersionPrivate";
constexpr const char* kLogin = "root: UINavigationController > QKUserLoginViewControllerVersionPrivate";
constexpr const char* kExtraLogin =
    "root: UINavigationController > QKUserLoginViewControllerVersionPrivate > QKWebViewControllerVersionPrivate";

TEST_F(LaunchSequenceTest, TheAutomaticLoginAndTheExtraLoginReplyChooseTheWindowRoot) {
  ASSERT_TRUE(fs::exists(program("vantorhalvex")));
  enum class Reply { Error, DefaultList, Empty, None };
  enum class Stored { Earlier, Default, Empty, Removed };
  struct Row {
    const char* name;
    bool signedIn;
    Reply reply;
    const char* root;
    Stored stored;
  };
  const Row rows[] = {
      // A resumed session goes home whatever the reply; the reply only
      // refreshes the stored configurations, an error leaves them.
      {"signed in, error", true, Reply::Error, kHome, Stored::Earlier},
      {"signed in, default list", true, Reply::DefaultList, kHome, Stored::Default},
      {"signed in, empty list", true, Reply::Empty, kHome, Stored::Empty},
      {"signed in, no list", true, Reply::None, kHome, Stored::Removed},
      // Nobody to sign in: the login screen, or the enterprise's default
      // extra login page pushed over it.
      {"nobody, error", false, Reply::Error, kLogin, Stored::Earlier},
      {"nobody, default list", false, Reply::DefaultList, kExtraLogin, Stored::Default},
      {"nobody, empty list", false, Reply::Empty, kLogin, Stored::Empty},
      {"nobody, no list", false, Reply::None, kLogin, Stored::Earlier},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path home = freshHome("row" + std::to_string(index++));
    if (row.signedIn) keepSession(home);
    server_.clearFaults();
    switch (row.reply) {
      case Reply::Error:
        server_.setState("more_login_configs", Json());
        server_.injectFault(kMoreLoginPath,
                            qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), 10);
        break;
      case Reply::DefaultList:
        server_.setState("more_login_configs", Json{{kEnterprise, defaultConfigs()}});
        break;
      case Reply::Empty:
        server_.setState("more_login_configs", Json{{kEnterprise, Json::array()}});
        break;
      case Reply::None:
        server_.setState("more_login_configs", Json{{kEnterprise, nullptr}});
        break;
    }
    const AppRun launched = launch(home);
    ASSERT_EQ(launched.status, 0) << launched.output.substr(0, 2000);
    EXPECT_EQ(launched.root(), row.root);
    EXPECT_FALSE(server_.requestsTo(kMoreLoginPath).empty());
    server_.clearRequests();

    const std::optional<Json> stored = storedConfigs(home);
    switch (row.stored) {
      case Stored::Earlier:
        EXPECT_EQ(stored, earlierConfigs());
        break;
      case Stored::Default:
        EXPECT_EQ(stored, defaultConfigs());
        break;
      case Stored::Empty:
        EXPECT_TRUE(!stored || *stored == Json::array()) << stored->dump();
        break;
      case Stored::Removed:
        EXPECT_FALSE(stored.has_value()) << stored->dump();
        break;
    }
  }
}

// The first launch waits for the agreement; agreeing starts the launch at
// once and the next launch does not ask again. A stored gesture pattern puts
// its check in front of home.
TEST_F(LaunchSequenceTest, TheAgreementComesFirstAndTheGestureCheckBeforeHome) {
  server_.setState("more_login_configs", Json{{kEnterprise, Json::array()}});
  const fs::path home = freshHome("agreement", /*agreed=*/false);

  const AppRun waiting = launch(home);
  ASSERT_EQ(waiting.status, 0);
  EXPECT_EQ(waiting.root(), "root: QKLaunchImageViewControllerVersionPrivate");
  EXPECT_NE(waiting.output.find("QKPrivacyAgreementView"), std::string::npos);
  EXPECT_TRUE(server_.requestsTo(kMoreLoginPath).empty()) << "nothing before the answer";

  const AppRun agreed = launch(home, {"--tap", "Agree"});
  ASSERT_EQ(agreed.status, 0);
  EXPECT_EQ(agreed.root(), kLogin);

  const AppRun again = launch(home);
  EXPECT_EQ(again.root(), kLogin);
  EXPECT_EQ(again.output.find("QKPrivacyAgreementView"), std::string::npos);

  keepSession(home);
  inHome(home, [] { QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), std::string("0124")); });
  const AppRun locked = launch(home);
  EXPECT_EQ(locked.root().rfind("root: UINavigationController > QKValidateGesturePassword", 0), 0u)
      << locked.root();
}

// The demo's start in the public edition: its own server is the only one,
// and the analytics library asks it for its configuration, which comes back
// without a failure. The library's lines go to the app's log (here with
// debug logging on), never the terminal.
TEST_F(LaunchSequenceTest, ThePublicEditionsAnalyticsAskTheDemoServerForTheirConfiguration) {
  qktest::RefServer::Options options;
  options.edition = qktest::RefEdition::Public;
  qktest::RefServer demo(options);
  ASSERT_TRUE(demo.start());
  const fs::path home = root_ / "public";
  fs::create_directories(home);
  inHome(home, [] {
    platform::NSUserDefaults::standardUserDefaults()->setBool(true, QKLoggerManager::kDebugOpenKey);
  });
  const AppRun run = runProgram(program("vantorhalvex-public"),
                                {"--headless", "--home", home.string(), "--server", demo.baseURL(),
                                 "--collector", demo.baseURL()},
                                true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(demo.requestsTo("/tavrin/server/config2").size(), 1u) << run.output;
  EXPECT_EQ(run.output.find("VantorAnalytics"), std::string::npos) << run.output;
  std::string logs;
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    if (entry.is_regular_file() && entry.path().parent_path().filename() == QKTessel::kFolderName) {
      std::ifstream in(entry.path(), std::ios::binary);
      logs.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  EXPECT_NE(logs.find("[VantorAnalytics] configSuccess"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("configFail"), std::string::npos) << logs;
  demo.stop();
}

}  // namespace
