/*
 * Runs the work of transfer tasks as operations in a list with a fixed number of slots, and moves
 * single file blocks up or down as such operations. Adding an operation schedules a main queue
 * turn that moves waiting ones into free slots and calls main(); ending one tells the list, which
 * frees the slot and schedules another turn. A block operation works out its range from the block
 * geometry, sends requests through the server API of its task, tries again on an error while tries
 * are left, and reports the outcome to the task before it finishes. Reply callbacks hold the
 * operation weakly and do nothing once it is gone or cancelled.
 */
#include "transfer/legacy/QKTaskBlockOperations.h"

#include <algorithm>
#include <cstdio>

#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/Dispatch.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/legacy/QKTask.h"
#include "transport/ErrorInfo.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"

// QKTaskQueuedOperation / QKTaskOperationList --------------------------------

void QKTaskQueuedOperation::cancel() {
  if (ended_) return;
  // Set before finish(), which calls into the list, so that code reached from there already sees
  // the operation as cancelled.
  cancelled_ = true;
  finish();
}

void QKTaskQueuedOperation::finish() {
  if (ended_) return;
  // Set before the list is told, so that a second finish() or a cancel() reached from the list
  // returns at once and the slot is given back a single time.
  ended_ = true;
  if (auto list = list_.lock()) list->ended(this);
}

void QKTaskOperationList::addOperation(const std::shared_ptr<QKTaskQueuedOperation>& operation) {
  if (!operation || operation->isFinished()) return;
  // The link back is weak because the list owns its operations; a strong one would keep both alive
  // in a cycle.
  operation->list_ = std::static_pointer_cast<QKTaskOperationList>(shared_from_this());
  waiting_.push_back(operation);
  startWaiting();
}

void QKTaskOperationList::cancelAllOperations() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // A copy, because cancelling a running operation leads to ended(), which erases it from running_
  // while the loop below is still walking.
  auto running = running_;
  for (auto& op : waiting) {
    // Without its link a waiting operation ends silently, so the list is not called back for
    // something it no longer holds.
    op->list_.reset();
    op->cancel();
  }
  for (auto& op : running) op->cancel();
}

void QKTaskOperationList::ended(QKTaskQueuedOperation* operation) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [operation](const auto& op) { return op.get() == operation; });
  if (it != running_.end()) {
    // Kept alive until the end of this turn: it may still be on the stack.
    auto keep = *it;
    running_.erase(it);
    platform::DispatchQueue::main().async([keep] {});
  }
  startWaiting();
}

void QKTaskOperationList::startWaiting() {
  // Several adds or ends in one turn share a single scheduled start; the flag is cleared when that
  // turn comes.
  if (startScheduled_) return;
  startScheduled_ = true;
  std::weak_ptr<QKTaskOperationList> weak =
      std::static_pointer_cast<QKTaskOperationList>(shared_from_this());
  // A later turn, so that an operation never starts inside its adder.
  platform::DispatchQueue::main().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the loop, so that an operation added or ended from within main() can schedule
    // a further turn.
    self->startScheduled_ = false;
    while (!self->waiting_.empty() &&
           static_cast<int64_t>(self->running_.size()) < self->max_) {
      auto op = self->waiting_.front();
      self->waiting_.erase(self->waiting_.begin());
      // Must be in running_ before main() runs: an operation that finishes inside main() is looked
      // up there by ended() to free its slot. With max_ 1 and three such operations waiting, the
      // loop runs all three in this turn, one after the other.
      self->running_.push_back(op);
      op->main();
    }
  });
}

// Start actions ---------------------------------------------------------------

void QKTaskActionOperation::main() {
  if (!isCancelled() && task) {
    if (action == 0) {
      task->run();
    } else if (action == 1) {
      task->pause(1);
    }
  }
  // Finishes as soon as the call returns, so the slot covers the start or pause of the task and
  // not the transfer that follows.
  finish();
}

void QKTaskRunOperation::main() {
  if (!isCancelled() && task) task->doRun();
  finish();
}

// Files -----------------------------------------------------------------------

