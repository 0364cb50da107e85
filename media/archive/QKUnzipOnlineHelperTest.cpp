/*
 * Drives the archive helper against a reference server and compares the callbacks it makes,
 * written as plain lines of text, with the lines expected. The fixture seeds the server with files
 * and two packages, creates a helper with a recording delegate, and lets a test start an operation
 * and pump the main queue until enough lines have come. The lines pile up in one shared list, so a
 * test that starts a second operation clears the list first; otherwise the wait would end at once
 * on old lines. Server settings such as the number of polls or of converting answers must be in
 * place before the operation they are meant for. The whole suite runs once for each of the two
 * server editions.
 */
#include "media/archive/QKUnzipOnlineHelper.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "logging/QKLoggerManager.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/Dispatch.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"

namespace unziphelpertest {
namespace {

using nlohmann::json;
using Entries = QKUnzipOnlineHelper::Entries;
using ErrorRef = QKUnzipOnlineHelper::ErrorRef;

// Joins state, code and message with slashes, a missing part leaving its place empty. An error
// with no state, code -10001 and a message therefore reads "/-10001/Invalid response format", and
// a leading slash in an expected line means that no state was set.
std::string errorText(const ErrorRef& error) {
  if (!error) return "none";
  return error->state.value_or("") + "/" + error->code.value_or("") + "/" + error->message.value_or("");
}

// Every callback as a line, in order.
class RecordingDelegate : public QKUnzipOnlineHelperDelegate {
 public:
  std::vector<std::string> calls;

