/*
 * Runs one transfer in passes, from the blocks still missing to a committed upload or a landed
 * download. start() opens a pass and lists the missing blocks; startNextTask() keeps a limited
 * number of operations in flight, and blockEnded() records each result and starts the next block
 * or calls finishPass(). An upload then sends its block hashes in a commit, which may ask for
 * blocks again; a download has its temporary file checked and moved into place. Asynchronous steps
 * carry the number of their pass, tested with isCurrent(). The mutex guards the lists, hashes and
 * once-only flags, and is released before the finish handler is called.
 */
#include "transfer/engine/QKTaskOperationQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransferFacade.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transport/QKSessionManager.h"

namespace {

// A missing bitmap is not done, while an empty one is, since all_of holds over no elements. A file
// without blocks therefore reaches finishPass() like one whose blocks have all ended.
bool allDone(const QKTaskInfoFields& f) {
  if (!f.fileBits) return false;
  return std::all_of(f.fileBits->begin(), f.fileBits->end(), [](bool done) { return done; });
}

// Strings come back as they are and integers in decimal, so an id sent as 42 or as "42" reads the
// same. A missing key, a null, a boolean or a fraction gives an empty string, which callers take
// as "not named".
std::string text(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return {};
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return {};
}

// The first commit counts too: transport failures one and two send it again, the third fails the
// record. Only start() resets the count, so commits after a resend of blocks share it.
constexpr int kMaxCommitAttempts = 3;

// A lookup key for the localized text, passed through landingError(), not necessarily the words
// shown.
constexpr const char* kContentMismatchKey = "The downloaded file does not match the file on the server";

}  // namespace

// The concurrency limit is at least 1. With 0, startNextTask() would refuse every block and a pass
// with blocks waiting would never end.
QKTaskOperationQueue::QKTaskOperationQueue(std::shared_ptr<QKTaskInfo> taskInfo,
                                           std::shared_ptr<NetworkParam> networkParam,
                                           std::shared_ptr<QKNetWork> facade)
    : taskInfo_(std::move(taskInfo)),
      networkParam_(std::move(networkParam)),
      facade_(std::move(facade)),
      maxConcurrenceCount_(std::max<int32_t>(1, EngineConfig::enginConfig().maxBlockCount())) {
  if (taskInfo_ && taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); })) {
    const size_t count = taskInfo_->read(
        [](const QKTaskInfoFields& f) { return f.fileBits ? f.fileBits->size() : size_t{0}; });
    // One empty slot per block, so that blockEnded() can store each hash by index although blocks
    // end in any order. The commit sends the slots in this order.
    fileHashes_.assign(count, std::string());
  }
}

QKTaskOperationQueue::~QKTaskOperationQueue() = default;

// The object must be owned by a shared_ptr: the callbacks get their weak handles, and the
// operations their delegate, through sharedAs().
std::shared_ptr<QKTaskOperationQueue> QKTaskOperationQueue::initTaskOperationQueue(
    std::shared_ptr<QKTaskInfo> taskInfo,
    std::shared_ptr<NetworkParam> networkParam,
    std::shared_ptr<QKNetWork> facade) {
  return std::make_shared<QKTaskOperationQueue>(std::move(taskInfo), std::move(networkParam),
                                                std::move(facade));
}

// Returns a copy, so that the caller can run the handler after the lock is released.
QKTaskOperationQueue::Finish QKTaskOperationQueue::operationFinish() const {
  std::lock_guard hold(mutex_);
  return operationFinish_;
}

void QKTaskOperationQueue::setOperationFinish(Finish finish) {
  std::lock_guard hold(mutex_);
  operationFinish_ = std::move(finish);
}

void QKTaskOperationQueue::setJournal(Journal journal) {
  std::lock_guard hold(mutex_);
  journal_ = std::move(journal);
}

// Runs the step once the journal calls the continuation it was given, or at once on this thread
// when no journal is set. A journal that never calls it leaves the pass standing here. The step is
// dropped when the queue is gone or the pass is no longer current.
void QKTaskOperationQueue::afterJournal(uint64_t pass, std::function<void(QKTaskOperationQueue&)> then) {
  // Copied out and called without the lock: the continuation may run inside the call, and steps
  // such as startNextTask() take the same mutex.
  Journal journal;
  {
    std::lock_guard hold(mutex_);
    journal = journal_;
  }
  std::weak_ptr<QKTaskOperationQueue> weak = sharedAs<QKTaskOperationQueue>();
  auto next = [weak, pass, then = std::move(then)] {
    auto self = weak.lock();
    if (self && self->isCurrent(pass)) then(*self);
  };
  if (journal) journal(taskInfo_, std::move(next));
  else next();
}

int32_t QKTaskOperationQueue::commitRetryTimes() const {
  std::lock_guard hold(mutex_);
  return commitRetryTimes_;
}

