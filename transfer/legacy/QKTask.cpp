/*
 * Moves one file between the device and the server as a row of fixed-size blocks. run queues an
 * operation, doRun learns the size, and continueRun opens the file and queues the open blocks. The
 * block reports then mark fileBits until the last one ends the task: a download gets its final
 * name, an upload commits its hashes. taskInfo_ is the shared record under the recursive lock_,
 * and reports count only in state kRunning. Pausing, resetting and failing raise runGeneration_,
 * which invalidates a size answer still under way. Notifications and saves carry snapshots to the
 * main thread.
 */
#include "transfer/legacy/QKTask.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/PHAsset.h"
#include "server/api/QKListingReplies.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transport/ErrorInfo.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"

namespace {

namespace fs = std::filesystem;
using Text = std::optional<std::string>;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Builds a random version 4 UUID in upper case, 8-4-4-4-12. Digit 12 is fixed to 4 and digit 16 is
// limited to 8, 9, A or B: a drawn 13 gives 8 + (13 & 3) = 9. The dashes follow digits 7, 11, 15
// and 19, counted from 0.
std::string newUUID() {
  std::random_device device;
  std::uniform_int_distribution<int> nibble(0, 15);
  const char* digits = "0123456789ABCDEF";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    int v = nibble(device);
    if (i == 12) v = 4;
    if (i == 16) v = 8 + (v & 3);
    id += digits[v];
    if (i == 7 || i == 11 || i == 15 || i == 19) id += '-';
  }
  return id;
}

// The engine's texts are those of the "InfoPlist" table.
std::string engineText(const char* key) {
  // When the lookup yields nothing, the key itself becomes the text, which is why the keys are
  // readable English.
  return QKUtil::getLocalizedStringBy(std::string(key)).value_or(key);
}

bool holds(const std::string& text, const char* marker) {
  return text.find(marker) != std::string::npos;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Gives text for comparing and storing whatever the JSON type: the string "12" and the number 12
// both become 12 without quotes, while a missing value and null become "".
std::string jsonText(const std::optional<Json>& value) {
  if (!value) return "";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_null()) return "";
  return value->dump();
}

// Accepts a number or its text, so 2048 and "2048" both give 2048. Text without leading digits,
// and every other type, gives 0.
int64_t jsonNumber(const std::optional<Json>& value) {
  if (!value) return 0;
  if (value->is_number()) return value->get<int64_t>();
  if (value->is_string()) return std::strtoll(value->get<std::string>().c_str(), nullptr, 10);
  return 0;
}

}  // namespace

// Creation ----------------------------------------------------------------------

std::shared_ptr<QKTask> QKTask::initWithTaskParam(const TaskParam& param, int64_t fileSize,
                                                  std::shared_ptr<NetworkParam> networkParam,
                                                  const std::shared_ptr<QKTask>& parentTask) {
  // Creates a fresh task with a new id. The statistics start as a copy of the parameters, because
  // later steps such as openFile change the paths in taskStat while taskParam keeps the requested
  // ones.
  std::shared_ptr<QKTask> task(new QKTask());
  task->taskInfo_.taskParam = param;
  TaskStats& s = task->taskInfo_.taskStat;
  s.task_id = newUUID();
  s.direction = param.direction;
  s.is_dir = param.is_dir;
  s.sync_id = param.sync_id;
  s.src_path = param.src_path;
  s.src_path_type = param.src_path_type;
  s.src_from = param.src_from;
  s.src_prefix_neid = param.src_prefix_neid;
  s.dst_path = param.dst_path;
  s.dst_path_type = param.dst_path_type;
  s.dst_from = param.dst_from;
  s.dst_prefix_neid = param.dst_prefix_neid;
  s.rev = param.rev;
  // Has to be read before networkParam is moved into the task below; after the move the pointer is
  // null and serverPath would be lost.
  s.serverPath = networkParam ? networkParam->fileServer : std::nullopt;
  s.precalc_total_bytes = fileSize;
  task->networkParam_ = std::move(networkParam);
  task->taskQueue_ = std::make_shared<QKTaskOperationList>(param.max_thread_size);
  // The parent owns its children through children_, and the child knows its parent only by id.
  // Only a task without a parent is saved here; a child is first saved when its state or blocks
  // call for it.
  if (parentTask) {
    s.parent_task_id = parentTask->getTaskId();
    parentTask->children_.push_back(task);
  } else {
    task->saveTask();
  }
  task->notifyTaskAdd();
  return task;
}

// Rebuilds a task from an existing record. The id, state and finished blocks come from taskStat
// and fileBits, so nothing is generated and nothing is saved here. With a parent, the stored
// parent_task_id is replaced by that parent's current id.
std::shared_ptr<QKTask> QKTask::initWithTaskParam(const TaskParam& param,
                                                  std::optional<std::vector<TaskFileBit>> fileBits,
                                                  const TaskStats& taskStat,
                                                  std::shared_ptr<NetworkParam> networkParam,
                                                  const std::shared_ptr<QKTask>& parentTask) {
  std::shared_ptr<QKTask> task(new QKTask());
  task->taskInfo_ = TaskInfo{param, taskStat, std::move(fileBits)};
  task->networkParam_ = std::move(networkParam);
  task->taskQueue_ = std::make_shared<QKTaskOperationList>(param.max_thread_size);
  if (parentTask) {
    task->taskInfo_.taskStat.parent_task_id = parentTask->getTaskId();
    parentTask->children_.push_back(task);
  }
  task->notifyTaskAdd();
  return task;
}

