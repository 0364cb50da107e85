#include "shell/QKPickedDocumentCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIButton.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<platform::NSURL> fileURL(const fs::path& path) {
  return platform::NSURL::fileURLWithPath(path.string());
}

// Every regular file below the folder: a partial copy left behind shows.
std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

class QKPickedDocumentCopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  const fs::path root_ = fs::path(::testing::TempDir()) / "picked-copier";
  const fs::path uploadTemp_ = root_ / "uploadTemp";
};

TEST_F(QKPickedDocumentCopierTest, PickedDocumentsOfTheSameNameKeepTheirOwnCopies) {
  qktest::writeFile(root_ / "a" / "report.docx", "first");
  qktest::writeFile(root_ / "b" / "report.docx", "second!");
  const std::vector<std::shared_ptr<platform::NSURL>> urls = {
      fileURL(root_ / "a" / "report.docx"), fileURL(root_ / "b" / "report.docx"),
      fileURL(root_ / "a" / "report.docx"),  // picked twice
      platform::NSURL::URLWithString("https://example.com/remote.docx"),
      fileURL(root_ / "missing.docx")};
  auto picked = QKPickedDocumentCopier::copyNow(urls, uploadTemp_.string());
  ASSERT_EQ(picked.filePathArr.size(), 2u)
      << "each document once; remote and missing ones passed over";
  EXPECT_NE(picked.filePathArr[0], picked.filePathArr[1]);
  EXPECT_EQ(picked.fileSizes, 5u + 7u);
  ASSERT_EQ(picked.refused.size(), 1u) << "the missing one is named";
  EXPECT_EQ(picked.refused[0].name, "missing.docx");
  EXPECT_EQ(qktest::readFile(picked.filePathArr[0]), "first");
  EXPECT_EQ(qktest::readFile(picked.filePathArr[1]), "second!");
  auto again = QKPickedDocumentCopier::copyNow({urls[0]}, uploadTemp_.string());
  ASSERT_EQ(again.filePathArr.size(), 1u);
  EXPECT_EQ(qktest::readFile(picked.filePathArr[0]), "first")
      << "a later pick does not replace an earlier copy";
  EXPECT_NE(again.filePathArr[0], picked.filePathArr[0]);
}

// A copy that spans blocks keeps every byte, the holes of a sparse source
// included.
TEST_F(QKPickedDocumentCopierTest, ACopyOfManyBlocksKeepsEveryByte) {
  const fs::path source = root_ / "blocks.bin";
  std::string content(QKPickedDocumentCopier::kBlockSize * 2 + 3, '\0');
  for (size_t i = 0; i < QKPickedDocumentCopier::kBlockSize; i += 4099)
    content[i] = static_cast<char>('a' + i % 26);
  content[content.size() - 1] = 'z';
  qktest::writeFile(source, content);
  const fs::path zeros = root_ / "zeros.bin";
  qktest::writeFile(zeros, std::string(QKPickedDocumentCopier::kBlockSize + 10, '\0'));
  auto picked =
      QKPickedDocumentCopier::copyNow({fileURL(source), fileURL(zeros)}, uploadTemp_.string());
  ASSERT_EQ(picked.filePathArr.size(), 2u);
  EXPECT_TRUE(picked.refused.empty());
  EXPECT_EQ(picked.fileSizes, content.size() + QKPickedDocumentCopier::kBlockSize + 10);
  EXPECT_EQ(qktest::readFile(picked.filePathArr[0]), content);
  EXPECT_EQ(qktest::readFile(picked.filePathArr[1]),
            std::string(QKPickedDocumentCopier::kBlockSize + 10, '\0'));
}