std::vector<int> QKTaskOperationQueue::waitingArray() const {
  std::lock_guard hold(mutex_);
  return waitingArray_;
}

std::vector<std::shared_ptr<QKTaskOperation>> QKTaskOperationQueue::runingArray() const {
  std::lock_guard hold(mutex_);
  return runingArray_;
}

std::vector<std::string> QKTaskOperationQueue::fileHashes() const {
  std::lock_guard hold(mutex_);
  return fileHashes_;
}

// commitHash() compares this stamp with the file's state just before the commit; a stamp with a
// negative size turns the comparison off.
void QKTaskOperationQueue::setSourceStamp(SourceStamp stamp) {
  std::lock_guard hold(mutex_);
  sourceStamp_ = stamp;
}

// A file that cannot be examined gives a default stamp. The modification time is joined into
// nanoseconds, so 5 s and 7 ns become 5000000007, and an edit within the same second still shows
// where the file system records it.
QKTaskOperationQueue::SourceStamp QKTaskOperationQueue::stampOfFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {.path = path,
          .size = static_cast<int64_t>(status.st_size),
          .modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                      status.st_mtim.tv_nsec};
}

// The handler is called without the mutex held, so it may call back into this queue, for instance
// to pause it.
void QKTaskOperationQueue::report() {
  Finish finish = operationFinish();
  if (finish) finish(taskInfo_);
}

// Forgets the running operations without cancelling them; pauseAllRuning() is the one that stops
// them. A block that still ends afterwards is not found in the list, and blockEnded() ignores it.
// The hasher is swapped out under the lock but cancelled outside it.
void QKTaskOperationQueue::emptyLists() {
  std::shared_ptr<QKBlockHasher> hasher;
  {
    std::lock_guard hold(mutex_);
    waitingArray_.clear();
    runingArray_.clear();
    hasher.swap(hasher_);
  }
  if (hasher) hasher->cancel();
}

// Passes ---------------------------------------------------------------------

void QKTaskOperationQueue::start() {
  {
    std::lock_guard hold(mutex_);
    // These three limit what a single start may do: the commit attempts, the one commit or
    // landing, and the one resend of blocks the server misses.
    commitRetryTimes_ = 0;
    committed_ = false;
    resent_ = false;
    const bool upload = taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); });
    if (upload) {
      // Every pass of an upload splits its file anew.
      const size_t count = taskInfo_->read(
          [](const QKTaskInfoFields& f) { return f.fileBits ? f.fileBits->size() : size_t{0}; });
      fileHashes_.assign(count, std::string());
      hasher_ = hasherOfPass(count);
    }
  }
  // An upload counts the bytes of this pass apart from what the record
  // held when it began: the blocks the server holds come again as
  // confirmed, and must neither count twice nor take the count below it.
  sentInPass_ = 0;
  // Raised before any operation of this pass exists. Replies still on their way from earlier
  // operations hold the old number, which lets isCurrent() tell them apart.
  ++pass_;
  waitingInit();
  // startNextTask() and uploadProgressChanged() work only in state 1, so it must be set before
  // runTask(); pause() sets 3.
  queueTaskState_ = 1;
  taskInfo_->update([](QKTaskInfoFields& f) { f.task_state = kQKTaskStateRunning; });
  bool nothingToSend = false;
  {
    std::lock_guard hold(mutex_);
    nothingToSend = waitingArray_.empty();
  }
  // Only a pass with nothing to send ends here, before any block could end
  // it: a pass with blocks ends at its last block, and the check must not
  // meet that end (it would read a failed or landing record as waiting).
  if (nothingToSend) {
    // Reached by a file without blocks and by a record whose blocks were all done before, such as
    // a download stopped between its last block and its landing.
    completionCheck();
    return;
  }
  runTask();
}

// Null means that no hashing ahead takes place: without a source, a valid block size or blocks, or
// when the source cannot be opened. The operations then hash the bytes they read themselves. A
// record of 3 blocks whose source now splits into 4 gets no hasher either.
std::shared_ptr<QKBlockHasher> QKTaskOperationQueue::hasherOfPass(size_t blockCount) const {
  const auto [source, blockSize] = taskInfo_->read([](const QKTaskInfoFields& f) {
    return std::pair{f.realLocalPath(), f.block_size};
  });
  if (!source || blockSize <= 0 || blockCount == 0) return nullptr;
  auto hasher = std::make_shared<QKBlockHasher>(
      *source, QKBlockHasher::Options{.blockSize = static_cast<uint64_t>(blockSize)});
  // Blocks of another split than the record's would hash other bytes.
  if (!hasher->opened() || hasher->blockCount() != blockCount) return nullptr;
  return hasher;
}