int64_t QKBlockGeometry::length(int64_t index, int64_t blockSize, int64_t fileSize) {
  // With fileSize 10 and blockSize 4, block 2 starts at 8 and holds 2 bytes; block 3 would start
  // at 12, leaving -2, which the lower bound turns into 0.
  const int64_t left = fileSize - offset(index, blockSize);
  return std::max<int64_t>(0, std::min(blockSize, left));
}

std::shared_ptr<QKDownloadFileInfo> QKDownloadFileInfo::initWithPath(Source source) {
  auto info = std::make_shared<QKDownloadFileInfo>();
  info->path = std::move(source.path);
  info->rev = std::move(source.rev);
  info->fileSize = source.fileSize;
  info->blockSize = source.blockSize;
  info->path_type = std::move(source.pathType);
  info->from = std::move(source.from);
  info->prefix_neid = std::move(source.prefixNeid);
  return info;
}

// Leaves fileData null, so blocks of this source can be read only with fromData false.
std::shared_ptr<QKUploadFileInfo> QKUploadFileInfo::initWithFileHandle(
    std::shared_ptr<std::FILE> handle, int64_t fileSize, int64_t blockSize) {
  auto info = std::make_shared<QKUploadFileInfo>();
  info->fileHandle = std::move(handle);
  info->fileSize = fileSize;
  info->blockSize = blockSize;
  return info;
}

// Leaves fileHandle null, so blocks of this source can be read only with fromData true.
std::shared_ptr<QKUploadFileInfo> QKUploadFileInfo::initWithFileData(
    std::shared_ptr<const std::vector<uint8_t>> data, int64_t fileSize, int64_t blockSize) {
  auto info = std::make_shared<QKUploadFileInfo>();
  info->fileData = std::move(data);
  info->fileSize = fileSize;
  info->blockSize = blockSize;
  return info;
}

