#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/Object.h"
#include "platform/net/NSURLSession.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transport/QKTypedResponses.h"

class QKBlockHasher;
class QKNetWork;
class QKNewSeverApi;

// What a block operation tells its scheduler. Both are optional; the
// defaults do nothing.
class QKOperationDelegate {
 public:
  virtual ~QKOperationDelegate();
  // Bytes of the upload block sent since the last call (the whole block
  // when the server holds it already). On the upload blocks' reply queue.
  virtual void uploadProgressChanged(const std::shared_ptr<QKTaskInfo>& info,
                                     int index,
                                     int64_t progress);
  // A download block ended: no error for a block written. On the main queue,
  // and not while the record is paused.
  virtual void operationCompletionDelegate(const std::optional<platform::Error>& error,
                                           int index,
                                           const std::optional<std::string>& hash);
};

// Moves one block of one transfer. An upload block asks the file server by
// the SHA-256 of its bytes in the record's source (the upload's hasher's, or
// of the bytes read when there is none) whether it still needs them, and
// sends them only then, from the source as they go out (read into memory
// first only without the hasher's hash); its end goes to the completion
// handler with the hash. A download block fetches its byte range and writes
// it at its place in the temporary file; its end goes to the delegate.
//
// Replies: an upload's hash query and block count only when 2xx. A download
// writes only a 206 whose "Content-Range" is the range asked, of exactly the
// block's length, or a 200 to a request at offset 0 that covers the whole
// file; a 206 of other bytes is asked again like a transport failure, a 5xx
// after a pause (kMaxServerRetries); any other status fails the block with
// the status as the code (and the server's "message" of a 404 or a JSON
// error as the description). Transport failures are retried, three times in
// all per block, except a cancel. A write that fails for space fails the
// block with kNoLocalSpace. A block that cannot go on (no data to
// read, no temporary file, no content address) fails with a transmission
// code (kLocalFileNotFound, kTransmissionFailed) instead of waiting.
//
// Threads: made and started by the scheduler on any thread; replies arrive
// on one serial queue for all upload blocks and one for all download blocks. One lock guards the
// operation's state; it is never held while anything is reported.
class QKTaskOperation : public platform::Object {
  QK_OBJECT(QKTaskOperation)

 public:
  // (error, block index, block hash).
  using CompletionHandler = std::function<void(const std::optional<platform::Error>&,
                                               int,
                                               const std::optional<std::string>&)>;

  // The domain of a failed reply's error: the platform's URL error key.
  static constexpr const char* kReplyErrorDomain = "NSURL";
  // The domain of the failures the engine names itself (codes of
  // QKTransmissionError).
  static constexpr const char* kTransmissionErrorDomain = "QKTransmissionErrorDomain";
  static constexpr long kTransmissionFailed = QKTransmissionError::kTransmissionFailed;
  static constexpr long kLocalFileNotFound = QKTransmissionError::kLocalFileNotFound;
  // Retries after the first attempt, shared by a block's query and upload.
  static constexpr int kMaxRetries = 3;
  // A download block answered with a 5xx is asked again up to this many
  // times, after kServerRetryDelay doubled at each retry, or after the
  // reply's "Retry-After" seconds, at most kMaxRetryAfter.
  static constexpr int kMaxServerRetries = 3;
  static constexpr std::chrono::milliseconds kServerRetryDelay{500};
  static constexpr std::chrono::milliseconds kMaxRetryAfter{30000};

  // The facade is the manager's (qk_transferFacade: none reads the
  // process's).
  QKTaskOperation(std::shared_ptr<QKTaskInfo> taskInfo,
                  int index,
                  std::shared_ptr<NetworkParam> networkParam,
                  std::shared_ptr<QKNetWork> facade = nullptr);
  ~QKTaskOperation() override;

  static std::shared_ptr<QKTaskOperation> initWithTaskInfo(std::shared_ptr<QKTaskInfo> taskInfo,
                                                           int index,
                                                           std::shared_ptr<NetworkParam> networkParam,
                                                           std::shared_ptr<QKNetWork> facade = nullptr);