// Lists the indexes whose bit is not set, in ascending order: a bitmap of done, missing, missing
// gives 1 and 2. Without a bitmap the list is empty, and start() goes to the completion check.
void QKTaskOperationQueue::waitingInit() {
  std::vector<int> waiting;
  taskInfo_->read([&](const QKTaskInfoFields& f) {
    if (!f.fileBits) return;
    for (size_t i = 0; i < f.fileBits->size(); ++i) {
      if (!(*f.fileBits)[i]) waiting.push_back(static_cast<int>(i));
    }
  });
  std::lock_guard hold(mutex_);
  runingArray_.clear();
  waitingArray_ = std::move(waiting);
}

// Fills the free places. With a limit of 4 and 2 blocks waiting, the first two calls start a block
// and the others return without effect.
void QKTaskOperationQueue::runTask() {
  for (int32_t i = 0; i < maxConcurrenceCount_; ++i) startNextTask();
}

// Takes the index off the list, so the caller is then responsible for that block. Gives -1 when
// none waits. startNextTask() takes its index within its own locked section instead, together with
// its other checks.
int QKTaskOperationQueue::getNextBlockIndex() {
  std::lock_guard hold(mutex_);
  if (waitingArray_.empty()) return -1;
  const int index = waitingArray_.front();
  waitingArray_.erase(waitingArray_.begin());
  return index;
}

std::shared_ptr<QKTaskOperation> QKTaskOperationQueue::getRuningArrayTaskByIndex(int index) const {
  std::lock_guard hold(mutex_);
  for (const auto& operation : runingArray_) {
    if (operation->index() == index) return operation;
  }
  return nullptr;
}

void QKTaskOperationQueue::startNextTask() {
  std::shared_ptr<QKTaskOperation> operation;
  {
    std::lock_guard hold(mutex_);
    // The limit, the state and the list are tested in the same locked section that takes the
    // index, so two blocks ending at once can neither take the same index nor exceed the limit.
    if (static_cast<int32_t>(runingArray_.size()) >= maxConcurrenceCount_ || queueTaskState_ != 1 ||
        waitingArray_.empty()) {
      return;
    }
    const int index = waitingArray_.front();
    waitingArray_.erase(waitingArray_.begin());
    const size_t count = taskInfo_->read(
        [](const QKTaskInfoFields& f) { return f.fileBits ? f.fileBits->size() : size_t{0}; });
    // The record may have been split anew since the list was made; an index beyond the bitmap is
    // dropped, not started.
    if (index < 0 || static_cast<size_t>(index) >= count) return;
    operation = QKTaskOperation::initWithTaskInfo(taskInfo_, index, networkParam_, facade_);
    operation->setBlockHasher(hasher_);
    operation->setIsCancelState(false);
    // Serves upload progress and the ends of download blocks. The operation holds its delegate
    // weakly, so this does not keep the queue alive.
    operation->setOperationDelegate(sharedAs<QKTaskOperationQueue>());
    const uint64_t pass = pass_.load();
    std::weak_ptr<QKTaskOperationQueue> weak = sharedAs<QKTaskOperationQueue>();
    // Serves the ends of upload blocks. The weak handle avoids a cycle, since this queue owns the
    // operation and the operation owns the handler. The pass is fixed now, so an end that arrives
    // after a restart is tested against the pass that started the block.
    operation->setCompletionHandler([weak, pass](const std::optional<platform::Error>& error, int i,
                                                 const std::optional<std::string>& hash) {
      if (auto self = weak.lock()) self->blockEnded(error, i, hash, pass, true);
    });
    // Listed before it starts: blockEnded() ignores a block it does not find here, so one that
    // failed at once inside start() would otherwise be lost and the pass would hang.
    runingArray_.push_back(operation);
  }
  // Started after the lock is released, because a block that ends inside start() comes back
  // through blockEnded(), which takes the mutex.
  if (operation) operation->start();
}

// Decides for a pass that had nothing to send. A complete or empty bitmap goes on to the commit or
// landing; a record without a bitmap is only reported.
void QKTaskOperationQueue::completionCheck() {
  taskInfo_->update([](QKTaskInfoFields& f) { QKTaskHelper::getTransferState(f); });
  const bool done = taskInfo_->read([](const QKTaskInfoFields& f) { return allDone(f); });
  const bool empty = taskInfo_->read([](const QKTaskInfoFields& f) {
    return f.fileBits && f.fileBits->empty();
  });
  if (!done && !empty) {
    report();
    return;
  }
  finishPass();
}