QKTask::~QKTask() {
  // Blocks still waiting in the queue have no task to report to any more.
  if (taskQueue_) taskQueue_->cancelAllOperations();
}

// Queries -------------------------------------------------------------------------

TaskInfo QKTask::getTaskInfo() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // The whole record: the store and the block operations read it as it is.
  return taskInfo_;
}

std::string QKTask::getTaskId() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return taskInfo_.taskStat.task_id.value_or("");
}

std::string QKTask::getSrcPath() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return taskInfo_.taskStat.src_path.value_or("");
}

std::string QKTask::getDstPath() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return taskInfo_.taskStat.dst_path.value_or("");
}

int32_t QKTask::getTaskState() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return taskInfo_.taskStat.task_state;
}

bool QKTask::isCompleted() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // No block list counts as complete, and so does an empty one, since all_of over nothing is true.
  // The answer therefore means something only after calculateFileSection has laid out the blocks.
  if (!taskInfo_.fileBits) return true;
  return std::all_of(taskInfo_.fileBits->begin(), taskInfo_.fileBits->end(),
                     [](const TaskFileBit& b) { return b.boolValue(); });
}

// Rounds up so that a short last block counts: 10 bytes in blocks of 4 give 10 / 4 = 2 plus 1 for
// the remainder, so 3. A size of 0 gives 0 blocks, as does a block size that is not positive.
int64_t QKTask::getTotalBlockCount() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int64_t size = taskInfo_.taskStat.precalc_total_bytes;
  const int64_t block = taskInfo_.taskParam.block_size;
  if (block <= 0) return 0;
  return size / block + (size % block ? 1 : 0);
}

int64_t QKTask::getBlockSizeByIndex(int64_t index) const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int64_t size = taskInfo_.taskStat.precalc_total_bytes;
  const int64_t block = taskInfo_.taskParam.block_size;
  if (block <= 0) return 0;
  // Only the last block can be short. With 10 bytes in blocks of 4, indexes 0 and 1 give 4, and
  // index 2 gives 10 - 4 * 2 = 2. With 8 bytes the remainder is 0, so the last block, index 1, is
  // a full 4.
  if (index + 1 < getTotalBlockCount()) return block;
  const int64_t rest = size - block * (size / block);
  return rest == 0 ? block : rest;
}

// Counts finished blocks by their sizes and ignores partly transferred ones. This makes it the
// figure to restart from, unlike total_transferred_bytes, which also grows with the pieces of a
// running block.
int64_t QKTask::getRealTransferredBytes() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  int64_t total = 0;
  if (!taskInfo_.fileBits) return 0;
  for (size_t i = 0; i < taskInfo_.fileBits->size(); ++i) {
    if ((*taskInfo_.fileBits)[i].boolValue()) total += getBlockSizeByIndex(static_cast<int64_t>(i));
  }
  return total;
}

int32_t QKTask::getCurrentProgress() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int64_t size = taskInfo_.taskStat.precalc_total_bytes;
  // Guards the division while the size is not yet known. Otherwise the result is a whole
  // percentage rounded down: 50 of 200 bytes give 25, and 199 of 200 give 99.
  if (size == 0) return 0;
  return static_cast<int32_t>(taskInfo_.taskStat.total_transferred_bytes * 100 / size);
}

// Built anew on each call from networkParam_. Without network parameters the server, session and
// environment are all passed on as absent.
std::shared_ptr<QKNewSeverApi> QKTask::getServerApi() const {
  return QKNewSeverApi::initWithServer(networkParam_ ? networkParam_->server : std::nullopt,
                                       networkParam_ ? networkParam_->fileServer : std::nullopt,
                                       networkParam_ ? networkParam_->sessionId : std::nullopt,
                                       networkParam_ ? networkParam_->signedIn : nullptr,
                                       networkParam_ ? networkParam_->environment : nullptr);
}

std::shared_ptr<QKTask> QKTask::getChildTaskById(const std::string& taskId) const {
  // A parent that has children but is still waiting answers nullptr even for an id that exists.
  // getChildTaskByPath makes no such distinction.
  if (!children_.empty() && getTaskState() == kWaiting) return nullptr;
  for (const auto& child : children_) {
    if (child->getTaskId() == taskId) return child;
  }
  return nullptr;
}

std::shared_ptr<QKTask> QKTask::getChildTaskByPath(const std::string& path) const {
  for (const auto& child : children_) {
    if (child->getSrcPath() == path) return child;
  }
  return nullptr;
}

std::string QKTask::getChildTaskIdList() const {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // An unfinished search would give a partial list, so the answer is "" until is_search_finished
    // is set.
    if (!taskInfo_.taskStat.is_search_finished) return "";
  }
  std::string list;
  // Each id is followed by a comma, the last one included: children A and B give "A,B,".
  for (const auto& child : children_) list += child->getTaskId() + ",";
  return list;
}

// "/x/a.txt" becomes "/x/a.txt.lock", while a path that already holds the marker comes back
// unchanged, so applying this twice adds it once.
std::string QKTask::getUploadEncryptPath() const {
  const std::string path = getDstPath();
  return holds(path, ".lock") ? path : path + ".lock";
}

