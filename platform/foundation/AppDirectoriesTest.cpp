#include "platform/foundation/AppDirectories.h"

#include "testing/ScopedOverride.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;
using platform::AppDirectories;

namespace {

fs::perms modeOf(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::all;
}

constexpr auto kFolder = fs::perms::owner_all;
constexpr auto kFile = fs::perms::owner_read | fs::perms::owner_write;

// A home of its own under the test's home, put back at the end.
class AppDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = home_.saved() / "private-home-test";
    fs::remove_all(root_);
    fs::create_directories(root_);
    AppDirectories::setHome(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The process's home and file mask, put back after the test.
  qktest::ScopedOverride<fs::path> home_{&AppDirectories::homeLocation, &AppDirectories::setHome};
  qktest::ScopedOverride<mode_t> mask_{[](mode_t mask) { return ::umask(mask); }, mode_t{022}};
  fs::path root_;
};

}  // namespace

// What an older version left (folders 0755, files 0644, some stranger
// still): every folder 0700, every file 0600; a link and what it points to
// outside the home stay as they are.
TEST_F(AppDirectoriesTest, AnOlderHomeIsSetRightAndLinksAreLeftAlone) {
  const fs::path home = root_ / "home";
  const fs::path outside = root_ / "outside.txt";
  std::ofstream(outside) << "not ours";
  fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  struct Entry {
    const char* path;
    bool folder;
    fs::perms mode;
  };
  const Entry entries[] = {
      {"Library", true, fs::perms(0755)},
      {"Library/Application Support", true, fs::perms(0775)},
      {"Library/Application Support/app.db", false, fs::perms(0644)},
      {"Library/Caches/Logs/log.txt", false, fs::perms(0664)},
      {"Documents/File/report.docx", false, fs::perms(0666)},
      {"tmp", true, fs::perms(0777)},
      {"already.txt", false, kFile},
  };
  for (const Entry& entry : entries) {
    const fs::path path = home / entry.path;
    if (entry.folder) {
      fs::create_directories(path);
    } else {
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
    }
    fs::permissions(path, entry.mode);
  }
  fs::permissions(home, fs::perms(0755));
  fs::create_symlink(outside, home / "Documents" / "link");

  AppDirectories::makeHomePrivate();

  EXPECT_EQ(modeOf(home), kFolder);
  for (const Entry& entry : entries) {
    EXPECT_EQ(modeOf(home / entry.path), entry.folder ? kFolder : kFile) << entry.path;
  }
  for (const char* folder : {"Library/Caches", "Library/Caches/Logs", "Documents", "Documents/File"}) {
    EXPECT_EQ(modeOf(home / folder), kFolder) << folder;
  }
  EXPECT_TRUE(fs::is_symlink(home / "Documents" / "link"));
  // Set right once: a later start does not walk the home again.
  fs::permissions(home / "already.txt", fs::perms(0644));
  AppDirectories::makeHomePrivate();
  EXPECT_EQ(modeOf(home / "already.txt"), fs::perms(0644));
  EXPECT_EQ(modeOf(outside), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

// From the app's start on, what it makes is private whatever the user's
// umask: the folders of the home and the files made in them.
TEST_F(AppDirectoriesTest, AfterTheStartFoldersAndFilesAreMadePrivate) {
  AppDirectories::keepPrivate();
  const fs::path caches = AppDirectories::caches();
  EXPECT_EQ(modeOf(AppDirectories::home()), kFolder);
  EXPECT_EQ(modeOf(AppDirectories::library()), kFolder);
  EXPECT_EQ(modeOf(caches), kFolder);
  std::ofstream(caches / "made.txt") << "x";
  EXPECT_EQ(modeOf(caches / "made.txt"), kFile);
}

TEST_F(AppDirectoriesTest, AHomeThatIsNotThereIsLeftForItsFirstUse) {
  AppDirectories::makeHomePrivate();
  EXPECT_FALSE(fs::exists(root_ / "home"));
}
