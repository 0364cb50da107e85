#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/QKBlockHasher.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTaskOperation.h"
#include "transport/QKTypedResponses.h"

// The block scheduler of one file: runs the record's outstanding blocks, at
// most maxBlockCount at once and lowest index first, marks each end in the
// bitmap, stops everything at the first failed block, and after the last
// one commits an upload or moves a download's temporary file into place.
//
// A download is finished only once its file, checked against the record's
// content hash on a global queue, is in place; a file that does not match
// fails the record and stays aside in the engine's folder.
//
// A download hands a block's slot on, and lands its file, only once the
// blocks done so far are stored (the journal): a kill costs at most the
// blocks in flight, however far the store's writes lag behind.
//
// Each start is a pass. The completion check and the commit run at most
// once per pass; a block end of an earlier pass, or one after a pause, is
// dropped. Every change of the record goes to operationFinish, which the
// task moves to the main queue; nothing is reported while a lock is held.
class QKTaskOperationQueue : public platform::Object, public QKOperationDelegate {
  QK_OBJECT(QKTaskOperationQueue)

 public:
  using Finish = std::function<void(const std::shared_ptr<QKTaskInfo>&)>;
  // Stores the record and runs the continuation on the main queue once it
  // is written; without one, the continuation runs at once.
  using Journal = std::function<void(const std::shared_ptr<QKTaskInfo>&, std::function<void()>)>;
  // Tells the scheduler how the source looked when the file was split, so
  // that a file changed since then is not committed with mixed blocks.
  struct SourceStamp {
    std::string path;
    int64_t size = -1;
    int64_t modified = 0;
  };

  // The facade is the manager's, handed to each block's operation
  // (qk_transferFacade: none reads the process's).
  QKTaskOperationQueue(std::shared_ptr<QKTaskInfo> taskInfo,
                       std::shared_ptr<NetworkParam> networkParam,
                       std::shared_ptr<QKNetWork> facade = nullptr);
  ~QKTaskOperationQueue() override;
  static std::shared_ptr<QKTaskOperationQueue> initTaskOperationQueue(
      std::shared_ptr<QKTaskInfo> taskInfo,
      std::shared_ptr<NetworkParam> networkParam,
      std::shared_ptr<QKNetWork> facade = nullptr);

  void start();
  void pause();

  void runTask();
  void startNextTask();
  int getNextBlockIndex();
  std::shared_ptr<QKTaskOperation> getRuningArrayTaskByIndex(int index) const;
  void waitingInit();
  void pauseAllRuning();
  void commitHash();

  void uploadProgressChanged(const std::shared_ptr<QKTaskInfo>& info, int index, int64_t progress) override;
  void operationCompletionDelegate(const std::optional<platform::Error>& error,
                                   int index,
                                   const std::optional<std::string>& hash) override;

  Finish operationFinish() const;
  void setOperationFinish(Finish finish);
  void setJournal(Journal journal);
  const std::shared_ptr<QKTaskInfo>& taskInfo() const { return taskInfo_; }
  int32_t queueTaskState() const { return queueTaskState_.load(); }
  int32_t maxConcurrenceCount() const { return maxConcurrenceCount_; }
  int32_t commitRetryTimes() const;
  std::vector<int> waitingArray() const;
  std::vector<std::shared_ptr<QKTaskOperation>> runingArray() const;
  std::vector<std::string> fileHashes() const;
  void setSourceStamp(SourceStamp stamp);
  static SourceStamp stampOfFile(const std::string& path);

  // The server's metadata of the record's file: the reply's status and its
  // JSON (none for a transport failure or a body that is not JSON), handed
  // to the callback on the session's queue.
  using MetadataReply = std::function<void(long status, const std::optional<Json>& metadata)>;
  static void fetchMetadata(QKNetWork& facade, const QKTaskInfoFields& fields, MetadataReply reply);

  // How the file at the path compares with what the server said of the
  // record's bytes: the content hash (computed as the server does: QKUtil::
  // createFileHash), or an archive entry's CRC-32 (an entry's "hash" tags
  // its address, not its bytes). Unknown where the record carries neither.
  enum class Content { Same, Different, Unknown };
  static Content compareWithServer(const QKTaskInfoFields& fields, const std::string& path);
  // Whether the server's metadata can name the content hash of the
  // record's file: a file of a space, not one fetched by a share link's or
  // an archive's address.
  static bool metadataNamesItsHash(const QKTaskInfoFields& fields);

 private:
  void blockEnded(const std::optional<platform::Error>& error,
                  int index,
                  const std::optional<std::string>& hash,
                  uint64_t pass,
                  bool isUpload);
  // The last block is in: commit, or land the download and report it.
  void finishPass();
  // Runs `then` once the journal has the record as it stands, if the pass
  // is still the current one.
  void afterJournal(uint64_t pass, std::function<void(QKTaskOperationQueue&)> then);
  void completionCheck();
  // On a global queue: checks the downloaded file against the record's
  // content hash and moves it into place, or fails the record and keeps
  // the bytes aside.
  void landDownload(uint64_t pass);
  // The record had no content hash: the metadata's, when it names one.
  void landWithMetadata(uint64_t pass, long status, const std::optional<Json>& metadata);
  void landCompared(uint64_t pass, Content content);
  void failLanding(uint64_t pass, std::shared_ptr<QKTransmissionError> error);
  // A download that failed for space keeps its temporary file only when a
  // block of it is done (and can resume).
  void dropUnresumableFile();
  void commitReplied(const std::vector<uint8_t>& data,
                     long status,
                     const std::optional<platform::Error>& error,
                     uint64_t pass);
  void resendBlocks(const std::vector<std::string>& needed, uint64_t pass);
  void finishWithMetadata(const Json& metadata);
  void fail(uint64_t code, const std::string& message, const std::optional<Json>& userInfo = {});
  void report();
  void emptyLists();
  // A hasher of the record's source and block size, started; none when the
  // source cannot be hashed or splits into another count of blocks.
  std::shared_ptr<QKBlockHasher> hasherOfPass(size_t blockCount) const;
  bool isCurrent(uint64_t pass) const { return pass == pass_.load() && queueTaskState_ == 1; }

  const std::shared_ptr<QKTaskInfo> taskInfo_;
  const std::shared_ptr<NetworkParam> networkParam_;
  const std::shared_ptr<QKNetWork> facade_;
  const int32_t maxConcurrenceCount_;
  std::atomic<int32_t> queueTaskState_{0};
  std::atomic<uint64_t> pass_{0};
  // An upload pass's bytes sent or confirmed so far.
  std::atomic<int64_t> sentInPass_{0};

  mutable std::mutex mutex_;
  Finish operationFinish_;
  Journal journal_;
  int32_t commitRetryTimes_ = 0;
  // The pass's end is under way: an upload's commit, a download's landing.
  bool committed_ = false;
  bool resent_ = false;
  SourceStamp sourceStamp_;
  std::vector<int> waitingArray_;
  std::vector<std::shared_ptr<QKTaskOperation>> runingArray_;
  std::vector<std::string> fileHashes_;
  // An upload pass's hasher, working ahead of the blocks sent.
  std::shared_ptr<QKBlockHasher> hasher_;
};