// Takes no lock itself: continueRun and the block reports call it with lock_ held. An index
// outside the list, or no list at all, counts as not done.
bool QKTask::isBlockDone(int64_t index) const {
  return taskInfo_.fileBits && index >= 0 &&
         static_cast<size_t>(index) < taskInfo_.fileBits->size() &&
         (*taskInfo_.fileBits)[static_cast<size_t>(index)].boolValue();
}

// State -----------------------------------------------------------------------------

void QKTask::setState(int32_t state) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    TaskStats& s = taskInfo_.taskStat;
    // Setting the same state again is silent and, for kRunning, keeps the start time of the
    // current run.
    if (s.task_state == state) return;
    if (state == kRunning) {
      // Every entry into kRunning starts a new measurement. total_elapsed_ms below therefore
      // covers the last run alone: after a pause and a second run, the first run's time is not in
      // it.
      s.start_time_ms = nowMs();
      s.start_transferred_bytes = s.total_transferred_bytes;
    }
    if (state == kFailed || state == kFinished) s.total_elapsed_ms = nowMs() - s.start_time_ms;
    s.task_state = state;
  }
  // Sent once the block above has released the lock, with the new state already in the record.
  notifyTaskChange();
}

// Readies a task for another run, and how much survives depends on why it stopped. A failure with
// one of the listed network codes keeps its finished blocks, any other failure starts from
// nothing, and a pause keeps the blocks but corrects the byte count.
void QKTask::prepareTask() {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    TaskStats& s = taskInfo_.taskStat;
    if (s.task_state == kFailed) {
      static const char* kNetworkCodes[] = {"-999", "-1001", "-1003", "-1004", "-1005", "-1009"};
      const std::string code = s.server_error_code.value_or("");
      const bool network = std::any_of(std::begin(kNetworkCodes), std::end(kNetworkCodes),
                                       [&](const char* c) { return code == c; });
      if (!network) {
        // An empty list, not an absent one; calculateFileSection treats both as a cue to lay out
        // the blocks again. The size is cleared as well, and doRun asks for it anew.
        taskInfo_.fileBits = std::vector<TaskFileBit>{};
        s.start_time_ms = s.total_delayed_ms = s.total_elapsed_ms = 0;
        s.files_complete = s.files_failed = s.precalc_total_bytes = s.precalc_total_files = 0;
        s.total_lost_bytes = s.total_transferred_bytes = s.start_transferred_bytes = 0;
        s.pause_reason = 0;
        hashArr_.clear();
      }
      s.err_code = 0;
      s.server_status_code = "";
      s.server_error_code = "";
      s.message = "";
    } else if (s.task_state == kPaused) {
      // Bytes of a block that was cut off are taken back, since that block is sent again from its
      // start. With blocks of 4, two done and 3 bytes of a third, the count falls from 11 to 8.
      s.total_transferred_bytes = getRealTransferredBytes();
    }
    totalChunkBytes_ = 0;
  }
  setState(kWaiting);
}

void QKTask::run() {
  const int32_t state = getTaskState();
  // A running or finished task ignores a second call, so its blocks are not queued twice.
  if (state != kWaiting && state != kPaused && state != kFailed) return;
  // Set before the operation is queued, because the size answer in doRun is dropped unless the
  // state is kRunning.
  setState(kRunning);
  taskQueue_->addOperation(std::make_shared<QKTaskRunOperation>(
      std::static_pointer_cast<QKTask>(shared_from_this())));
}

void QKTask::doRun() {
  bool isDir;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    isDir = taskInfo_.taskParam.is_dir;
  }
  // A folder has no blocks to move here, so it finishes without asking for a size or opening a
  // file.
  if (isDir) {
    setState(kFinished);
    return;
  }
  // Remembered so that the answer can be matched to the run that asked. Say the size is requested
  // at generation 4, pause raises it to 5 and the task is run again: the state is kRunning once
  // more, but the old answer carries 4 and is dropped. Without the comparison continueRun would go
  // through twice and queue the blocks twice.
  const uint64_t generation = runGeneration_;
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  fetchFileSize([weak, generation](bool ok) {
    auto self = weak.lock();
    if (!self || self->runGeneration_ != generation || self->getTaskState() != kRunning) return;
    if (!ok) {
      self->onError(std::string("1005"), engineText("Get file error"));
      return;
    }
    self->continueRun();
  });
}