  void unzipHelperDidGeneratePackageModel(const std::shared_ptr<QKPackageModel>& package) override {
    // The suffix is added only for a package marked encrypted, so an expected line without it also
    // checks that the flag is off.
    calls.push_back("package " + package->uniqueId.value_or("?") + (package->encrypt ? " encrypted" : ""));
  }
  void unzipHelperDidFinishExtraction(const std::optional<Entries>& entries, const std::optional<std::string>& path,
                                      const ErrorRef& error) override {
    std::string line = "listing " + path.value_or("(none)");
    // Missing entries and an empty list give different lines: "no entries" for the first, just the
    // path for the second. That keeps a failed listing apart from a folder that holds nothing.
    if (entries) {
      for (const auto& entry : *entries) line += " " + entry->relativePath.value_or("?");
    } else {
      line += " no entries";
    }
    if (error) line += " error " + errorText(error);
    calls.push_back(line);
  }
  void unzipHelperDidFinishOnlineUnzip(const ErrorRef& error, std::optional<int64_t> ok,
                                       std::optional<int64_t> failed) override {
    // A dash stands for a missing number, so "unzip -/-" is a failure without counts, while "unzip
    // 0/0" would be a finished task that wrote nothing.
    calls.push_back("unzip " + (ok ? std::to_string(*ok) : std::string("-")) + "/" +
                    (failed ? std::to_string(*failed) : std::string("-")) + (error ? " error " + errorText(error) : ""));
  }
  void unzipHelperReadyToDownloadFiles() override { calls.push_back("ready"); }
  void unzipHelperFailedToDownloadFiles(const ErrorRef& error) override {
    calls.push_back("download error " + errorText(error));
  }
  void unzipHelperDidReceivedPreviewError(const ErrorRef& error) override {
    calls.push_back("preview error " + errorText(error));
  }
  void unzipHelperDidReceivedPreviewType(const std::optional<std::string>& type) override {
    calls.push_back("type " + type.value_or("(none)"));
  }
  void unzipHelperDidReceivedPreviewUrl(const std::string& url) override {
    // Only the part from "/v/" on is recorded, so the expected line doesn't depend on the host and
    // port the test server happens to have.
    calls.push_back("url " + url.substr(url.find("/v/")));
  }
};

// The defaults name the archive that SetUp stores as z1, which package pk1 belongs to. A test that
// passes another neid keeps the default path, as the z2 listings do.
std::shared_ptr<QKFileListModel> archiveFile(const char* neid = "z1", const char* path = "/docs/archive.zip") {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  file->fileName = path;
  file->pathType = "ent";
  file->neid = neid;
  file->nsid = "1";
  file->prefix_neid = "p9";
  return file;
}

// A destination differs from an archive only in its directory flag; the other fields come from
// archiveFile.
std::shared_ptr<QKFileListModel> folder(const char* neid, const char* path) {
  auto model = archiveFile(neid, path);
  model->isDir = true;
  return model;
}

class QKUnzipOnlineHelperTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture must be set up first, since the state below is written to its server.
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/archive.zip", {{"neid", "z1"}}},
                                {"/docs/locked.zip", {{"neid", "z2"}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
    // In pk1, e1 and e3 are ordinary files, e2 is a folder, and e4 and e5 have paths the server
    // refuses to write. Unzipping all of it gives 2 written and 2 refused, the folder counting as
    // neither. In pk2 the package has one password and e8 another of its own, so choosing e9 and
    // e8 together can't be served by a single password. Changing these entries changes the counts
    // and listings expected further down.
    server().setState(
        qktest::kRefPackagesKey,
        {{"pk1",
          {{"neid", "z1"},
           {"entries", json::array({{{"id", "e1"}, {"path", "/a.txt"}, {"content", "A"}},
                                    {{"id", "e2"}, {"path", "/d"}, {"is_dir", true}},
                                    {{"id", "e3"}, {"path", "/d/c.txt"}, {"content", "C"}},
                                    {{"id", "e4"}, {"path", "/../escape.txt"}, {"content", "X"}},
                                    {{"id", "e5"}, {"path", "//root.txt"}, {"content", "R"}}})}}},
         {"pk2",
          {{"neid", "z2"},
           {"password", "secret"},
           {"entries", json::array({{{"id", "e9"}, {"path", "/x.txt"}, {"content", "X"}},
                                    {{"id", "e8"}, {"path", "/y.txt"}, {"content", "Y"}, {"password", "other"}}})}}}});
    delegate_ = std::make_shared<RecordingDelegate>();
    helper_ = QKUnzipOnlineHelper::initWithDelegate(qktest::processUser(), delegate_);
  }

  // The helper goes before the base fixture is torn down, so it isn't left running against a
  // fixture that has ended.
  void TearDown() override {
    helper_.reset();
    FacadeWireTest::TearDown();
  }

  // Pumps until `count` callbacks came. The preview's retries wait on the
  // main queue's clock: with the test's, each retry the helper puts off is
  // brought on as soon as it is put off (a new preview counts from none).
  bool waitForCalls(size_t count, platform::ManualClock* clock = nullptr) {
    int64_t broughtOn = 0;
    for (int round = 0; round < 40; ++round) {
      platform::MainQueue::shared().runUntil(
          [&] {
            return delegate_->calls.size() >= count ||
                   (clock && helper_->previewRetryCount() > broughtOn);
          },
          std::chrono::seconds(8));
      if (delegate_->calls.size() >= count) return true;
      // Neither a line nor a new retry came within the wait, so another round would have nothing
      // to bring on.
      if (!clock || helper_->previewRetryCount() <= broughtOn) return false;
      clock->advanceSeconds(QKUnzipOnlineHelper::kPreviewRetryInterval);
      ++broughtOn;
    }
    return false;
  }

  // Lists the archive first and then returns a fresh model holding only the package id, which is
  // what the later operations are given. The two awaited lines are the package and its listing;
  // they are cleared so that the test counts from zero.
  std::shared_ptr<QKPackageModel> listedPackage(const char* neid = "z1") {
    helper_->extractFilesInPackage(archiveFile(neid), std::nullopt, {.location = 0, .length = 50}, "/");
    // An ASSERT can't be used here, because it returns without a value and this function returns
    // one. A listing that fails is reported and the test goes on.
    EXPECT_TRUE(waitForCalls(2));
    auto package = std::make_shared<QKPackageModel>();
    package->uniqueId = std::string(neid) == "z1" ? "pk1" : "pk2";
    delegate_->calls.clear();
    return package;
  }

  // Type 1 is the default and used for files; the test that ticks a folder passes 0.
  std::shared_ptr<QKExtractModel> entry(const char* id, const char* path, int64_t type = 1) {
    auto model = std::make_shared<QKExtractModel>();
    model->uniqueId = id;
    model->relativePath = path;
    model->type = type;
    return model;
  }

  std::shared_ptr<RecordingDelegate> delegate_;
  std::shared_ptr<QKUnzipOnlineHelper> helper_;
};

// A task the server finishes at once, one that runs for a poll, and one
// whose status ends neither running nor done: each reaches the callback of
// its kind, the listing with the folder it asked for.
TEST_P(QKUnzipOnlineHelperTest, TaskStatusesReachTheirCallbacks) {
  // `polls` is how many status questions are answered as still running, and `endStatus` is what
  // follows them. The expected lines differ in number, two for a listing that succeeds and one for
  // a failed one, so the wait uses the size of the list.
  struct Case {
    const char* name;
    int polls;
    int endStatus;
    std::vector<std::string> listing;
    std::vector<std::string> unzip;
  };
  const std::vector<Case> cases = {
      {"done at once", 0, 0, {"package pk1", "listing /d /d/c.txt"}, {"unzip 1/0"}},
      {"running for a poll, then done", 1, 0, {"package pk1", "listing /d /d/c.txt"}, {"unzip 1/0"}},
      {"status 7 after a poll: an error, the taps come back",
       1,
       7,
       {"listing /d no entries error /-10001/Invalid response format"},
       {"unzip -/- error /-10001/Invalid response format"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written again for every case, since the server and the helper are shared
    // by all of them.
    server().setState(qktest::kRefPackageTaskPollsKey, c.polls);
    server().setState(qktest::kRefPackageTaskEndStatusKey, c.endStatus);
    delegate_->calls.clear();
    helper_->extractFilesInPackage(archiveFile(), std::nullopt, {.location = 0, .length = 50}, "/d");
    ASSERT_TRUE(waitForCalls(c.listing.size()));
    EXPECT_EQ(delegate_->calls, c.listing);
    // The listing's task is forgotten once it reported.
    EXPECT_TRUE(helper_->tasksMappingDict().empty());

    delegate_->calls.clear();
    auto package = std::make_shared<QKPackageModel>();
    package->uniqueId = "pk1";
    // The unzip runs under the same poll settings as the listing, so one case covers both kinds of
    // task. Its package is built by hand and needs nothing from the listing, which in the last
    // case has failed.
    helper_->onlineUnzipFiles({entry("e3", "/d/c.txt")}, package, folder("f1", "/into"), std::nullopt);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(delegate_->calls, c.unzip);
  }
}

// A folder ticked in the archive is unzipped with what it holds.
TEST_P(QKUnzipOnlineHelperTest, AChosenFolderIsUnzippedWithItsContents) {
  auto package = listedPackage();
  // The single success is /d/c.txt; the folder itself is created but not counted. The last check
  // shows that a file beside the folder stays out.
  helper_->onlineUnzipFiles({entry("e2", "/d", 0)}, package, folder("f1", "/into"), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"unzip 1/0"}));
  const json files = server().state("files");
  EXPECT_TRUE(files.contains("/into/d") && files["/into/d"].value("is_dir", false));
  EXPECT_TRUE(files.contains("/into/d/c.txt"));
  EXPECT_FALSE(files.contains("/into/a.txt"));
}

TEST_P(QKUnzipOnlineHelperTest, UnzipIntoAFolderCountsRefusedNamesAndWritesNothingOutside) {
  auto package = listedPackage();
  // An empty selection stands for the whole archive. Of the five entries, /a.txt and /d/c.txt are
  // written, the escaping path and the one with a double slash are refused, and /d isn't counted,
  // which gives 2/2.
  helper_->onlineUnzipFiles({}, package, folder("f1", "/into"), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"unzip 2/2"}));
  const json files = server().state("files");
  EXPECT_TRUE(files.contains("/into/a.txt"));
  EXPECT_TRUE(files.contains("/into/d/c.txt"));
  // The search covers every path on the server and not just those under /into, because a name that
  // got out would turn up elsewhere.
  for (const auto& [path, file] : files.items()) {
    EXPECT_EQ(path.find("escape"), std::string::npos) << path;
    EXPECT_EQ(path.find("root.txt"), std::string::npos) << path;
  }
}

