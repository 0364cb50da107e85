/*
 * Runs the file manager against the real file system. Fixtures are built and results read back
 * mostly through std::filesystem, POSIX calls and the qktest helpers, so the manager is seldom the
 * only witness to its own work. The fixture clears a scratch folder before and after each test,
 * and at() builds the paths below it. Tests of refused operations typically check the result, the
 * error and the files that had to survive.
 */
#include "platform/foundation/NSFileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/foundation/AppDirectories.h"
#include "testing/FileSizeLimit.h"
#include "testing/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using FileClock = std::chrono::system_clock;
using qktest::namesIn;
using qktest::readFile;
using qktest::writeFile;

// Each test works in a folder of its own below the process's test home.
class NSFileManagerTest : public testing::Test {
 protected:
  // The folder is named after the running test. gtest puts '/' into the names of parameterised
  // tests, which would nest folders, hence the replacement. Clearing before creating matters after
  // a run that died before TearDown: leftovers would upset the exact listings of root_.
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = (AppDirectories::tmp() / "NSFileManagerTest" / name).string();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // gtest calls this after a failed ASSERT as well, so tests may stop early without cleaning up.
  void TearDown() override { fs::remove_all(root_); }

  std::string at(const std::string& relative) const { return root_ + "/" + relative; }

  static std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  NSFileManager& fm = NSFileManager::defaultManager();
  std::string root_;
};

TEST_F(NSFileManagerTest, CreateFileReplacesAFileWholeAndKeepsItsPermissions) {
  writeFile(at("note.txt"), "old");
  ::chmod(at("note.txt").c_str(), 0640);

  Error error;
  ASSERT_TRUE(fm.createFileAtPath(at("note.txt"), bytes("new text"), &error)) << error.message;

  EXPECT_EQ(readFile(at("note.txt")), "new text");
  // The expected mode is 0640. Replacing by rename puts a different inode at the path, so the old
  // permissions survive only if they are carried over to the new file.
  EXPECT_EQ(fs::status(at("note.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"note.txt"});  // no scratch file left
}

TEST_F(NSFileManagerTest, CreateFileNeverTouchesAFolderInTheWay) {
  // No test creates the parent folder first: they rely on writeFile to make missing ones. The file
  // inside gives the folder something to lose.
  writeFile(at("target/keep.txt"), "kept");

  Error error;
  EXPECT_FALSE(fm.createFileAtPath(at("target"), bytes("x"), &error));

  EXPECT_EQ(error.domain, NSFileManager::kErrorDomain);
  EXPECT_EQ(error.code, NSFileManager::kFileWriteFileExistsError);
  // The same code also reports an existing file, so the message has to tell that a folder is in
  // the way.
  EXPECT_NE(error.message.find("folder"), std::string::npos);
  EXPECT_EQ(readFile(at("target/keep.txt")), "kept");
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"target"});
}

TEST_F(NSFileManagerTest, AWriteThatFailsLeavesTheOldFileAndNoScratch) {
  writeFile(at("data.bin"), "old content");
  Error error;
  {
    // The data is 1 << 20 = 1,048,576 bytes against a limit of 4096, so the write cannot complete.
    // The inner block confines the limit to this one call.
    qktest::FileSizeLimit limit(4096);
    EXPECT_FALSE(fm.createFileAtPath(at("data.bin"), std::vector<uint8_t>(1 << 20, 'x'), &error));
  }
  EXPECT_EQ(error.domain, NSFileManager::kErrorDomain);
  EXPECT_EQ(readFile(at("data.bin")), "old content");
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"data.bin"});
}