void QKTask::continueRun() {
  int64_t size;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    size = taskInfo_.taskStat.precalc_total_bytes;
  }
  // An empty file has no blocks, so no block report would ever end the task; it takes a path of
  // its own.
  if (size == 0) {
    transferZeroSizeFile();
    return;
  }
  // Needs the size that fetchFileSize has just stored, as the number of blocks follows from it.
  calculateFileSection();
  if (!openFile()) {
    // The state is set directly instead of through onError with a code and message, which leaves
    // standing the message openFile stores when space runs short.
    setState(kFailed);
    saveTask();
    return;
  }
  auto self = std::static_pointer_cast<QKTask>(shared_from_this());
  // Held while all the blocks are queued, so a block that reports early waits until the loop is
  // through. The calls to getTotalBlockCount below lock again, which works because lock_ is
  // recursive.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const TaskParam& p = taskInfo_.taskParam;
  const TaskStats& s = taskInfo_.taskStat;
  const int64_t count = getTotalBlockCount();
  if (p.direction == 0) {
    // Creation fills serverPath when the network parameters name a file server. Otherwise the
    // answer here stores it for commitHash; a failed answer is ignored and leaves it unset.
    if (s.serverPath.value_or("").empty()) {
      // Not waited for: the blocks go out once it is known.
      std::weak_ptr<QKTask> weak = self;
      getServerApi()->regionGet([weak](const std::shared_ptr<RegionResponse>& region) {
        auto task = weak.lock();
        if (!task || !region || region->errorInfo) return;
        std::lock_guard<std::recursive_mutex> hold(task->lock_);
        task->taskInfo_.taskStat.serverPath = region->serverPath;
      });
    }
    const std::string source = s.src_path.value_or("");
    // The same marker test stands in fetchFileSize and openFile. All three have to agree: these
    // sources are held in fileData_ and have no open file, so a mismatch would hand the blocks an
    // empty handle or no data.
    const bool fromData = holds(source, kCameraImageMarker) || holds(source, kAssetsLibraryMarker);
    auto info = fromData ? QKUploadFileInfo::initWithFileData(fileData_, size, p.block_size)
                         : QKUploadFileInfo::initWithFileHandle(fileHandle_, size, p.block_size);
    for (int64_t i = 0; i < count; ++i) {
      const bool hashKnown = static_cast<size_t>(i) < hashArr_.size() && !hashArr_[static_cast<size_t>(i)].empty();
      // The commit needs a hash for every block, and hashes live in hashArr_, outside the TaskInfo
      // that is saved. A block whose bit is set but whose hash is missing is therefore queued
      // again.
      if (!isBlockDone(i) || !hashKnown) {
        taskQueue_->addOperation(std::make_shared<QKTaskUploadOperation>(self, info, i));
      }
    }
  } else {
    auto info = QKDownloadFileInfo::initWithPath({.path = s.src_path,
                                                  .rev = s.rev,
                                                  .fileSize = size,
                                                  .blockSize = p.block_size,
                                                  .pathType = p.src_path_type,
                                                  .from = p.src_from,
                                                  .prefixNeid = p.src_prefix_neid});
    for (int64_t i = 0; i < count; ++i) {
      // A download needs no hashes, so the bit alone decides, and a resumed task fetches just the
      // missing blocks.
      if (!isBlockDone(i)) {
        taskQueue_->addOperation(std::make_shared<QKTaskDownloadOperation>(self, info, i));
      }
    }
  }
}

void QKTask::pause(int32_t reason) {
  const int32_t state = getTaskState();
  if (state == kPaused || state == kFailed || state == kFinished) return;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    taskInfo_.taskStat.pause_reason = reason;
  }
  // The generation and the state change before the queue is cancelled. A block that finishes in
  // between finds a state other than kRunning, and its report is ignored.
  ++runGeneration_;
  setState(kPaused);
  taskQueue_->cancelAllOperations();
  // A task paused on its way to removal is not written to the store again.
  if (reason != kStoppedForRemoval) saveTask();
}

bool QKTask::remove(bool isDeleteFile) {
  // Pausing ends the transfer before the handle is closed and the file deleted. For a failed or
  // finished task pause returns at once and leaves the state alone, which the choice of file below
  // depends on.
  pause(kStoppedForRemoval);
  closeFile();
  if (isDeleteFile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Only what the engine itself wrote: a download's temporary file, or
    // the finished copy; never an upload's source.
    const std::string dest = taskInfo_.taskStat.dst_path.value_or("");
    if (taskInfo_.taskParam.direction == 1 && !taskInfo_.taskParam.is_dir && !dest.empty()) {
      const std::string finished =
          dest.ends_with(kTemporaryExtension) ? dest.substr(0, dest.size() - 4) : dest;
      std::error_code ignored;
      // A finished download was renamed, so its final name is deleted; in any other state the
      // bytes are still under the temporary name. A file that does not exist is no error.
      fs::remove(taskInfo_.taskStat.task_state == kFinished ? finished
                                                            : renameDownloadPathToTemp(finished),
                 ignored);
    }
  }
  return true;
}

// Drops the hashes and the queued work but leaves the state, the finished blocks and the byte
// counts as they are.
void QKTask::resetTask() {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    hashArr_.clear();
  }
  ++runGeneration_;
  taskQueue_->cancelAllOperations();
}

void QKTask::saveTask() {
  TaskInfo info;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (taskInfo_.taskParam.user_oper_type == kUnsavedOperationType) return;
    // Copied under the lock and written later on the main thread, so the store gets one consistent
    // record however far the blocks have moved on meanwhile.
    info = taskInfo_;
  }
  platform::runOnMain([info] { QKTaskStore().saveTaskInfo(info); });
}

// Block reports -------------------------------------------------------------------------

void QKTask::onHashCalculated(int64_t index, const std::string& hash) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (index < 0) return;
  // Hashes can arrive in any order. Index 3 on an empty list grows it to 4 entries, with 0 to 2
  // left empty, which continueRun reads as not yet known.
  if (hashArr_.size() <= static_cast<size_t>(index)) hashArr_.resize(static_cast<size_t>(index) + 1);
  hashArr_[static_cast<size_t>(index)] = hash;
}

void QKTask::onBlockTransferred(int64_t index, int64_t length) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A late piece for a finished block, or one arriving after a pause or failure, must not raise
    // the count.
    if (isBlockDone(index) || taskInfo_.taskStat.task_state != kRunning) return;
    taskInfo_.taskStat.total_transferred_bytes += length;
    totalChunkBytes_ += length;
  }
  notifyTaskChange();
}

