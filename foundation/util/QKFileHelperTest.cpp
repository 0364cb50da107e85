/*
 * Checks QKFileHelper against a real file system: a test lays out small files, calls the helper,
 * then looks at the outcome with plain std::filesystem and the testing helpers rather than with
 * the code under test. The base fixture gives a test one folder below Documents and turns short
 * names into the relative form passed to path-resolving calls or the absolute form used for
 * checking. Table-driven tests rebuild that folder before each case, so a case cannot lean on what
 * the previous one left. Besides the return value, many tests check the recorded Error, that old
 * content survives a refusal, and that no scratch item stays behind. The derived transfer fixture
 * runs copy and move tables over one common file tree.
 */
#include "foundation/util/QKFileHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/CGImageSource.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/NSKeyedArchiver.h"
#include "platform/ui/UIImageView.h"
#include "testing/ExifImages.h"
#include "testing/FileSizeLimit.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using platform::Error;
using platform::NSFileManager;
using platform::Value;
using Contents = std::map<std::string, std::optional<std::string>>;
using qktest::namesIn;
using qktest::readFile;
using qktest::writeFile;

// Each test works in a folder of its own below Documents, named by a
// relative path (relative paths are taken as relative to Documents).
class QKFileHelperTest : public testing::Test {
 protected:
  // Replaces '/' in the test name because a slash would make the folder two levels deep, and the
  // cases built from sub_ + "/.." count on exactly one level between the folder and Documents.
  // docs_ has to be set before reset(), which builds its paths from it.
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    sub_ = "QKFileHelperTest-" + name;
    docs_ = QKFileHelper::pathForDocumentsDirectory();
    reset();
  }
  void TearDown() override { fs::remove_all(abs(sub_)); }

  // Clears first and then creates, so it works both on a folder that does not exist yet and on one
  // filled by an earlier case. Table-driven tests call it once per case.
  void reset() {
    fs::remove_all(abs(sub_));
    fs::create_directories(abs(sub_));
  }
  // The relative path below the test's folder, and the same as absolute.
  std::string rel(const std::string& name) const { return sub_ + "/" + name; }
  // Plain concatenation, with no resolving of "..", doubled slashes or roots. Expected paths are
  // therefore formed independently of QKFileHelper::absolutePath.
  std::string abs(const std::string& relative) const { return docs_ + "/" + relative; }
  std::string in(const std::string& name) const { return abs(rel(name)); }

  // The file's text; nothing when missing; "<folder>" for a folder.
  static std::optional<std::string> text(const std::string& path) {
    // The folder check comes first so that a folder left where nothing should be reads as
    // "<folder>" and fails a comparison with "missing".
    if (fs::is_directory(path)) return "<folder>";
    return readFile(path);
  }
  // An entry with an empty optional demands that the item does not exist; an empty string demands
  // an existing empty file. Names that are not listed are not looked at, so an unexpected extra
  // item goes unnoticed here.
  void expectContents(const Contents& expected) const {
    for (const auto& [name, content] : expected) EXPECT_EQ(text(in(name)), content) << name;
  }

  // Relative to Documents and without a trailing slash; reset() and TearDown() delete the whole
  // tree under this name.
  std::string sub_;
  std::string docs_;
};

// Covers the two outcomes of resolving: a path that ends up inside a known root is kept, another
// absolute one is placed below Documents. A relative path that climbs above Documents is refused
// with an error.
TEST_F(QKFileHelperTest, PathsOutsideTheRootsResolveBelowDocuments) {
  const std::string caches = QKFileHelper::pathForCachesDirectory();
  const std::string library = QKFileHelper::pathForLibraryDirectory();
  const std::string bundle = QKFileHelper::pathForMainBundleDirectory();
  // Pairs of input and expected result. With docs_ as "/r/Documents", the sibling
  // "/r/Documents2/x" lies in no root, so it is appended whole and gives
  // "/r/Documents/r/Documents2/x". ".." is worked out before the root is chosen: docs_ +
  // "/../Library/x" counts as a Library path. In an absolute path ".." stops at "/", so "/../x"
  // becomes "/x" and then docs_ + "/x".
  const std::pair<std::string, std::string> resolved[] = {
      {"a/b.txt", docs_ + "/a/b.txt"},
      {"a/../b", docs_ + "/b"},
      {"a//b/./c/", docs_ + "/a/b/c"},
      {"", docs_},
      {"/", docs_},
      {caches + "/x.png", caches + "/x.png"},
      {bundle + "/Info.plist", bundle + "/Info.plist"},
      {docs_ + "/../Library/x", library + "/x"},
      // A sibling whose name starts with the root's is not in the root.
      {docs_ + "2/x", docs_ + docs_ + "2/x"},
      {"/etc/passwd", docs_ + "/etc/passwd"},
      {"/../x", docs_ + "/x"},
      {docs_ + "/../../../../../../../../etc", docs_ + "/etc"},
  };
  for (const auto& [path, expected] : resolved) {
    EXPECT_EQ(QKFileHelper::absolutePath(path), expected) << path;
  }

  // Relative paths that step above Documents at some point: "a/b/../../.." goes down two levels
  // and up three. The last entry passes its length of 3 because a string built from the literal
  // alone would end at the zero byte and become the valid path "a".
  const std::string refused[] = {"a/../../x", "../x", "..", "a/b/../../..", std::string("a\0b", 3)};
  for (const std::string& path : refused) {
    // A new Error for each path, so that a code recorded for the previous path cannot satisfy the
    // checks.
    Error error;
    EXPECT_EQ(QKFileHelper::absolutePath(path, &error), std::nullopt) << path;
    EXPECT_EQ(error.domain, QKFileHelper::kErrorDomain) << path;
    EXPECT_EQ(error.code, QKFileHelper::kInvalidPathError) << path;
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is free to differ between causes.
    EXPECT_EQ(error.message.rfind(QKFileHelper::kInvalidPathName, 0), 0u) << path;
  }
}

TEST_F(QKFileHelperTest, StandardFolderPathsAppendComponents) {
  const std::string bundle = QKFileHelper::pathForMainBundleDirectory();
  // Leading, doubled and trailing slashes collapse, so the appended part may be written with or
  // without them.
  EXPECT_EQ(QKFileHelper::pathForDocumentsDirectoryWithPath("/a//b/"), docs_ + "/a/b");
  EXPECT_EQ(QKFileHelper::pathForPlistNamed("Config"), bundle + "/Config.plist");
  // A name that already carries an extension keeps it; ".plist" is added just to the bare name
  // above.
  EXPECT_EQ(QKFileHelper::pathForPlistNamed("Config.xml"), bundle + "/Config.xml");
  EXPECT_EQ(QKFileHelper::pathForApplicationSupportDirectory(),
            QKFileHelper::pathForLibraryDirectoryWithPath("Application Support"));
  EXPECT_EQ(QKFileHelper::pathForCachesDirectory(),
            QKFileHelper::pathForLibraryDirectoryWithPath("Caches"));
}