// Called when every block is done, possibly by two threads at once. An upload goes on to its
// commit. A download must also have been marked finished in its record, otherwise it is only
// reported.
void QKTaskOperationQueue::finishPass() {
  const auto [upload, state] = taskInfo_->read([](const QKTaskInfoFields& f) {
    return std::pair{f.isUpload(), f.task_state};
  });
  if (upload) {
    bool first = false;
    {
      std::lock_guard hold(mutex_);
      // Test and set share one lock, so only one caller commits. resendBlocks() clears the flag to
      // allow a second commit. commitHash() runs outside the lock, which it takes itself.
      first = !committed_;
      committed_ = true;
    }
    if (first) commitHash();
    return;
  }
  if (state != kQKTaskStateFinished) {
    report();
    return;
  }
  // Two last blocks ending at once on two threads both find every block
  // done: one of them lands the file (the other would find it gone).
  {
    std::lock_guard hold(mutex_);
    if (committed_) return;
    committed_ = true;
  }
  // Finished only once the file is in place: until then the record runs,
  // so that nothing stores or shows it done over bytes not yet checked.
  taskInfo_->update([](QKTaskInfoFields& f) { f.task_state = kQKTaskStateRunning; });
  const uint64_t pass = pass_.load();
  // Landed only over a stored bitmap of every block: a stop after the move
  // into place then finds the file there rather than fetching it again.
  afterJournal(pass, [pass](QKTaskOperationQueue& self) {
    // Hashing the whole file takes a while: never on the main queue, where
    // download blocks end.
    platform::DispatchQueue::global().async(
        [scheduler = self.sharedAs<QKTaskOperationQueue>(), pass] { scheduler->landDownload(pass); });
  });
}

// An archive entry is compared by its CRC-32, any other file by its content hash. Unknown means
// the record holds no reference value, and then the file is not read. Otherwise the whole file is
// read, so this belongs off the main queue.
QKTaskOperationQueue::Content QKTaskOperationQueue::compareWithServer(const QKTaskInfoFields& fields,
                                                                      const std::string& path) {
  const bool archive = fields.path_type == "extract" || !fields.extractDownloadUrlString.empty() ||
                       !fields.pkgExtractUrl.empty();
  if (archive) {
    if (!fields.entryCrc32) return Content::Unknown;
    const auto crc = QKTaskHelper::fileCrc32(path);
    // A file that yields no CRC counts as Different, not Unknown, because Unknown lets a download
    // land.
    return crc && *crc == *fields.entryCrc32 ? Content::Same : Content::Different;
  }
  if (fields.fileHash.empty()) return Content::Unknown;
  return QKUtil::createFileHash(path) == fields.fileHash ? Content::Same : Content::Different;
}

// True only for a file that its path alone addresses, since fetchMetadata() looks it up by path. A
// delivery link or an archive entry is not asked about; with no reference value it lands
// uncompared.
bool QKTaskOperationQueue::metadataNamesItsHash(const QKTaskInfoFields& fields) {
  return fields.deliveryDownloadUrl.empty() && fields.extractDownloadUrlString.empty() &&
         fields.pkgExtractUrl.empty() && fields.path_type != "extract" && !fields.path.empty();
}

namespace {

// Without a key the error keeps the default message of its code.
std::shared_ptr<QKTransmissionError> landingError(uint64_t code, const char* key = nullptr) {
  auto made = QKTransmissionError::defaultTransmissionErrorWithCode(code);
  if (key) made->setMessage(QKUnity::getLocalizedString(key));
  return made;
}

}  // namespace

void QKTaskOperationQueue::failLanding(uint64_t pass, std::shared_ptr<QKTransmissionError> error) {
  // A landing works on a background queue while the user may pause or restart; a failure of an
  // older pass must not overwrite the state of the newer one.
  if (!isCurrent(pass)) return;
  taskInfo_->update([&](QKTaskInfoFields& f) {
    f.task_state = kQKTaskStateFailed;
    f.transmissionError = std::move(error);
    f.currentTransferbytes = 0;
  });
  emptyLists();
  report();
}

// Checks in order of cost: the paths, the length, then the content. Where the record has no
// reference value, the server is asked and landWithMetadata() goes on from its reply.
void QKTaskOperationQueue::landDownload(uint64_t pass) {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  const auto temporary = fields.temporaryDownloadPath();
  if (!fields.realDonwloadPath() || !temporary) {
    return failLanding(pass, landingError(QKTransmissionError::kLocalFileNotFound));
  }
  // A block never writes past the end, but a stale file of an earlier
  // split might be longer: the landed file holds exactly the file's bytes.
  std::error_code code;
  if (QKTaskHelper::isPlainFile(*temporary)) {
    // A 12-byte temporary file of a 10-byte record loses its last 2 bytes. A negative size is
    // clamped to 0 here and then fails the comparison of sizes below.
    std::filesystem::resize_file(*temporary, static_cast<uintmax_t>(std::max<int64_t>(fields.fileSize, 0)),
                                 code);
  }
  // The conditions run left to right: the error code first tells of the resize, and after
  // file_size() of the size lookup. The last test is needed because a failed lookup returns -1
  // after the cast, which could equal a record's size of -1. The size proves the length only; the
  // content is compared next.
  if (!QKTaskHelper::isPlainFile(*temporary) || code ||
      static_cast<int64_t>(std::filesystem::file_size(*temporary, code)) != fields.fileSize || code) {
    return failLanding(pass, landingError(QKTransmissionError::kLocalFileNotFound));
  }
  const Content content = compareWithServer(fields, *temporary);
  if (content == Content::Unknown && metadataNamesItsHash(fields)) {
    // Neither the listing nor the size lookup named a hash (or the lookup
    // did not run: a resumed download): asked once more before landing.
    std::weak_ptr<QKTaskOperationQueue> weak = sharedAs<QKTaskOperationQueue>();
    fetchMetadata(*qk_transferFacade(facade_), fields,
                  [weak, pass](long status, const std::optional<Json>& metadata) {
                    auto self = weak.lock();
                    if (!self || !self->isCurrent(pass)) return;
                    // The reply's thread is left at once, since the comparison that follows may
                    // read the whole file. The block holds the queue strongly until it has run.
                    platform::DispatchQueue::global().async([self, pass, status, metadata] {
                      self->landWithMetadata(pass, status, metadata);
                    });
                  });
    return;
  }
  landCompared(pass, content);
}