void QKTask::onBlockUploaded(int64_t index, const std::string& /*hash*/, int64_t length,
                             const std::shared_ptr<HttpResponse>& response) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (response && response->errorInfo) {
      // Called with lock_ held; onError locks again on the same thread, which the recursive mutex
      // allows.
      onError(response->errorInfo);
      return;
    }
    if (taskInfo_.taskStat.task_state != kRunning || isBlockDone(index) || !taskInfo_.fileBits ||
        index < 0 || static_cast<size_t>(index) >= taskInfo_.fileBits->size()) {
      return;
    }
    // Pieces already counted by onBlockTransferred are offset here. Two blocks of 100 run
    // together: A reports 100 and B 30, so the total and the piece counter are both 130. A's
    // completion adds 100 - 130 and the total is 100. B's other 70 make it 170, its completion
    // adds 100 - 70, and the total ends at 200.
    taskInfo_.taskStat.total_transferred_bytes += length - totalChunkBytes_;
    totalChunkBytes_ = 0;
    (*taskInfo_.fileBits)[static_cast<size_t>(index)] = TaskFileBit(true);
  }
  // Saved after every block, so a task restored from the store knows which blocks are done.
  saveTask();
  notifyTaskChange();
  if (!isCompleted()) return;
  closeFile();
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  // With all blocks on the server the file exists there only once the commit succeeds, so the task
  // stays kRunning until then. A failed commit has already gone through onError inside commitHash,
  // hence the plain return. A pause in the meantime also keeps the task from being marked
  // finished.
  commitHash([weak](bool ok) {
    auto self = weak.lock();
    if (!self || !ok || self->getTaskState() != kRunning) return;
    self->setState(kFinished);
    self->saveTask();
    self->notifyTaskFinish();
  });
}

// Writes one block at its place in the temporary file and, after the last one, gives the file its
// final name. The lock is held across the write, because all blocks share one handle and its
// position.
void QKTask::onBlockDownloaded(int64_t index, const std::shared_ptr<GetFileResponse>& response) {
  bool done = false;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!response || response->errorInfo) {
      if (response) {
        onError(response->errorInfo);
      } else {
        onError(std::string("1002"), std::string("size not match"));
      }
      return;
    }
    if (taskInfo_.taskStat.task_state != kRunning || !taskInfo_.fileBits || index < 0 ||
        static_cast<size_t>(index) >= taskInfo_.fileBits->size()) {
      return;
    }
    const std::vector<uint8_t> empty;
    const auto& data = response->data ? *response->data : empty;
    // Each block has a fixed offset, so the order of arrival does not matter: with blocks of 4,
    // index 2 starts at byte 8.
    if (!wirteFileToLocal(data, taskInfo_.taskParam.block_size * index)) {
      onError(std::string("1005"), engineText("Get file error"));
      return;
    }
    // Has to come before the bit is set, since onBlockTransferred ignores a block already marked
    // done and its bytes would go uncounted.
    onBlockTransferred(index, static_cast<int64_t>(data.size()));
    (*taskInfo_.fileBits)[static_cast<size_t>(index)] = TaskFileBit(true);
    done = isCompleted();
  }
  saveTask();
  if (!done) return;
  // The handle is closed before the rename, and the rename comes before kFinished, because remove
  // takes that state to mean the file has its final name.
  closeFile();
  renameTempDownloadPathBack(getDstPath());
  setState(kFinished);
  saveTask();
  notifyTaskFinish();
}

void QKTask::onBlockUnreadable(int64_t /*index*/) {
  onError(std::string("1005"), engineText("Get file error"));
}

void QKTask::onError(const std::shared_ptr<ErrorInfo>& errorInfo) {
  onError(errorInfo ? errorInfo->code : std::nullopt,
          errorInfo ? errorInfo->message : std::nullopt);
}

void QKTask::onError(const Text& code, const Text& message) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The first error wins. Blocks failing one after another would otherwise overwrite its code
    // and message.
    if (taskInfo_.taskStat.task_state == kFailed) return;
    taskInfo_.taskStat.server_error_code = code;
    const std::string text = message.value_or("");
    // A hash failure is the server's own word: show it, not a time-out.
    if (!holds(lower(text), "hash") && holds(text, "元服务器")) {
      taskInfo_.taskStat.message = engineText("time out!");
    } else {
      taskInfo_.taskStat.message = message;
    }
  }
  onError();
}

// The common end of every reported error. It invalidates a pending size answer and stops the
// remaining blocks, then saves the failed state for prepareTask to examine at the next attempt.
void QKTask::onError() {
  ++runGeneration_;
  taskQueue_->cancelAllOperations();
  setState(kFailed);
  saveTask();
}

// File work ----------------------------------------------------------------------------

void QKTask::fetchFileSize(std::function<void(bool)> done) {
  TaskParam p;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    p = taskInfo_.taskParam;
  }
  const std::string source = p.src_path.value_or("");
  if (p.direction == 0) {
    if (holds(source, kCameraImageMarker) || holds(source, kAssetsLibraryMarker)) {
      getIphoneLocalFileData(std::move(done));
      return;
    }
    done(getLocalFileSize(source));
    return;
  }
  getRemoteFileSize(p.src_path, p.src_path_type, p.src_from, p.src_prefix_neid, std::move(done));
}