TEST_F(NSFileManagerTest, CopyTakesFoldersWholeAndLinksAsLinks) {
  writeFile(at("src/a.txt"), "a");
  writeFile(at("src/sub/b.txt"), "b");
  // The target is relative and is stored as plain text, so the copied link must read "a.txt"
  // again, not a path resolved against the source folder.
  fs::create_symlink("a.txt", at("src/link"));
  ::chmod(at("src/a.txt").c_str(), 0600);

  ASSERT_TRUE(fm.copyItemAtPath(at("src"), at("copy")));

  EXPECT_EQ(readFile(at("copy/a.txt")), "a");
  EXPECT_EQ(readFile(at("copy/sub/b.txt")), "b");
  EXPECT_TRUE(fs::is_symlink(at("copy/link")));
  EXPECT_EQ(fs::read_symlink(at("copy/link")), "a.txt");
  EXPECT_EQ(fs::status(at("copy/a.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(at("src/a.txt")), "a");
}

TEST_F(NSFileManagerTest, CopyAndMoveRefuseWithoutTouchingAnything) {
  // One refused operation: move picks moveItemAtPath over copyItemAtPath, both paths are relative
  // to root_, and name labels the failures through SCOPED_TRACE.
  struct Case {
    const char* name;
    bool move;
    const char* source;
    const char* destination;
    long code;
  };
  // The numbers are the manager's error constants. A missing source differs by operation: copying
  // reports the read error 260 (kFileReadNoSuchFileError), moving reports 4
  // (kFileNoSuchFileError). Code 4 also stands for a copy whose destination folder is missing.
  const Case cases[] = {
      {"copy onto an existing file", false, "file.txt", "existing.txt", 516},
      {"copy of a missing source", false, "missing", "new.txt", 260},
      {"copy of a folder into itself", false, "src", "src/inner", 514},
      {"copy into a missing folder", false, "file.txt", "nowhere/new.txt", 4},
      {"copy of a folder holding a pipe", false, "piped", "piped-copy", 3328},
      {"move onto an existing file", true, "file.txt", "existing.txt", 516},
      {"move of a missing source", true, "missing", "new.txt", 4},
      {"move of a folder into itself", true, "src", "src/inner", 514},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole tree is rebuilt for each case, since the end of the loop wipes it; a case
    // therefore cannot see what an earlier one left behind.
    writeFile(at("file.txt"), "file");
    writeFile(at("existing.txt"), "existing");
    writeFile(at("src/a.txt"), "a");
    // The regular file next to the pipe is something the copy may already have made when it meets
    // the pipe, which makes the check for piped-copy below meaningful.
    writeFile(at("piped/first.txt"), "1");
    ::mkfifo(at("piped/pipe").c_str(), 0600);

    Error error;
    bool ok = c.move ? fm.moveItemAtPath(at(c.source), at(c.destination), &error)
                     : fm.copyItemAtPath(at(c.source), at(c.destination), &error);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error.domain, NSFileManager::kErrorDomain);
    EXPECT_EQ(error.code, c.code) << error.message;
    // Every fixture is checked in every case, so damage to an item that the case does not name
    // shows up too.
    EXPECT_EQ(readFile(at("file.txt")), "file");
    EXPECT_EQ(readFile(at("existing.txt")), "existing");
    EXPECT_EQ(readFile(at("src/a.txt")), "a");
    EXPECT_FALSE(fs::exists(at("src/inner")));
    EXPECT_FALSE(fs::exists(at("piped-copy")));  // a failed copy removes what it made
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
}

TEST_F(NSFileManagerTest, MoveRenamesFilesAndFolders) {
  writeFile(at("dir/a.txt"), "a");
  writeFile(at("file.txt"), "file");

  EXPECT_TRUE(fm.moveItemAtPath(at("dir"), at("moved")));
  // Depends on the move above, which creates the folder "moved" that receives the file.
  EXPECT_TRUE(fm.moveItemAtPath(at("file.txt"), at("moved/file.txt")));

  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"moved"});
  EXPECT_EQ(namesIn(at("moved")), (std::vector<std::string>{"a.txt", "file.txt"}));
}

TEST_F(NSFileManagerTest, RemoveTakesFoldersWholeAndLinksButNotTheirTargets) {
  writeFile(at("tree/a/b/c.txt"), "c");
  writeFile(at("target.txt"), "target");
  fs::create_symlink(at("target.txt"), at("link"));

  EXPECT_TRUE(fm.removeItemAtPath(at("tree")));
  EXPECT_TRUE(fm.removeItemAtPath(at("link")));
  Error error;
  // The tree is already gone after the first removal, so the second must report a missing item
  // instead of succeeding quietly.
  EXPECT_FALSE(fm.removeItemAtPath(at("tree"), &error));

  EXPECT_EQ(error.code, NSFileManager::kFileNoSuchFileError);
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"target.txt"});
}

TEST_F(NSFileManagerTest, ListingsAreSortedAndDoNotEnterLinkedFolders) {
  writeFile(at("list/b.txt"), "");
  writeFile(at("list/a/z.txt"), "");
  writeFile(at("list/a/y/x.txt"), "");
  writeFile(at("outside/hidden.txt"), "");
  // A link to a folder sits among the names. Were it entered, "c/hidden.txt" would appear in the
  // subpaths below.
  fs::create_symlink(at("outside"), at("list/c"));

  EXPECT_EQ(fm.contentsOfDirectoryAtPath(at("list")),
            (std::vector<std::string>{"a", "b.txt", "c"}));
  // The order is depth first: everything below "a/y" comes before its sibling "a/z.txt", and all
  // of "a" before "b.txt".
  EXPECT_EQ(fm.subpathsOfDirectoryAtPath(at("list")),
            (std::vector<std::string>{"a", "a/y", "a/y/x.txt", "a/z.txt", "b.txt", "c"}));

  Error error;
  EXPECT_FALSE(fm.contentsOfDirectoryAtPath(at("missing"), &error));
  EXPECT_EQ(error.code, NSFileManager::kFileReadNoSuchFileError);
  // The path exists but is a regular file, which has no subpaths; the answer is nothing, not an
  // empty list.
  EXPECT_FALSE(fm.subpathsOfDirectoryAtPath(at("list/b.txt")));
}