void QKTaskOperationQueue::landWithMetadata(uint64_t pass, long status, const std::optional<Json>& metadata) {
  if (!isCurrent(pass)) return;
  // A 2xx reply can still say in its body that the file is missing, with a "state" of 404; that
  // counts as no answer, like a transport failure or a body that is not an object.
  const bool answered = status >= 200 && status < 300 && metadata && metadata->is_object() &&
                        qk_integerValueForKey(*metadata, "state") != 404;
  // Unchecked bytes stay in the temporary file: the next start asks again.
  if (!answered) return failLanding(pass, landingError(QKTransmissionError::kTransmissionFailed));
  const std::string hash = text(*metadata, "hash");
  // The server answered but names no hash, so there is nothing to compare with, and the file lands
  // on its length alone.
  if (hash.empty()) return landCompared(pass, Content::Unknown);
  // Stored before the snapshot is taken, because compareWithServer() reads the hash from the
  // fields it is given.
  taskInfo_->update([&](QKTaskInfoFields& f) { f.fileHash = hash; });
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  landCompared(pass, compareWithServer(fields, fields.temporaryDownloadPath().value_or("")));
}

// The last step of a landing. Same and Unknown both move the file into place; Different fails the
// record and resets its blocks.
void QKTaskOperationQueue::landCompared(uint64_t pass, Content content) {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  if (content == Content::Different) {
    // Tested before anything is touched: a newer pass may already be writing into the same
    // temporary file.
    if (!isCurrent(pass)) return;
    // Bytes that are not the file never land: kept aside, and the next
    // start fetches every block again.
    QKTaskHelper::setTemporaryFileAside(fields);
    taskInfo_->update([](QKTaskInfoFields& f) {
      f.fileBits = QKTaskHelper::splitFileBits(f);
      f.total_transferred_bytes = 0;
    });
    return failLanding(pass, landingError(QKTransmissionError::kTransmissionFailed, kContentMismatchKey));
  }
  // Paused meanwhile: the next start lands the file again.
  if (!isCurrent(pass)) return;
  // A null result means the file is in place. Only after that does the record become finished, so
  // a failed move is never reported as a completed download.
  if (auto failed = QKTaskHelper::downloadFinishRename(fields)) return failLanding(pass, std::move(failed));
  taskInfo_->update([](QKTaskInfoFields& f) {
    f.task_state = kQKTaskStateFinished;
    f.currentTransferbytes = 0;
  });
  report();
}

// Block ends -------------------------------------------------------------------

void QKTaskOperationQueue::operationCompletionDelegate(const std::optional<platform::Error>& error,
                                                       int index,
                                                       const std::optional<std::string>& hash) {
  // The delegate call carries no pass, so the current one is passed on. A late end is then stopped
  // by the search in the running list, from which a pause or a restart removes its operation.
  blockEnded(error, index, hash, pass_.load(), false);
}