bool QKTask::getLocalFileSize(const std::string& path) {
  std::error_code error;
  // Folders and missing paths are refused here, before any block is laid out.
  if (!fs::is_regular_file(path, error)) return false;
  const auto size = fs::file_size(path, error);
  if (error) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  taskInfo_.taskStat.precalc_total_bytes = static_cast<int64_t>(size);
  return true;
}

void QKTask::getRemoteFileSize(const Text& path, const Text& pathType, const Text& from,
                               const Text& prefixNeid, std::function<void(bool)> done) {
  Text rev;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    rev = taskInfo_.taskStat.rev;
  }
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  // Keeps the server's account of a failed request in the record. err_code is the code read as a
  // number, and without a reply it is 0 and the other three fields are emptied.
  auto fail = [weak](const std::shared_ptr<HttpResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard<std::recursive_mutex> hold(self->lock_);
    TaskStats& s = self->taskInfo_.taskStat;
    const auto& e = reply ? reply->errorInfo : nullptr;
    s.err_code = e && e->code ? static_cast<uint64_t>(std::strtoll(e->code->c_str(), nullptr, 10)) : 0;
    s.server_status_code = reply ? reply->status_code : std::nullopt;
    s.server_error_code = e ? e->code : std::nullopt;
    s.message = e ? e->message : std::nullopt;
  };
  auto api = getServerApi();
  // Without a revision the metadata names the current one along with its size. With a revision,
  // the size must be that of this very version, so it is looked up in the revision list instead.
  if (rev.value_or("").empty()) {
    QKNewSeverApi::MetadataListing listing{
        .file = QKFileRef{.path = path, .pathType = pathType, .from = from.value_or(""),
                          .prefixNeid = prefixNeid, .neid = ""},
        .strType = std::string("file")};
    api->metaDatawithPathTypeWithPathWithNeid(
        listing, [weak, fail, done](const std::shared_ptr<EntryResponse>& reply) {
          auto self = weak.lock();
          if (!self) return;
          if (!reply || reply->errorInfo) {
            fail(reply);
            done(false);
            return;
          }
          {
            std::lock_guard<std::recursive_mutex> hold(self->lock_);
            const std::string entryRev = jsonText(reply->entry->rev);
            // Pins the revision in both records. continueRun passes it to the block downloads, so
            // all blocks ask for the version whose size was measured, even if the file changes on
            // the server in between.
            self->taskInfo_.taskParam.rev = entryRev;
            self->taskInfo_.taskStat.rev = entryRev;
            self->taskInfo_.taskStat.precalc_total_bytes = jsonNumber(reply->entry->bytes);
          }
          done(true);
        });
    return;
  }
  api->revisionList({.file = QKFileRef{.path = path, .pathType = pathType, .from = from,
                                       .prefixNeid = prefixNeid},
                     .limit = Json("1000")},
                    [weak, fail, done, rev](const std::shared_ptr<HttpResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply || reply->errorInfo) {
      fail(reply);
      done(false);
      return;
    }
    // The facade's reply maker reads the versions; a plain reply keeps its
    // JSON.
    if (auto listed = std::dynamic_pointer_cast<RevisionResponse>(reply); listed && listed->revisions) {
      for (const auto& revision : *listed->revisions) {
        // Compared as text, so a revision sent as the number 12 matches the stored "12". An entry
        // without a revision gives "", which cannot match because rev is not empty on this path.
        if (!revision || !revision->entry || jsonText(revision->entry->rev) != *rev) continue;
        std::lock_guard<std::recursive_mutex> hold(self->lock_);
        self->taskInfo_.taskStat.precalc_total_bytes = jsonNumber(revision->entry->bytes);
        done(true);
        return;
      }
    }
    const Json* list = nullptr;
    // The list may be the reply itself or stand under "content" in an object; any other shape
    // leaves list null.
    if (reply->responseObject && reply->responseObject->is_array()) {
      list = &*reply->responseObject;
    } else if (reply->responseObject && reply->responseObject->is_object() &&
               reply->responseObject->contains("content")) {
      list = &(*reply->responseObject)["content"];
    }
    if (list && list->is_array()) {
      for (const Json& revision : *list) {
        if (!revision.is_object() || jsonText(revision.value("rev", Json())) != *rev) continue;
        std::lock_guard<std::recursive_mutex> hold(self->lock_);
        self->taskInfo_.taskStat.precalc_total_bytes = jsonNumber(revision.value("bytes", Json()));
        done(true);
        return;
      }
    }
    // A revision that is not in the list counts as a failure, since a guessed size would lay out
    // the wrong blocks.
    done(false);
  });
}