TEST_F(NSFileManagerTest, AttributesDescribeTheItemItself) {
  writeFile(at("file.txt"), "12345");
  fs::create_directory(at("dir"));
  fs::create_symlink(at("dir"), at("link"));
  ::mkfifo(at("pipe").c_str(), 0600);
  // A pipe has no type text of its own and is expected as NSFileTypeUnknown. The link must report
  // itself although its target is a folder.
  const std::pair<const char*, const char*> types[] = {{"file.txt", NSFileTypeRegular},
                                                       {"dir", NSFileTypeDirectory},
                                                       {"link", NSFileTypeSymbolicLink},
                                                       {"pipe", NSFileTypeUnknown}};
  for (const auto& [name, type] : types) {
    auto attributes = fm.attributesOfItemAtPath(at(name));
    ASSERT_TRUE(attributes) << name;
    EXPECT_EQ((*attributes)[NSFileType].as<std::string>(), type) << name;
  }

  auto attributes = fm.attributesOfItemAtPath(at("file.txt"));
  EXPECT_EQ((*attributes)[NSFileSize].get<uint64_t>(), 5u);
  auto modified = (*attributes)[NSFileModificationDate].get<FileClock::time_point>();
  ASSERT_TRUE(modified);
  // The absolute difference tolerates a file time slightly ahead of the clock as well as behind
  // it.
  EXPECT_LT(std::chrono::abs(FileClock::now() - *modified), std::chrono::minutes(1));

  Error error;
  EXPECT_FALSE(fm.attributesOfItemAtPath(at("missing"), &error));
  EXPECT_EQ(error.code, NSFileManager::kFileReadNoSuchFileError);
}

