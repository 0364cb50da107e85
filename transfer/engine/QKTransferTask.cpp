#include "transfer/engine/QKTransferTask.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "app/framework/QKMEdition.h"
#include "files/model/QKPrivilege.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKNumberHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/PHAsset.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTaskOperationQueue.h"
#include "transfer/engine/QKTransferFacade.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmissionError.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutsideFolderKey = "The file is not inside the folder being downloaded";

// A number the reply gives, as a number or as a text of digits; none for
// anything else (a rights word such as "edit" is no mask).
std::optional<platform::Number> givenNumber(const Json& reply, const char* key) {
  const Json* value = reply.is_object() && reply.contains(key) ? &reply[key] : nullptr;
  if (!value) return std::nullopt;
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    if (!digits) return std::nullopt;
  } else if (!value->is_number()) {
    return std::nullopt;
  }
  return qk_numberValueForKey(reply, key, std::nullopt);
}

}  // namespace

DownloadTaskDelegate::~DownloadTaskDelegate() = default;

QKTransferTask::QKTransferTask(std::shared_ptr<QKTaskInfo> taskInfo) : taskInfo_(std::move(taskInfo)) {}

QKTransferTask::~QKTransferTask() = default;

std::string QKTransferTask::newTaskId() {
  static std::mutex lock;
  static std::mt19937_64 source{std::random_device{}()};
  std::lock_guard hold(lock);
  const uint64_t high = source();
  const uint64_t low = source();
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

std::shared_ptr<QKTransferTask> QKTransferTask::initDownloadTask(std::shared_ptr<QKTaskInfo> taskInfo) {
  if (!taskInfo) return nullptr;
  const auto& config = EngineConfig::enginConfig();
  taskInfo->update([&](QKTaskInfoFields& f) {
    if (f.taskId.empty()) f.taskId = newTaskId();
    // A resumed record keeps the block size its bitmap was made with.
    if (!f.isDir && f.block_size <= 0) f.block_size = config.blockSizeForFile(f.direction, f.fileSize);
  });
  return std::make_shared<QKTransferTask>(std::move(taskInfo));
}

std::shared_ptr<NetworkParam> QKTransferTask::networkParam() const {
  std::lock_guard hold(mutex_);
  return networkParam_;
}

void QKTransferTask::setNetworkParam(std::shared_ptr<NetworkParam> networkParam) {
  std::lock_guard hold(mutex_);
  networkParam_ = std::move(networkParam);
}

std::shared_ptr<QKNetWork> QKTransferTask::facade() const {
  std::lock_guard hold(mutex_);
  return facade_;
}

void QKTransferTask::setFacade(std::shared_ptr<QKNetWork> facade) {
  std::lock_guard hold(mutex_);
  facade_ = std::move(facade);
}

std::shared_ptr<DownloadTaskDelegate> QKTransferTask::downloadTaskDelegate() const {
  std::lock_guard hold(mutex_);
  return delegate_.lock();
}

void QKTransferTask::setDownloadTaskDelegate(const std::shared_ptr<DownloadTaskDelegate>& delegate) {
  std::lock_guard hold(mutex_);
  delegate_ = delegate;
}

std::shared_ptr<QKTaskOperationQueue> QKTransferTask::operationQueue() const {
  std::lock_guard hold(mutex_);
  return operationQueue_;
}

std::shared_ptr<QKTransferTask::TaskList> QKTransferTask::resumeTasks() {
  std::lock_guard hold(mutex_);
  if (!resumeTasks_) resumeTasks_ = std::make_shared<TaskList>();
  return resumeTasks_;
}

std::shared_ptr<QKTransferTask::TaskList> QKTransferTask::restartTasks() {
  std::lock_guard hold(mutex_);
  if (!restartTasks_) restartTasks_ = std::make_shared<TaskList>();
  return restartTasks_;
}

void QKTransferTask::report() {
  std::weak_ptr<QKTransferTask> weak = sharedAs<QKTransferTask>();
  auto deliver = [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->downloadTaskDelegate()) delegate->downloadTaskProgress(self->taskInfo_);
  };
  platform::DispatchQueue::main().async(deliver);
}

void QKTransferTask::failPass(uint64_t code, const std::string& message) {
  auto error = QKTransmissionError::defaultTransmissionErrorWithCode(code);
  if (!message.empty()) error->setMessage(message);
  failPass(std::move(error));
}

