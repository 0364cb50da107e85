/*
 * Exercises the helper's static operations against scripted server answers and real files written
 * under the app's home directory. The fixture installs its own helper, on which a test sets a
 * ScriptedServerRequests; the operations then find it through sharedHelper. Freshness tests first
 * write the local copies, then script the hashes, then pump the main queue until the completion
 * has run. Captions, paths and the document protection state are checked without pumping, as their
 * answers come at once.
 */
#include "files/model/QKFileModelHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "transport/ErrorInfo.h"

namespace {

using Record = std::shared_ptr<QKFileListModel>;
using Error = std::shared_ptr<ErrorInfo>;
namespace fs = std::filesystem;

// Sets fileName to the whole path because directoryNameWithFileModel reads that field while the
// upload caption reads filePath. The default mask passes the upload check; a mask of 0 fails it.
Record recordOf(const char* space, const char* path, bool dir = false, int32_t mask = 0x7FF) {
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = space;
  model->filePath = path;
  model->fileName = path;
  model->isDir = dir;
  model->access_mode = Json(mask);
  return model;
}

// Expected texts go through the same lookup as the code under test, so the tests don't depend on
// the language in use.
std::string localized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The server's answers as a test scripts them; one it did not script is
// never asked for.
struct ScriptedServerRequests : QKFileModelHelper::ServerRequests {
  using MetadataAnswer = std::function<void(bool, const Record&, const Error&)>;
  std::function<void(const Record&, MetadataAnswer)> metadataReply;
  std::function<void(std::function<void(bool, bool)>)> odcManagedReply;

  void metadata(const Record& model, MetadataAnswer answer) override {
    // Fails the test and returns without calling the answer, so a completion that waits for it
    // doesn't run.
    if (!metadataReply) return ADD_FAILURE() << "metadata asked for";
    metadataReply(model, std::move(answer));
  }
  void odcManaged(std::function<void(bool, bool)> answer) override {
    if (!odcManagedReply) return ADD_FAILURE() << "document protection asked for";
    odcManagedReply(std::move(answer));
  }
};

// Gives each test a fresh helper with no requests, so a script set by one test can't answer in
// another.
class QKFileModelHelperTest : public testing::Test {
 protected:
  void TearDown() override {
    // Copies left behind would make a later test find a file it did not write. The error_code
    // overload keeps a folder that was never created from throwing.
    std::error_code ignored;
    fs::remove_all(platform::AppDirectories::home() / "Documents" / "File", ignored);
  }

  // A server whose records of the given paths carry the given hashes; any
  // other path fails.
  void serveHashes(std::map<std::string, std::string> hashes) {
    auto server = std::make_shared<ScriptedServerRequests>();
    // The map is captured by value because the reply runs after serveHashes has returned.
    server->metadataReply = [hashes](const Record& model,
                                     ScriptedServerRequests::MetadataAnswer answer) {
      auto found = hashes.find(model->filePath.value_or(""));
      if (found == hashes.end()) {
        auto error = ErrorInfo::errorInfoWithType("networkeError", "1006", "server down");
        // Posted through runOnMain to keep the ServerRequests promise that answers come on the
        // main queue.
        return platform::runOnMain([answer, error] { answer(false, nullptr, error); });
      }
      // A copy, so that the new hash doesn't change the caller's record and the answered record
      // can be told from the given one by its pointer.
      Record latest = model->qk_copy();
      latest->filehash = found->second;
      platform::runOnMain([answer, latest] { answer(true, latest, nullptr); });
    };
    helper_->setServerRequests(server);
  }

  // A downloaded copy of the record with the content.
  static std::string download(const Record& model, const std::string& content) {
    // Asks the code under test for the path, so the file lies just where the check will look for
    // it.
    auto path = QKFileModelHelper::localFilePathOfDownloadedFileModel(model);
    EXPECT_TRUE(path);
    qktest::writeFile(*path, content);
    // Made by the same function the check uses, so a script that serves this value describes an
    // unchanged file.
    return QKUtil::createFileHash(*path);
  }

  // The helper the class operations ask through: the test's own, with no
  // requests until a test sets them.
  const std::shared_ptr<QKFileModelHelper> helper_ = std::make_shared<QKFileModelHelper>();