TEST_F(NSFileManagerTest, SetAttributesChangesPermissionsAndDateOrNothing) {
  writeFile(at("file.txt"), "x");
  // A whole number of seconds, so the exact comparison below does not depend on how finely the
  // file system stores times.
  const auto date = FileClock::time_point(std::chrono::seconds(1'700'000'000));

  ASSERT_TRUE(fm.setAttributes({{NSFilePosixPermissions, 0604u}, {NSFileModificationDate, date}},
                               at("file.txt")));
  auto attributes = fm.attributesOfItemAtPath(at("file.txt"));
  EXPECT_EQ((*attributes)[NSFilePosixPermissions].get<uint32_t>(), 0604u);
  EXPECT_EQ((*attributes)[NSFileModificationDate].get<FileClock::time_point>(), date);

  Error error;
  // A supported key is paired with an unsupported one. Had the keys been applied one by one, the
  // mode could already be 0600 when the call fails; it must still read 0604.
  EXPECT_FALSE(fm.setAttributes({{NSFilePosixPermissions, 0600u}, {NSFileCreationDate, date}},
                                at("file.txt"), &error));
  EXPECT_EQ(error.code, NSFileManager::kFeatureUnsupportedError);
  attributes = fm.attributesOfItemAtPath(at("file.txt"));
  EXPECT_EQ((*attributes)[NSFilePosixPermissions].get<uint32_t>(), 0604u);
}

TEST_F(NSFileManagerTest, FileSystemAttributesGiveSizeAndFreeSpace) {
  auto attributes = fm.attributesOfFileSystemForPath(root_);
  ASSERT_TRUE(attributes);
  auto size = (*attributes)[NSFileSystemSize].get<uint64_t>();
  auto free = (*attributes)[NSFileSystemFreeSize].get<uint64_t>();
  ASSERT_TRUE(size && free);
  EXPECT_GT(*size, 0u);
  EXPECT_LE(*free, *size);
  EXPECT_FALSE(fm.attributesOfFileSystemForPath(at("missing")));
}

TEST_F(NSFileManagerTest, ContentsReadRegularFilesOnly) {
  writeFile(at("file.txt"), "0123456789");
  fs::create_directory(at("dir"));
  ::mkfifo(at("pipe").c_str(), 0600);

  // A slice of the ten-byte file and the text it must give.
  struct Range {
    uint64_t offset, length;
    const char* expected;
  };
  // {7, 100} is cut to the three bytes left. Offset 10 is exactly the end and 50 lies past it:
  // both give empty data, not a failure. With UINT64_MAX the length must be bounded by the file,
  // as no buffer of that size can be allocated.
  for (const Range& r : {Range{0, 3, "012"}, Range{7, 100, "789"}, Range{10, 5, ""},
                         Range{50, 5, ""}, Range{0, UINT64_MAX, "0123456789"}}) {
    auto data = fm.contentsAtPath(at("file.txt"), r.offset, r.length);
    ASSERT_TRUE(data) << r.offset;
    EXPECT_EQ(std::string(data->begin(), data->end()), r.expected) << r.offset;
  }
  // Opening a pipe for reading normally waits for a writer, and none exists here, so a plain open
  // would hang the test.
  for (const char* name : {"dir", "pipe", "missing"}) {
    Error error;
    EXPECT_FALSE(fm.contentsAtPath(at(name), &error)) << name;  // a pipe does not block
    EXPECT_EQ(error.domain, NSFileManager::kErrorDomain) << name;
  }
}

TEST_F(NSFileManagerTest, ExtendedAttributesLiveInTheUserNamespace) {
  writeFile(at("file.txt"), "x");
  const std::string value = "值 ✓";

  // The scratch folder must lie on a file system that supports user attributes, or the test stops
  // here.
  ASSERT_TRUE(fm.setExtendedAttribute(bytes(value), "com.app.tag", at("file.txt")));
  ASSERT_TRUE(fm.setExtendedAttribute({}, "empty", at("file.txt")));

  EXPECT_EQ(fm.extendedAttributeNamesAtPath(at("file.txt")),
            (std::vector<std::string>{"com.app.tag", "empty"}));
  EXPECT_EQ(fm.extendedAttributeForName("com.app.tag", at("file.txt")), bytes(value));
  // An attribute with an empty value is present and yields an empty vector; a missing one yields
  // nothing, with ENODATA.
  EXPECT_EQ(fm.extendedAttributeForName("empty", at("file.txt")), std::vector<uint8_t>{});
  std::vector<char> raw(64);
  // Asks the kernel directly for the prefixed name. The manager adds and strips "user." itself, so
  // its own calls could not reveal a wrong prefix.
  EXPECT_GT(::getxattr(at("file.txt").c_str(), "user.com.app.tag", raw.data(), raw.size()), 0);

  EXPECT_TRUE(fm.removeExtendedAttributeForName("com.app.tag", at("file.txt")));
  Error error;
  EXPECT_FALSE(fm.extendedAttributeForName("com.app.tag", at("file.txt"), &error));
  EXPECT_EQ(error.domain, NSFileManager::kPOSIXErrorDomain);
  EXPECT_EQ(error.code, ENODATA);
  EXPECT_FALSE(fm.setExtendedAttribute(bytes("x"), "", at("file.txt"), &error));
  EXPECT_EQ(error.code, EINVAL);
}

TEST_F(NSFileManagerTest, AFileSystemWithoutExtendedAttributesGivesAClearError) {
  Error error;
  // The outcome depends on the kernel: if the write is accepted there is no error to examine, and
  // the test is skipped.
  if (fm.setExtendedAttribute(bytes("x"), "probe", "/proc/self/comm", &error)) {
    GTEST_SKIP() << "this kernel keeps extended attributes in /proc";
  }
  EXPECT_EQ(error.domain, NSFileManager::kPOSIXErrorDomain);
  EXPECT_EQ(error.code, ENOTSUP);
  EXPECT_NE(error.message.find("extended attributes"), std::string::npos);
}

TEST_F(NSFileManagerTest, APathWithANulByteIsRefused) {
  writeFile(at("victim"), "kept");
  // The explicit length 5 keeps the NUL and the four characters after it; without it the literal
  // would end at once. A C call would see only the path of "victim", a real file, so an unchecked
  // removal would delete it.
  const std::string hostile = at("victim") + std::string("\0.tmp", 5);

  Error error;
  EXPECT_FALSE(fm.removeItemAtPath(hostile, &error));
  EXPECT_EQ(error.code, NSFileManager::kFileWriteInvalidFileNameError);
  EXPECT_FALSE(fm.createFileAtPath(hostile, bytes("x")));
  EXPECT_FALSE(fm.fileExistsAtPath(hostile));
  EXPECT_EQ(readFile(at("victim")), "kept");
}

TEST_F(NSFileManagerTest, CreateDirectoryWithIntermediatesAcceptsAnExistingFolder) {
  EXPECT_TRUE(fm.createDirectoryAtPath(at("a/b/c"), true));
  // Repeating the call with intermediates succeeds, while the same path without them is an error.
  EXPECT_TRUE(fm.createDirectoryAtPath(at("a/b/c"), true));
  Error error;
  EXPECT_FALSE(fm.createDirectoryAtPath(at("a/b/c"), false, &error));
  EXPECT_EQ(error.code, NSFileManager::kFileWriteFileExistsError);

  writeFile(at("file"), "x");
  // An ancestor that is a regular file cannot be passed through, and it must not be replaced by a
  // folder either.
  EXPECT_FALSE(fm.createDirectoryAtPath(at("file/sub"), true, &error));
  EXPECT_EQ(readFile(at("file")), "x");
}

}  // namespace
}  // namespace platform
