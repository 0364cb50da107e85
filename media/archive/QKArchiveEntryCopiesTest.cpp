#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKFileListModel.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/AppDirectories.h"
#include "preview/QKPreviewHelper.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"
#include "transport/QKSession.h"

namespace archiveentrycopiestest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Two archives, each with an entry at /docs/a.txt, and what a viewer of
// their entries does: the local copy when the helper hands it out, else the
// entry extracted by the transfer engine, for viewing or saved.
class QKArchiveEntryCopiesTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    clean();
    server().setState(
        qktest::kRefPackagesKey,
        {{"pk1", {{"neid", "z1"}, {"entries", json::array({entryFixture(contentOf("pk1"))})}}},
         {"pk2", {{"neid", "z2"}, {"entries", json::array({entryFixture(contentOf("pk2"))})}}}});
    endingSession_ = std::make_shared<QKSession>();
    copies().endWithSession(*endingSession_);
  }

  void TearDown() override {
    for (int direction = 0; direction < 5; ++direction)
      QKTransferManager::deleteAllTransfer(direction);
    clean();
    copies().setSignedInUser(std::nullopt);
    FacadeWireTest::TearDown();
  }

  static std::string contentOf(const std::string& package) {
    return package == "pk1" ? "first archive's" : "second archive's";
  }

  static json entryFixture(const std::string& content) {
    return {{"id", "e1"}, {"path", "/docs/a.txt"}, {"bytes", content.size()}, {"content", content}};
  }

  static void clean() {
    std::error_code code;
    fs::remove_all(platform::AppDirectories::home() / "Documents/File", code);
    fs::remove_all(platform::AppDirectories::documents() / QKArchiveEntryCopies::kViewingFolder, code);
    fs::remove_all(QKTaskHelper::temporaryFolder(), code);
  }

  static QKArchiveEntryCopies& copies() { return QKArchiveEntryCopies::sharedInstance(); }

  // The entry's record as the archive screen makes it from the listing.
  std::shared_ptr<QKFileListModel> entryOf(const std::string& package) {
    auto entry = std::make_shared<QKExtractModel>();
    entry->uniqueId = "e1";
    entry->relativePath = "/docs/a.txt";
    entry->type = 1;
    entry->bytes = static_cast<int64_t>(contentOf(package).size());
    entry->downloadUrlString =
        server().url("/v2/pkg/entry/dl?S=listed-session&pkg_id=" + package + "&entry_id=e1");
    return QKFileListModel::fileModelWithExtractModel(entry);
  }

  static std::optional<std::string> localCopy(const std::shared_ptr<QKFileListModel>& record) {
    std::optional<std::string> path;
    std::thread([&] {
      path = QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(record);
    }).join();
    return path;
  }

  static bool extract(const std::shared_ptr<QKFileListModel>& record, bool saved) {
    auto request = QKTransmissionTransferInfoGenerator::downloadTransferInfoWithFileModel(record);
    if (!request) return false;
    if (!saved) request->direction = kQKTransferDirectionPreview;
    const std::string id = QKTransferManager::addFile(*request);
    const auto ended = [&] {
      auto info = QKTransferManager::getTaskInfo(id);
      const int32_t state = info ? info->task_state() : -1;
      return state == kQKTaskStateFinished || state == kQKTaskStateFailed;
    };
    qktest::pumpUntil(ended, std::chrono::seconds(30));
    auto info = QKTransferManager::getTaskInfo(id);
    return info && info->task_state() == kQKTaskStateFinished;
  }

  struct Opened {
    bool extracted = false;
    std::string content;
  };
  Opened open(const std::string& package) {
    auto record = entryOf(package);
    Opened opened;
    auto path = localCopy(record);
    if (!path) {
      opened.extracted = true;
      EXPECT_TRUE(extract(record, false)) << package;
      path = localCopy(record);
    }
    opened.content = path ? qktest::readFile(*path).value_or("(unreadable)") : "(no copy)";
    return opened;
  }

  std::shared_ptr<QKSession> endingSession_;
};