// Reads the whole item into fileData_, from which the upload blocks are then served. A camera
// image is an ordinary file and is read right here; photo library items are answered later.
void QKTask::getIphoneLocalFileData(std::function<void(bool)> done) {
  const std::string source = getSrcPath();
  auto finishWith = [this, done](std::optional<std::vector<uint8_t>> data) {
    // An empty but readable item still counts as success with size 0 and then goes the way of
    // empty files; only a missing value is a failure.
    if (data) {
      std::lock_guard<std::recursive_mutex> hold(lock_);
      fileData_ = std::make_shared<const std::vector<uint8_t>>(std::move(*data));
      taskInfo_.taskStat.precalc_total_bytes = static_cast<int64_t>(fileData_->size());
    }
    done(data.has_value());
  };
  if (fileData_) {
    done(true);
    return;
  }
  auto readAll = [](const fs::path& file) -> std::optional<std::vector<uint8_t>> {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  if (const auto at = source.find(kCameraImageMarker); at != std::string::npos) {
    // Whatever follows the marker in the source text is the path of the file.
    finishWith(readAll(source.substr(at + std::string(kCameraImageMarker).size())));
    return;
  }
  // A photo item is written out and read on a global queue; the answer
  // comes back to the main queue, and a time-out ends the wait.
  auto answered = std::make_shared<bool>(false);
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  // The time-out and the data both come here on the main queue, so a plain flag is enough to let
  // the first one win. Data that arrives after the time-out is dropped, as the task has already
  // been told of the failure.
  auto answer = [weak, answered, finishWith](std::optional<std::vector<uint8_t>> data) {
    if (*answered || !weak.lock()) return;
    *answered = true;
    finishWith(std::move(data));
  };
  platform::DispatchQueue::main().after(
      std::chrono::milliseconds(static_cast<int64_t>(kFileDataWaitSeconds * 1000)),
      [answer] { answer(std::nullopt); });
  auto asset = platform::PHAsset::assetForURL(source);
  if (asset && asset->mediaType() == platform::PHAssetMediaType::kVideo) {
    // The name is the last path part without its query: "x/clip.mov?id=7" gives "clip.mov".
    // videoWithUrl uses it only in its error message.
    videoWithUrl(source, fs::path(source.substr(0, source.find('?'))).filename().string(), answer);
    return;
  }
  platform::DispatchQueue::global().async([asset, readAll, answer] {
    std::optional<std::vector<uint8_t>> data;
    if (asset) {
      std::error_code ignored;
      // The UUID keeps two tasks that export at the same moment from writing to the same file.
      const fs::path temp = fs::temp_directory_path(ignored) / ("qk-asset-" + newUUID());
      if (asset->writeDataToPath(temp)) data = readAll(temp);
      // Removed whether or not the export worked, since a failed one may leave part of a file
      // behind.
      fs::remove(temp, ignored);
    }
    platform::DispatchQueue::main().async([answer, data] { answer(data); });
  });
}

void QKTask::videoWithUrl(const std::string& url, const std::string& fileName,
                          std::function<void(VideoData)> done) {
  platform::DispatchQueue::global().async([url, fileName, done = std::move(done)] {
    VideoData data;
    auto asset = platform::PHAsset::assetForURL(url);
    if (asset && asset->mediaType() == platform::PHAssetMediaType::kVideo) {
      std::vector<uint8_t> bytes;
      std::vector<uint8_t> piece(kVideoReadPieceSize);
      platform::Error error;
      for (;;) {
        // The bytes gathered so far are the offset of the next read, so pieces shorter than the
        // buffer leave no gaps.
        const size_t read = asset->getBytes(piece.data(), static_cast<int64_t>(bytes.size()),
                                            piece.size(), &error);
        if (read == 0) break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(read));
      }
      // A read of 0 bytes means either the end or an error, and only the error code tells which.
      // After an error the part already read is discarded, because uploading it would produce a
      // cut-off video.
      if (error.code == 0) {
        data = std::move(bytes);
      } else {
        std::fprintf(stderr, "QKTask: video %s unreadable after %zu bytes: %s\n", fileName.c_str(),
                     bytes.size(), error.message.c_str());
      }
    }
    platform::DispatchQueue::main().async([done, data = std::move(data)]() mutable {
      if (done) done(std::move(data));
    });
  });
}

void QKTask::calculateFileSection() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Existing blocks are kept, which is what makes a resumed task skip finished ones. Hashes of a
  // list with a different length cannot belong to these blocks, so they are reset to empty.
  if (taskInfo_.fileBits && !taskInfo_.fileBits->empty()) {
    if (hashArr_.size() != taskInfo_.fileBits->size()) {
      hashArr_.assign(taskInfo_.fileBits->size(), "");
    }
    return;
  }
  const int64_t count = getTotalBlockCount();
  taskInfo_.fileBits = std::vector<TaskFileBit>(static_cast<size_t>(count), TaskFileBit(false));
  hashArr_.assign(static_cast<size_t>(count), "");
}

bool QKTask::openFile() {
  if (fileHandle_) return true;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  TaskParam& p = taskInfo_.taskParam;
  TaskStats& s = taskInfo_.taskStat;
  if (p.direction == 0) {
    const std::string source = s.src_path.value_or("");
    // These sources are served from fileData_ and need no handle, so success here does not mean
    // that fileHandle_ is set.
    if (holds(source, kCameraImageMarker) || holds(source, kAssetsLibraryMarker)) return true;
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) return false;
    fileHandle_ = std::shared_ptr<std::FILE>(file, &std::fclose);
    return true;
  }
  const std::string temp = renameDownloadPathToTemp(s.dst_path.value_or(""));
  // From here on dst_path is the temporary name; the rename after the last block reads it from
  // there and restores the final one.
  s.dst_path = temp;
  // "r+b" opens an existing temporary file without emptying it, so blocks from an earlier run
  // survive. "w+b" would truncate it and is used only when the first attempt fails, after the
  // folders have been created.
  std::FILE* file = std::fopen(temp.c_str(), "r+b");
  if (!file) {
    std::error_code ignored;
    fs::create_directories(fs::path(temp).parent_path(), ignored);
    file = std::fopen(temp.c_str(), "w+b");
  }
  if (!file) return false;
  fileHandle_ = std::shared_ptr<std::FILE>(file, &std::fclose);
  const int64_t size = s.precalc_total_bytes;
  if (QKUtil::fileSystemFreeSize(fs::path(temp).parent_path().string()) < size) {
    s.message = engineText("The space is insufficient, please choose another location");
    fileHandle_.reset();
    return false;
  }
  std::error_code error;
  // Brought to its full size at once, so that each block can be written at its own offset in any
  // order.
  fs::resize_file(temp, static_cast<uintmax_t>(size), error);
  return !error;
}