 private:
  qktest::EditionScope edition_{"VersionPrivate"};
  // Declared after helper_ because members are initialised in declaration order and this one takes
  // helper_ as its value.
  const qktest::ScopedOverride<std::shared_ptr<QKFileModelHelper>> installed_{
      &QKFileModelHelper::installShared, helper_};
};

TEST_F(QKFileModelHelperTest, UploadCaptionsAndFolderNames) {
  EXPECT_EQ(QKFileModelHelper::uploadTargerFilePathWithFileModel(nullptr),
            localized("Select the upload location"));
  // The path is a valid root, so only the mask of 0 can lead to this text; it shows that
  // permission is decided before the folder name.
  EXPECT_EQ(QKFileModelHelper::uploadTargerFilePathWithFileModel(recordOf("self", "/", true, 0)),
            localized("No permission"));
  EXPECT_EQ(QKFileModelHelper::uploadTargerFilePathWithFileModel(recordOf("self", "/", true)),
            localized("Upload path") + ": " + localized("self"));
  EXPECT_EQ(
      QKFileModelHelper::uploadTargerFilePathWithFileModel(recordOf("ent", "/Projects/2023", true)),
      localized("Upload path") + ": 2023");

  struct Case {
    Record model;
    std::string name;
  };
  // Covers a file at the root, a file in a folder, a root itself and a folder itself. "extract" is
  // not among the space types with a name, so its root stays "/".
  const Case cases[] = {
      {recordOf("ent", "/a.txt"), localized("Company space")},
      {recordOf("ent", "/Docs/a.txt"), "Docs"},
      {recordOf("share_in", "/", true), localized("Sharing Received")},
      {recordOf("share_out", "/Out", true), "Out"},
      {recordOf("extract", "/a.txt"), "/"},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model ? c.model->filePath.value_or("") : "none");
    EXPECT_EQ(QKFileModelHelper::directoryNameWithFileModel(c.model), c.name);
  }
}

