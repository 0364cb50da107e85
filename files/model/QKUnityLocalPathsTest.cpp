/*
 * Checks the path, preview and file helpers of QKUnity against real files in the test's folders.
 * The path tests mostly ask first while nothing is there, then write a file and expect exactly its
 * path; the refusal tests write a file where a plain join would land, so that an empty answer can
 * only come from the refusal. Network answers are driven by setting device flags under the shared
 * monitor, which has to be started before the flags count. The cellular prompt is tested by
 * tapping the visible alert and waiting for the callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSURL.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/files/QKLocalFileTesting.h"

namespace {

namespace fs = std::filesystem;
using platform::SCNetworkReachability;

// Adds nothing to its base; it gives these tests their suite name, while model(), home(),
// onCellularData() and savedSession_ are inherited.
class QKUnityLocalPathsTest : public qktest::LocalFileTest {};

// Both records share pathType and filePath and differ only in the version, so the test shows that
// the version alone selects between the two folder trees.
TEST_F(QKUnityLocalPathsTest, LocalCopiesOfTheCurrentAndOfAnOlderVersion) {
  auto current = model("ent", "/a/b.pdf");
  auto older = model("ent", "/a/b.pdf", "3");
  EXPECT_FALSE(QKUnity::getLocalFilePath(current));
  EXPECT_FALSE(QKUnity::getLocalFilePath(older));

  fs::path currentCopy = home() / "Documents/File/ent/a/b.pdf";
  // The file's own path is a folder in this tree, and the name inside is the version plus the
  // extension of filePath: "3" + "." + "pdf".
  fs::path olderCopy = home() / "Documents/Visions/ent/a/b.pdf/3.pdf";
  qktest::writeFile(currentCopy, "now");
  EXPECT_EQ(QKUnity::getLocalFilePath(current), currentCopy.string());
  // The current copy exists by now and must not be handed out in place of version 3.
  EXPECT_FALSE(QKUnity::getLocalFilePath(older));
  qktest::writeFile(olderCopy, "then");
  EXPECT_EQ(QKUnity::getLocalFilePath(older), olderCopy.string());

  // "(null)" is no version; a path without an extension gives "<version>.".
  EXPECT_EQ(QKUnity::getLocalFilePath(model("ent", "/a/b.pdf", "(null)")), currentCopy.string());
  // "notes" has no extension, so the name is "2" + "." + "" and the dot stays at the end.
  qktest::writeFile(home() / "Documents/Visions/self/notes/2.", "");
  EXPECT_EQ(QKUnity::getLocalFilePath(model("self", "notes", "2")),
            (home() / "Documents/Visions/self/notes/2.").string());
  EXPECT_FALSE(QKUnity::getLocalFilePath(nullptr));
}

// Each server path names a file that a plain join would find; none of them
// may give a path.
TEST_F(QKUnityLocalPathsTest, HostileServerPathsGiveNoPath) {
  // The version is a plain string here because an empty one already stands for the current file,
  // while the other two fields also need the case of no value at all.
  struct Case {
    std::optional<std::string> pathType;
    std::optional<std::string> filePath;
    std::string version;
    const char* reachable;  // where a plain join would land, below the home
  } cases[] = {
      {"ent", "../../x", "", "Documents/x"},
      {"ent", "a/./b", "", "Documents/File/ent/a/b"},
      {"ent", std::string("a\0b", 3), "", "Documents/File/ent/a"},
      {"ent", "/a/../../../x", "", "Documents/x"},
      {"..", "/x", "", "Documents/x"},
      {"", "/a/b.pdf", "", "Documents/File/a/b.pdf"},
      {std::nullopt, "/a/b.pdf", "", "Documents/File/a/b.pdf"},
      {"/", "/a/b.pdf", "", "Documents/File/a/b.pdf"},
      {"ent", "/", "", "Documents/File/ent"},
      {"ent", std::nullopt, "", "Documents/File/ent"},
      {"ent", "/a/b.pdf", "../../../y", "Documents/Visions/y.pdf"},
      {"ent", "/a/b.pdf", "3/../../../../y", "Documents/Visions/y.pdf"},
      {"ent", "/a/b.pdf", std::string("3\0", 2), "Documents/Visions/ent/a/b.pdf/3"},
  };
  // For "ent" and "../../x" a plain join gives Documents/File/ent/../../x, which is Documents/x.
  // The file is put there first; without it the lookup would fail for the wrong reason and the
  // case would prove nothing.
  for (const auto& c : cases) {
    fs::path reachable = home() / c.reachable;
    qktest::writeFile(reachable, "not this");
    EXPECT_FALSE(QKUnity::getLocalFilePath(model(c.pathType, c.filePath, c.version)))
        << c.pathType.value_or("(none)") << " " << c.filePath.value_or("(none)") << " "
        << c.version;
    // Several cases land on the same place, so each clears its file and the next one writes its
    // own.
    fs::remove(reachable);
  }
  fs::remove_all(home() / "Documents/x");
}

TEST_F(QKUnityLocalPathsTest, AppGroupCopies) {
  std::optional<std::string> root = QKUtil::getGroupRootFilePath();
  ASSERT_TRUE(root) << "the app's resources configure an app group";
  EXPECT_FALSE(QKUnity::getGroupLocalFilePath(model("ent", "/a/b.pdf")));
  qktest::writeFile(fs::path(*root) / "ent/a/b.pdf", "shared");
  EXPECT_EQ(QKUnity::getGroupLocalFilePath(model("ent", "/a/b.pdf")),
            (fs::path(*root) / "ent/a/b.pdf").string());
  // <root>/ent/../x is this file, so a join without the refusal of ".." would find it.
  qktest::writeFile(fs::path(*root) / "x", "outside the space");
  EXPECT_FALSE(QKUnity::getGroupLocalFilePath(model("ent", "../x")));
}

TEST_F(QKUnityLocalPathsTest, CandidateCopiesByOperationPath) {
  // The version is set by hand because the looked-up name starts with it: "9" + "_" +
  // "report.pdf".
  auto record = model("ent", "/a/report.pdf");
  record->fileVersion = "9";
  fs::path inImages = home() / "Documents/image/9_report.pdf";
  fs::path inTemporary = platform::AppDirectories::tmp() / "vantorHalvex/9_report.pdf";
  // Nothing is on disk yet, so even the valid operation paths 0 to 2 give none.
  for (unsigned long operation : {0ul, 1ul, 2ul, 3ul}) {
    EXPECT_FALSE(QKUnity::getLocalFileFullModel(record, operation)) << operation;
  }
  // With only the temporary copy there, 0 and 2 find it, while 1 looks in the image folder alone.
  qktest::writeFile(inTemporary, "t");
  EXPECT_EQ(QKUnity::getLocalFileFullModel(record, 0), inTemporary.string());
  EXPECT_FALSE(QKUnity::getLocalFileFullModel(record, 1));
  EXPECT_EQ(QKUnity::getLocalFileFullModel(record, 2), inTemporary.string());
  // With both copies there, 2 switches to the image folder, which it tries first; 0 keeps to the
  // temporary copy.
  qktest::writeFile(inImages, "i");
  EXPECT_EQ(QKUnity::getLocalFileFullModel(record, 0), inTemporary.string());
  EXPECT_EQ(QKUnity::getLocalFileFullModel(record, 1), inImages.string());
  EXPECT_EQ(QKUnity::getLocalFileFullModel(record, 2), inImages.string());
  // Both copies exist at this point, so none can only come from the range check on the operation
  // path.
  EXPECT_FALSE(QKUnity::getLocalFileFullModel(record, 3));

  // A version with a separator could reach another folder.
  qktest::writeFile(home() / "Documents/x_report.pdf", "elsewhere");
  // The name becomes "../x_report.pdf", which from Documents/image leads to the file just written.
  record->fileVersion = "../x";
  EXPECT_FALSE(QKUnity::getLocalFileFullModel(record, 1));
  fs::remove(home() / "Documents/x_report.pdf");
}

TEST_F(QKUnityLocalPathsTest, FoldersAndFilesAreMadeOnlyWhereNothingIs) {
  fs::path base = home() / "Documents/vantor/made";
  // Neither "deep" nor "er" exists beforehand, so createFile() has to make the missing parent
  // folders too.
  QKUnity::createFile((base / "deep/er/empty.txt").string());
  EXPECT_EQ(qktest::readFile(base / "deep/er/empty.txt"), "");

  qktest::writeFile(base / "kept.txt", "content");
  QKUnity::createFile((base / "kept.txt").string());
  EXPECT_EQ(qktest::readFile(base / "kept.txt"), "content");
  // A file already has this name: createDir() must neither replace it nor turn it into a folder.
  QKUnity::createDir((base / "kept.txt").string());
  EXPECT_TRUE(fs::is_regular_file(base / "kept.txt"));

  QKUnity::createDir((base / "a/b/c").string());
  EXPECT_TRUE(fs::is_directory(base / "a/b/c"));
  // The intermediate folder "a/b" was never asked for by itself, and fileExist() must answer yes
  // for folders as well as for files.
  EXPECT_TRUE(QKUnity::fileExist((base / "a/b").string()));
  EXPECT_TRUE(QKUnity::isExistFile((base / "kept.txt").string(), true));
  EXPECT_FALSE(QKUnity::fileExist((base / "missing").string()));
}

TEST_F(QKUnityLocalPathsTest, TheLogHoldsWhatWasWrittenLast) {
  fs::path log = home() / "Documents/vantor/log.log";
  QKUnity::writeLog("a long first text");
  EXPECT_EQ(qktest::readFile(log), "a long first text");
  // The second text is shorter on purpose: writing over the first without truncating would leave
  // the tail of "a long first text" behind.
  QKUnity::writeLog("short");
  EXPECT_EQ(qktest::readFile(log), "short");
  // An empty text and no text both leave the log as it was, so "short" must survive the two calls.
  QKUnity::writeLog("");
  QKUnity::writeLog(std::nullopt);
  EXPECT_EQ(qktest::readFile(log), "short");
}

TEST_F(QKUnityLocalPathsTest, HashOfALocalFile) {
  fs::path file = home() / "Documents/vantor/hashed.bin";
  qktest::writeFile(file, "some content");
  // The expected hash comes from createFileHash() itself, so the test fixes how hashes are
  // compared, not which algorithm makes them.
  std::string hash = QKUtil::createFileHash(file.string());
  ASSERT_FALSE(hash.empty());
  EXPECT_TRUE(QKUnity::hashContrast(hash, file.string()));
  std::string upper = hash;
  // The cast to unsigned char is needed because toupper() is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The comparison is case-sensitive. This check works only while the hash of "some content" holds
  // at least one letter; with digits alone both texts would be equal.
  EXPECT_FALSE(QKUnity::hashContrast(upper, file.string()));
  EXPECT_FALSE(QKUnity::hashContrast(hash, (home() / "Documents/vantor/missing").string()));
  // A file without a hash matches nothing, not even an empty text.
  qktest::writeFile(file, "");
  EXPECT_FALSE(QKUnity::hashContrast("", file.string()));
}

TEST_F(QKUnityLocalPathsTest, ReachabilityFollowsTheSharedMonitor) {
  // The flags already say cellular, yet both questions below must answer no until the monitor is
  // started.
  SCNetworkReachability::setDeviceFlags(SCNetworkReachability::kReachable |
                                        SCNetworkReachability::kIsWWAN);
  // Not started: no status yet.
  EXPECT_FALSE(QKUnity::isNetworkReachableViaWWAN());
  EXPECT_FALSE(QKUnity::isNetworkReachableViaWIFI());

  platform::NetworkReachabilityMonitor::sharedMonitor().startMonitoring();
  struct Case {
    // No value stands for a device that gives no flags at all, which is a different input from
    // flags of 0 but leads to the same two answers.
    std::optional<SCNetworkReachability::Flags> flags;
    bool wwan;
    bool wifi;
  } cases[] = {
      {SCNetworkReachability::kReachable | SCNetworkReachability::kIsWWAN, true, false},
      {SCNetworkReachability::kReachable, false, true},
      {SCNetworkReachability::kReachable | SCNetworkReachability::kConnectionRequired, false,
       false},
      {0, false, false},
      {std::nullopt, false, false},
  };
  // The monitor was started once, and each new set of flags must show in the very next question. A
  // connection that is reachable but still required counts as neither kind.
  for (const auto& c : cases) {
    SCNetworkReachability::setDeviceFlags(c.flags);
    // 99 merely labels the case without flags in a failure message.
    EXPECT_EQ(QKUnity::isNetworkReachableViaWWAN(), c.wwan) << c.flags.value_or(99);
    EXPECT_EQ(QKUnity::isNetworkReachableViaWIFI(), c.wifi) << c.flags.value_or(99);
  }
}

// Each of the first four records meets one reason for an immediate answer, and the last one has
// none but the network. The callbacks run inside the calls, so the answers can be compared without
// waiting.
TEST_F(QKUnityLocalPathsTest, PreviewGoesAheadWithoutAskingUnlessOnCellularData) {
  std::vector<bool> answers;
  auto record = [&](bool proceed) { answers.push_back(proceed); };

  QKUnity::checkPreviewPromptForFileModel(nullptr, record);
  auto onDevice = model("ent", "/a/b.pdf");
  onDevice->fileState = 5;
  auto transferred = model("ent", "/a/c.pdf");
  transferred->transmissionState = 4;
  auto downloaded = model("ent", "/a/d.pdf");
  // This record has neither state set, so only the copy on disk can make its answer yes.
  qktest::writeFile(home() / "Documents/File/ent/a/d.pdf", "copy");

  onCellularData();
  for (const auto& m : {onDevice, transferred, downloaded}) {
    QKUnity::checkPreviewPromptForFileModel(m, record);
  }
  // Without the monitor the device no longer counts as cellular, so a file that is nowhere on the
  // device also goes ahead.
  platform::NetworkReachabilityMonitor::sharedMonitor().stopMonitoring();
  QKUnity::checkPreviewPromptForFileModel(model("ent", "/a/e.pdf"), record);

  // In call order: no for the missing record, yes for the three files on cellular data, yes once
  // monitoring has stopped.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true, true}));
  EXPECT_FALSE(qktest::visibleAlertView());
}

TEST_F(QKUnityLocalPathsTest, OnCellularDataTheUserIsAskedFirst) {
  onCellularData();
  auto remote = model("ent", "/a/big.pdf");
  // One byte more than 1024 * 1024 = 1048576, which the message has to show as 1.0MB.
  remote->fileSize = "1048577";
  // Taps each of the two buttons in turn, with a fresh alert for each round.
  for (long tapped : {0l, 1l}) {
    std::optional<bool> answer;
    QKUnity::checkPreviewPromptForFileModel(remote, [&](bool proceed) { answer = proceed; });
    auto alert = qktest::visibleAlertView();
    ASSERT_TRUE(alert);
    // The alert is up but nothing has been tapped, so the callback must not have run yet.
    EXPECT_FALSE(answer);
    EXPECT_EQ(alert->title(), "Message");
    EXPECT_NE(alert->message().find("(1.0MB)"), std::string::npos) << alert->message();
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Cancel");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "Continue");
    ASSERT_TRUE(qktest::tapAlertViewButton(alert, tapped));
    // The answer may come only after the tap has returned, so the test waits for it before reading
    // the value.
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, tapped == alert->firstOtherButtonIndex());
  }
}

TEST_F(QKUnityLocalPathsTest, PreviewAddressesAndTheirCachePaths) {
  auto image = model("ent", "/a/b.png");
  std::shared_ptr<platform::NSURL> url =
      QKUnity::getPreViewImageUrl(savedSession_.session(), image);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), "pan.example.com");
  EXPECT_EQ(url->path(), "/v2/preview_router");
  std::string query = url->query().value_or("");
  // Width and height are the main screen's size in pixels, not in points; the other pairs come
  // from the record.
  for (const char* pair : {"width=750", "height=1334", "rev=7", "path=/a/b.png", "path_type=ent",
                           "prefix_neid=p1", "neid=n1", "hash=h1"}) {
    // The added "&" on both sides make a pair match as a whole: without them "neid=n1" would also
    // be found inside "prefix_neid=n1".
    EXPECT_NE(("&" + query + "&").find(std::string("&") + pair + "&"), std::string::npos)
        << pair << " in " << query;
  }
  EXPECT_FALSE(QKUnity::getPreViewImageUrl(savedSession_.session(), nullptr));

  // Starts as true, so that the false expected below proves the call wrote to it.
  bool exist = true;
  std::string path =
      QKUnity::localPreviewImageFilePathWithFileModel(savedSession_.session(), image, &exist);
  // The query's own extension: what follows its last "." after its last "/".
  std::string afterSlash = query.substr(query.rfind('/') + 1);
  // The extension runs to the end of the query, so any parameters after the last "." belong to it
  // and to the file name.
  std::string extension = afterSlash.substr(afterSlash.rfind('.') + 1);
  EXPECT_EQ(path,
            (home() / "Library/Caches/Images").string() + "/" + *qk_toMD5(query) + "." + extension);
  EXPECT_FALSE(exist);
  EXPECT_TRUE(fs::is_directory(home() / "Library/Caches/Images"));
  // The path must be the same in the second call for this file to be found, so the check also
  // shows that the name is stable.
  qktest::writeFile(path, "thumbnail");
  QKUnity::localPreviewImageFilePathWithFileModel(savedSession_.session(), image, &exist);
  EXPECT_TRUE(exist);
  // Ties the key to the MD5 digest that the expected path above is built with.
  EXPECT_EQ(QKUnity::convertUniqueKey("abc"), qk_toMD5("abc"));
}

// No address without an edition, nor on a session without a server.
TEST_F(QKUnityLocalPathsTest, NoAddressNoURL) {
  {
    // The inner block ends this object before the host is cleared, so each cause is tested by
    // itself.
    qktest::EditionScope noEdition(std::nullopt);
    EXPECT_FALSE(QKUnity::getPreViewImageUrl(savedSession_.session(), model("ent", "/a/b.png")));
  }
  savedSession_.session().setServerHost(std::nullopt);
  EXPECT_FALSE(QKUnity::getPreViewImageUrl(savedSession_.session(), model("ent", "/a/b.png")));
}

}  // namespace