// The common end of upload and download blocks. It takes the block off the running list, records
// the result, then finishes the pass, stops it on an error or starts one more block.
void QKTaskOperationQueue::blockEnded(const std::optional<platform::Error>& error,
                                      int index,
                                      const std::optional<std::string>& hash,
                                      uint64_t pass,
                                      bool isUpload) {
  if (!isCurrent(pass)) return;
  {
    std::lock_guard hold(mutex_);
    auto found = std::find_if(runingArray_.begin(), runingArray_.end(),
                              [index](const auto& operation) { return operation->index() == index; });
    // Not one of ours (a block of an earlier pass, or one already ended).
    if (found == runingArray_.end()) return;
    // Frees a place for the next block, and makes a second report of the same block find nothing.
    runingArray_.erase(found);
  }
  // Must come before the bitmap is read below, or the last block would not find the transfer
  // complete.
  QKTaskHelper::setBlockFinishState(*taskInfo_, index, error);
  if (isUpload && hash) {
    std::lock_guard hold(mutex_);
    // Stored before finishPass(), since commitHash() copies the hashes. The bounds test covers a
    // list that was resized by a new split.
    if (index >= 0 && static_cast<size_t>(index) < fileHashes_.size()) fileHashes_[index] = *hash;
  }
  const bool done = taskInfo_->read([](const QKTaskInfoFields& f) { return allDone(f); });
  // No report is made here: the commit or the landing reports when it ends.
  if (!error && done) {
    finishPass();
    return;
  }
  // Runs after the failed block's result is recorded, so that the bitmap shows whether any block
  // is worth keeping.
  if (error && error->code == static_cast<long>(QKTransmissionError::kNoLocalSpace)) dropUnresumableFile();
  if (error) {
    // The pass is over before anyone hears of its failure: a block still
    // in flight, or its progress, must not turn the failed record back
    // into a running one.
    pause();
    report();
    return;
  }
  report();
  bool more = false;
  {
    std::lock_guard hold(mutex_);
    more = !waitingArray_.empty();
  }
  // With two blocks running and none waiting, the first to end returns here and the second reaches
  // finishPass(). After a pause nothing more starts.
  if (!more || queueTaskState_ != 1) return;
  // An upload's journal is the server's word on each block, asked again at
  // every start.
  if (taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); })) startNextTask();
  else afterJournal(pass, [](QKTaskOperationQueue& self) { self.startNextTask(); });
}

// A single finished block is enough to keep the temporary file, since the next start resumes from
// it. An upload, or a record without a temporary path, is left alone.
void QKTaskOperationQueue::dropUnresumableFile() {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  const bool resumable =
      fields.fileBits && std::any_of(fields.fileBits->begin(), fields.fileBits->end(), [](bool done) { return done; });
  const auto temporary = fields.temporaryDownloadPath();
  if (resumable || fields.isUpload() || !temporary) return;
  // Nothing of it can resume: the space goes back to the disk at once.
  std::error_code code;
  std::filesystem::remove(*temporary, code);
}

void QKTaskOperationQueue::uploadProgressChanged(const std::shared_ptr<QKTaskInfo>& info,
                                                 int,
                                                 int64_t progress) {
  if (!info || queueTaskState_ != 1) return;
  // Each call brings the bytes since the last one, so they are summed over all blocks of the pass.
  const int64_t sent = sentInPass_ += progress;
  info->update([sent](QKTaskInfoFields& f) {
    // The count never falls and never passes the file size. With 8 MB recorded from before, 4 MB
    // sent in this pass leaves it at 8; once 10 MB are sent it shows 10.
    f.total_transferred_bytes = std::min(f.fileSize, std::max(f.total_transferred_bytes, sent));
    QKTaskHelper::getTransferState(f);
  });
  report();
}

void QKTaskOperationQueue::pause() {
  // Set before the operations are cancelled, so that a block ending meanwhile starts no successor.
  queueTaskState_ = 3;
  // Failed and finished records keep their state.
  taskInfo_->update([](QKTaskInfoFields& f) {
    if (f.task_state != kQKTaskStateFailed && f.task_state != kQKTaskStateFinished) {
      f.task_state = kQKTaskStatePaused;
    }
  });
  pauseAllRuning();
}

// The lists are emptied under the lock and the operations cancelled outside it, because a
// cancelled block may report back into blockEnded(). It is no longer listed by then, so its end
// changes nothing.
void QKTaskOperationQueue::pauseAllRuning() {
  std::vector<std::shared_ptr<QKTaskOperation>> running;
  std::shared_ptr<QKBlockHasher> hasher;
  {
    std::lock_guard hold(mutex_);
    waitingArray_.clear();
    running.swap(runingArray_);
    hasher.swap(hasher_);
  }
  // The blocks in flight still hold it; it stops hashing the blocks after.
  if (hasher) hasher->cancel();
  for (const auto& operation : running) {
    // Marked before the request is cancelled, so that the operation already knows of the cancel
    // when the request's reply arrives.
    operation->setIsCancelState(true);
    operation->cancelTask();
    operation->setOperationDelegate(nullptr);
  }
}

// Commit -------------------------------------------------------------------------

void QKTaskOperationQueue::fail(uint64_t code, const std::string& message,
                                const std::optional<Json>& userInfo) {
  // An empty message leaves the default text of the code in place. The server's reply, when given,
  // travels along as the error's user info.
  auto error = QKTransmissionError::defaultTransmissionErrorWithCode(code);
  if (!message.empty()) error->setMessage(message);
  if (userInfo) error->setUserInfo(userInfo);
  taskInfo_->update([&](QKTaskInfoFields& f) {
    f.task_state = kQKTaskStateFailed;
    f.transmissionError = error;
  });
  emptyLists();
  report();
}

