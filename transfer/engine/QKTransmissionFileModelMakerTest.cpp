/*
 * Checks how stored records become list items, how the network state holds items back and how
 * upload models are prepared. The tests are tables of cases run through the static methods, with a
 * new record or model for each row so that nothing carries over from the row before. They compare
 * the item's fields and error codes, and also cover null input.
 */
#include "transfer/engine/QKTransmissionFileModelMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"

namespace file_model_maker_test {

// Gives the smallest record the cases share; each test fills in sizes, blocks or paths on top of
// it.
QKTaskInfoFields storedRecord(int32_t direction, int32_t state, const std::string& path) {
  QKTaskInfoFields f;
  f.taskId = "id";
  f.direction = direction;
  f.task_state = state;
  f.path = path;
  return f;
}

TEST(QKTransmissionFileModelMakerTest, StoredRecordsBecomeListItems) {
  // A real file is needed, because a failed upload without a stored error is told apart by whether
  // its source exists.
  const auto source = platform::AppDirectories::tmp() / "maker-source.txt";
  qktest::writeFile(source, "x");
  struct Case {
    const char* name;
    int32_t direction;
    int32_t state;
    std::function<void(QKTaskInfoFields&)> more;
    int64_t listState;
    uint64_t error;  // 0: none
  };
  // The four failed rows cover the ways to an error: a download gets 10000 without a look at the
  // disk, an upload gets 10004 or 10000 by whether its source is there, and a stored error wins
  // over both. State 2 matches no case of the switch, so the item's state stays at none.
  const std::vector<Case> cases = {
      {"waiting", 1, kQKTaskStateWaiting, nullptr, kQKTransmissionStateWaiting, 0},
      {"running", 1, kQKTaskStateRunning, nullptr, kQKTransmissionStateTransferring, 0},
      {"paused", 1, kQKTaskStatePaused, nullptr, kQKTransmissionStatePaused, 0},
      {"a failed download", 1, kQKTaskStateFailed, nullptr, kQKTransmissionStateFailed, 10000},
      {"a failed upload whose photo went", 0, kQKTaskStateFailed,
       [](QKTaskInfoFields& f) { f.localPath = "kVantorDoredaLocalIdentifier:gone"; }, kQKTransmissionStateFailed,
       10004},
      {"a failed upload whose file is there", 0, kQKTaskStateFailed,
       [&](QKTaskInfoFields& f) { f.localPath = source.string(); }, kQKTransmissionStateFailed, 10000},
      {"a failed record keeps its own error", 0, kQKTaskStateFailed,
       [](QKTaskInfoFields& f) { f.transmissionError = QKTransmissionError::defaultTransmissionErrorWithCode(10008); },
       kQKTransmissionStateFailed, 10008},
      {"done", 1, kQKTaskStateFinished, nullptr, kQKTransmissionStateFinished, 0},
      {"a state never stored", 1, 2, nullptr, kQKTransmissionStateNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKTaskInfoFields f = storedRecord(c.direction, c.state, "/Documents/report.pdf");
    f.path_type = "ent";
    f.rev = "r2";
    f.version = "v1";
    // Size and transferred count differ on purpose, so the check on fileSize shows which of the
    // two was used.
    f.fileSize = 500;
    f.total_transferred_bytes = 200;
    // Runs after the common values are set, so a row can override them.
    if (c.more) c.more(f);
    auto model = QKTransmissionFileModelMaker::fileModelWithTaskInfo(QKTaskInfo::withFields(f));
    ASSERT_TRUE(model);
    EXPECT_EQ(qk_transmissionState(*model), c.listState);
    EXPECT_EQ(model->fileName, "report.pdf");
    EXPECT_EQ(model->fileTaskId, "id");
    EXPECT_EQ(model->fileVersion, "r2");
    // Direction 0 is an upload, with fileState 7 and list direction 1; a download has 6 and 0.
    EXPECT_EQ(model->fileState, c.direction == 0 ? 7 : 6);
    EXPECT_EQ(qk_transmissionDirection(*model), c.direction == 0 ? 1 : 0);
    auto error = qk_transmissionError(*model);
    // No error is mapped to 0, which cannot be mistaken for a real code, as those start at 10000.
    EXPECT_EQ(error ? error->code() : 0, c.error);
    // A completed record's size is what came.
    EXPECT_EQ(model->fileSize, c.state == kQKTaskStateFinished ? "200" : "500");
    EXPECT_EQ(model->version, c.state == kQKTaskStateFinished ? std::optional<std::string>("v1") : std::nullopt);
  }
  EXPECT_FALSE(QKTransmissionFileModelMaker::fileModelWithTaskInfo(nullptr));
  std::filesystem::remove(source);
}

// After a restart a download's row shows what it holds, its done blocks,
// from which its next start goes on; not the count stored a moment before
// the end (nor a block half fetched). A running record and an upload keep
// their count.
TEST(QKTransmissionFileModelMakerTest, AStoredDownloadShowsTheBlocksItHolds) {
  struct Case {
    const char* name;
    int32_t direction;
    int32_t state;
    int64_t stored;
    std::string shown;
  };
  // Eight of the ten blocks are done, so a resting download shows 8 x 111 = 888, whether the
  // stored count lags behind (672) or runs 12 bytes into the ninth block (900). The running
  // download and the upload skip that step and show the stored count.
  const std::vector<Case> cases = {
      {"paused behind its blocks", 1, kQKTaskStatePaused, 672, "888"},
      {"paused within a block", 1, kQKTaskStatePaused, 900, "888"},
      {"waiting", 1, kQKTaskStateWaiting, 100, "888"},
      {"failed", 1, kQKTaskStateFailed, 100, "888"},
      {"running", 1, kQKTaskStateRunning, 900, "900"},
      {"an upload", 0, kQKTaskStatePaused, 672, "672"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKTaskInfoFields f = storedRecord(c.direction, c.state, "/Documents/big.iso");
    f.fileSize = 1000;
    f.block_size = 111;
    f.total_transferred_bytes = c.stored;
    // Ten blocks of 111 bytes cover the 1000 bytes, the last one holding a single byte.
    f.fileBits = std::vector<bool>{true, true, true, true, true, true, true, true, false, false};
    auto model = QKTransmissionFileModelMaker::fileModelWithTaskInfo(QKTaskInfo::withFields(f));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->finishSize, c.shown);
  }
}

TEST(QKTransmissionFileModelMakerTest, TheNetworkVerdictHoldsItemsBack) {
  // Only two of the six states refuse transfers: no network at all, and a cellular one that is not
  // allowed. An unknown state lets them run, and on Wi-Fi the cellular setting makes no
  // difference.
  const struct {
    int64_t network;
    bool allowed;
    uint64_t error;
  } cases[] = {
      {QKTransmissionNetworkChecker::kStateUnknown, true, 0},
      {QKTransmissionNetworkChecker::kStateNoNetwork, false, QKTransmissionError::kWaitingNetwork},
      {QKTransmissionNetworkChecker::kStateWWANAllowed, true, 0},
      {QKTransmissionNetworkChecker::kStateWWANNotAllowed, false, QKTransmissionError::kNoWifi},
      {QKTransmissionNetworkChecker::kStateWiFiWWANAllowed, true, 0},
      {QKTransmissionNetworkChecker::kStateWiFiWWANNotAllowed, true, 0},
  };
  auto checker = std::make_shared<QKTransmissionNetworkChecker>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    checker->setCurrentState(c.network);
    // A new model per row, since an allowed verdict does not clear a held state left by an earlier
    // one.
    auto model = std::make_shared<QKFileListModel>();
    // Starts as the opposite of the expected answer, so a call that never wrote the flag would
    // fail the next check.
    bool allowed = !c.allowed;
    EXPECT_EQ(QKTransmissionFileModelMaker::fileModelWithNetworkChecker(checker, model, &allowed), model);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(qk_transmissionState(*model), c.allowed ? kQKTransmissionStateNone : kQKTransmissionStateNetworkHeld);
    auto error = qk_transmissionError(*model);
    EXPECT_EQ(error ? error->code() : 0, c.error);
    // The network state is written only on a model that is held back, so it is compared only
    // there.
    if (!c.allowed) EXPECT_EQ(qk_networkState(*model), c.network);
  }
  // Starts true, so the false expected below must come from the call with no model.
  bool allowed = true;
  EXPECT_FALSE(QKTransmissionFileModelMaker::fileModelWithNetworkChecker(checker, nullptr, &allowed));
  EXPECT_FALSE(allowed);
}

TEST(QKTransmissionFileModelMakerTest, UploadModelsKeepTheirSourceAndKind) {
  // The rows take the four source kinds in turn: camera image, local identifier, plain file and
  // asset library. In the first three, fileName "x" must play no part in the source and must be
  // replaced by the server path. The last has a "+" in its filePath, so its source comes from
  // fileName, and its localPath stays unset.
  const struct {
    const char* filePath;
    const char* fileName;
    std::string source;
    std::optional<std::string> localPath;
    int64_t type;
    std::string nameAfter;
  } cases[] = {
      {"cameraImage:/home/Documents/image/1.png", "x", "cameraImage:/home/Documents/image/1.png",
       "/home/Documents/image/1.png", 1, "/Documents/up.png"},
      {"kVantorDoredaLocalIdentifier:ABC", "x", "kVantorDoredaLocalIdentifier:ABC", "kVantorDoredaLocalIdentifier:ABC",
       2, "/Documents/up.png"},
      {"/tmp/plain.txt", "x", "/tmp/plain.txt", "/tmp/plain.txt", 3, "/Documents/up.png"},
      {"assets-library://asset?id=1+a", "assets-library://asset?id=1", "assets-library://asset?id=1", std::nullopt, 0,
       "assets-library://asset?id=1+a+/Documents/up.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filePath);
    auto model = std::make_shared<QKFileListModel>();
    model->filePath = c.filePath;
    model->fileName = c.fileName;
    model->uploadedPath = "/Documents/up.png";
    // The same pointer must come back, as the model is changed in place and not copied.
    ASSERT_EQ(QKTransmissionFileModelMaker::revisedFileModelWillUpload(model), model);
    EXPECT_EQ(qk_transmissionLocalFilePath(*model), c.source);
    EXPECT_EQ(model->localPath, c.localPath);
    EXPECT_EQ(qk_uploadFileType(*model), c.type);
    EXPECT_EQ(model->fileName, c.nameAfter);
    // The server path is copied into fileName and not moved, so uploadedPath still holds it.
    EXPECT_EQ(model->uploadedPath, "/Documents/up.png");
  }
  EXPECT_FALSE(QKTransmissionFileModelMaker::revisedFileModelWillUpload(nullptr));
}

}  // namespace file_model_maker_test
