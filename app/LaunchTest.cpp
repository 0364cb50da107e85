// The program itself: started as a process with its command-line options.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "testing/PixelTestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path program() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "app" / "vantorhalvex";
}

// A fresh empty folder for the test.
fs::path freshFolder(const std::string& name) {
  auto folder = fs::path(::testing::TempDir()) / ("launch-" + std::to_string(getpid())) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

bool isEmptyFolder(const fs::path& folder) {
  return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

// Runs the program with the arguments and the environment variables
// (NAME=value), its output thrown away; answers its exit status, or -1
// when it did not exit.
int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    const std::string path = program().string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --home puts the app's folders in the given one, and nowhere the other
// choices would; --screenshot writes the key window, which on a first launch
// shows the agreement's white card over the dimmed launch picture, opaque to
// the corners.
TEST(LaunchTest, TheHomeOptionKeepsTheFoldersAndTheScreenshotShowsTheFirstLaunch) {
  ASSERT_TRUE(fs::exists(program())) << program();
  const auto home = freshFolder("home");
  const auto variable = freshFolder("variable");
  const auto data = freshFolder("data");
  const auto user = freshFolder("user");
  const auto picture = freshFolder("out") / "window.png";
  const std::vector<std::string> environment{"VANTORHALVEX_HOME=" + variable.string(),
                                             "XDG_DATA_HOME=" + data.string(),
                                             "HOME=" + user.string()};
  ASSERT_EQ(run({"--home", home.string(), "--screenshot", picture.string()}, environment), 0);

  for (const char* folder : {"Documents", "Library", "Library/Application Support",
                             "Library/Caches", "tmp"}) {
    EXPECT_TRUE(fs::is_directory(home / folder)) << folder;
  }
  EXPECT_TRUE(isEmptyFolder(variable));
  EXPECT_TRUE(isEmptyFolder(data));
  EXPECT_TRUE(isEmptyFolder(user));

  auto image = platform::UIImage::imageWithData(bytesOf(picture));
  ASSERT_NE(image, nullptr);
  const auto& bitmap = *image->cgImage();
  const int width = static_cast<int>(bitmap.width());
  const int height = static_cast<int>(bitmap.height());
  EXPECT_EQ(width, 375);
  EXPECT_EQ(height, 667);
  for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}}) {
    EXPECT_TRUE(qktest::pixelIs(bitmap, x, y, 0xFF808080, 2)) << x << "," << y;
  }
  EXPECT_TRUE(qktest::pixelIs(bitmap, 52, height / 2, qktest::pixel::kWhite)) << "the card's margin";

  // Without --home the variable names the home.
  ASSERT_EQ(run({}, environment), 0);
  EXPECT_TRUE(fs::is_directory(variable / "Documents"));
  EXPECT_TRUE(isEmptyFolder(data));
  EXPECT_TRUE(isEmptyFolder(user));
  fs::remove_all(home.parent_path());
}

TEST(LaunchTest, AnOptionNotUnderstoodShowsTheUsage) {
  ASSERT_TRUE(fs::exists(program())) << program();
  EXPECT_EQ(run({"--home"}, {}), 2);
  EXPECT_EQ(run({"--colour"}, {}), 2);
}

}  // namespace