// Sends the hashes of all blocks in file order, which makes the uploaded blocks one file. Also
// called again after a transport failure and after a resend, so everything is read afresh each
// time.
void QKTaskOperationQueue::commitHash() {
  const QKTaskInfoFields fields = taskInfo_->snapshot();
  SourceStamp before;
  std::vector<std::string> hashes;
  {
    std::lock_guard hold(mutex_);
    before = sourceStamp_;
    hashes = fileHashes_;
  }
  if (before.size >= 0) {
    const auto now = stampOfFile(before.path);
    // The blocks were read at different moments; had the file changed between them, the commit
    // would join parts of two versions. The time is compared as well as the size because an edit
    // can keep the length.
    if (now.size != before.size || now.modified != before.modified) {
      fail(QKTransmissionError::kTransmissionFailed, "The file changed while it was uploaded");
      return;
    }
  }
  auto api = qk_transferFacade(facade_)->getNewSeverApi();
  const std::string fileServer = networkParam_ ? networkParam_->fileServer.value_or("") : "";
  auto request = api ? api->getCommitReuest(
                           {.file = {.path = fields.path,
                                     .pathType = fields.path_type,
                                     .from = fields.from,
                                     .prefixNeid = fields.prefix_neid},
                            .fileSize = fields.fileSize,
                            .isOverwrite = fields.overwrite != 0,
                            .parentRev = fields.rev,
                            .hashArr = hashes,
                            .serverPath = fileServer},
                           fields.optionType)
                     : nullptr;
  // No request could be built, so no reply will ever come: the record must fail here or it would
  // stay running.
  if (!request) {
    fail(QKTransmissionError::kTransmissionFailed, "");
    return;
  }
  const uint64_t pass = pass_.load();
  std::weak_ptr<QKTaskOperationQueue> weak = sharedAs<QKTaskOperationQueue>();
  auto task = QKSessionManager::sessionManagerInstance()
                  ->getSessionManager(fields.direction)
                  ->dataTaskWithRequest(request, [weak, pass](std::vector<uint8_t> data,
                                                              const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                                              const std::optional<platform::Error>& error) {
                    auto self = weak.lock();
                    if (!self) return;
                    // A reply without a response object is passed on as status 0, which is outside
                    // every range tested below.
                    self->commitReplied(data, response ? response->statusCode() : 0, error, pass);
                  });
  task->resume();
}

void QKTaskOperationQueue::commitReplied(const std::vector<uint8_t>& data,
                                         long status,
                                         const std::optional<platform::Error>& error,
                                         uint64_t pass) {
  // The order of the tests matters: a transport failure first, then an expired session, then
  // missing blocks whatever the status, then success, then a name conflict, and last any other
  // refusal.
  if (!isCurrent(pass)) return;
  if (error) {
    bool again = false;
    {
      std::lock_guard hold(mutex_);
      // With a limit of 3, the counter values 1 and 2 send the commit again and 3 gives up.
      again = ++commitRetryTimes_ < kMaxCommitAttempts;
    }
    if (again) commitHash();
    else fail(QKTransmissionError::kTransmissionFailed, "");
    return;
  }
  if (status == 401) {
    fail(QKTransmissionError::kTransmissionFailed, "The session has expired");
    return;
  }
  const auto reply = QKTaskHelper::convertDataToDictionary(data);
  const bool ok = status >= 200 && status < 300;
  if (reply && reply->is_object() && reply->contains("needed_block")) {
    std::vector<std::string> needed;
    for (const auto& item : (*reply)["needed_block"]) {
      if (item.is_string()) needed.push_back(item.get<std::string>());
    }
    bool first = false;
    {
      std::lock_guard hold(mutex_);
      // Blocks are sent again once per start. A server that still misses blocks after that fails
      // the record, which keeps commit and resend from circling forever.
      first = !resent_;
      resent_ = true;
    }
    if (first && !needed.empty()) {
      resendBlocks(needed, pass);
      return;
    }
    fail(QKTransmissionError::kCommitRefused, "The server is missing blocks of the file", reply);
    return;
  }
  if (ok && reply && reply->is_object() && (*reply)["metadata"].is_object()) {
    finishWithMetadata((*reply)["metadata"]);
    return;
  }
  if (status == 409) {
    // A commit applied while its reply was lost: the file is there; it is
    // ours only when it holds the same bytes.
    const QKTaskInfoFields fields = taskInfo_->snapshot();
    std::weak_ptr<QKTaskOperationQueue> weak = sharedAs<QKTaskOperationQueue>();
    // The reply handler keeps a copy of the fields, so it judges the file that was committed even
    // if the record changes meanwhile.
    fetchMetadata(*qk_transferFacade(facade_), fields,
                  [weak, fields, pass, reply](long, const std::optional<Json>& metadata) {
                    auto self = weak.lock();
                    if (!self || !self->isCurrent(pass)) return;
                    const auto local = fields.realLocalPath().value_or("");
                    const std::string hash = metadata ? text(*metadata, "hash") : std::string();
                    // An empty file has no content hash (nor has a missing one): the
                    // sizes alone tell it apart, here and on the server.
                    std::error_code code;
                    const bool emptyHere = fs::is_regular_file(local, code) &&
                                           fs::file_size(local, code) == 0 && !code;
                    // For a file with content, the server must name a hash and the local file must
                    // give the same one; a missing hash is no match.
                    const bool same = fields.fileSize == 0
                                          ? hash.empty() && emptyHere
                                          : !hash.empty() && hash == QKUtil::createFileHash(local);
                    if (metadata && metadata->is_object() &&
                        metadata->value("bytes", int64_t{-1}) == fields.fileSize && same) {
                      self->finishWithMetadata(*metadata);
                      return;
                    }
                    self->fail(QKTransmissionError::kCommitRefused,
                               "A different file with this name is already on the server", reply);
                  });
    return;
  }
  // The server's own message is preferred; the fixed text stands in when the reply has none.
  const std::string message = reply && reply->is_object() ? text(*reply, "message") : std::string();
  fail(QKTransmissionError::kCommitRefused, message.empty() ? "The server refused the file" : message,
       reply);
}