void QKTransferTask::failPass(std::shared_ptr<QKTransmissionError> error) {
  taskInfo_->update([&](QKTaskInfoFields& f) {
    f.task_state = kQKTaskStateFailed;
    f.transmissionError = error;
    f.currentTransferbytes = 0;
  });
  report();
}

// Passes ------------------------------------------------------------------------

void QKTransferTask::start1() {
  if (taskInfo_->read([](const QKTaskInfoFields& f) { return f.isDir; })) {
    startFolder();
    return;
  }
  start();
}

void QKTransferTask::start() {
  auto self = sharedAs<QKTransferTask>();
  // A pause before the thread gets going ends this pass, and a new start
  // makes a new one: a pass goes on only while it is the current one.
  running_ = true;
  const uint64_t pass = ++pass_;
  std::thread([self, pass] { self->doStart(pass); }).detach();
}

void QKTransferTask::doStart() { doStart(pass_.load()); }

void QKTransferTask::doStart(uint64_t pass) {
  std::lock_guard order(passLock_);
  if (!isCurrent(pass)) return;
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  if (lostItsAddress(fields)) {
    // Archive addresses are never stored: after a restart the entry cannot
    // be fetched, and its path alone would name another file.
    failPass(QKTransmissionError::kTransmissionFailed,
             QKUnity::getLocalizedString("The address of this download is no longer known, add it again"));
    return;
  }
  if (!fields.isUpload()) {
    const auto target = fields.realDonwloadPath();
    if (!target) {
      failPass(QKTransmissionError::kTransmissionFailed);
      return;
    }
    // Refused before anything is asked of the server.
    if (!QKTaskHelper::fitsLocalFileSystem(*target)) {
      failPass(QKTransmissionError::kPathTooLong);
      return;
    }
    if (!isInsideItsFolder(fields)) {
      failPass(QKTransmissionError::kTransmissionFailed, QKUnity::getLocalizedString(kOutsideFolderKey));
      return;
    }
    if (auto failed = QKTaskHelper::createFile(fields)) {
      failPass(std::move(failed));
      return;
    }
  }
  if (fields.isUpload()) {
    taskInfo_->update([](QKTaskInfoFields& f) { f.fileBits.reset(); });
    if (!localFileIsExist(fields.realLocalPath())) {
      failPass(QKTransmissionError::kLocalFileNotFound);
      return;
    }
  }
  if (taskInfo_->read([](const QKTaskInfoFields& f) { return f.fileBits.has_value(); })) {
    if (checkResumedDownload()) return;
    if (!hasSpaceForTheRest()) return;
    run(pass);
    return;
  }
  std::weak_ptr<QKTransferTask> weak = sharedAs<QKTransferTask>();
  splitFile([weak, pass] {
    if (auto self = weak.lock()) self->afterSplit(pass);
  });
}

bool QKTransferTask::checkResumedDownload() {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  if (fields.isUpload() || !fields.fileBits) return false;
  int64_t needed = 0;
  for (size_t i = 0; i < fields.fileBits->size(); ++i) {
    if ((*fields.fileBits)[i]) {
      needed = std::max(needed, std::min<int64_t>(fields.fileSize, (static_cast<int64_t>(i) + 1) * fields.block_size));
    }
  }
  if (needed == 0) return false;
  std::error_code code;
  const auto temporary = fields.temporaryDownloadPath().value_or("");
  const auto size = fs::file_size(temporary, code);
  if (!code && static_cast<int64_t>(size) >= needed) return false;
  // The blocks said done are not in the temporary file. Landed already (a
  // stop between the move into place and the stored end): done without a
  // request.
  if (isFileExist(fields)) {
    finishFromLandedFile();
    return true;
  }
  // Otherwise the file starts again (a record of an older release kept its
  // temporary file elsewhere, under a name a server file may have: that
  // file is left alone).
  taskInfo_->update([](QKTaskInfoFields& f) {
    f.fileBits = QKTaskHelper::splitFileBits(f);
    f.total_transferred_bytes = 0;
  });
  return false;
}

void QKTransferTask::finishFromLandedFile() {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  taskInfo_->update([](QKTaskInfoFields& f) {
    f.task_state = kQKTaskStateFinished;
    f.currentTransferbytes = f.fileSize;
    f.total_transferred_bytes = f.fileSize;
    if (f.fileBits) std::fill(f.fileBits->begin(), f.fileBits->end(), true);
  });
  std::error_code code;
  fs::remove(fields.temporaryDownloadPath().value_or(""), code);
  report();
}