// Two conventions live side by side: existsItemAtPath resolves a relative path below Documents,
// while isFileItemAtPath hands the path on unchanged. A caller of the second kind needs an
// absolute path, which is why later tests pass in(...) to some calls and rel(...) to others.
TEST_F(QKFileHelperTest, ExistenceResolvesWhileKindQueriesTakeThePathAsGiven) {
  writeFile(in("x.txt"), "x");

  EXPECT_TRUE(QKFileHelper::existsItemAtPath(rel("x.txt")));
  EXPECT_FALSE(QKFileHelper::isFileItemAtPath(rel("x.txt")));  // against the working folder
  EXPECT_TRUE(QKFileHelper::isFileItemAtPath(in("x.txt")));
  EXPECT_FALSE(QKFileHelper::existsItemAtPath(rel("missing")));
  // "a/../../" leads one level above Documents, so the path is refused and the answer is plain
  // false, the same as for a missing item.
  EXPECT_FALSE(QKFileHelper::existsItemAtPath("a/../../" + rel("x.txt")));
}

TEST_F(QKFileHelperTest, CreateFile) {
  struct Case {
    const char* name;
    // Files to write before the call. The loop dereferences these values, so an entry here must
    // hold text; an empty optional makes sense in the after column only.
    Contents before;
    std::string path;  // below the test's folder
    Value content;
    bool overwrite;
    bool ok;
    // Empty means that the error is not checked for this case, not that there must be none.
    std::optional<std::pair<std::string, long>> error;
    Contents after;
  };
  const std::pair<std::string, long> invalidPath{QKFileHelper::kErrorDomain,
                                                 QKFileHelper::kInvalidPathError};
  // The refusals all run with overwrite set, so they must come from the path or content check and
  // not from an item in the way. In the last case Value(3) is a number, which has no file form:
  // the check has to happen before the old file is touched, or "old" would be lost.
  const Case cases[] = {
      {"makes the folders", {}, "x/y/z.txt", "hi", false, true, {}, {{"x/y/z.txt", "hi"}}},
      {"empty without content", {}, "e.txt", Value(), false, true, {}, {{"e.txt", ""}}},
      {"keeps an existing file", {{"f", "old"}}, "f", "new", false, false, {}, {{"f", "old"}}},
      {"overwrites a file", {{"f", "old"}}, "f", "new", true, true, {}, {{"f", "new"}}},
      {"overwrites a folder when asked",
       {{"d/inner.txt", "in"}},
       "d",
       "new",
       true,
       true,
       {},
       {{"d", "new"}}},
      {"refuses a trailing slash", {}, "dir/", "x", true, false, invalidPath, {{"dir", {}}}},
      {"refuses a path out of Documents", {}, "../../x", "x", true, false, invalidPath, {}},
      {"refuses content it cannot write",
       {{"f", "old"}},
       "f",
       Value(3),
       true,
       false,
       std::pair<std::string, long>{QKFileHelper::kErrorDomain,
                                    QKFileHelper::kInvalidContentTypeError},
       {{"f", "old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    for (const auto& [name, content] : c.before) writeFile(in(name), *content);

    Error error;
    EXPECT_EQ(
        QKFileHelper::createFileAtPathWithContent(rel(c.path), c.content, c.overwrite, &error),
        c.ok);
    if (c.error) {
      EXPECT_EQ(std::make_pair(error.domain, error.code), *c.error) << error.message;
    }
    expectContents(c.after);
    // From the test's folder, "../../x" passes Documents and would land beside it, so that spot is
    // probed after each case.
    EXPECT_FALSE(fs::exists(fs::path(docs_).parent_path() / "x"));
  }

  // The roots themselves are never files to replace.
  writeFile(abs(rel("marker")), "m");
  // The first three spellings all come down to Documents itself. The call below asks for
  // overwriting, so without the refusal the helper would have to replace an entire root folder
  // with an empty file.
  for (const std::string& root : {std::string(""), std::string("."), sub_ + "/..", docs_,
                                  QKFileHelper::pathForCachesDirectory()}) {
    Error error;
    EXPECT_FALSE(QKFileHelper::createFileAtPath(root, true, &error)) << root;
    EXPECT_EQ(error.code, QKFileHelper::kInvalidPathError) << root;
  }
  EXPECT_TRUE(fs::is_directory(QKFileHelper::pathForCachesDirectory()));
  // The marker lies below Documents, so its survival shows that Documents was not replaced on the
  // way.
  EXPECT_EQ(text(in("marker")), "m");
}

TEST_F(QKFileHelperTest, CreateDirectories) {
  writeFile(in("file"), "x");

  EXPECT_TRUE(QKFileHelper::createDirectoriesForPath(rel("a/b")));
  EXPECT_TRUE(QKFileHelper::createDirectoriesForPath(rel("a/b")));  // an existing one counts
  // Creates the parent folders only. The last component is taken as the file's name and is not
  // created, which the checks at the end confirm.
  EXPECT_TRUE(QKFileHelper::createDirectoriesForFileAtPath(rel("c/d/file.txt")));
  // A regular file stands where a folder would be needed; the call fails and must not clear the
  // file out of the way.
  EXPECT_FALSE(QKFileHelper::createDirectoriesForPath(rel("file/sub")));
  Error error;
  // With a trailing slash there is no file name left, so the path is refused although "c" exists
  // as a folder. The message is the error's fixed name, a colon and the particular reason.
  EXPECT_FALSE(QKFileHelper::createDirectoriesForFileAtPath(rel("c/"), &error));
  EXPECT_EQ(error.message,
            std::string(QKFileHelper::kInvalidPathName) + ": 文件路径不能以'/'结尾.");

  EXPECT_TRUE(fs::is_directory(in("a/b")));
  EXPECT_TRUE(fs::is_directory(in("c/d")));
  EXPECT_FALSE(fs::exists(in("c/d/file.txt")));
  EXPECT_EQ(text(in("file")), "x");
}

// One row for the transfer fixture's run(); the move flag picks which of the two operations is
// called, with both paths taken below the test's folder.
struct TransferCase {
  const char* name;
  bool move;
  std::string source;  // below the test's folder
  std::string destination;
  bool overwrite;
  bool ok;
  // Expected error code; when empty, the code is not compared, which suits both successes and
  // refusals that record nothing.
  std::optional<long> code;
  Contents after;
};

// Shares one starting tree between the copy and move tables: two files, a folder with one file,
// and a folder that cannot be copied because it holds a named pipe.
class QKFileHelperTransferTest : public QKFileHelperTest {
 protected:
  // Builds the tree anew for each row, makes the call, then checks result, code and contents.
  // SCOPED_TRACE adds the row's name to a failure message, since all rows fail at the same source
  // lines.
  void run(const std::vector<TransferCase>& cases) {
    for (const TransferCase& c : cases) {
      SCOPED_TRACE(c.name);
      reset();
      writeFile(in("src.txt"), "source");
      writeFile(in("dst.txt"), "dest");
      writeFile(in("dir/a.txt"), "a");
      writeFile(in("piped/first.txt"), "1");
      ::mkfifo(in("piped/pipe").c_str(), 0600);  // cannot be copied

      Error error;
      bool ok = c.move ? QKFileHelper::moveItemAtPath(rel(c.source), rel(c.destination),
                                                      c.overwrite, &error)
                       : QKFileHelper::copyItemAtPath(rel(c.source), rel(c.destination),
                                                      c.overwrite, &error);
      EXPECT_EQ(ok, c.ok);
      if (c.code) {
        EXPECT_EQ(error.code, *c.code) << error.message;
      }
      expectContents(c.after);
      // No scratch or set-aside item stays behind.
      for (const std::string& name : namesIn(abs(sub_))) EXPECT_NE(name[0], '.') << name;
    }
  }
};

TEST_F(QKFileHelperTransferTest, Copy) {
  // The helper's own code, used where the two paths clash or one cannot be resolved. Failures met
  // while copying carry NSFileManager codes instead, so the table also tells which layer refused.
  const long invalid = QKFileHelper::kInvalidPathError;
  // The self and parent rows matter because overwriting has to get the old destination out of the
  // way: with "dir/a.txt" onto "dir" that would take the source along. In the "piped" row the pipe
  // makes the copy fail, and dst.txt must still read "dest" afterwards. A folder into itself is
  // tried without overwrite and is answered by the file manager's code for an invalid name.
  run({
      {"into new folders",
       false,
       "src.txt",
       "new/inner/copy.txt",
       false,
       true,
       {},
       {{"new/inner/copy.txt", "source"}, {"src.txt", "source"}}},
      {"a folder whole", false, "dir", "dir2", false, true, {}, {{"dir2/a.txt", "a"}}},
      {"not onto an existing file",
       false,
       "src.txt",
       "dst.txt",
       false,
       false,
       {},
       {{"src.txt", "source"}, {"dst.txt", "dest"}}},
      {"onto an existing file with overwrite",
       false,
       "src.txt",
       "dst.txt",
       true,
       true,
       {},
       {{"src.txt", "source"}, {"dst.txt", "source"}}},
      {"onto a folder with overwrite",
       false,
       "src.txt",
       "dir",
       true,
       true,
       {},
       {{"dir", "source"}}},
      {"a missing source keeps the destination",
       false,
       "missing",
       "dst.txt",
       true,
       false,
       NSFileManager::kFileReadNoSuchFileError,
       {{"dst.txt", "dest"}}},
      {"a failed overwrite brings the old item back",
       false,
       "piped",
       "dst.txt",
       true,
       false,
       NSFileManager::kFeatureUnsupportedError,
       {{"dst.txt", "dest"}}},
      {"not onto itself",
       false,
       "src.txt",
       "src.txt",
       true,
       false,
       invalid,
       {{"src.txt", "source"}}},
      {"not over the folder that holds the source",
       false,
       "dir/a.txt",
       "dir",
       true,
       false,
       invalid,
       {{"dir/a.txt", "a"}}},
      {"not a folder into itself",
       false,
       "dir",
       "dir/inner",
       false,
       false,
       NSFileManager::kFileWriteInvalidFileNameError,
       {{"dir/a.txt", "a"}, {"dir/inner", {}}}},
      {"not out of Documents", false, "src.txt", "../../x", true, false, invalid, {}},
      {"not to a trailing slash", false, "src.txt", "out/", true, false, invalid, {{"out", {}}}},
  });
}

TEST_F(QKFileHelperTransferTest, Move) {
  const long invalid = QKFileHelper::kInvalidPathError;
  // A successful move has to show both halves: the content at the destination and nothing at the
  // source. In "a/../../../x" the path goes into "a", then up past the test's folder and
  // Documents, so it is refused and the source has to stay. The row with the missing source checks
  // no code, only that the destination is kept despite the overwrite flag.
  run({
      {"into new folders",
       true,
       "src.txt",
       "new/moved.txt",
       false,
       true,
       {},
       {{"new/moved.txt", "source"}, {"src.txt", {}}}},
      {"not onto an existing file",
       true,
       "src.txt",
       "dst.txt",
       false,
       false,
       {},
       {{"src.txt", "source"}, {"dst.txt", "dest"}}},
      {"onto an existing file with overwrite",
       true,
       "src.txt",
       "dst.txt",
       true,
       true,
       {},
       {{"src.txt", {}}, {"dst.txt", "source"}}},
      {"a folder onto a file with overwrite",
       true,
       "dir",
       "dst.txt",
       true,
       true,
       {},
       {{"dir", {}}, {"dst.txt/a.txt", "a"}}},
      {"a missing source keeps the destination",
       true,
       "missing",
       "dst.txt",
       true,
       false,
       {},
       {{"dst.txt", "dest"}}},
      {"not onto itself",
       true,
       "src.txt",
       "src.txt",
       true,
       false,
       invalid,
       {{"src.txt", "source"}}},
      {"not over the folder that holds the source",
       true,
       "dir/a.txt",
       "dir",
       true,
       false,
       invalid,
       {{"dir/a.txt", "a"}}},
      {"not out of Documents",
       true,
       "src.txt",
       "a/../../../x",
       true,
       false,
       invalid,
       {{"src.txt", "source"}}},
  });
}

// Spells Documents in four ways and adds the Library and temporary folders. Removing, moving and
// renaming must all refuse them, as success would take away every item below that root.
TEST_F(QKFileHelperTest, MovingOrRemovingARootIsRefused) {
  writeFile(in("keep.txt"), "k");
  for (const std::string& root :
       {std::string(""), std::string("."), sub_ + "/..", docs_,
        QKFileHelper::pathForLibraryDirectory(), QKFileHelper::pathForTemporaryDirectory()}) {
    Error error;
    EXPECT_FALSE(QKFileHelper::removeItemAtPath(root, &error)) << root;
    EXPECT_EQ(error.code, QKFileHelper::kInvalidPathError) << root;
    EXPECT_FALSE(QKFileHelper::moveItemAtPath(root, rel("elsewhere"))) << root;
    EXPECT_FALSE(QKFileHelper::renameItemAtPath(root, "elsewhere")) << root;
  }
  // keep.txt sits below Documents, so it would be gone if one of the calls had removed or moved
  // that root.
  EXPECT_EQ(text(in("keep.txt")), "k");
  EXPECT_TRUE(fs::is_directory(QKFileHelper::pathForTemporaryDirectory()));
}

// The new name is a single component within the same folder, not a path. That rules out a slash,
// the empty name, and "..", which holds no slash but means the parent folder.
TEST_F(QKFileHelperTest, Rename) {
  struct Case {
    const char* name;
    const char* newName;
    bool ok;
    // Compared for failing rows only. The 0 for an existing item is the untouched Error: declining
    // to overwrite records nothing, while a bad name gets a code of its own.
    long code;
    Contents after;
  };
  const Case cases[] = {
      {"to a free name", "renamed.txt", true, 0, {{"renamed.txt", "source"}, {"src.txt", {}}}},
      {"not over an existing item",
       "dst.txt",
       false,
       0,
       {{"src.txt", "source"}, {"dst.txt", "dest"}}},
      {"not with a slash", "../x", false, QKFileHelper::kInvalidNameError, {{"src.txt", "source"}}},
      {"not to the parent", "..", false, QKFileHelper::kInvalidNameError, {{"src.txt", "source"}}},
      {"not to nothing", "", false, QKFileHelper::kInvalidNameError, {{"src.txt", "source"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    writeFile(in("src.txt"), "source");
    writeFile(in("dst.txt"), "dest");
    Error error;
    EXPECT_EQ(QKFileHelper::renameItemAtPath(rel("src.txt"), c.newName, &error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error.code, c.code) << error.message;
    }
    expectContents(c.after);
  }
  // Uses the files left by the last row. That row was refused, so src.txt is still in place and
  // the slash is the sole reason for failure.
  Error error;
  EXPECT_FALSE(QKFileHelper::renameItemAtPath(rel("src.txt"), "a/b", &error));
  EXPECT_EQ(error.message, std::string(QKFileHelper::kInvalidNameName) + ": 文件名不能包含'/'.");
}

// Sorts refusals into three kinds: no content at all, content of a type that has no file form, and
// a path that cannot be used. Each must leave the old file unchanged.
TEST_F(QKFileHelperTest, Write) {
  struct Case {
    const char* name;
    std::string path;
    Value content;
    bool ok;
    std::optional<std::pair<std::string, long>> error;
    Contents after;
  };
  const std::pair<std::string, long> invalidPath{QKFileHelper::kErrorDomain,
                                                 QKFileHelper::kInvalidPathError};
  const std::pair<std::string, long> invalidType{QKFileHelper::kErrorDomain,
                                                 QKFileHelper::kInvalidContentTypeError};
  // "a/../b.txt" succeeds although no folder "a" exists, since ".." is resolved in the text of the
  // path and not by walking the disk. A Json value is judged by what it holds: a text is written
  // as its bare characters, a number is refused just like a plain numeric Value. Value() counts as
  // missing content, not as an unknown type, and so has a different code.
  const Case cases[] = {
      {"a text replaces the file", "old.txt", "new", true, {}, {{"old.txt", "new"}}},
      {"bytes", "b.bin", std::vector<uint8_t>{'o', 'k'}, true, {}, {{"b.bin", "ok"}}},
      {"a Json text", "j.txt", Json("json"), true, {}, {{"j.txt", "json"}}},
      {"into new folders", "n/e/w.txt", "deep", true, {}, {{"n/e/w.txt", "deep"}}},
      {"a/../b stays inside", "a/../b.txt", "b", true, {}, {{"b.txt", "b"}}},
      {"no content",
       "old.txt",
       Value(),
       false,
       std::pair<std::string, long>{QKFileHelper::kErrorDomain, QKFileHelper::kInvalidContentError},
       {{"old.txt", "old"}}},
      {"a number", "old.txt", Value(1.5), false, invalidType, {{"old.txt", "old"}}},
      {"a Json number", "old.txt", Json(2), false, invalidType, {{"old.txt", "old"}}},
      {"an object without a file form",
       "old.txt",
       std::make_shared<platform::Object>(),
       false,
       invalidType,
       {{"old.txt", "old"}}},
      {"a folder in the way is replaced", "dir", "x", true, {}, {{"dir", "x"}}},
      {"a path out of Documents", "a/../../../x", "x", false, invalidPath, {}},
      {"a trailing slash", "new/", "x", false, invalidPath, {{"new", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    writeFile(in("old.txt"), "old");
    writeFile(in("dir/inner.txt"), "inner");

    Error error;
    EXPECT_EQ(QKFileHelper::writeFileAtPath(rel(c.path), c.content, &error), c.ok);
    if (c.error) {
      EXPECT_EQ(std::make_pair(error.domain, error.code), *c.error) << error.message;
    }
    expectContents(c.after);
    // "a/../../../x" would come out beside Documents, outside the folder that expectContents looks
    // at, hence the separate probe.
    EXPECT_FALSE(fs::exists(fs::path(docs_).parent_path() / "x"));
    for (const std::string& name : namesIn(abs(sub_))) EXPECT_NE(name[0], '.') << name;
  }

  Error error;
  // The message names the runtime class of the refused object, and platform::Object reports itself
  // as NSObject. Missing content has its own wording, checked next.
  EXPECT_FALSE(
      QKFileHelper::writeFileAtPath(rel("f"), std::make_shared<platform::Object>(), &error));
  EXPECT_EQ(error.message, "不合法的内容类型: 内容的类型 NSObject 不能被识别.");
  EXPECT_FALSE(QKFileHelper::writeFileAtPath(rel("f"), Value(), &error));
  EXPECT_EQ(error.message, "不合法的内容: 内容不能为nil.");
}

TEST_F(QKFileHelperTest, PropertyListsAndJsonRoundTrip) {
  // Mixes a non-ASCII text, a number and a nested list, so the round trip has to keep value types
  // and encoding as well as the keys.
  const Json dictionary = {{"name", "值"}, {"count", 3}, {"list", {1, 2}}};
  ASSERT_TRUE(QKFileHelper::writeFileAtPath(rel("d.plist"), dictionary));
  ASSERT_TRUE(QKFileHelper::writeFileAtPath(rel("a.plist"), Json::array({"x", "y"})));

  EXPECT_EQ(QKFileHelper::readFileAsDictionaryAtPath(rel("d.plist")), dictionary);
  EXPECT_EQ(QKFileHelper::readFileAsArrayAtPath(rel("a.plist")), Json::array({"x", "y"}));
  // The readers insist on the kind of the top level: a dictionary is not turned into an array or
  // the other way round, the result is just empty.
  EXPECT_EQ(QKFileHelper::readFileAsArrayAtPath(rel("d.plist")), std::nullopt);
  EXPECT_EQ(QKFileHelper::readFileAsDictionaryAtPath(rel("a.plist")), std::nullopt);

  // "42" is well-formed JSON but has neither an array nor an object at the top, so it is refused
  // like the cut-off text and the empty file.
  const std::pair<const char*, std::optional<Json>> json[] = {
      {R"({"a": [1, 2]})", Json{{"a", {1, 2}}}},
      {"[true]", Json::array({true})},
      {"42", std::nullopt},  // not an array or an object
      {"{\"a\":", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [source, expected] : json) {
    writeFile(in("j.json"), source);
    Error error;
    EXPECT_EQ(QKFileHelper::readFileAsJSONAtPath(rel("j.json"), &error), expected) << source;
    if (!expected) {
      // One code serves all three refusals, so a caller cannot tell a bare number from broken text
      // by the code.
      EXPECT_EQ(error.code, 3840) << source;
    }
  }
}

// Makes a write fail for lack of room: 1 << 20 is 1,048,576 bytes against a limit of 4096. The old
// note must survive, which rules out truncating the file before the new content is complete.
TEST_F(QKFileHelperTest, AFailedWriteLeavesTheOldFile) {
  writeFile(in("note.txt"), "the old note");
  bool ok = true;
  {
    // Lives in its own scope so that it is destroyed before the checks below run; ok is declared
    // outside to carry the result out.
    qktest::FileSizeLimit limit(4096);
    ok = QKFileHelper::writeFileAtPath(rel("note.txt"), std::string(1 << 20, 'x'));
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(text(in("note.txt")), "the old note");
  // Compares the complete listing, so a half-written temporary file would show up as an extra
  // name.
  EXPECT_EQ(namesIn(abs(sub_)), std::vector<std::string>{"note.txt"});
}

TEST_F(QKFileHelperTest, Remove) {
  writeFile(in("a.txt"), "a");
  writeFile(in("b.JPG"), "b");
  writeFile(in("c.jpg"), "c");
  writeFile(in("sub/d.txt"), "d");

  Error error;
  EXPECT_FALSE(QKFileHelper::removeItemAtPath(rel("missing"), &error));
  EXPECT_EQ(error.code, NSFileManager::kFileNoSuchFileError);

  // The extension is matched without regard to case: "jpg" takes b.JPG as well as c.jpg. rel("")
  // ends in a slash, which is accepted here because the path names a folder.
  EXPECT_TRUE(QKFileHelper::removeFilesInDirectoryAtPathWithExtension(rel(""), "jpg"));
  expectContents({{"a.txt", "a"}, {"b.JPG", {}}, {"c.jpg", {}}});

  EXPECT_TRUE(QKFileHelper::removeFilesInDirectoryAtPath(rel("")));
  expectContents({{"a.txt", {}}, {"sub/d.txt", "d"}});  // sub-folders stay

  writeFile(in("e.txt"), "e");
  // One failure makes the overall result false, but the remaining paths are still handled. A false
  // result therefore does not mean that nothing was removed.
  EXPECT_FALSE(QKFileHelper::removeItemsAtPaths({rel("missing"), rel("e.txt")}, &error));
  EXPECT_EQ(error.code, NSFileManager::kFileNoSuchFileError);
  EXPECT_FALSE(fs::exists(in("e.txt")));  // went on after the failure
  // An empty list has nothing that can fail and counts as success.
  EXPECT_TRUE(QKFileHelper::removeItemsAtPaths({}));

  // Unlike removeFilesInDirectoryAtPath above, this takes sub-folders too, so the folder ends up
  // empty.
  EXPECT_TRUE(QKFileHelper::removeItemsInDirectoryAtPath(rel("")));
  EXPECT_EQ(namesIn(abs(sub_)), std::vector<std::string>{});
}

// Works on the real caches folder rather than the test's own, hence the long prefix on the names.
// Other files on the first level of that folder are removed by the call as well.
TEST_F(QKFileHelperTest, EmptyCachesRemovesFirstLevelFilesOnly) {
  const std::string caches = QKFileHelper::pathForCachesDirectory();
  writeFile(caches + "/QKFileHelperTest-cached.bin", "x");
  writeFile(caches + "/QKFileHelperTest-folder/kept.bin", "y");

  EXPECT_TRUE(QKFileHelper::emptyCachesDirectory());

  EXPECT_FALSE(fs::exists(caches + "/QKFileHelperTest-cached.bin"));
  EXPECT_TRUE(fs::exists(caches + "/QKFileHelperTest-folder/kept.bin"));
  // TearDown clears only the folder below Documents, and the call under test leaves folders alone,
  // so this one has to be removed by hand.
  fs::remove_all(caches + "/QKFileHelperTest-folder");
}

TEST_F(QKFileHelperTest, Listings) {
  writeFile(in("list/a.jpg"), "");
  writeFile(in("list/b.TXT"), "");
  writeFile(in("list/c"), "");
  writeFile(in("list/d/e.jpg"), "");
  fs::create_directories(in("list/d/f"));
  const std::string list = rel("list");
  // Turns short names into the absolute paths that listings return. The vector is taken by value,
  // so it can be rewritten in place and handed back.
  auto full = [&](std::vector<std::string> names) {
    for (auto& name : names) name = in("list/" + name);
    return names;
  };

  EXPECT_EQ(QKFileHelper::listItemsInDirectoryAtPath(list, false),
            full({"a.jpg", "b.TXT", "c", "d"}));
  // A deep listing keeps paths in order, with a folder ahead of its contents: "d", then "d/e.jpg"
  // and "d/f". The comparison is on vectors, so the order is part of the expectation.
  EXPECT_EQ(QKFileHelper::listItemsInDirectoryAtPath(list, true),
            full({"a.jpg", "b.TXT", "c", "d", "d/e.jpg", "d/f"}));
  EXPECT_EQ(QKFileHelper::listDirectoriesInDirectoryAtPath(list, true), full({"d", "d/f"}));
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPath(list), full({"a.jpg", "b.TXT", "c"}));
  // The extension may be given with or without its dot and in either case: ".JPG" finds a.jpg.
  // Without the third argument the search stays on the first level, so d/e.jpg is absent.
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithExtension(list, ".JPG"), full({"a.jpg"}));
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithExtension(list, "jpg", true),
            full({"a.jpg", "d/e.jpg"}));
  // The prefix is compared with the full path, not with the file name. That is why the folder's
  // path plus "b" finds b.TXT, while "b" alone on the following check finds nothing.
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithPrefix(list, in("list/b")),
            full({"b.TXT"}));
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithPrefix(list, "b"), full({}));
  // A suffix can match with the extension left off, as "b" does for b.TXT, or with it included, as
  // ".jpg" does in the next check.
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithSuffix(list, "b"), full({"b.TXT"}));
  EXPECT_EQ(QKFileHelper::listFilesInDirectoryAtPathWithSuffix(list, ".jpg", true),
            full({"a.jpg", "d/e.jpg"}));
  // A missing folder and a path above Documents both give an empty list, so the result alone does
  // not tell them from a folder that holds nothing.
  EXPECT_EQ(QKFileHelper::listItemsInDirectoryAtPath(rel("missing"), true), full({}));
  EXPECT_EQ(QKFileHelper::listItemsInDirectoryAtPath("../..", false), full({}));
}

// Empty means zero bytes for a file and no entries for a folder. "nested" holds just an empty
// folder and still counts as filled; a missing item is not empty either.
TEST_F(QKFileHelperTest, Emptiness) {
  writeFile(in("empty.txt"), "");
  writeFile(in("full.txt"), "x");
  fs::create_directories(in("empty-folder"));
  fs::create_directories(in("nested/empty"));
  const std::pair<const char*, bool> cases[] = {
      {"empty.txt", true}, {"full.txt", false}, {"empty-folder", true},
      {"nested", false},   {"missing", false},
  };
  for (const auto& [name, empty] : cases) {
    EXPECT_EQ(QKFileHelper::isEmptyItemAtPath(in(name)), empty) << name;
  }
}

TEST_F(QKFileHelperTest, SizeFormatted) {
  // A value moves to the next unit only when it exceeds 1024, so 1024 stays in bytes and 1025
  // becomes 1 KB. Bytes and KB are whole numbers padded to four places: 1536 / 1024 is 1.5 and
  // shows as "   2 KB". From MB on there are two decimals and no padding is seen. TB is the last
  // unit, so 2048 TB is not divided further.
  const std::pair<double, const char*> cases[] = {
      {0, "   0 bytes"},
      {1024, "1024 bytes"},
      {1025, "   1 KB"},
      {1536, "   2 KB"},
      {1048577, "1.00 MB"},
      {3145728, "3.00 MB"},
      {1.5 * 1024 * 1024 * 1024, "1.50 GB"},
      {2048.0 * 1024 * 1024 * 1024 * 1024, "2048.00 TB"},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(QKFileHelper::sizeFormatted(bytes), expected) << bytes;
  }
}

TEST_F(QKFileHelperTest, Sizes) {
  // The two sizes add up to 1000 + 24 = 1024, a total that the formatter still shows in bytes.
  writeFile(in("flat/a.bin"), std::string(1000, 'a'));
  writeFile(in("flat/b.bin"), std::string(24, 'b'));

  EXPECT_EQ(QKFileHelper::sizeOfFileAtPath(in("flat/a.bin")), 1000u);
  // The size queries check the kind of item first: a folder has no file size and a file has no
  // directory size. Both give an empty result, not 0.
  EXPECT_EQ(QKFileHelper::sizeOfFileAtPath(in("flat")), std::nullopt);
  EXPECT_EQ(QKFileHelper::sizeOfDirectoryAtPath(in("flat")), 1024.0);
  EXPECT_EQ(QKFileHelper::sizeOfDirectoryAtPath(in("flat/a.bin")), std::nullopt);
  EXPECT_EQ(QKFileHelper::sizeFormattedOfDirectoryAtPath(in("flat")), "1024 bytes");
  Error error;
  EXPECT_EQ(QKFileHelper::sizeOfItemAtPath(in("missing"), &error), std::nullopt);
  EXPECT_EQ(error.code, NSFileManager::kFileReadNoSuchFileError);

  std::optional<double> reported;
  // The callback form delivers later on the main thread. The lambda writes to locals by reference,
  // so the test must not return successfully before the callback has run.
  QKFileHelper::sizeOfDirectoryAtPath(in("flat"), [&](double size, std::optional<Error> e) {
    EXPECT_TRUE(platform::isMainThread());
    EXPECT_FALSE(e);
    reported = size;
  });
  // The callback can arrive only while the main run loop turns, so the loop is pumped until the
  // value is there. ASSERT stops the test here if it does not come, before the empty optional
  // would be read.
  ASSERT_TRUE(qktest::pumpUntil([&] { return reported.has_value(); }));
  EXPECT_EQ(*reported, 1024.0);

  // No folder: called at once, with the error of the test.
  bool called = false;
  // Fails before any background work starts, so the callback runs inside the call itself and no
  // pumping is needed before checking the flag. The size passed along with the error is 0.
  QKFileHelper::sizeOfDirectoryAtPath(in("missing"), [&](double size, std::optional<Error> e) {
    called = true;
    EXPECT_EQ(size, 0);
    // Inside a lambda this leaves just the lambda, which is enough to avoid reading the code of an
    // error that is not there.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, NSFileManager::kFileReadNoSuchFileError);
  });
  EXPECT_TRUE(called);
}

TEST_F(QKFileHelperTest, Reading) {
  writeFile(in("text.txt"), "héllo");
  // A lone 0xe9 byte is "é" in Latin-1 but an unfinished sequence in UTF-8, so reading the file as
  // a string has to fail with the encoding error instead of returning damaged text.
  writeFile(in("latin1.txt"), "caf\xe9");

  EXPECT_EQ(QKFileHelper::readFileAsStringAtPath(rel("text.txt")), "héllo");
  EXPECT_EQ(QKFileHelper::readFileAtPath(rel("text.txt")), "héllo");
  Error error;
  EXPECT_EQ(QKFileHelper::readFileAsStringAtPath(rel("latin1.txt"), &error), std::nullopt);
  EXPECT_EQ(error.code, NSFileManager::kFileReadInapplicableStringEncodingError);
  EXPECT_EQ(QKFileHelper::readFileAsDataAtPath(rel("missing"), &error), std::nullopt);
  EXPECT_EQ(error.code, NSFileManager::kFileReadNoSuchFileError);

  // Offset and length count bytes, not characters: "h" is byte 0, and "é" takes bytes 1 and 2 as
  // 0xc3 0xa9, so this slice holds exactly that one character.
  auto slice = QKFileHelper::readFileAsDataAtPath(rel("text.txt"), 1, 2);
  EXPECT_EQ(slice, (std::vector<uint8_t>{0xc3, 0xa9}));
  // An offset past the end of the six-byte file gives an empty slice, which is a success; only the
  // missing file below gives no value at all.
  EXPECT_EQ(QKFileHelper::readFileAsDataAtPath(rel("text.txt"), 100, 2), std::vector<uint8_t>{});
  EXPECT_EQ(QKFileHelper::readFileAsDataAtPath(rel("missing"), 0, 2), std::nullopt);
}

TEST_F(QKFileHelperTest, ExtendedAttributes) {
  writeFile(in("tagged.txt"), "x");
  // The attribute calls get the absolute path throughout this test.
  const std::string file = in("tagged.txt");

  EXPECT_TRUE(QKFileHelper::xattrOfItemAtPathSetValue(file, "中文 ✓", "com.app.label"));
  // An empty value is stored as such and must stay distinct from an absent key. Passing no value,
  // as in the next call, is refused and leaves no key behind.
  EXPECT_TRUE(QKFileHelper::xattrOfItemAtPathSetValue(file, "", "empty"));
  EXPECT_FALSE(QKFileHelper::xattrOfItemAtPathSetValue(file, std::nullopt, "none"));

  EXPECT_EQ(QKFileHelper::xattrOfItemAtPathGetValueForKey(file, "com.app.label"), "中文 ✓");
  EXPECT_EQ(QKFileHelper::xattrOfItemAtPathGetValueForKey(file, "empty"), "");
  EXPECT_EQ(QKFileHelper::xattrOfItemAtPathGetValueForKey(file, "none"), std::nullopt);
  EXPECT_FALSE(QKFileHelper::xattrOfItemAtPathHasValueForKey(file, "none"));
  // Comparing the whole map shows that names come back exactly as they were given and that the
  // refused key did not slip in.
  EXPECT_EQ(QKFileHelper::xattrOfItemAtPath(file),
            (std::map<std::string, std::string>{{"com.app.label", "中文 ✓"}, {"empty", ""}}));

  EXPECT_TRUE(QKFileHelper::xattrOfItemAtPathRemoveValueForKey(file, "com.app.label"));
  EXPECT_FALSE(QKFileHelper::xattrOfItemAtPathHasValueForKey(file, "com.app.label"));
  // Removing a key that is already gone reports false, so the result says whether something was
  // removed.
  EXPECT_FALSE(QKFileHelper::xattrOfItemAtPathRemoveValueForKey(file, "com.app.label"));
  // A missing file gives an empty map, the same answer as a file without attributes.
  EXPECT_EQ(QKFileHelper::xattrOfItemAtPath(in("missing")), (std::map<std::string, std::string>{}));
}

// Declining to overwrite an existing item gives false, leaves both items as
// they were, and records nothing.
TEST_F(QKFileHelperTest, DecliningToOverwriteRecordsNoError) {
  struct Case {
    const char* name;
    // Brings five operations with different signatures into one shape. The two that create a file
    // ignore the source.
    std::function<bool(const std::string& source, const std::string& target, Error*)> call;
  };
  const Case cases[] = {
      {"create", [](const std::string&, const std::string& target,
                    Error* error) { return QKFileHelper::createFileAtPath(target, error); }},
      {"create with content",
       [](const std::string&, const std::string& target, Error* error) {
         return QKFileHelper::createFileAtPathWithContent(target, "new", false, error);
       }},
      {"copy", [](const std::string& source, const std::string& target,
                  Error* error) { return QKFileHelper::copyItemAtPath(source, target, error); }},
      {"move",
       [](const std::string& source, const std::string& target, Error* error) {
         return QKFileHelper::moveItemAtPath(source, target, false, error);
       }},
      {"rename",
       [](const std::string& source, const std::string& target, Error* error) {
         // Renaming takes a bare name, so only the last component of the target path is passed;
         // the full path would be refused for its slashes.
         return QKFileHelper::renameItemAtPath(source, fs::path(target).filename(), error);
       }},
  };
  for (const Case& c : cases) {
    // Runs each operation against a file and against a folder in the way, as either must make it
    // decline.
    for (const char* target : {"dst.txt", "dir"}) {
      SCOPED_TRACE(std::string(c.name) + " onto " + target);
      reset();
      writeFile(in("src.txt"), "source");
      writeFile(in("dst.txt"), "dest");
      writeFile(in("dir/inner.txt"), "inner");
      Error error;
      EXPECT_FALSE(c.call(rel("src.txt"), rel(target), &error));
      // Compares the whole Error with a fresh one, so a domain or message set without a code would
      // be noticed too.
      EXPECT_EQ(error, Error{});
      expectContents({{"src.txt", "source"}, {"dst.txt", "dest"}, {"dir/inner.txt", "inner"}});
    }
  }
}

// Writing replaces whatever item is at the path, a folder too.
TEST_F(QKFileHelperTest, WriteReplacesTheItem) {
  struct Case {
    const char* name;
    std::string path;
    Value content;
  };
  // The rows go from a plain file to a folder three levels deep, since replacing a folder means
  // removing its full tree and not just an empty entry.
  const Case cases[] = {
      {"a file by a text", "f.txt", "new"},
      {"a folder by a text", "dir", "new"},
      {"a folder by bytes", "dir", std::vector<uint8_t>{'n', 'e', 'w'}},
      {"a nested folder by a text", "deep", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    writeFile(in("f.txt"), "old");
    writeFile(in("dir/inner.txt"), "inner");
    writeFile(in("deep/a/b/c.txt"), "c");
    Error error;
    EXPECT_TRUE(QKFileHelper::writeFileAtPath(rel(c.path), c.content, &error)) << error.message;
    EXPECT_EQ(error, Error{});
    expectContents({{c.path, "new"}});
    for (const std::string& name : namesIn(abs(sub_))) EXPECT_NE(name[0], '.') << name;
  }
}

TEST_F(QKFileHelperTest, ImagesRoundTrip) {
  // Four bytes per pixel make one row of 2 * 4 = 8 bytes, which is the row length passed below as
  // sizeof pixels. Both pixels have full alpha, so no rounding from transparency can blur the
  // comparison.
  const uint8_t pixels[] = {0x40, 0x30, 0x20, 0xff, 0x00, 0x00, 0xff, 0xff};  // two ARGB32 pixels
  auto image = platform::UIImage::imageWithCGImage(
      platform::CGImage::imageWithPixels(2, 1, pixels, sizeof pixels));
  ASSERT_NE(image, nullptr);
  // Checks for null and for the size before reading pixels. A failed ASSERT leaves only this
  // lambda, so the test itself carries on after it.
  auto samePixels = [&](const std::shared_ptr<platform::UIImage>& read) {
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->cgImage()->width(), 2);
    ASSERT_EQ(read->cgImage()->height(), 1);
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(read->cgImage()->pixelAt(x, 0), image->cgImage()->pixelAt(x, 0)) << x;
    }
  };

  // An image is written as PNG, over an existing file.
  writeFile(in("i.png"), "old");
  Error error;
  EXPECT_TRUE(QKFileHelper::writeFileAtPath(rel("i.png"), image, &error)) << error.message;
  auto bytes = QKFileHelper::readFileAsDataAtPath(rel("i.png"));
  ASSERT_TRUE(bytes);
  // The file must hold exactly the encoder's bytes, which shows that nothing of the old text is
  // left before or after the image.
  EXPECT_EQ(*bytes, platform::UIImagePNGRepresentation(*image));
  samePixels(QKFileHelper::readFileAsImageAtPath(rel("i.png"), &error));

  // An image view is written as its image; read back, a view sized to it.
  auto view = std::make_shared<platform::UIImageView>(image);
  EXPECT_TRUE(QKFileHelper::writeFileAtPath(rel("v.png"), view, &error)) << error.message;
  auto readView = QKFileHelper::readFileAsImageViewAtPath(rel("v.png"), &error);
  ASSERT_NE(readView, nullptr);
  samePixels(readView->image());
  // The frame takes its size from the image, 2 by 1, without the caller setting it.
  EXPECT_EQ(readView->frame().size.width, 2);
  EXPECT_EQ(readView->frame().size.height, 1);

  // A view without an image has nothing to write.
  writeFile(in("empty.png"), "old");
  Error none;
  // Counts as missing content, like a nil Value, and not as an unknown type, since an image view
  // does have a file form. The refusal has to come before the old file is replaced.
  EXPECT_FALSE(QKFileHelper::writeFileAtPath(rel("empty.png"),
                                             std::make_shared<platform::UIImageView>(), &none));
  EXPECT_EQ(none.code, QKFileHelper::kInvalidContentError);
  expectContents({{"empty.png", "old"}});

  // Bytes that hold no image, and a missing file, give none.
  writeFile(in("text.png"), "not an image");
  EXPECT_EQ(QKFileHelper::readFileAsImageAtPath(rel("text.png")), nullptr);
  // No view is returned when the image cannot be read, so a caller gets null rather than a view
  // with nothing in it.
  EXPECT_EQ(QKFileHelper::readFileAsImageViewAtPath(rel("text.png")), nullptr);
  Error missing;
  EXPECT_EQ(QKFileHelper::readFileAsImageAtPath(rel("missing.png"), &missing), nullptr);
  EXPECT_EQ(missing.code, NSFileManager::kFileReadNoSuchFileError);
}

TEST_F(QKFileHelperTest, FileURLs) {
  writeFile(in("a b.txt"), "x");
  // The space has to be escaped as %20 in the URL, whereas the path given to the helper stays
  // unescaped.
  EXPECT_EQ(QKFileHelper::urlForItemAtPath(rel("a b.txt"))->absoluteString(),
            "file://" + in("a%20b.txt"));
  // in("") ends in a slash, so the URL of a folder is expected to end in one too.
  EXPECT_EQ(QKFileHelper::urlForItemAtPath(rel(""))->absoluteString(), "file://" + in(""));
  // A path that cannot be resolved gives a null URL, so the result needs a check before use.
  EXPECT_EQ(QKFileHelper::urlForItemAtPath("../x"), nullptr);
}

// A record the app keeps as a keyed archive.
class FHBookmark : public platform::Object, public platform::NSCoding {
  QK_OBJECT(FHBookmark)

 public:
  std::string name;
  int64_t position = 0;

  // The key strings here must match those in initWithCoder; changing one side alone would lose the
  // field on reading.
  void encodeWithCoder(platform::NSCoder& coder) const override {
    coder.encodeObject(name, "name");
    coder.encodeInt64(position, "position");
  }
  // Accepts whatever was decoded and does not report failure itself. The damaged archives in the
  // test below therefore have to be caught by the reading code around it.
  bool initWithCoder(platform::NSCoder& coder) override {
    name = coder.decodeObjectForKey("name").as<std::string>();
    position = coder.decodeInt64ForKey("position");
    return true;
  }
};
QK_CLASS(FHBookmark, platform::Object);

TEST_F(QKFileHelperTest, KeyedArchivesRoundTrip) {
  auto bookmark = std::make_shared<FHBookmark>();
  bookmark->name = "第三章";
  bookmark->position = 4711;
  // Puts plain text at the target first, so the archive has to replace an existing file and not
  // merely create one.
  writeFile(in("m/old.archive"), "old");
  ASSERT_TRUE(QKFileHelper::writeFileAtPath(rel("m/old.archive"), Value(bookmark)));
  auto back = QKFileHelper::readFileAsCustomModelAtPath(rel("m/old.archive"))
                  .as<std::shared_ptr<FHBookmark>>();
  // Guards the reads below: the result is null if the archive came back as nothing or as another
  // class.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "第三章");
  EXPECT_EQ(back->position, 4711);

  // What holds no archive, or a damaged one, reads as nothing.
  std::string whole = readFile(in("m/old.archive")).value();
  // Half of a real archive starts out like a valid one and breaks off later, unlike the plain
  // text, which is wrong from the beginning. list.plist is a property list, yet holds no archive.
  writeFile(in("cut.archive"), whole.substr(0, whole.size() / 2));
  writeFile(in("text.archive"), "not an archive");
  writeFile(in("list.plist"), "<plist><array/></plist>");
  for (const char* name : {"cut.archive", "text.archive", "list.plist", "missing.archive"}) {
    EXPECT_TRUE(QKFileHelper::readFileAsCustomModelAtPath(rel(name)).isNil()) << name;
  }
}

TEST_F(QKFileHelperTest, ImageMetadata) {
  // The argument 3 ends up as the orientation in the file and is read back as such below.
  std::vector<uint8_t> photo = qktest::jpegWithExif(qktest::tiffWithExif(3));
  writeFile(in("photo.jpg"), std::string(photo.begin(), photo.end()));
  // A PNG, as the helper writes images.
  std::vector<uint8_t> pixels(2 * 3 * 4, 0xff);
  // The source is 2 wide and 3 high, with 2 * 4 bytes per row and 24 in all. Unequal sides make a
  // swap of width and height show up.
  ASSERT_TRUE(QKFileHelper::writeFileAtPath(
      rel("dot.png"), platform::UIImage::imageWithCGImage(
                          platform::CGImage::imageWithPixels(2, 3, pixels.data(), 2 * 4))));

  auto metadata = QKFileHelper::metadataOfImageAtPath(in("photo.jpg"));
  ASSERT_TRUE(metadata);
  EXPECT_EQ((*metadata)[platform::kCGImagePropertyPixelWidth].as<int>(), 640);
  EXPECT_EQ((*metadata)[platform::kCGImagePropertyOrientation].as<int>(), 3);
  auto exif = QKFileHelper::exifDataOfImageAtPath(in("photo.jpg"));
  ASSERT_TRUE(exif);
  EXPECT_EQ((*exif)["DateTimeOriginal"].as<std::string>(), "2024:03:01 08:00:00");
  auto tiff = QKFileHelper::tiffDataOfImageAtPath(in("photo.jpg"));
  ASSERT_TRUE(tiff);
  EXPECT_EQ((*tiff)["Make"].as<std::string>(), "Maker");

  auto dot = QKFileHelper::metadataOfImageAtPath(in("dot.png"));
  ASSERT_TRUE(dot);
  EXPECT_EQ((*dot)[platform::kCGImagePropertyPixelWidth].as<int>(), 2);
  EXPECT_EQ((*dot)[platform::kCGImagePropertyPixelHeight].as<int>(), 3);
  // The PNG has metadata such as its size but no EXIF block, so this is empty although the
  // metadata query on the same file succeeds.
  EXPECT_FALSE(QKFileHelper::exifDataOfImageAtPath(in("dot.png")));

  // The path is used as given, and must name a regular file with an image.
  writeFile(in("text.jpg"), "no image");
  fs::create_directories(in("folder.jpg"));
  // Keeps the first 40 bytes, so the file begins like the photo but breaks off before a whole
  // image.
  std::string cut(photo.begin(), photo.begin() + 40);
  writeFile(in("cut.jpg"), cut);
  // The first entry names the good photo by its relative path. It fails because these calls do not
  // resolve below Documents, so the path is looked up from the working folder instead.
  for (const std::string& path :
       {rel("photo.jpg"), in("text.jpg"), in("folder.jpg"), in("cut.jpg"), in("missing.jpg")}) {
    EXPECT_FALSE(QKFileHelper::metadataOfImageAtPath(path)) << path;
    EXPECT_FALSE(QKFileHelper::exifDataOfImageAtPath(path)) << path;
  }
}

}  // namespace