// Turns the hashes the server misses into block indexes. Equal blocks share a hash, so if blocks 0
// and 3 hold the same bytes, one missing hash sends both again.
void QKTaskOperationQueue::resendBlocks(const std::vector<std::string>& needed, uint64_t pass) {
  std::vector<int> indexes;
  {
    std::lock_guard hold(mutex_);
    for (size_t i = 0; i < fileHashes_.size(); ++i) {
      if (std::find(needed.begin(), needed.end(), fileHashes_[i]) != needed.end()) {
        indexes.push_back(static_cast<int>(i));
      }
    }
  }
  if (indexes.empty() || !isCurrent(pass)) {
    fail(QKTransmissionError::kCommitRefused, "The server is missing blocks of the file");
    return;
  }
  // The bits are cleared first, or the first block to end would find all done and commit while the
  // others are still on their way.
  taskInfo_->update([&](QKTaskInfoFields& f) {
    for (int i : indexes) {
      if (f.fileBits && static_cast<size_t>(i) < f.fileBits->size()) (*f.fileBits)[i] = false;
    }
  });
  {
    std::lock_guard hold(mutex_);
    // The pass number stays the same. Clearing the flag lets finishPass() commit again after the
    // last resent block, while the resend flag stays set.
    waitingArray_ = indexes;
    committed_ = false;
  }
  runTask();
}

// Takes over the server's identity of the file. A field the reply lacks becomes empty, except
// where guarded below.
void QKTaskOperationQueue::finishWithMetadata(const Json& metadata) {
  taskInfo_->update([&](QKTaskInfoFields& f) {
    f.fileHash = text(metadata, "hash");
    f.rev = text(metadata, "rev");
    f.neid = text(metadata, "neid");
    // Kept as it was when the reply does not name it.
    if (metadata.contains("nsid")) f.nsid = text(metadata, "nsid");
    f.path = text(metadata, "path");
    f.path_type = text(metadata, "path_type");
    // Tests the type the server just gave, not the earlier one. For "share_in" the record keeps
    // its own origin fields.
    if (f.path_type != "share_in") {
      f.from = text(metadata, "from");
      f.prefix_neid = text(metadata, "prefix_neid");
    }
    // Set outright, since the sum of progress can fall short, for example when blocks were done
    // before this pass.
    f.total_transferred_bytes = f.fileSize;
    f.task_state = kQKTaskStateFinished;
  });
  emptyLists();
  report();
}

void QKTaskOperationQueue::fetchMetadata(QKNetWork& facade,
                                         const QKTaskInfoFields& fields,
                                         MetadataReply reply) {
  // The reply handler gets the status and the parsed body. It may run before this function
  // returns, when no request could be built, so callers must not hold a lock it needs. It knows
  // nothing of passes; callers test that themselves.
  auto api = facade.getNewSeverApi();
  auto request = api ? api->getmetaDataRequest({.file = {.path = fields.path,
                                                         .pathType = fields.path_type,
                                                         .from = fields.from,
                                                         .prefixNeid = fields.prefix_neid,
                                                         .neid = fields.neid},
                                                .isIncludeDel = false,
                                                .strType = std::string("file"),
                                                .withSeed = false,
                                                .list = false,
                                                .limit = 1,
                                                .offset = std::string("0")})
                     : nullptr;
  // Status 0 and no body make the callers treat this like an unanswered request.
  if (!request) {
    reply(0, std::nullopt);
    return;
  }
  auto task = QKSessionManager::sessionManagerInstance()
                  ->getSessionManager(fields.direction)
                  ->dataTaskWithRequest(request, [reply](std::vector<uint8_t> data,
                                                         const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                                         const std::optional<platform::Error>& error) {
                    const long status = response ? response->statusCode() : 0;
                    // On a transport error any bytes received are ignored, so a body cut short is
                    // never taken for metadata.
                    if (error) reply(status, std::nullopt);
                    else reply(status, QKTaskHelper::convertDataToDictionary(data));
                  });
  task->resume();
}