bool QKTransferTask::hasSpaceForTheRest() {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  if (fields.isUpload() || fields.isDir) return true;
  int64_t done = 0;
  if (fields.fileBits) {
    done = std::count(fields.fileBits->begin(), fields.fileBits->end(), true) * fields.block_size;
  }
  const int64_t rest = std::max<int64_t>(0, fields.fileSize - std::min(done, fields.fileSize));
  const auto free = QKTaskHelper::freeSpaceForDownloads();
  if (!free || *free >= rest) return true;
  // Nothing is fetched that cannot be kept; a temporary file without a done
  // block gives its space back.
  if (done == 0) {
    std::error_code code;
    fs::remove(fields.temporaryDownloadPath().value_or(""), code);
  }
  failPass(QKTransmissionError::kNoLocalSpace);
  return false;
}

bool QKTransferTask::isInsideItsFolder(const QKTaskInfoFields& fields) {
  if (fields.direction != kQKTransferDirectionFolderFile || fields.parentTaskId.empty()) return true;
  auto folder = QKTransferManager::getTaskInfo(fields.parentTaskId);
  if (!folder) return true;
  return keepsInside(folder->snapshot(), fields);
}

bool QKTransferTask::keepsInside(const QKTaskInfoFields& folder, const QKTaskInfoFields& entry) {
  // A public package names its entries by their paths inside the package,
  // which land in the archive space as they stand.
  if (!folder.pkgExtractUrl.empty()) return entry.path_type == folder.path_type;
  return liesBelow(folder.realDonwloadPath(), entry.realDonwloadPath());
}

bool QKTransferTask::liesBelow(const std::optional<std::string>& folder,
                               const std::optional<std::string>& place) {
  if (!folder || !place) return false;
  // realDonwloadPath() holds no "." or ".." component: the names compare
  // as they stand.
  std::string prefix = *folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return place->size() > prefix.size() && place->starts_with(prefix);
}

void QKTransferTask::afterSplit(uint64_t pass) {
  if (!isCurrent(pass)) return;
  if (taskInfo_->task_state() == kQKTaskStateFailed) return;
  auto split = [this] {
    taskInfo_->update([](QKTaskInfoFields& f) { f.fileBits = QKTaskHelper::splitFileBits(f); });
  };
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  if (!fields.isUpload()) {
    if (isFileExist(fields)) {
      split();
      finishFromLandedFile();
      return;
    }
    // Before the split: no bitmap is made of a file the disk cannot hold.
    if (!hasSpaceForTheRest()) return;
    // A fresh split must not build on bytes of an earlier one.
    std::error_code code;
    fs::resize_file(fields.temporaryDownloadPath().value_or(""), 0, code);
  }
  split();
  run(pass);
}

void QKTransferTask::splitFile(SizeCompletion completion) {
  if (taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); })) {
    setFileSizeByAttributes(std::move(completion));
  } else {
    setFileSizeByMetadata(std::move(completion));
  }
}

void QKTransferTask::setFileSizeByAttributes(SizeCompletion completion) {
  std::string source = taskInfo_->realLocalPath().value_or("");
  const std::string_view camera = QKLocalFileHelper::kCameraImagePrefix;
  const std::string_view library = QKLocalFileHelper::kLocalIdentifierPrefix;
  if (source.starts_with(camera)) source = source.substr(camera.size());
  auto unreadable = [this] {
    failPass(QKTransmissionError::kLocalFileNotFound, "The photo can no longer be read");
  };
  if (source.find(QKLocalFileHelper::kAssetsLibraryMarker) != std::string::npos) {
    // The old library's asset is read where it lies.
    auto asset = platform::PHAsset::assetForURL(source);
    if (!asset) return unreadable();
    taskInfo_->update([&](QKTaskInfoFields& f) { f.fileSize = asset->size(); });
    source = asset->file().string();
  } else if (source.starts_with(library)) {
    // A library item is exported first; the record then points at the copy.
    auto found = platform::PHAsset::fetchAssetsWithLocalIdentifiers({source.substr(library.size())});
    const auto target = QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(taskInfo_);
    if (found.empty() || !target) return unreadable();
    const auto& asset = found.front();
    // A video must come as a file; anything else cannot be sent.
    if (asset->mediaType() == platform::PHAssetMediaType::kUnknown) return unreadable();
    std::error_code code;
    fs::create_directories(fs::path(*target).parent_path(), code);
    if (!asset->writeDataToPath(*target)) return unreadable();
    const auto size = fs::file_size(*target, code);
    if (code) return unreadable();
    taskInfo_->update([&](QKTaskInfoFields& f) {
      f.localPath = *target;
      f.fileSize = static_cast<int64_t>(size);
    });
    source = *target;
  } else {
    const int64_t size = QKUtil::fileSizeForPathString(source);
    taskInfo_->update([size](QKTaskInfoFields& f) { f.fileSize = size; });
  }
  {
    std::lock_guard hold(mutex_);
    pendingStamp_ = QKTaskOperationQueue::stampOfFile(source);
  }
  completion();
}