TEST_P(QKUnzipOnlineHelperTest, UnzipForDownloadReportsReadinessOrTheServersRefusal) {
  auto package = listedPackage();
  helper_->prepareToDownloadExtracts({entry("e1", "/a.txt")}, package, archiveFile(), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"ready"}));

  delegate_->calls.clear();
  // An id the package doesn't hold makes the server refuse. Its error has no state, so the line
  // starts with an empty part, followed by the code and the id as message.
  helper_->prepareToDownloadExtracts({entry("nope", "/none.txt")}, package, archiveFile(), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"download error /entry not found/nope"}));
}

// The entry's preview after k "converting" answers; each preview starts its
// retries afresh.
TEST_P(QKUnzipOnlineHelperTest, PreviewRetriesWhileTheServerConverts) {
  struct Case {
    const char* name;
    int converting;
    std::string last;
  };
  // The first request and six retries make seven questions in all. Six converting answers leave
  // the seventh question to succeed; with seven, the last permitted retry is still told to wait
  // and the preview fails. The fourth case follows that failure on the same helper, so it passes
  // only if the count went back to zero.
  const std::vector<Case> cases = {
      {"ready at once", 0, "url /v/preview/view/pkg-pk1-e1"},
      {"six answers converting, then ready", 6, "url /v/preview/view/pkg-pk1-e1"},
      {"a seventh converting answer fails", 7, "preview error /-10002/Preview failed"},
      {"the next preview retries afresh", 6, "url /v/preview/view/pkg-pk1-e1"},
  };
  auto package = listedPackage();
  platform::ManualClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState(qktest::kRefPackageConversionsKey, c.converting);
    delegate_->calls.clear();
    helper_->requestPreviewFile(entry("e1", "/a.txt"), package, archiveFile(), std::nullopt);
    // The two lines are the type, reported once however many retries follow, and then the address
    // or the error.
    ASSERT_TRUE(waitForCalls(2, &clock));
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"type file", c.last}));
    // The count stops at six even for seven converting answers, as the last of them causes no
    // further retry.
    EXPECT_EQ(helper_->previewRetryCount(), std::min(c.converting, 6));
  }
}