  // An upload (direction 0 or 4) resets its retries and finds its block; a
  // download sends its request.
  void start();
  // Cancels the block's upload or download request; a hash query in flight
  // runs on.
  void cancelTask();

  // The steps, in protocol order.
  void initUploadTask();
  void _queryChunkHashWithData(const std::vector<uint8_t>& data);
  void _uploadChunkWithData(const std::vector<uint8_t>& data,
                            const std::string& uploadId,
                            const std::string& chunkDataHash);
  // The same on what a block sends, shared by every step and retry so that
  // a block of several MiB is never copied: its bytes as read, or (without
  // bytes) its part of the source file, read as it goes out. A block whose
  // hash comes from the hasher ahead is sent from the file.
  using SharedBlock = std::shared_ptr<const std::vector<uint8_t>>;
  struct BlockBody {
    SharedBlock bytes;
    std::string file;
    int64_t offset = 0;
    int64_t length = 0;
    int64_t size() const { return bytes ? static_cast<int64_t>(bytes->size()) : length; }
  };
  void _queryChunkHashWithData(BlockBody data);
  void _uploadChunkWithData(BlockBody data,
                            const std::string& uploadId,
                            const std::string& chunkDataHash);
  void initDownloadTask();
  void initDownloadTaskVersionPrivate();
  void initDownloadTaskVersionPublic();
  // Writes a downloaded block at its offset; the failure, if any.
  [[nodiscard]] std::optional<platform::Error> writDataToFile(const std::vector<uint8_t>& data);
  // The download address of a file inside an archive; none when the lookup
  // fails or the address is not of the session's server or file host.
  // Blocks the calling thread for the reply.
  // The base address and form of a request to an archive address: only for
  // an address of the session's server or file host; its query items become
  // the form without "S", with the password encrypted. None when the
  // address is elsewhere or the password cannot be encrypted.
  struct ArchiveRequest {
    std::string base;
    Json params;
  };
  static std::optional<ArchiveRequest> archiveRequest(QKNetWork& facade,
                                                      const std::string& address,
                                                      const std::string& password);
  std::optional<std::string> requestContentUrlString(const std::string& address,
                                                     const std::string& password);

  // A request object of the session (its host, file host and session id).
  std::shared_ptr<QKNewSeverApi> getServerApi() const;
  // The session of an upload block's hash query, made on first use: no
  // cache, no delegate (kept connections), on one reply queue for all blocks.
  std::shared_ptr<platform::NSURLSession> session();
  // The process's session of upload blocks' bodies, on connections of their
  // own and the same reply queue.
  static std::shared_ptr<platform::NSURLSession> blockBodySession();
  // The session of a block's download: without a delegate, on one reply
  // queue for all blocks.
  std::shared_ptr<platform::NSURLSession> downloadSession();

  void _disposeQurryTask();
  void _disposeUploadTask();
  void disposeDownloadTask();
  void disposeSession();

  // Session callbacks: an upload block's progress (from its task), and a
  // challenge's answer (the platform gives sessions without a delegate the
  // same).
  void URLSessionDidSendBodyData(int64_t bytesSent,
                                 int64_t totalBytesSent,
                                 int64_t totalBytesExpectedToSend);
  void URLSessionDidReceiveChallenge(const platform::NSURLAuthenticationChallenge& challenge,
                                     platform::NSURLSessionChallengeCompletion completion);