TEST_P(QKArchiveEntryCopiesTest, AnEntryIsReusedOnlyForTheArchiveAndTheUserThatExtractedIt) {
  struct Case {
    const char* name;
    // User a extracts the first archive's entry, for viewing or saved.
    bool firstSaved;
    // Then the session ends and user b signs in.
    bool sessionEnds;
    const char* opened;
    bool extracted;
    const char* content;
  };
  const Case cases[] = {
      {"the same entry reopened", false, false, "pk1", false, "first archive's"},
      {"the same entry, saved, reopened", true, false, "pk1", false, "first archive's"},
      {"another archive's entry at the same path", false, false, "pk2", true, "second archive's"},
      {"another archive's entry over a saved one", true, false, "pk2", true, "second archive's"},
      {"the next user's archive", false, true, "pk2", true, "second archive's"},
      {"the next user's archive, a saved entry there", true, true, "pk2", true, "second archive's"},
      {"the next user, the same archive", true, true, "pk1", true, "first archive's"},
  };
  const fs::path documents = platform::AppDirectories::documents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clean();
    copies().setSignedInUser("user-a");
    ASSERT_TRUE(extract(entryOf("pk1"), c.firstSaved));
    // A saved entry and one extracted for viewing alone land apart.
    const fs::path copy = c.firstSaved ? documents / "File/extract/docs/a.txt"
                                       : documents / QKArchiveEntryCopies::kViewingFolder /
                                             "File/extract/docs/a.txt";
    ASSERT_EQ(qktest::readFile(copy), "first archive's");
    if (c.sessionEnds) {
      endingSession_->end();
      // Saved entries stay where stored records expect them; what was
      // extracted for viewing alone goes with the session.
      EXPECT_EQ(fs::exists(copy), c.firstSaved);
      // What the transfer facade's login does for the next user.
      copies().setSignedInUser("user-b");
    }
    const Opened opened = open(c.opened);
    EXPECT_EQ(opened.extracted, c.extracted);
    EXPECT_EQ(opened.content, c.content);
  }
}

// An entry the person saved keeps its file and its bytes when an entry of
// the same path in another archive is previewed, and through the session's
// end, which takes what was extracted for viewing alone.
TEST_P(QKArchiveEntryCopiesTest, APreviewAtTheSavedEntrysPathLeavesTheSavedFileAsItIs) {
  const fs::path saved = platform::AppDirectories::home() / "Documents/File/extract/docs/a.txt";
  copies().setSignedInUser("user-a");
  ASSERT_TRUE(extract(entryOf("pk1"), true));
  const Opened other = open("pk2");
  EXPECT_TRUE(other.extracted);
  EXPECT_EQ(other.content, "second archive's");
  EXPECT_EQ(qktest::readFile(saved), "first archive's");
  EXPECT_EQ(open("pk1").content, "first archive's");

  endingSession_->end();
  EXPECT_EQ(qktest::readFile(saved), "first archive's");
  copies().setSignedInUser("user-a");
  const Opened again = open("pk1");
  EXPECT_FALSE(again.extracted) << "the saved entry is still known";
  EXPECT_EQ(again.content, "first archive's");
  EXPECT_TRUE(open("pk2").extracted) << "the viewed one went with the session";
}

// An entry's copy is of the user who extracted it: while nobody is signed in,
// or for another user, it is none.
TEST_P(QKArchiveEntryCopiesTest, NoCopyIsHandedOutWithoutItsUser) {
  copies().setSignedInUser("user-a");
  ASSERT_TRUE(extract(entryOf("pk1"), true));
  EXPECT_TRUE(localCopy(entryOf("pk1")));
  copies().setSignedInUser(std::nullopt);
  EXPECT_FALSE(localCopy(entryOf("pk1")));
  copies().setSignedInUser("user-b");
  EXPECT_FALSE(localCopy(entryOf("pk1")));
  copies().setSignedInUser("user-a");
  EXPECT_TRUE(localCopy(entryOf("pk1"))) << "the saved copy is still the user's";
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKArchiveEntryCopiesTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace archiveentrycopiestest