std::optional<std::vector<uint8_t>> QKUploadFileInfo::readBlock(int64_t index, bool fromData) {
  const int64_t offset = QKBlockGeometry::offset(index, blockSize);
  const int64_t length = QKBlockGeometry::length(index, blockSize, fileSize);
  // An index past the end has no bytes, and neither has block 0 of an empty file; both count as
  // unreadable.
  if (length <= 0) return std::nullopt;
  if (fromData) {
    // The stated fileSize may be larger than the buffer, so the range is checked against the real
    // size before copying.
    if (!fileData || static_cast<int64_t>(fileData->size()) < offset + length) return std::nullopt;
    return std::vector<uint8_t>(fileData->begin() + offset, fileData->begin() + offset + length);
  }
  if (!fileHandle) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  // All blocks of the file share one handle and thus one file position; seek and read must stay
  // together under the lock, or another reader could move the position in between.
  std::lock_guard<std::mutex> hold(handleLock_);
  if (std::fseek(fileHandle.get(), static_cast<long>(offset), SEEK_SET) != 0) return std::nullopt;
  if (std::fread(bytes.data(), 1, bytes.size(), fileHandle.get()) != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

// Download of one block ---------------------------------------------------------

QKTaskDownloadOperation::~QKTaskDownloadOperation() {
  // Callbacks do not keep the operation alive, so it can be destroyed with a request still under
  // way; that request is cancelled with it.
  if (client) client->cancel();
}

void QKTaskDownloadOperation::cancel() {
  // The base goes first, so that a callback set off by cancelling the client already finds the
  // operation cancelled and drops its reply. Moving the client out leaves the member null, and the
  // destructor has nothing left to cancel.
  QKTaskQueuedOperation::cancel();
  if (auto running = std::move(client)) running->cancel();
}

void QKTaskDownloadOperation::main() {
  if (isCancelled()) return;
  tryTime = kTryTimes;
  finished = false;
  std::weak_ptr<QKTaskDownloadOperation> weak =
      std::static_pointer_cast<QKTaskDownloadOperation>(shared_from_this());
  downLoad([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->finished = true;
    // The task handles the block before finish() frees the slot, so the list hears of the end only
    // after the task has the result.
    if (auto owner = self->task.lock()) owner->onBlockDownloaded(self->index, self->response);
    self->finish();
  });
}

void QKTaskDownloadOperation::downLoad(std::function<void()> completion) {
  auto owner = task.lock();
  if (!owner || isCancelled()) return;
  // Counted down before the request goes out: from 3 the value is 2, 1 and 0 during the three
  // attempts, and a retry needs a value above 0.
  --tryTime;
  const int64_t offset = QKBlockGeometry::offset(index, fileInfo->blockSize);
  downloadSize = QKBlockGeometry::length(index, fileInfo->blockSize, fileInfo->fileSize);
  std::weak_ptr<QKTaskDownloadOperation> weak =
      std::static_pointer_cast<QKTaskDownloadOperation>(shared_from_this());
  // Success and failure both end here, because the outcome is judged by the errorInfo of the
  // parsed response and not by which callback ran.
  auto onReply = [weak, completion](const QKHttpOperation& operation) {
    auto self = weak.lock();
    if (!self || self->isCancelled()) return;
    self->response =
        GetFileResponse::responseWithHttpResponse(*QKHttpClient::httpResponseWithOperation(operation));
    if (self->response->errorInfo && self->tryTime > 0) {
      self->downLoad(completion);
      return;
    }
    // A short or long reply is never a block; a server error stays the
    // reason when there is one.
    const size_t got = self->response->data ? self->response->data->size() : 0;
    // Comes after the retry test, so a wrong size ends the operation at once, even with tries
    // left.
    if (!self->response->errorInfo && got != static_cast<size_t>(self->downloadSize)) {
      self->response->errorInfo = ErrorInfo::errorInfoWithType("error", "1002", "size not match");
    }
    completion();
  };
  client = owner->getServerApi()->getFileWithFileName(
      {.file = {.path = fileInfo->path,
                .pathType = fileInfo->path_type,
                .from = fileInfo->from,
                .prefixNeid = fileInfo->prefix_neid},
       .rev = fileInfo->rev,
       .fileOffset = offset,
       .size = downloadSize},
      [onReply](const QKHttpOperation& operation, const std::optional<Json>&) {
        onReply(operation);
      },
      [onReply](const QKHttpOperation& operation, const platform::Error&) {
        onReply(operation);
      });
}

// Upload of one block -------------------------------------------------------------

QKTaskUploadOperation::~QKTaskUploadOperation() {
  if (client) client->cancel();
}

void QKTaskUploadOperation::cancel() {
  QKTaskQueuedOperation::cancel();
  if (auto running = std::move(client)) running->cancel();
}

std::string QKTaskUploadOperation::sha256(const std::vector<uint8_t>& data) {
  return qk_sha256String(data);
}

void QKTaskUploadOperation::main() {
  auto owner = task.lock();
  if (isCancelled() || !owner) return;
  const std::string source = owner->getSrcPath();
  // These sources are read from the memory buffer, so their fileInfo must have been made with
  // initWithFileData; other paths are read through the file handle.
  const bool fromData = source.find("cameraImage:") != std::string::npos ||
                        source.find("assets-library:") != std::string::npos;
  uploadSize = QKBlockGeometry::length(index, fileInfo->blockSize, fileInfo->fileSize);
  fileData = fileInfo->readBlock(index, fromData);
  if (!fileData) {
    // The task must learn of it, or it would wait for this block for ever.
    owner->onBlockUnreadable(index);
    finish();
    return;
  }
  // Computed once and handed through each attempt, as the bytes do not change between tries.
  const std::string hash = sha256(*fileData);
  tryTime = kTryTimes;
  finished = false;
  std::weak_ptr<QKTaskUploadOperation> weak =
      std::static_pointer_cast<QKTaskUploadOperation>(shared_from_this());
  uploadData(*fileData, hash, [weak, hash] {
    auto self = weak.lock();
    if (!self) return;
    self->finished = true;
    // Frees the block's bytes before the task is told, since the operation may outlive this call
    // by a turn.
    self->fileData.reset();
    if (!self->isCancelled()) {
      if (auto owner = self->task.lock()) {
        owner->onBlockUploaded(self->index, hash, self->uploadSize, self->response);
      }
    }
    self->finish();
  });
}

// The parameter finish hides the method of the same name: inside this body it is the callback
// given by main(), which in turn ends the operation.
void QKTaskUploadOperation::uploadData(const std::vector<uint8_t>& data, const std::string& hash,
                                       std::function<void()> finish) {
  auto owner = task.lock();
  if (!owner || isCancelled()) return;
  // main() and the retry pass the operation's own buffer; comparing addresses spares a copy of the
  // block onto itself.
  if (!fileData || &data != &*fileData) fileData = data;  // what the block upload sends
  --tryTime;
  auto api = owner->getServerApi();
  const std::string serverPath = owner->getTaskInfo().taskStat.serverPath.value_or("");
  std::weak_ptr<QKTaskUploadOperation> weak =
      std::static_pointer_cast<QKTaskUploadOperation>(shared_from_this());
  // Decides after each failed step or upload reply. With an error, tries left and the bytes still
  // held, the attempt starts over from the hash query; otherwise the callback reports whatever
  // response holds, good or bad.
  auto again = [weak, hash, finish] {
    auto self = weak.lock();
    if (!self || self->isCancelled()) return;
    if (self->response && self->response->errorInfo && self->tryTime > 0 && self->fileData) {
      self->uploadData(*self->fileData, hash, finish);
    } else {
      finish();
    }
  };
  api->queryHash(Json(hash), serverPath,
                 [weak, api, hash, serverPath, again, finish](
                     const std::shared_ptr<CommitResponse>& reply) {
    auto self = weak.lock();
    if (!self || self->isCancelled()) return;
    self->response = reply;
    if (!reply || reply->errorInfo) {
      // A failed query must carry an errorInfo, or again() would take it for success and the block
      // would be reported as uploaded.
      if (!reply) self->response = std::make_shared<HttpResponse>();
      if (!self->response->errorInfo) {
        self->response->errorInfo = QKNewSeverApi::invalidResponseFormatError();
      }
      again();
      return;
    }
    if (auto owner = self->task.lock()) owner->onHashCalculated(self->index, hash);
    // The server asks for no block, so it has these bytes already; the error-free query reply
    // stands as the result and nothing is sent.
    if (!reply->neededBlock || reply->neededBlock->empty()) {
      finish();
      return;
    }
    // The id may come as text or as a number; a number such as 42 becomes "42". Any other kind
    // leaves it unset.
    std::optional<std::string> uploadId;
    if (reply->uploadId && reply->uploadId->is_string()) {
      uploadId = reply->uploadId->get<std::string>();
    } else if (reply->uploadId && reply->uploadId->is_number()) {
      uploadId = reply->uploadId->dump();
    }
    auto onReply = [weak, again](const QKHttpOperation& operation) {
      auto self = weak.lock();
      if (!self || self->isCancelled()) return;
      self->client.reset();
      self->response = QKHttpClient::httpResponseWithOperation(operation);
      again();
    };
    self->client = api->uploadWithUploadId(
        {.uploadId = uploadId, .hash = hash, .chunkData = self->fileData, .serverPath = serverPath},
        [weak](uint64_t bytes, int64_t, int64_t) {
          auto self = weak.lock();
          if (!self || self->isCancelled()) return;
          if (auto owner = self->task.lock()) {
            owner->onBlockTransferred(self->index, static_cast<int64_t>(bytes));
          }
        },
        [onReply](const QKHttpOperation& operation, const std::optional<Json>&) { onReply(operation); },
        [onReply](const QKHttpOperation& operation, const platform::Error&) { onReply(operation); });
    if (!self->client) {
      // With no client no reply can arrive, so the failure is recorded here and counts as a used
      // try.
      self->response = std::make_shared<HttpResponse>();
      self->response->errorInfo = QKNewSeverApi::invalidResponseFormatError();
      again();
    }
  });
}
