/*
 * Puts real transfers under way for a test and later reports what remains of them. start() comes
 * first: it logs in, prepares files on the server and on disk, adds the transfers and waits for
 * the partial files. It also keeps the preview's partial path and the store owner's name, which
 * partialFiles() and storeOwner() compare against later. The other questions read the engine's
 * shared lists and the server's request log. The engine's state is shared by the process, so the
 * destructor clears it for whatever runs next.
 */
#include "testing/transfers/UserTransfers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferStoreOwner.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"

namespace qktest {
namespace {

namespace fs = std::filesystem;

// The file's server path is appended to this to name one file's route, both for injecting the
// delay and for finding its requests.
constexpr const char* kDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kDownloaded = "/Documents/kept of the user.bin";
constexpr const char* kPreviewed = "/Documents/viewed by the user.bin";

fs::path scratch() { return platform::AppDirectories::tmp() / "user-transfers"; }

// The generator is seeded, so the same size and seed give the same contents on every run.
std::string bytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

// Answers "" when the engine has no record of the task or the record has no partial path.
std::string partialOf(const std::string& taskId) {
  auto info = QKTransferManager::getTaskInfo(taskId);
  return info ? info->temporaryDownloadPath().value_or("") : "";
}

}  // namespace

UserTransfers::UserTransfers(RefServer& server) : server_(server) {}

// Deletes the transfers before the files they use. The error_code overloads keep a failed removal
// from throwing out of the destructor, and previewPartial_ is still empty if start() ended before
// the preview was added.
UserTransfers::~UserTransfers() {
  for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
  std::error_code code;
  fs::remove_all(scratch(), code);
  if (!previewPartial_.empty()) fs::remove(previewPartial_, code);
}

// A failing ASSERT returns from start() only, not from the calling test, and leaves the later
// transfers unstarted and previewPartial_ possibly empty. A caller that must not go on has to
// check for a fatal failure itself.
void UserTransfers::start(const std::string& sessionId, const std::string& userId) {
  auto& transmission = QKTransmission::sharedInstance();
  // Reports a fixed 2^40 bytes (1 TiB) free, so the figure does not depend on the machine's disk.
  transmission.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
  QKTransmission::setUpNetworkParams(
      NetworkParam::initWithServer(server_.baseURL(), server_.baseURL(), sessionId));
  QKTransmission::userloginedWithUserId(userId);
  // Read after the login and before any transfer is added. It stays "" if the engine has no owner
  // yet, and storeOwner() then answers "" whatever happens later.
  ownerAtStart_ = QKTransferStoreOwner::engine().owner().value_or("");

  // Held mid-way: every block answers late.
  const size_t size = static_cast<size_t>(4 * EngineConfig::enginConfig().downloadNormalBlockSize());
  // The files and their delays are in place before any transfer is added, so the first request
  // already meets a slow server. Each file is four normal blocks long, which leaves more to fetch
  // once its partial file has appeared.
  for (const char* path : {kDownloaded, kPreviewed}) {
    ASSERT_TRUE(refStoreFile(server_, path, bytes(size, 31)));
    server_.injectFault(std::string(kDownloadRoute) + path,
                        RefFault::delayedBy(std::chrono::milliseconds(400)), 40);
  }
  fs::create_directories(scratch());
  // Only the two download routes are slowed. The wait at the end of start() does not look at the
  // uploads.
  for (const char* name : {"first upload.txt", "second upload.txt"}) {
    writeFile(scratch() / name, bytes(100, 32));
    QKTransferInfo upload;
    upload.direction = kQKTransferDirectionUpload;
    upload.path = std::string("/Documents/") + name;
    upload.path_type = "ent";
    upload.localPath = (scratch() / name).string();
    ASSERT_FALSE(QKTransferManager::addFile(upload).empty());
  }
  QKTransferInfo download;
  download.direction = kQKTransferDirectionDownload;
  download.path = download.downloadPath = kDownloaded;
  download.path_type = "ent";
  const std::string downloadId = QKTransferManager::addFile(download);
  ASSERT_FALSE(downloadId.empty());

  // The preview goes in through the facade with a file model, not through addFile(). The task id
  // is read back from that same model, so the object must be the one handed over.
  auto previewed = std::make_shared<QKFileListModel>();
  previewed->filePath = kPreviewed;
  previewed->fileName = fs::path(kPreviewed).filename().string();
  previewed->pathType = "ent";
  previewed->fileSize = std::to_string(size);
  transmission.previewTransmission()->addToTransmissionWithFileModel(previewed, false);
  ASSERT_TRUE(previewed->fileTaskId && !previewed->fileTaskId->empty());
  previewPartial_ = partialOf(*previewed->fileTaskId);
  const std::string downloadPartial = partialOf(downloadId);
  // An empty path never exists, so a transfer without a partial path fails this wait too.
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(previewPartial_) && fs::exists(downloadPartial); }));
}

std::string UserTransfers::previewDirection() const {
  const auto listed = QKTransmission::sharedInstance().previewTransmission()->transmissingItems();
  return listed.empty() ? "" : std::to_string(listed.size()) + " previews listed";
}

// Asks the server, not the engine, so a request that got out shows up even when the engine's lists
// are already empty.
std::string UserTransfers::previewRequests() const {
  return server_.requestsTo(std::string(kDownloadRoute) + kPreviewed).empty() ? ""
                                                                               : "a preview downloads";
}

// Names all three directions as soon as one holds something: with just the download left it
// answers "uploads 0, downloads 1, previews 0".
std::string UserTransfers::engineLists() const {
  const size_t uploads = QKTransferManager::getTranferList(kQKTransferDirectionUpload).size();
  const size_t downloads = QKTransferManager::getTranferList(kQKTransferDirectionDownload).size();
  const size_t previews = QKTransferManager::getTranferList(kQKTransferDirectionPreview).size();
  if (uploads + downloads + previews == 0) return "";
  return "uploads " + std::to_string(uploads) + ", downloads " + std::to_string(downloads) +
         ", previews " + std::to_string(previews);
}

// Answers "" when no owner was known at the start, and also when the owner has since been cleared
// or replaced.
std::string UserTransfers::storeOwner() const {
  return !ownerAtStart_.empty() && QKTransferStoreOwner::engine().owner() == ownerAtStart_
             ? "stores under " + ownerAtStart_
             : "";
}

// Uses the path kept by start(), so a file left on disk is found even after the engine has
// forgotten its task.
std::string UserTransfers::partialFiles() const {
  std::error_code code;
  if (previewPartial_.empty() || !fs::exists(previewPartial_, code)) return "";
  return "a preview's partial file of " + std::to_string(fs::file_size(previewPartial_, code)) + " bytes";
}

}  // namespace qktest