// Local copies stay under their folder: a server path or space that would
// leave it gives no path.
TEST_F(QKFileModelHelperTest, LocalCopyPathsStayUnderTheirFolder) {
  const fs::path home = platform::AppDirectories::home();
  EXPECT_EQ(
      QKFileModelHelper::localFilePathOfDownloadedFileModel(recordOf("ent", "/Reports/a.pdf")),
      (home / "Documents/File/ent/Reports/a.pdf").string());
  // With a version set, the file name turns into a folder and the version takes over its
  // extension: "a.pdf" at version "3" becomes "a.pdf/3.pdf".
  Record version = recordOf("self", "/r/a.pdf");
  version->version = "3";
  EXPECT_EQ(QKFileModelHelper::localFilePathOfDownloadedFileModel(version),
            (home / "Documents/Visions/self/r/a.pdf/3.pdf").string());
  // "/a/./b" would not leave the folder, yet it is refused like the ".." paths. The empty path and
  // "/" name no file below the space.
  for (const char* path : {"/../../etc/passwd", "/a/../../b", "/a/./b", "", "/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(QKFileModelHelper::localFilePathOfDownloadedFileModel(recordOf("ent", path)));
  }
  // The space is part of the local path as well, so ".." must be refused there too.
  EXPECT_FALSE(QKFileModelHelper::localFilePathOfDownloadedFileModel(recordOf("..", "/a")));
  Record nul = recordOf("ent", "/a");
  // The length is given because building from the literal alone would stop at the NUL. The 11
  // characters hold "/a", the NUL and "/../../x"; a C function would see just "/a".
  nul->filePath = std::string("/a\0/../../x", 11);
  EXPECT_FALSE(QKFileModelHelper::localFilePathOfDownloadedFileModel(nul));
  Record badVersion = recordOf("ent", "/a.pdf");
  // The version becomes a file name, so it could climb out of the folder just as a path could.
  badVersion->version = "../..";
  EXPECT_FALSE(QKFileModelHelper::localFilePathOfDownloadedFileModel(badVersion));
  // A leading "/" of the space is a separator only: still under the folder.
  EXPECT_EQ(QKFileModelHelper::localFilePathOfDownloadedFileModel(recordOf("/ent", "/a")),
            (home / "Documents/File/ent/a").string());
}

TEST_F(QKFileModelHelperTest, TheLatestVersionCheckOfOneCopy) {
  Record same = recordOf("ent", "/same.txt");
  Record changed = recordOf("ent", "/changed.txt");
  Record gone = recordOf("ent", "/gone.txt");
  Record unreachable = recordOf("ent", "/unreachable.txt");
  const std::string sameHash = download(same, "one");
  download(changed, "two");
  download(unreachable, "three");
  // "/unreachable.txt" is left out on purpose: its copy exists, but the server fails for it.
  // "/gone.txt" is the reverse, with a server hash but no copy.
  serveHashes({{"/same.txt", sameHash}, {"/changed.txt", "other"}, {"/gone.txt", "x"}});

  struct Case {
    Record model;
    bool latest;
    const char* answered;  // "server" or "none"
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {same, true, "server", std::nullopt},
      {changed, false, "server", std::nullopt},
      {gone, false, "server", std::nullopt},  // no copy on the device: outdated
      {unreachable, false, "none", "server down"},  // a failure is no "latest"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model->filePath.value_or(""));
    int calls = 0;
    bool latest = false;
    Record answered;
    Error error;
    QKFileModelHelper::checkIsLatestWithLocalFileModel(c.model, [&](bool l, const Record& r, const Error& e) {
      ++calls;
      latest = l;
      answered = r;
      error = e;
      // Hashing happens on another queue, so this shows that the result was brought back to the
      // main one.
      EXPECT_TRUE(platform::isMainThread());
    });
    // The answers are delivered through the main queue, which this thread has to run itself while
    // it waits.
    ASSERT_TRUE(qktest::pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(latest, c.latest);
    // Told apart by pointer: the scripted server answers with a copy, so getting the asked record
    // back would read "given" and fail the case.
    const std::string kind = !answered ? "none" : answered == c.model ? "given" : "server";
    EXPECT_EQ(kind, c.answered);
    EXPECT_EQ(error ? error->message : std::nullopt, c.error);
  }
  int calls = 0;
  QKFileModelHelper::checkIsLatestWithLocalFileModel(nullptr, [&](bool l, const Record& r, const Error& e) {
    ++calls;
    EXPECT_TRUE(l);
    EXPECT_FALSE(r);
    EXPECT_FALSE(e);
  });
  // Checked without pumping: a null record is answered before the call returns.
  EXPECT_EQ(calls, 1);
  QKFileModelHelper::checkIsLatestWithLocalFileModel(same, nullptr);  // no block: nothing breaks
}

TEST_F(QKFileModelHelperTest, TheLatestVersionCheckOfAList) {
  std::map<std::string, std::string> hashes;
  QKFileModelHelper::Records records;
  for (int i = 0; i < 5; ++i) {
    Record model = recordOf("ent", ("/f" + std::to_string(i) + ".txt").c_str());
    const std::string hash = download(model, "content " + std::to_string(i));
    // Records 1 and 3 get a server hash that doesn't match their copy; 0, 2 and 4 get the hash of
    // the copy itself.
    hashes[*model->filePath] = i == 1 || i == 3 ? "newer" : hash;
    records.push_back(model);
  }
  serveHashes(hashes);
  auto check = [&](const QKFileModelHelper::Records& asked) {
    struct Answer {
      int calls = 0;
      bool allLatest = true;
      std::vector<QKFileModelHelper::Outdated> outdated;
      Error error;
    };
    // Shared between the completion and the returned value, so the results can still be read after
    // this lambda has ended.
    auto answer = std::make_shared<Answer>();
    QKFileModelHelper::checkIsLatestWithLocalFileModels(asked, [answer](bool all, const auto& found, const Error& e) {
      ++answer->calls;
      answer->allLatest = all;
      answer->outdated = found;
      answer->error = e;
    });
    // For the empty list the count is already 1 here, since that completion runs inside the call.
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer->calls > 0; }));
    EXPECT_EQ(answer->calls, 1);
    return answer;
  };

  auto answer = check(records);
  EXPECT_FALSE(answer->allLatest);
  EXPECT_FALSE(answer->error);
  // Each outdated copy comes with the server's newer record of it, in order.
  ASSERT_EQ(answer->outdated.size(), 2u);
  // Compares pointers: the very record that was asked about comes back, not an equal copy.
  EXPECT_EQ(answer->outdated[0].local, records[1]);
  EXPECT_EQ(answer->outdated[1].local, records[3]);
  for (const auto& pair : answer->outdated) {
    EXPECT_EQ(pair.latest->filePath, pair.local->filePath);
    EXPECT_EQ(pair.latest->filehash, "newer");
  }

  answer = check({records[0], records[2]});
  EXPECT_TRUE(answer->allLatest);
  EXPECT_TRUE(answer->outdated.empty());

  // One record the server cannot answer: the list is not "all latest", and
  // the failure is told.
  answer = check({records[0], recordOf("ent", "/unknown.txt"), records[1]});
  // A failure doesn't hide the other results. The unknown record has no server record and so is
  // missing from the outdated list, while records[1], asked after it, is still reported.
  EXPECT_FALSE(answer->allLatest);
  ASSERT_TRUE(answer->error);
  EXPECT_EQ(answer->error->message, "server down");
  ASSERT_EQ(answer->outdated.size(), 1u);
  EXPECT_EQ(answer->outdated[0].local, records[1]);

  answer = check({});
  EXPECT_TRUE(answer->allLatest);
  EXPECT_TRUE(answer->outdated.empty());
}

// The scripted replies call their answer directly, so each result is in the list as soon as the
// call returns and nothing needs pumping.
TEST_F(QKFileModelHelperTest, DocumentProtectionState) {
  std::vector<std::string> said;
  auto record = [&](bool success, bool managed) {
    said.push_back(std::string(success ? "YES" : "NO") + (managed ? " managed" : ""));
  };
  // Without requests the answer is (false, false), recorded as "NO".
  QKFileModelHelper::getODCManagedWithToast(false, record);  // no request installed
  auto server = std::make_shared<ScriptedServerRequests>();
  helper_->setServerRequests(server);
  server->odcManagedReply = [](std::function<void(bool, bool)> answer) { answer(true, true); };
  QKFileModelHelper::getODCManagedWithToast(false, record);
  // The reply claims "managed" along with a failure. The expected "NO" rather than "NO managed"
  // shows that the flag is dropped when the request fails.
  server->odcManagedReply = [](std::function<void(bool, bool)> answer) { answer(false, true); };
  QKFileModelHelper::getODCManagedWithToast(true, record);
  EXPECT_EQ(said, (std::vector<std::string>{"NO", "YES managed", "NO"}));
}

}  // namespace