void QKTask::closeFile() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  fileHandle_.reset();
}

bool QKTask::wirteFileToLocal(const std::vector<uint8_t>& data, int64_t fileOffset) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!fileHandle_) return false;
  if (std::fseek(fileHandle_.get(), static_cast<long>(fileOffset), SEEK_SET) != 0) return false;
  if (std::fwrite(data.data(), 1, data.size(), fileHandle_.get()) != data.size()) return false;
  // Flushed before the block is marked done, so a set bit does not stand for bytes still in the
  // stream's buffer.
  return std::fflush(fileHandle_.get()) == 0;
}

std::string QKTask::renameDownloadPathToTemp(const std::string& path) {
  // Adds the extension once only; openFile may meet a dst_path that an earlier run has already
  // changed.
  return path.ends_with(kTemporaryExtension) ? path : path + kTemporaryExtension;
}

// dst_path changes only after the rename has succeeded, so the record keeps naming the file that
// exists. The 4 characters cut off are the temporary extension.
bool QKTask::renameTempDownloadPathBack(const std::string& tempPath) {
  if (tempPath.size() < 4) return false;
  const std::string dest = tempPath.substr(0, tempPath.size() - 4);
  std::error_code error;
  fs::rename(tempPath, dest, error);
  if (error) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  taskInfo_.taskStat.dst_path = dest;
  return true;
}

void QKTask::transferZeroSizeFile() {
  TaskParam p;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    p = taskInfo_.taskParam;
  }
  // For a download, opening creates the empty file under its temporary name, and the usual rename
  // completes it without any block.
  if (p.direction == 1) {
    if (!openFile()) {
      setState(kFailed);
      saveTask();
      return;
    }
    closeFile();
    renameTempDownloadPathBack(getDstPath());
    setState(kFinished);
    saveTask();
    notifyTaskFinish();
    return;
  }
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  // An empty upload is a single request without content, so there are neither hashes nor a commit.
  // The answer counts only if the task is still running when it arrives.
  getServerApi()->putFileWithFileName(
      {.file = QKFileRef{.path = p.dst_path, .pathType = p.dst_path_type, .from = p.dst_from,
                         .prefixNeid = p.dst_prefix_neid},
       .fileContent = std::nullopt,
       .rev = p.rev},
      [weak](const std::shared_ptr<EntryResponse>& reply) {
        auto self = weak.lock();
        if (!self || self->getTaskState() != kRunning) return;
        if (!reply || reply->errorInfo) {
          self->onError(reply && reply->errorInfo ? reply->errorInfo->code : std::nullopt,
                        reply && reply->errorInfo ? reply->errorInfo->message : std::nullopt);
          return;
        }
        self->setState(kFinished);
        self->saveTask();
        self->notifyTaskFinish();
      });
}

void QKTask::commitHash(std::function<void(bool)> completion) {
  QKNewSeverApi::ChunkCommit commit;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const TaskParam& p = taskInfo_.taskParam;
    const TaskStats& s = taskInfo_.taskStat;
    // Gathered under the lock and sent after it is released. The hashes go in block order,
    // hashArr_[0] first, and serverPath is "" when no region answer has filled it.
    commit = {.file = QKFileRef{.path = s.dst_path, .pathType = p.dst_path_type,
                                .from = p.dst_from, .prefixNeid = p.dst_prefix_neid},
              .fileSize = s.precalc_total_bytes,
              .isOverwrite = true,
              .parentRev = s.rev.value_or(""),
              .hashArr = hashArr_,
              .serverPath = s.serverPath.value_or("")};
  }
  std::weak_ptr<QKTask> weak = std::static_pointer_cast<QKTask>(shared_from_this());
  getServerApi()->commitWithFileName(
      commit, [weak, completion](const std::shared_ptr<CommitResponse>& reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply || reply->errorInfo) {
          if (reply) {
            // The error is reported before completion(false), so the caller has nothing left to do
            // on failure. A missing reply is treated as a badly formed one. If the task is gone,
            // completion is not called at all.
            self->onError(reply->errorInfo);
          } else {
            self->onError(QKNewSeverApi::invalidResponseFormatError());
          }
          completion(false);
          return;
        }
        completion(true);
      });
}

// Notifications -------------------------------------------------------------------------

void QKTask::post(const char* name) {
  // The statistics are copied now and delivered on the main thread, so observers see the values at
  // the moment of the change and not those of a later one.
  auto notice = std::make_shared<QKTaskStatsNotice>(getTaskInfo().taskStat);
  std::string n = name;
  platform::runOnMain([n, notice] {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(n, notice);
  });
}

void QKTask::notifyTaskAdd() { post(kTaskAddNotification); }
void QKTask::notifyTaskChange() { post(kTaskChangedNotification); }
void QKTask::notifyTaskFinish() { post(kTaskFinishNotification); }