TEST_P(QKUnzipOnlineHelperTest, PasswordsGoEncryptedAndAreToldApartByState) {
  struct Case {
    const char* name;
    std::optional<std::string> password;
    std::vector<std::shared_ptr<QKExtractModel>> entries;
    std::string reply;
  };
  // A missing and a wrong password share state 409 and differ in the code, while entries that need
  // different passwords come back with 412. Here the server sends the same text as code and
  // message, hence the repetition in the lines.
  const std::vector<Case> cases = {
      {"the right password", "secret", {entry("e9", "/x.txt")}, "unzip 1/0"},
      {"no password", std::nullopt, {entry("e9", "/x.txt")}, "unzip -/- error 409/password required/password required"},
      {"a wrong password", "guess", {entry("e9", "/x.txt")}, "unzip -/- error 409/wrong password/wrong password"},
      {"entries of different passwords",
       "secret",
       {entry("e9", "/x.txt"), entry("e8", "/y.txt")},
       "unzip -/- error 412/The chosen entries need different passwords./The chosen entries need different passwords."},
  };
  auto package = listedPackage("z2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_->calls.clear();
    helper_->onlineUnzipFiles(c.entries, package, folder("f1", "/into"), c.password);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.reply});
    if (c.password) {
      // Never the typed text on the wire.
      const auto sent = server().requestsTo("/v2/pkg/task/create/extract");
      // back() on an empty list would be undefined, so the test stops here if no request was
      // recorded. The last request is the one this case made.
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.back().body.find(*c.password), std::string::npos);
    }
  }
}

// Both names are listed although no password is given and y.txt has one of its own; the package
// line carries the encrypted mark.
TEST_P(QKUnzipOnlineHelperTest, AnEncryptedArchiveListsWithoutItsPassword) {
  helper_->extractFilesInPackage(archiveFile("z2"), std::nullopt, {.location = 0, .length = 50}, "/");
  ASSERT_TRUE(waitForCalls(2));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"package pk2 encrypted", "listing / /x.txt /y.txt"}));
}