void QKTransferTask::setFileSizeByMetadata(SizeCompletion completion) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    setFileSizeByMetadataVersionPublic(std::move(completion));
  } else {
    setFileSizeByMetadataVersionPrivate(std::move(completion));
  }
}

void QKTransferTask::setFileSizeByMetadataVersionPrivate(SizeCompletion completion) {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  // Archive entries are fetched by their own addresses.
  if (!fields.deliveryDownloadUrl.empty() || !fields.extractDownloadUrlString.empty()) {
    completion();
    return;
  }
  fetchSizeByMetadata(std::move(completion));
}

void QKTransferTask::setFileSizeByMetadataVersionPublic(SizeCompletion completion) {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  // Share-link and archive entries are fetched by their own addresses.
  if (!fields.deliveryDownloadUrl.empty() || !fields.pkgExtractUrl.empty() ||
      !fields.extractDownloadUrlString.empty()) {
    completion();
    return;
  }
  fetchSizeByMetadata(std::move(completion));
}

void QKTransferTask::fetchSizeByMetadata(SizeCompletion completion) {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  std::weak_ptr<QKTransferTask> weak = sharedAs<QKTransferTask>();
  QKTaskOperationQueue::fetchMetadata(
      *qk_transferFacade(facade()), fields,
      [weak, completion = std::move(completion)](long status, const std::optional<Json>& reply) {
        auto self = weak.lock();
        if (!self || !self->isRunning()) return;
        if (isSessionExpired(status)) {
          self->failPass(QKTransmissionError::kTransmissionFailed, "The session has expired");
          return;
        }
        if (reply && reply->is_object()) {
          const bool gone = qk_integerValueForKey(*reply, "state") == 404;
          const auto mode = givenNumber(*reply, "access_mode");
          const bool refused =
              mode && !QKPrivilege::canDownload(qk_numberValue<int32_t>(*mode));
          if (gone || refused || status == 404) {
            self->failPass(QKTransmissionError::kDownloadRefused);
            return;
          }
          self->taskInfo_->update([&](QKTaskInfoFields& f) {
            // The metadata's hash is the newer word; without one the
            // listing's still names these bytes unless the metadata names
            // another revision or size.
            const auto bytes = givenNumber(*reply, "bytes");
            const Json hash = reply->value("hash", Json());
            const Json rev = reply->value("rev", Json());
            const bool otherSize =
                bytes && f.fileSize > 0 && qk_numberValue<int64_t>(*bytes) != f.fileSize;
            const bool otherRev = rev.is_string() && !rev.get<std::string>().empty() && !f.rev.empty() &&
                                  rev.get<std::string>() != f.rev;
            if (bytes) f.fileSize = qk_numberValue<int64_t>(*bytes);
            if (hash.is_string() && !hash.get<std::string>().empty()) {
              f.fileHash = hash.get<std::string>();
            } else if (otherSize || otherRev) {
              f.fileHash.clear();
            }
          });
        } else if (status == 0) {
          self->failPass(QKTransmissionError::kTransmissionFailed);
          return;
        }
        completion();
      });
}

bool QKTransferTask::isFileExist(const QKTaskInfoFields& fields) {
  const auto target = fields.realDonwloadPath();
  if (!target || fields.fileHash.empty()) return false;
  // An archive entry's fileHash is the tag of its address, not of its
  // content: nothing says the file on disk is that entry.
  if (!fields.extractDownloadUrlString.empty() || !fields.pkgExtractUrl.empty()) return false;
  // Never through a link.
  if (!QKTaskHelper::isPlainFile(*target)) return false;
  std::error_code code;
  const auto size = fs::file_size(*target, code);
  if (code || static_cast<int64_t>(size) != fields.fileSize) return false;
  return QKUtil::createFileHash(*target) == fields.fileHash;
}

