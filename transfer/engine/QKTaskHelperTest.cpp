/*
 * Checks the helper behind file transfers on real files, real threads and plain record values. The
 * pure parts, such as bitmap splitting, state and reply JSON, run on records built in memory,
 * mostly as tables of named cases. The file parts run in two fixtures: one gives a test a folder
 * of its own under the temporary directory, the other works in the shared download tree below home
 * and clears it afterwards. Download tests follow the order a transfer uses: create the temporary
 * file, write to it, then move it over the target or set it aside.
 */
#include "transfer/engine/QKTaskHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <set>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "transfer/engine/QKTransmissionError.h"

namespace {

namespace fs = std::filesystem;

// Sets three fields and leaves the others at their defaults. Size and block size are neighbours of
// the same type, so swapped arguments would still compile.
QKTaskInfoFields record(int32_t direction, int64_t fileSize, int64_t blockSize) {
  QKTaskInfoFields fields;
  fields.direction = direction;
  fields.fileSize = fileSize;
  fields.block_size = blockSize;
  return fields;
}

class TaskHelperFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so tests of this fixture do not see each
    // other's files.
    folder_ = platform::AppDirectories::tmp() /
              ("task-helper-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown() may have left; create_directories() alone
    // would accept the old folder with its contents.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What a read hands its callback, waited for on the main queue.
  struct Read {
    bool called = false;
    // Starts as true so that a callback that never came also fails the check that reads happen off
    // the main thread.
    bool onMain = true;
    QKTaskHelper::Block data;
  };
  // Turns the asynchronous read into a synchronous one by pumping the main queue until the
  // callback has run. Result and flag are held by shared pointers captured by value, so they
  // outlive this call if the callback comes late.
  Read read(const std::string& source, int64_t offset, int64_t length) {
    auto result = std::make_shared<Read>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    QKTaskHelper::getLocalFileData(source, offset, length, [result, done](auto data) {
      result->onMain = platform::isMainThread();
      result->data = std::move(data);
      result->called = true;
      // Must stay last: the atomic store publishes the plain fields written above it to the main
      // thread, which reads them after seeing true.
      done->store(true);
    });
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(qktest::pumpUntil([&] { return done->load(); }));
    return *result;
  }

  fs::path folder_;
};

TEST(TaskHelperTest, SplitsAFileIntoBlocksByDirection) {
  constexpr int64_t kBlock = 4 * 1024 * 1024;
  struct Case {
    const char* name;
    QKTaskInfoFields fields;
    size_t entries;
  };
  // The count is the size divided by the block size, rounded up: 3 * 4 MiB + 1 byte gives 4. The
  // large case is 5 * 2^32 / 2^22 = 5120; a size cut to 32 bits would be 0 there, as 5 * 2^32 is a
  // multiple of 2^32.
  const std::vector<Case> cases = {
      {"an empty download still has a block", record(kQKTransferDirectionDownload, 0, kBlock), 1},
      {"an empty preview still has a block", record(kQKTransferDirectionPreview, 0, kBlock), 1},
      {"an empty upload has none", record(kQKTransferDirectionUpload, 0, kBlock), 0},
      {"an empty file of a folder has none", record(kQKTransferDirectionFolderFile, 0, kBlock), 0},
      {"exactly three blocks", record(kQKTransferDirectionUpload, 3 * kBlock, kBlock), 3},
      {"one byte more is one block more", record(kQKTransferDirectionDownload, 3 * kBlock + 1, kBlock), 4},
      {"a file shorter than a block", record(kQKTransferDirectionApprovalUpload, 10, kBlock), 1},
      {"past 4 GiB the count is 64-bit", record(kQKTransferDirectionDownload, 5 * (1LL << 32), kBlock),
       5 * 1024},
      {"no block size gives no blocks", record(kQKTransferDirectionDownload, 10, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bits = QKTaskHelper::splitFileBits(QKTaskInfo(c.fields));
    EXPECT_EQ(bits.size(), c.entries);
    // A true entry means a block is done, so a fresh bitmap must hold none.
    EXPECT_EQ(std::count(bits.begin(), bits.end(), true), 0);
  }
}

TEST(TaskHelperTest, StateFollowsTheBitmapAndTheBytes) {
  struct Case {
    const char* name;
    int32_t direction;
    std::optional<std::vector<bool>> bits;
    int64_t transferred;
    int64_t size;
    int32_t state;
  };
  // Paused is a state getTransferState() does not set itself, so finding it afterwards proves the
  // state was left alone.
  constexpr int32_t kBefore = kQKTaskStatePaused;
  // For downloads the bitmap comes before the bytes: all entries done with 3 of 100 bytes is
  // finished. Otherwise the share decides: 50/100 is running, 0/100 is waiting, while 100/100 and
  // 0/0 change nothing. A missing bitmap does not count as one with nothing outstanding.
  const std::vector<Case> cases = {
      {"a download with every block done is finished whatever the bytes say",
       kQKTransferDirectionDownload, std::vector<bool>{true, true}, 3, 100, kQKTaskStateFinished},
      {"so is a file of a folder", kQKTransferDirectionFolderFile, std::vector<bool>{true}, 0, 100,
       kQKTaskStateFinished},
      {"half way is running", kQKTransferDirectionDownload, std::vector<bool>{true, false}, 50, 100,
       kQKTaskStateRunning},
      {"nothing yet is waiting", kQKTransferDirectionDownload, std::vector<bool>{false}, 0, 100,
       kQKTaskStateWaiting},
      {"an upload with every byte sent is left for its commit", kQKTransferDirectionUpload,
       std::vector<bool>{true}, 100, 100, kBefore},
      {"an upload half way is running", kQKTransferDirectionUpload, std::vector<bool>{false}, 50, 100,
       kQKTaskStateRunning},
      {"an empty file with nothing counted is left", kQKTransferDirectionUpload, std::nullopt, 0, 0,
       kBefore},
      {"a download never split is not finished", kQKTransferDirectionDownload, std::nullopt, 100,
       100, kBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKTaskInfoFields fields = record(c.direction, c.size, 64);
    fields.fileBits = c.bits;
    fields.total_transferred_bytes = c.transferred;
    fields.task_state = kBefore;
    QKTaskInfo info(fields);
    QKTaskHelper::getTransferState(info);
    EXPECT_EQ(info.task_state(), c.state);
  }
}

TEST(TaskHelperTest, BlockEndsMarkTheBitmapOrFailTheRecord) {
  QKTaskInfoFields fields = record(kQKTransferDirectionDownload, 300, 100);
  fields.fileBits = std::vector<bool>{false, false, false};
  // 100 of 300 bytes is a share of one third, which makes the record running after its first
  // block. With 0 bytes the same step would give waiting.
  fields.total_transferred_bytes = 100;
  QKTaskInfo info(fields);

  QKTaskHelper::setBlockFinishState(info, 1, std::nullopt);
  QKTaskHelper::setBlockFinishState(info, 7, std::nullopt);   // outside: ignored
  QKTaskHelper::setBlockFinishState(info, -1, std::nullopt);  // outside: ignored
  auto now = info.snapshot();
  EXPECT_EQ(now.fileBits, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(now.task_state, kQKTaskStateRunning);

  QKTaskHelper::setBlockFinishState(info, 0, std::nullopt);
  QKTaskHelper::setBlockFinishState(info, 2, std::nullopt);
  // Finished although the byte count still says 100 of 300, since the last outstanding entry is
  // now done.
  EXPECT_EQ(info.task_state(), kQKTaskStateFinished);

  const platform::Error failure{"NSURLErrorDomain", -1005, "lost"};
  // An error fails even a finished record, and block 0 was already marked done.
  QKTaskHelper::setBlockFinishState(info, 0, failure);
  now = info.snapshot();
  EXPECT_EQ(now.task_state, kQKTaskStateFailed);
  EXPECT_EQ(now.error, failure);

  // Another block of the failed pass ends after it: its entry is done, the
  // record stays failed.
  QKTaskInfo failed([&] {
    // Starts again from the three outstanding entries; the block ends above changed the other
    // record, not these fields.
    QKTaskInfoFields f = fields;
    f.task_state = kQKTaskStateRunning;
    return f;
  }());
  QKTaskHelper::setBlockFinishState(failed, 1, failure);
  QKTaskHelper::setBlockFinishState(failed, 0, std::nullopt);
  now = failed.snapshot();
  EXPECT_EQ(now.fileBits, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(now.task_state, kQKTaskStateFailed);

  QKTaskHelper::resetTaskInfoProgress(info, 42);
  EXPECT_EQ(info.snapshot().currentTransferbytes, 42);

  // Two entries, so index 1 is the last valid one. Index 2 must neither write nor grow the list.
  std::vector<std::string> hashes(2);
  QKTaskHelper::setFileAllHashes(&hashes, 1, "h1");
  QKTaskHelper::setFileAllHashes(&hashes, 2, "outside");
  QKTaskHelper::setFileAllHashes(nullptr, 0, "none");
  EXPECT_EQ(hashes, (std::vector<std::string>{"", "h1"}));
}

// std::vector<bool> packs many entries into one word, so unlocked writes to different entries
// could still overwrite each other. The class-wide lock is what keeps every mark.
TEST(TaskHelperTest, ConcurrentBlockEndsLoseNoEntry) {
  constexpr int kBlocks = 64;
  QKTaskInfoFields fields = record(kQKTransferDirectionDownload, kBlocks * 10, 10);
  fields.fileBits = std::vector<bool>(kBlocks, false);
  QKTaskInfo info(fields);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&info, t] {
      // Thread t takes t, t + 4, t + 8 and so on: thread 1 marks 1, 5, up to 61. Neighbouring
      // entries thus belong to different threads, which makes collisions within a word likely.
      for (int i = t; i < kBlocks; i += 4) QKTaskHelper::setBlockFinishState(info, i, std::nullopt);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(info.snapshot().fileBits, std::vector<bool>(kBlocks, true));
  EXPECT_EQ(info.task_state(), kQKTaskStateFinished);
}

// A download record of the path in the "ent" space.
QKTaskInfoFields downloadOf(const std::string& path, const std::string& taskId) {
  // One block of 7 bytes, the length of the "partial" text that the move test writes.
  QKTaskInfoFields fields = record(kQKTransferDirectionDownload, 7, 7);
  fields.path_type = "ent";
  fields.path = path;
  fields.taskId = taskId;
  return fields;
}

// These folders are the same for each test of the class, unlike the per-test folder above, so the
// tests must not run at the same time on one home folder.
class TaskHelperDownloadTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::remove_all(platform::AppDirectories::tmp() / "task-helper-elsewhere");
  }
};

TEST_F(TaskHelperDownloadTreeTest, EachTransferHasATemporaryFileOfItsOwnThatMovesOverTheTarget) {
  const QKTaskInfoFields first = downloadOf("/sub/report.pdf", "A1");
  // A preview of the same file, and a server file named like a temporary
  // file once was.
  const QKTaskInfoFields second = downloadOf("/sub/report.pdf", "B2");
  const QKTaskInfoFields named = downloadOf("/sub/report.pdf.vantorhalvextmp", "C3");
  const std::string target = *first.realDonwloadPath();
  std::set<std::string> temporaries;
  for (const auto* f : {&first, &second, &named}) {
    const auto temporary = f->temporaryDownloadPath();
    ASSERT_TRUE(temporary);
    EXPECT_EQ(fs::path(*temporary).parent_path(), fs::path(QKTaskHelper::temporaryFolder()));
    // The third record's target is the second file's path plus a suffix. A temporary name built by
    // adding that suffix to the target would collide with it.
    EXPECT_NE(*temporary, *named.realDonwloadPath());
    temporaries.insert(*temporary);
  }
  // The first two records differ only in task id, so three distinct names show that the id, not
  // just the path, decides the name.
  EXPECT_EQ(temporaries.size(), 3u);

  // Made with the download's folder, empty; a second start keeps what was
  // written.
  ASSERT_FALSE(QKTaskHelper::createFile(first));
  EXPECT_TRUE(fs::is_directory(fs::path(target).parent_path()));
  EXPECT_EQ(qktest::readFile(*first.temporaryDownloadPath()), "");
  qktest::writeFile(*first.temporaryDownloadPath(), "partial");
  // The helper returns an error object or null, so a false value here means success.
  ASSERT_FALSE(QKTaskHelper::createFile(first));
  EXPECT_EQ(qktest::readFile(*first.temporaryDownloadPath()), "partial");

  // The move replaces an older copy and leaves no temporary file.
  qktest::writeFile(target, "old copy");
  ASSERT_FALSE(QKTaskHelper::downloadFinishRename(first));
  EXPECT_EQ(qktest::readFile(target), "partial");
  EXPECT_FALSE(fs::exists(*first.temporaryDownloadPath()));

  // Without a temporary file the final file stays as it is.
  auto missing = QKTaskHelper::downloadFinishRename(first);
  ASSERT_TRUE(missing);
  // The first move took the temporary file away, so a repeated finish finds nothing to move and
  // must report that rather than touch the target.
  EXPECT_EQ(missing->code(), QKTransmissionError::kLocalFileNotFound);
  EXPECT_EQ(qktest::readFile(target), "partial");

  // Bytes set aside never land and leave the temporary name free.
  ASSERT_FALSE(QKTaskHelper::createFile(second));
  qktest::writeFile(*second.temporaryDownloadPath(), "wrong");
  EXPECT_EQ(QKTaskHelper::setTemporaryFileAside(second), QKTaskHelper::asidePath(second));
  EXPECT_EQ(qktest::readFile(*QKTaskHelper::asidePath(second)), "wrong");
  EXPECT_FALSE(fs::exists(*second.temporaryDownloadPath()));
  // Both records share this target, so wrong bytes of the second download would show up here.
  EXPECT_EQ(qktest::readFile(target), "partial");
}

TEST_F(TaskHelperDownloadTreeTest, ATaskIdThatIsNotAPlainNameHasNoTemporaryFile) {
  // The id becomes part of a file name, so separators and dot names could lead out of the folder.
  // The explicit length 3 keeps the embedded zero byte; without it the string would end as "a", a
  // plain name.
  for (const std::string& id : {std::string(), std::string("../x"), std::string("a/b"), std::string("."),
                               std::string(".."), std::string("a\0b", 3), std::string(129, 'a')}) {
    EXPECT_FALSE(downloadOf("/a.txt", id).temporaryDownloadPath()) << id;
  }
}

TEST_F(TaskHelperDownloadTreeTest, ALinkInTheDownloadTreeIsRefusedNotWrittenThrough) {
  const fs::path elsewhere = platform::AppDirectories::tmp() / "task-helper-elsewhere";
  fs::create_directories(elsewhere);
  const fs::path space = platform::AppDirectories::home() / "Documents/File/ent";
  struct Case {
    const char* name;
    // A function, because the link can be planted only after the loop has emptied and remade the
    // space folder.
    std::function<void()> plant;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"a linked folder", [&] { fs::create_directory_symlink(elsewhere, space / "linked"); },
       "/linked/a.txt"},
      {"a linked folder deeper down",
       [&] {
         fs::create_directories(space / "real");
         fs::create_directory_symlink(elsewhere, space / "real" / "inner");
       },
       "/real/inner/deeper/a.txt"},
      {"a linked file", [&] { fs::create_symlink(elsewhere / "victim.txt", space / "victim.txt"); },
       "/victim.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all() deletes links themselves and not what they point to, so the outside folder
    // survives from case to case.
    fs::remove_all(space);
    fs::create_directories(space);
    qktest::writeFile(elsewhere / "victim.txt", "keep me");
    c.plant();
    const QKTaskInfoFields fields = downloadOf(c.path, "L1");
    auto refused = QKTaskHelper::createFile(fields);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), QKTransmissionError::kTransmissionFailed);
    EXPECT_EQ(refused->message(), "A link in the download folder was refused");
    // Planted after the start: the move is refused as well.
    fs::create_directories(QKTaskHelper::temporaryFolder());
    // The refused start gives no temporary file to rely on. Without this one the move would fail
    // for lack of a file, and the check below would pass without testing the link.
    qktest::writeFile(*fields.temporaryDownloadPath(), "hostile");
    EXPECT_TRUE(QKTaskHelper::downloadFinishRename(fields));
    EXPECT_EQ(qktest::readFile(elsewhere / "victim.txt"), "keep me");
    // Catches anything new in the outside folder, such as "a.txt" or "deeper" made through the
    // link, which the unchanged victim alone would not show.
    EXPECT_EQ(qktest::namesIn(elsewhere), std::vector<std::string>{"victim.txt"});
    // Nor is a folder made through one.
    const fs::path folder = fs::path(*fields.realDonwloadPath()).parent_path() / "x";
    // For the linked file the parent is the space folder itself, with no link on the way, so
    // making "x" succeeds. In the other two cases the parent lies behind a linked folder and it
    // must fail.
    EXPECT_EQ(QKTaskHelper::createDownloadFolder(folder.string()), folder.parent_path() == space);
  }
}

TEST(QKTaskHelperTest, NamesTheLocalFileSystemCannotHoldAndFullDisks) {
  EXPECT_TRUE(QKTaskHelper::fitsLocalFileSystem("/a/" + std::string(255, 'n')));
  EXPECT_FALSE(QKTaskHelper::fitsLocalFileSystem("/a/" + std::string(256, 'n')));
  // The long name is not the last component here, so checking just the file name would miss it.
  EXPECT_FALSE(QKTaskHelper::fitsLocalFileSystem("/a/" + std::string(300, 'n') + "/b"));
  // Slashes alone hold no long component, so this one can fail only on the total length.
  EXPECT_FALSE(QKTaskHelper::fitsLocalFileSystem(std::string(5000, '/')));
  for (int error : {ENOSPC, EDQUOT, EFBIG}) {
    EXPECT_EQ(QKTaskHelper::localWriteError(error)->code(), QKTransmissionError::kNoLocalSpace);
  }
  EXPECT_EQ(QKTaskHelper::localWriteError(EIO)->code(), QKTransmissionError::kTransmissionFailed);
  const auto free = QKTaskHelper::freeSpaceForDownloads();
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0);
}

TEST_F(TaskHelperFilesTest, FoldersAndPaths) {
  const std::string file = (folder_ / "a" / "b" / "c.txt").string();
  // Takes the path of a file and makes its parents, not the file; createFolder() below makes the
  // last component too.
  QKTaskHelper::createDir(file);
  EXPECT_TRUE(fs::is_directory(folder_ / "a" / "b"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(QKTaskHelper::createFolder((folder_ / "x" / "y").string()));
  EXPECT_TRUE(fs::is_directory(folder_ / "x" / "y"));

  EXPECT_EQ(QKTaskHelper::dirPath("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(QKTaskHelper::dirPath(""), "");
  // The flag does not ask for the kind.
  EXPECT_TRUE(QKTaskHelper::isFileExist((folder_ / "a").string(), false));
  EXPECT_FALSE(QKTaskHelper::isFileExist(file, false));

}

TEST_F(TaskHelperFilesTest, ReadsOneUploadBlockOffTheMainQueue) {
  const fs::path file = folder_ / "data.bin";
  qktest::writeFile(file, "0123456789");
  struct Case {
    const char* name;
    std::string source;
    int64_t offset;
    int64_t length;
    std::optional<std::string> data;
  };
  // The file holds 10 bytes, so 4 bytes from offset 8 give just "89". Offset 20 gives an empty
  // block, which is a successful read, whereas nullopt stands for a failed one.
  const std::vector<Case> cases = {
      {"a block inside the file", file.string(), 2, 4, "2345"},
      {"the last block is shorter", file.string(), 8, 4, "89"},
      {"past the end there is nothing", file.string(), 20, 4, ""},
      {"a captured image is read from its path", "cameraImage:" + file.string(), 0, 3, "012"},
      {"a missing file is a failure", (folder_ / "none.bin").string(), 0, 4, std::nullopt},
      {"an old photo-library source answers at once, as a failure",
       "assets-library://asset/asset.JPG?id=1", 0, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.source, c.offset, c.length);
    EXPECT_TRUE(got.called);
    EXPECT_FALSE(got.onMain);
    // Compares null with no expected data before looking at the bytes, so an empty block is not
    // taken for a failure. It has to be an ASSERT because the next line dereferences the block.
    ASSERT_EQ(got.data != nullptr, c.data.has_value());
    if (c.data) EXPECT_EQ(std::string(got.data->begin(), got.data->end()), *c.data);
  }
}

TEST(TaskHelperTest, ReadsReplyJSON) {
  auto bytes = [](const std::string& text) {
    return QKTaskHelper::BlockData(std::vector<uint8_t>(text.begin(), text.end()));
  };
  EXPECT_FALSE(QKTaskHelper::convertDataToDictionary(std::nullopt));
  // Data that is present but not JSON, such as an HTML page or zero bytes, gives none, just like
  // no data at all.
  EXPECT_FALSE(QKTaskHelper::convertDataToDictionary(bytes("<html>")));
  EXPECT_FALSE(QKTaskHelper::convertDataToDictionary(bytes("")));
  EXPECT_EQ(QKTaskHelper::convertDataToDictionary(bytes(R"({"needed_block":[]})")),
            Json({{"needed_block", Json::array()}}));
}

TEST(TaskHelperTest, ExportCopyPathIsTheSameInEveryLaunch) {
  QKTaskInfoFields fields = record(kQKTransferDirectionUpload, 1, 1);
  fields.path_type = "ent";
  fields.path = "/Photos/IMG 1.HEIC";
  fields.taskId = "task-1";
  // The name keeps the upload path's extension but not its file name. If the digest or its input
  // changed, copies exported under the earlier number would no longer be found.
  const auto path = QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(QKTaskInfo::withFields(fields));
  // A fixed digest of "ent/Photos/IMG 1.HEIC_task-1": the number must not
  // change between runs.
  EXPECT_EQ(path, (platform::AppDirectories::home() / "Documents/uploadTemp" /
                   "1662010260572329552.HEIC")
                      .string());

  fields.taskId = "task-2";
  // Same path, other task: the copies must differ so that two uploads of one asset do not share a
  // file.
  EXPECT_NE(QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(QKTaskInfo::withFields(fields)), path);
  EXPECT_FALSE(QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(nullptr));
}

}  // namespace