// Archives stored as zip files, as users upload them: listed from the
// central directory, unzipped with their bytes; a damaged one unzips nothing.
TEST_P(QKUnzipOnlineHelperTest, AStoredZipIsReadAsItsBytesSay) {
  const std::string plain = qktest::refZipBytes({{"notes/", ""}, {"notes/a.txt", "first\n"}, {"b.bin", std::string(3000, 'b')}}, nullptr);
  ASSERT_TRUE(qktest::refStoreFile(server(), "/docs/plain.zip", plain));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/docs/broken.zip", "PK\x03\x04 not really a zip"));
  const json files = server().state("files");
  // The ids are read back from the stored files, so each package points at the file just written.
  // Neither package has an entry list, which leaves the zip bytes as the source of its contents.
  server().setState(qktest::kRefPackagesKey, {{"zp", {{"neid", files["/docs/plain.zip"]["neid"]}}},
                                              {"zb", {{"neid", files["/docs/broken.zip"]["neid"]}}}});
  // The result of the wait isn't checked here: on a timeout the returned list is short and the
  // comparison at the call fails. It returns a copy, so clearing the recorder later doesn't touch
  // it.
  auto listing = [&](const json& neid, const char* folderPath) {
    delegate_->calls.clear();
    helper_->extractFilesInPackage(archiveFile(neid.get<std::string>().c_str()), std::nullopt,
                                   {.location = 0, .length = 50}, folderPath);
    platform::MainQueue::shared().runUntil([&] { return delegate_->calls.size() >= 2; }, std::chrono::seconds(10));
    return delegate_->calls;
  };
  // Only direct children of the folder are listed: notes/a.txt is absent, and the folder shows
  // without its closing slash.
  EXPECT_EQ(listing(files["/docs/plain.zip"]["neid"], "/"), (std::vector<std::string>{"package zp", "listing / /b.bin /notes"}));

  auto package = std::make_shared<QKPackageModel>();
  package->uniqueId = "zp";
  delegate_->calls.clear();
  helper_->onlineUnzipFiles({}, package, folder("f1", "/into"), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"unzip 2/0"}));
  EXPECT_EQ(qktest::refFileContent(server(), "/into/notes/a.txt"), "first\n");
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 3000 characters.
  EXPECT_TRUE(qktest::refFileContent(server(), "/into/b.bin") == std::string(3000, 'b'));

  package->uniqueId = "zb";
  delegate_->calls.clear();
  helper_->onlineUnzipFiles({}, package, folder("f1", "/into"), std::nullopt);
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"unzip -/- error /damaged archive/zb"}));
}

// An address the reply hands out for another server gets no request and
// no session: the preview fails.
TEST_P(QKUnzipOnlineHelperTest, APreviewAddressOfAnotherOriginIsRefused) {
  // The step is called directly with a foreign address, so no listing or task has to come first.
  // The error is the helper's own, as its code shows.
  helper_->requestPreviewStatUrlWithIntermedateUrlString("https://elsewhere.example/v2/preview/pkg?pkg_id=pk1");
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(delegate_->calls,
            (std::vector<std::string>{"preview error /-10004/The address is not of the current server."}));
}

TEST_P(QKUnzipOnlineHelperTest, AReleasedDriverCallsNothingMore) {
  // One running answer makes sure the task isn't finished at its first status question, so there
  // is still work ahead when the helper is released.
  server().setState(qktest::kRefPackageTaskPollsKey, 1);
  helper_->extractFilesInPackage(archiveFile(), std::nullopt, {.location = 0, .length = 50}, "/");
  // The helper is dropped only after the server has the create request; dropped sooner, the test
  // could pass without a task ever having started.
  platform::MainQueue::shared().runUntil([&] { return !server().requestsTo("/v2/pkg/task/create/meta").empty(); });
  helper_.reset();
  // Success here is a timeout. The 1500 milliseconds are longer than the one-second poll interval,
  // so a poll that had outlived the helper would have time to report. The fixture still holds the
  // delegate, which would record such a call.
  EXPECT_FALSE(platform::MainQueue::shared().runUntil([&] { return !delegate_->calls.empty(); },
                                                      std::chrono::milliseconds(1500)));
}

INSTANTIATE_TEST_SUITE_P(Editions, QKUnzipOnlineHelperTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace unziphelpertest