bool QKTransferTask::localFileIsExist(const std::optional<std::string>& source) {
  return QKLocalFileHelper::localFileIsExist(source);
}

std::shared_ptr<QKTaskInfo> QKTransferTask::getTaskByHash(const std::string& hash,
                                                          const std::string& parentTaskId,
                                                          const std::string& filePath) const {
  auto manager = QKTransferManager::manager(kQKTransferDirectionFolderFile);
  return manager ? manager->getTaskByHash(hash, parentTaskId, filePath) : nullptr;
}

std::shared_ptr<QKTaskInfo> QKTransferTask::getTaskFromDBByFilePath(const std::string& path,
                                                                    const std::string& fileHash) const {
  std::lock_guard hold(mutex_);
  auto manager = QKTransferManager::manager(taskInfo_->direction());
  return manager ? manager->getTaskFromDBByFilePath(path, fileHash) : nullptr;
}

void QKTransferTask::run() { run(pass_.load()); }

void QKTransferTask::run(uint64_t pass) {
  if (!isCurrent(pass)) return;
  auto self = sharedAs<QKTransferTask>();
  platform::DispatchQueue::global().async([self, pass] {
    // Start and pause of the scheduler never cross.
    std::lock_guard order(self->passLock_);
    if (!self->isCurrent(pass)) return;
    std::shared_ptr<QKTaskOperationQueue> scheduler;
    {
      std::lock_guard hold(self->mutex_);
      if (!self->operationQueue_) {
        self->operationQueue_ = QKTaskOperationQueue::initTaskOperationQueue(
            self->taskInfo_, self->networkParam_, self->facade_);
        std::weak_ptr<QKTransferTask> weak = self;
        self->operationQueue_->setOperationFinish([weak](const std::shared_ptr<QKTaskInfo>&) {
          if (auto task = weak.lock()) task->report();
        });
        self->operationQueue_->setJournal(
            [weak](const std::shared_ptr<QKTaskInfo>& info, std::function<void()> then) {
              auto task = weak.lock();
              auto delegate = task ? task->downloadTaskDelegate() : nullptr;
              if (delegate) delegate->downloadTaskKeepBlocks(info, std::move(then));
              else then();
            });
      }
      scheduler = self->operationQueue_;
    }
    {
      std::lock_guard hold(self->mutex_);
      scheduler->setSourceStamp(self->pendingStamp_);
    }
    self->taskInfo_->update([](QKTaskInfoFields& f) {
      const int64_t done = f.fileBits ? std::count(f.fileBits->begin(), f.fileBits->end(), true) : 0;
      // An upload's pass checks every block again from none done: its count
      // stays at what the server was seen to hold, which the pass confirms.
      f.total_transferred_bytes = std::min(f.fileSize, f.isUpload() ? f.total_transferred_bytes : f.block_size * done);
      f.folderSubTaskResumeStartBytes = f.total_transferred_bytes;
    });
    scheduler->start();
  });
}

void QKTransferTask::pause() {
  running_ = false;
  ++pass_;
  pauseSubTask();
  std::lock_guard order(passLock_);
  if (auto scheduler = operationQueue()) scheduler->pause();
  else {
    taskInfo_->update([](QKTaskInfoFields& f) {
      if (f.task_state == kQKTaskStateWaiting || f.task_state == kQKTaskStateRunning) {
        f.task_state = kQKTaskStatePaused;
      }
    });
  }
}

void QKTransferTask::cancel(bool deleteFile) {
  pause();
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  deleteSubTaskFileDeleted(deleteFile);
  if (!deleteFile) return;
  std::error_code code;
  if (fields.isUpload()) {
    // Only the copy this upload exported is its own.
    const auto exported = QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(taskInfo_);
    if (exported && fields.localPath == *exported) fs::remove(*exported, code);
    return;
  }
  if (const auto target = fields.realDonwloadPath()) {
    if (fields.isDir) fs::remove_all(*target, code);
    else fs::remove(*target, code);
  }
  if (const auto temporary = fields.temporaryDownloadPath()) fs::remove(*temporary, code);
  if (const auto aside = QKTaskHelper::asidePath(fields)) fs::remove(*aside, code);
}