// A file that changes while it is copied is refused by name, and nothing
// of it stays in the upload folder.
TEST_F(QKPickedDocumentCopierTest, AFileThatChangesDuringTheCopyIsRefusedByName) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
  } cases[] = {
      {"grows.log",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "more", 4), 4);
         ::close(fd);
       }},
      {"shrinks.bin", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 10), 0); }},
      {"touched.bin",
       [](const std::string& path) {
         const struct timespec times[2] = {{1000, 0}, {1000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = root_ / c.name;
    qktest::writeFile(source, std::string(QKPickedDocumentCopier::kBlockSize * 3, 'x'));
    const fs::path steady = root_ / "steady.txt";
    qktest::writeFile(steady, "unchanged");
    int blocks = 0;
    QKPickedDocumentCopier::Hooks hooks;
    hooks.afterBlock = [&](const std::string& path) {
      if (path == source.string() && blocks++ == 0) c.change(path);
    };
    std::optional<QKPickedDocuments> result;
    QKPickedDocumentCopier::copyInBackground(
        {fileURL(source), fileURL(steady)}, uploadTemp_.string(),
        [&](QKPickedDocuments picked) { result = std::move(picked); }, hooks);
    ASSERT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    ASSERT_EQ(result->refused.size(), 1u);
    EXPECT_EQ(result->refused[0].name, c.name);
    EXPECT_EQ(result->refused[0].problem, QKPickedDocumentProblem::changed);
    const std::string message = QKPickedDocumentCopier::messageFor(result->refused[0]);
    EXPECT_NE(message.find(c.name), std::string::npos) << message;
    ASSERT_EQ(result->filePathArr.size(), 1u) << "the others of the pick are still copied";
    EXPECT_EQ(fs::path(result->filePathArr[0]).filename(), "steady.txt");
    EXPECT_EQ(filesBelow(uploadTemp_), result->filePathArr) << "no partial copy";
    fs::remove_all(uploadTemp_);
  }
}

// What is not a regular file, or is one of the kernel's, is refused at
// once, without reading it; a pick that copied nothing leaves no folder.
TEST_F(QKPickedDocumentCopierTest, OnlyRegularFilesOutsideTheKernelsFileSystemsAreCopied) {
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  fs::create_directories(root_ / "folder");
  fs::create_symlink("/proc/self/environ", root_ / "environment");
  fs::create_symlink("/dev/zero", root_ / "zeros");
  qktest::writeFile(root_ / "locked.txt", "secret");
  fs::permissions(root_ / "locked.txt", fs::perms::none);
  const bool readableAnyway = ::access((root_ / "locked.txt").c_str(), R_OK) == 0;  // as root
  struct Case {
    fs::path path;
    std::string name;
  } cases[] = {
      {"/dev/zero", "zero"},
      {"/dev/null", "null"},
      {root_ / "pipe", "pipe"},
      {root_ / "folder", "folder"},
      {"/proc/self/environ", "environ"},
      {"/proc/self/status", "status"},
      {"/sys/devices/system/cpu/online", "online"},
      {root_ / "environment", "environment"},
      {root_ / "zeros", "zeros"},
      {root_ / "missing.txt", "missing.txt"},
      {root_ / "locked.txt", "locked.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.name == "locked.txt" && readableAnyway) continue;
    auto picked = QKPickedDocumentCopier::copyNow({fileURL(c.path)}, uploadTemp_.string());
    EXPECT_TRUE(picked.filePathArr.empty());
    EXPECT_EQ(picked.fileSizes, 0u);
    ASSERT_EQ(picked.refused.size(), 1u);
    EXPECT_EQ(picked.refused[0].name, c.name);
    EXPECT_EQ(picked.refused[0].problem, QKPickedDocumentProblem::unusable);
    EXPECT_TRUE(filesBelow(uploadTemp_).empty());
    EXPECT_TRUE(!fs::exists(uploadTemp_) || fs::is_empty(uploadTemp_))
        << "no folder left for the pick";
  }
  fs::permissions(root_ / "locked.txt", fs::perms::owner_all);
}

// A name the server could not be told, not being UTF-8, is refused by
// name, shown with what can be shown of it.
TEST_F(QKPickedDocumentCopierTest, ANameThatIsNotUTF8IsRefusedByName) {
  const fs::path source = root_ / "report\xff\xfe.txt";
  qktest::writeFile(source, "content");
  qktest::writeFile(root_ / "plain.txt", "plain");
  auto picked = QKPickedDocumentCopier::copyNow({fileURL(source), fileURL(root_ / "plain.txt")},
                                                uploadTemp_.string());
  ASSERT_EQ(picked.filePathArr.size(), 1u);
  EXPECT_EQ(fs::path(picked.filePathArr[0]).filename(), "plain.txt");
  ASSERT_EQ(picked.refused.size(), 1u);
  EXPECT_EQ(picked.refused[0].name, "report\uFFFD\uFFFD.txt");
  EXPECT_EQ(picked.refused[0].problem, QKPickedDocumentProblem::unusable);
  const std::string message = QKPickedDocumentCopier::messageFor(picked.refused[0]);
  EXPECT_NE(message.find("report\uFFFD\uFFFD.txt"), std::string::npos) << message;
}

// The progress panel's Cancel ends a long copy at once, and nothing the
// pick wrote stays in the upload folder; the person is told nothing more.
TEST_F(QKPickedDocumentCopierTest, ThePanelsCancelEndsTheCopyAndRemovesWhatItWrote) {
  QKHUDHelper::resetProgressViewForTesting();
  qktest::writeFile(root_ / "first.txt", "copied before the big one");
  const fs::path big = root_ / "sparse.bin";
  qktest::writeFile(big, "");
  // Far more than the test's time to copy: only the Cancel ends it.
  fs::resize_file(big, uintmax_t{64} << 30);
  const auto toastBefore = QKHUDHelper::lastToastMessage();
  // Outlives the test should it stop early: the copy answers later.
  auto result = std::make_shared<std::optional<QKPickedDocuments>>();
  QKPickedDocumentCopier::copyShowingProgress({fileURL(root_ / "first.txt"), fileURL(big)},
                                              uploadTemp_.string(),
                                              [result](QKPickedDocuments picked) { *result = std::move(picked); });
  ASSERT_TRUE(qktest::pumpUntil([] {
    auto panel = QKHUDHelper::progressViewForTesting();
    return panel && panel->isShown() && !panel->cancelButton()->isHidden();
  }));
  auto panel = QKHUDHelper::progressViewForTesting();
  EXPECT_EQ(panel->cancelButton()->currentTitle(), QKUnity::getLocalizedString(std::string("Cancel")));
  EXPECT_FALSE(filesBelow(uploadTemp_).empty()) << "the copy is under way";
  panel->cancelButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  ASSERT_TRUE(qktest::pumpUntil([&] { return result->has_value(); }, std::chrono::seconds(20)));
  EXPECT_TRUE((*result)->cancelled);
  EXPECT_TRUE((*result)->filePathArr.empty());
  EXPECT_TRUE((*result)->refused.empty());
  EXPECT_TRUE(!fs::exists(uploadTemp_) || fs::is_empty(uploadTemp_)) << "nothing of the pick stays";
  EXPECT_FALSE(QKHUDHelper::isProgressViewShown());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), toastBefore);
  QKHUDHelper::resetProgressViewForTesting();
}

// Set by the process's end, in the test's child.
struct ExitBegun {
  std::mutex lock;
  std::condition_variable changed;
  bool begun = false;
};
ExitBegun& exitBegun() {
  static auto* begun = new ExitBegun;
  return *begun;
}

// The app ends mid-way through a long copy, as it does (exit() and the
// statics): the copy stops, removes what it wrote, and the process ends
// cleanly, neither hanging nor reading what the statics held.
[[noreturn]] void endTheAppDuringACopy(const fs::path& source, const fs::path& uploadTemp) {
  std::atomic<bool> started{false};
  QKPickedDocumentCopier::Hooks hooks;
  // The first block waits for the end to begin, so that the copy is under
  // way then; the rest run on as fast as they go.
  hooks.afterBlock = [&started](const std::string&) {
    ExitBegun& exit = exitBegun();
    std::unique_lock hold(exit.lock);
    if (started.exchange(true)) return;
    exit.changed.wait_for(hold, std::chrono::seconds(10), [&] { return exit.begun; });
  };
  QKPickedDocumentCopier::copyInBackground({fileURL(source)}, uploadTemp.string(),
                                           [](QKPickedDocuments) { std::_Exit(3); }, hooks);
  if (!qktest::pumpUntil([&] { return started.load(); })) std::_Exit(4);
  // Registered after the copy began, so it runs first at exit.
  std::atexit([] {
    ExitBegun& exit = exitBegun();
    std::lock_guard hold(exit.lock);
    exit.begun = true;
    exit.changed.notify_all();
  });
  std::exit(0);
}

// The folder of the test that ends the app: the death test's child runs the
// test again as a process of its own, whose scratch folder is its own, so
// the parent names its folder to the child, and looks where the child
// copied.
constexpr const char* kEndingCopyFolder = "QK_TEST_ENDING_COPY_FOLDER";

fs::path endingCopyFolder(const fs::path& own) {
  if (const char* parents = std::getenv(kEndingCopyFolder)) return parents;
  setenv(kEndingCopyFolder, own.c_str(), /*overwrite=*/1);
  return own;
}

TEST_F(QKPickedDocumentCopierTest, AnAppThatEndsDuringACopyEndsTheCopySafely) {
  const fs::path folder = endingCopyFolder(root_ / "ending");
  const fs::path big = folder / "sparse.bin";
  const fs::path uploadTemp = folder / "uploadTemp";
  qktest::writeFile(big, "");
  // Far more than the process's end takes to run.
  fs::resize_file(big, uintmax_t{64} << 30);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endTheAppDuringACopy(big, uploadTemp), ::testing::ExitedWithCode(0), "");
  unsetenv(kEndingCopyFolder);
  ASSERT_TRUE(fs::exists(uploadTemp)) << "the child copied elsewhere";
  EXPECT_EQ(filesBelow(uploadTemp), std::vector<std::string>()) << "nothing of the copy stays";
}

}  // namespace