  // Accessors.
  int index() const { return index_; }
  int retryTimes() const;
  void setRetryTimes(int retryTimes);
  bool isCancelState() const;
  void setIsCancelState(bool isCancelState);
  std::shared_ptr<platform::NSURLRequest> request() const;
  void setRequest(std::shared_ptr<platform::NSURLRequest> request);
  std::shared_ptr<platform::NSURLSessionDataTask> downloadSessionTask() const;
  std::shared_ptr<platform::NSURLSessionDataTask> uploadSessionTask() const;
  std::shared_ptr<platform::NSURLSessionDataTask> queryHashSessionTask() const;
  CompletionHandler completionHandler() const;
  void setCompletionHandler(CompletionHandler handler);
  std::shared_ptr<QKOperationDelegate> operationDelegate() const;
  void setOperationDelegate(const std::shared_ptr<QKOperationDelegate>& delegate);
  const std::shared_ptr<QKTaskInfo>& taskInfo() const { return taskInfo_; }
  const std::shared_ptr<NetworkParam>& networkParam() const { return networkParam_; }
  std::string uploadid() const;
  void setUploadid(std::string uploadid);
  std::string chunkHash() const;
  void setChunkHash(std::string chunkHash);
  // The upload's hasher, hashing the source's blocks ahead on threads of its
  // own (of the record's block size): the block's hash is taken from it,
  // else computed from the bytes read.
  std::shared_ptr<QKBlockHasher> blockHasher() const;
  void setBlockHasher(std::shared_ptr<QKBlockHasher> hasher);
  const std::string& currentTmpFile() const { return currentTmpFile_; }

 private:
  struct Block {
    int64_t offset = 0;
    // What the request asks for: a whole block, also for the last one.
    int64_t requested = 0;
    // What the file holds from the offset on.
    int64_t expected = 0;
    int64_t fileSize = 0;
  };
  Block block() const;

  void downloadArchiveEntryBlock(const QKTaskInfoFields& fields, const Block& block);
  void sendDownload(std::shared_ptr<platform::NSURLRequest> request);
  // A block's bytes written into the temporary file as they arrive.
  struct StreamedBlock;
  void downloadReplied(std::vector<uint8_t> data,
                       const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                       const std::optional<platform::Error>& error,
                       const std::shared_ptr<StreamedBlock>& streamed);
  // Counts a block's bytes written to the temporary file.
  void recordWritten(int64_t length);
  void queryReplied(const BlockBody& data,
                    const std::vector<uint8_t>& reply,
                    const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                    const std::optional<platform::Error>& error,
                    const std::string& hash);
  void uploadReplied(const BlockBody& data,
                     const std::vector<uint8_t>& reply,
                     const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                     const std::optional<platform::Error>& error);
  // Reads the block into memory and goes on with its bytes.
  void readBlockThenQuery();
  // Calls the completion handler once and drops it.
  void finishUpload(const std::optional<platform::Error>& error,
                    const std::optional<std::string>& hash);
  // Reports a download block on the main queue.
  void finishDownload(const std::optional<platform::Error>& error);
  // Raises the retries when some are left.
  bool takeRetry();
  // Whether the reply says it carries the block's bytes (its status and,
  // for a 206, its "Content-Range").
  static bool isTheBlock(const platform::NSHTTPURLResponse& response, const Block& block);
  // The pause before the next attempt after a 5xx; none when no retry of
  // that kind is left.
  std::optional<std::chrono::milliseconds> takeServerRetry(
      const std::shared_ptr<platform::NSHTTPURLResponse>& response);

  const std::shared_ptr<QKTaskInfo> taskInfo_;
  const int index_;
  const std::shared_ptr<NetworkParam> networkParam_;
  const std::shared_ptr<QKNetWork> facade_;
  const std::string currentTmpFile_;

  mutable std::mutex mutex_;
  // Serialises this block's writes into the temporary file.
  std::mutex writeMutex_;
  int retryTimes_ = 0;
  int serverRetryTimes_ = 0;
  bool isCancelState_ = false;
  std::shared_ptr<QKBlockHasher> blockHasher_;
  std::shared_ptr<platform::NSURLRequest> request_;
  std::shared_ptr<platform::NSURLSession> session_;
  std::shared_ptr<platform::NSURLSessionDataTask> downloadSessionTask_;
  std::shared_ptr<platform::NSURLSessionDataTask> queryHashSessionTask_;
  std::shared_ptr<platform::NSURLSessionDataTask> uploadSessionTask_;
  CompletionHandler completionHandler_;
  std::weak_ptr<QKOperationDelegate> operationDelegate_;
  std::string uploadid_;
  std::string chunkHash_;
};
