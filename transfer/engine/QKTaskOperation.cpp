#include "transfer/engine/QKTaskOperation.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <filesystem>

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKBlockHasher.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/PercentEncoding.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransferFacade.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transport/HttpResponse.h"
#include "transport/QKPasswordHelper.h"

namespace {

using platform::Error;

// A failure the engine names itself, with the code's own text.
Error transmissionError(long code) {
  return Error{QKTaskOperation::kTransmissionErrorDomain, code,
               QKTransmissionError::defaultTransmissionErrorWithCode(static_cast<uint64_t>(code))
                   ->message()};
}

bool isSuccess(long status) {
  return status >= 200 && status < 300;
}

long statusOf(const std::shared_ptr<platform::NSHTTPURLResponse>& response) {
  return response ? static_cast<long>(response->statusCode()) : 0;
}

// The non-empty "message" of a JSON error reply ("type" "error").
std::string errorMessageOf(const std::vector<uint8_t>& body) {
  const auto reply = QKTaskHelper::convertDataToDictionary(body);
  if (!reply || !reply->is_object()) return "";
  const auto type = reply->find("type");
  if (type == reply->end() || *type != "error") return "";
  const auto message = reply->find("message");
  if (message == reply->end() || !message->is_string()) return "";
  return message->get<std::string>();
}

constexpr const char* kWrongRangeKey = "The server sent another part of the file";

// A local write that failed with the errno: kNoLocalSpace for a full disk.
Error localWriteFailure(int error) {
  return transmissionError(static_cast<long>(QKTaskHelper::localWriteError(error)->code()));
}

// "bytes <first>-<last>/<total or *>" of a partial reply.
struct ContentRange {
  int64_t first = -1;
  int64_t last = -1;
  std::optional<int64_t> total;
};

std::optional<int64_t> decimalOf(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<ContentRange> contentRangeOf(const platform::NSHTTPURLResponse& response) {
  const auto field = response.valueForHTTPHeaderField("Content-Range");
  if (!field) return std::nullopt;
  std::string_view text = *field;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.starts_with("bytes ")) return std::nullopt;
  text.remove_prefix(6);
  const size_t dash = text.find('-');
  const size_t slash = text.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
    return std::nullopt;
  }
  ContentRange range;
  const auto first = decimalOf(text.substr(0, dash));
  const auto last = decimalOf(text.substr(dash + 1, slash - dash - 1));
  if (!first || !last) return std::nullopt;
  range.first = *first;
  range.last = *last;
  const std::string_view total = text.substr(slash + 1);
  if (total != "*") {
    range.total = decimalOf(total);
    if (!range.total) return std::nullopt;
  }
  return range;
}

// A failed reply: the status as the code, the server's message when kept.
Error replyError(long status, const std::string& message) {
  return Error{QKTaskOperation::kReplyErrorDomain, status, message};
}

// "scheme://host[:port]", lower-cased scheme and host; none without both.
std::optional<std::string> originOf(const std::string& address) {
  auto components = platform::NSURLComponents::componentsWithString(address);
  if (!components || !components->scheme() || !components->host() || components->host()->empty()) {
    return std::nullopt;
  }
  std::string origin = *components->scheme() + "://" + *components->host();
  if (components->port()) origin += ":" + std::to_string(*components->port());
  for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return origin;
}

}  // namespace

// Delegate -----------------------------------------------------------------------

QKOperationDelegate::~QKOperationDelegate() = default;

void QKOperationDelegate::uploadProgressChanged(const std::shared_ptr<QKTaskInfo>&, int, int64_t) {}

void QKOperationDelegate::operationCompletionDelegate(const std::optional<platform::Error>&,
                                                      int,
                                                      const std::optional<std::string>&) {}

// The bytes of one download block, written where they belong in the
// temporary file on the network thread as they arrive, while they are still
// in the cache: copying whole blocks of megabytes afterwards cost the
// download several times the CPU that writing the file needs.
struct QKTaskOperation::StreamedBlock {
  int fd = -1;
  int64_t written = 0;
  // The temporary file was gone: the download was removed.
  bool missing = false;
  bool failed = false;
  // errno of the failed write.
  int writeError = 0;
  // The reply held more than the block: counted, not written.
  bool overlong = false;

  ~StreamedBlock() {
    if (fd >= 0) ::close(fd);
  }
  // Closes the file; false when the writes did not all reach it.
  bool close() {
    if (fd < 0) return true;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    return closed;
  }
};

// Life ---------------------------------------------------------------------------

QKTaskOperation::QKTaskOperation(std::shared_ptr<QKTaskInfo> taskInfo,
                                 int index,
                                 std::shared_ptr<NetworkParam> networkParam,
                                 std::shared_ptr<QKNetWork> facade)
    : taskInfo_(std::move(taskInfo)),
      index_(index),
      networkParam_(std::move(networkParam)),
      facade_(std::move(facade)),
      currentTmpFile_(taskInfo_ ? taskInfo_->temporaryDownloadPath().value_or("") : "") {}

QKTaskOperation::~QKTaskOperation() {
  std::shared_ptr<platform::NSURLSession> session;
  std::vector<std::shared_ptr<platform::NSURLSessionDataTask>> tasks;
  {
    std::lock_guard hold(mutex_);
    request_.reset();
    completionHandler_ = nullptr;
    operationDelegate_.reset();
    tasks = {downloadSessionTask_, queryHashSessionTask_, uploadSessionTask_};
    session = std::move(session_);
  }
  for (auto& task : tasks) {
    if (task) task->cancel();
  }
  if (session) session->invalidateAndCancel();
}

std::shared_ptr<QKTaskOperation> QKTaskOperation::initWithTaskInfo(
    std::shared_ptr<QKTaskInfo> taskInfo,
    int index,
    std::shared_ptr<NetworkParam> networkParam,
    std::shared_ptr<QKNetWork> facade) {
  return std::make_shared<QKTaskOperation>(std::move(taskInfo), index, std::move(networkParam),
                                           std::move(facade));
}

QKTaskOperation::Block QKTaskOperation::block() const {
  return taskInfo_->read([this](const QKTaskInfoFields& fields) {
    Block block;
    block.offset = fields.block_size * index_;
    block.requested = fields.block_size;
    block.fileSize = fields.fileSize;
    block.expected = std::clamp<int64_t>(fields.fileSize - block.offset, 0, fields.block_size);
    return block;
  });
}

void QKTaskOperation::start() {
  if (!taskInfo_) return;
  const bool upload = taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); });
  if (upload) {
    setRetryTimes(0);
    initUploadTask();
  } else {
    initDownloadTask();
  }
}

void QKTaskOperation::cancelTask() {
  if (!taskInfo_) return;
  const bool upload = taskInfo_->read([](const QKTaskInfoFields& f) { return f.isUpload(); });
  std::shared_ptr<platform::NSURLSessionDataTask> task;
  {
    std::lock_guard hold(mutex_);
    task = upload ? uploadSessionTask_ : downloadSessionTask_;
  }
  if (task) task->cancel();
}

bool QKTaskOperation::isTheBlock(const platform::NSHTTPURLResponse& response, const Block& block) {
  const long status = response.statusCode();
  if (status == 200) return block.offset == 0 && block.requested >= block.fileSize;
  if (status != 206) return false;
  // A partial reply says which bytes it carries: only the range asked (cut
  // at the end of the file) of a file of the size the record knows.
  const auto range = contentRangeOf(response);
  return range && range->first == block.offset &&
         range->last == block.offset + block.expected - 1 &&
         (!range->total || *range->total == block.fileSize);
}

std::optional<std::chrono::milliseconds> QKTaskOperation::takeServerRetry(
    const std::shared_ptr<platform::NSHTTPURLResponse>& response) {
  int attempt = 0;
  {
    std::lock_guard hold(mutex_);
    if (serverRetryTimes_ >= kMaxServerRetries) return std::nullopt;
    attempt = serverRetryTimes_++;
  }
  std::chrono::milliseconds delay = kServerRetryDelay * (1 << attempt);
  // "Retry-After" in seconds is honoured within a bound; a date is not
  // read (the back-off stands).
  if (response) {
    if (const auto after = response->valueForHTTPHeaderField("Retry-After")) {
      if (const auto seconds = decimalOf(*after)) {
        delay = std::min<std::chrono::milliseconds>(std::chrono::seconds(*seconds), kMaxRetryAfter);
      }
    }
  }
  return delay;
}

bool QKTaskOperation::takeRetry() {
  std::lock_guard hold(mutex_);
  if (retryTimes_ >= kMaxRetries) return false;
  ++retryTimes_;
  return true;
}

// Upload -------------------------------------------------------------------------

void QKTaskOperation::initUploadTask() {
  const Block block = this->block();
  const auto source = taskInfo_->realLocalPath();
  if (!source) {
    finishUpload(transmissionError(kLocalFileNotFound), std::nullopt);
    return;
  }
  if (block.requested <= 0) {
    finishUpload(transmissionError(kTransmissionFailed), std::nullopt);
    return;
  }
  if (!blockHasher()) {
    readBlockThenQuery();
    return;
  }
  // Hashed ahead: the block goes out straight from the file, read in pieces
  // as it is sent, without a copy in memory. Found (and its hash waited
  // for) on the queue of block reads, never on the thread that starts it.
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  QKTaskHelper::getLocalFilePart(
      *source, block.offset, block.requested, [weak](std::optional<QKTaskHelper::FilePart> part) {
        auto self = weak.lock();
        if (!self) return;
        // An empty part would count as a block done.
        if (!part || part->length <= 0) {
          self->finishUpload(transmissionError(kLocalFileNotFound), std::nullopt);
          return;
        }
        self->_queryChunkHashWithData(
            BlockBody{.file = part->path, .offset = part->offset, .length = part->length});
      });
}

void QKTaskOperation::readBlockThenQuery() {
  const Block block = this->block();
  const auto source = taskInfo_->realLocalPath().value_or("");
  // The block's buffer is sent as it is, and goes back to the pool of block
  // reads once its request and any retry are done with it.
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  QKTaskHelper::getLocalFileData(
      source, block.offset, block.requested, [weak](QKTaskHelper::Block data) {
        auto self = weak.lock();
        if (!self) return;
        // An empty read would count as a block done.
        if (!data || data->empty()) {
          self->finishUpload(transmissionError(kLocalFileNotFound), std::nullopt);
          return;
        }
        self->_queryChunkHashWithData(BlockBody{.bytes = std::move(data)});
      });
}

void QKTaskOperation::_queryChunkHashWithData(const std::vector<uint8_t>& data) {
  _queryChunkHashWithData(BlockBody{.bytes = std::make_shared<const std::vector<uint8_t>>(data)});
}

void QKTaskOperation::_queryChunkHashWithData(BlockBody data) {
  std::optional<std::string> ahead;
  if (auto hasher = blockHasher(); hasher && index_ >= 0) {
    ahead = hasher->waitForBlock(static_cast<uint64_t>(index_));
  }
  // A hasher that failed (the file went away or got shorter) leaves it to
  // the bytes read, which a part of the file must be read for first.
  if (!ahead && !data.bytes && !data.file.empty()) {
    readBlockThenQuery();
    return;
  }
  if (!data.bytes && data.file.empty()) data.bytes = std::make_shared<const std::vector<uint8_t>>();
  const std::string hash = ahead ? *ahead : QKUtil::sha256(*data.bytes);
  _disposeQurryTask();
  auto request = getServerApi()->getQueryHashRequest(Json(hash),
                                                     networkParam_ ? networkParam_->fileServer.value_or("") : "");
  if (!request) {
    finishUpload(transmissionError(kTransmissionFailed), hash);
    return;
  }
  setRequest(request);
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  auto task = session()->dataTaskWithRequest(
      request, [weak, data, hash](std::vector<uint8_t> reply,
                                  const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                  const std::optional<platform::Error>& error) {
        if (auto self = weak.lock()) self->queryReplied(data, reply, response, error, hash);
      });
  {
    std::lock_guard hold(mutex_);
    queryHashSessionTask_ = task;
  }
  task->resume();
}

void QKTaskOperation::queryReplied(const BlockBody& data,
                                   const std::vector<uint8_t>& reply,
                                   const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                   const std::optional<platform::Error>& error,
                                   const std::string& hash) {
  disposeSession();
  if (error) {
    if (error->code != platform::NSURLErrorCancelled && takeRetry()) {
      _queryChunkHashWithData(data);
    } else {
      finishUpload(error, hash);
    }
    return;
  }
  const long status = statusOf(response);
  if (!isSuccess(status)) {
    finishUpload(replyError(status, errorMessageOf(reply)), hash);
    return;
  }
  const auto dictionary = QKTaskHelper::convertDataToDictionary(reply);
  const Json* needed = nullptr;
  if (dictionary && dictionary->is_object() && dictionary->contains("needed_block")) {
    needed = &(*dictionary)["needed_block"];
  }
  if (needed && needed->is_array() && needed->empty()) {
    // The server holds the block: the whole of it counts as sent.
    if (auto delegate = operationDelegate()) {
      delegate->uploadProgressChanged(taskInfo_, index_, data.size());
    }
    finishUpload(std::nullopt, hash);
    setRequest(nullptr);
    return;
  }
  if (isCancelState()) {
    // Paused meanwhile: the block is not sent.
    finishUpload(platform::NSURLError(platform::NSURLErrorCancelled), hash);
    return;
  }
  std::string uploadId;
  if (dictionary && dictionary->is_object()) {
    const auto found = dictionary->find("upload_id");
    if (found != dictionary->end() && found->is_string()) uploadId = found->get<std::string>();
  }
  setUploadid(uploadId);
  _uploadChunkWithData(data, uploadId, hash);
}

void QKTaskOperation::_uploadChunkWithData(const std::vector<uint8_t>& data,
                                           const std::string& uploadId,
                                           const std::string& chunkDataHash) {
  _uploadChunkWithData(BlockBody{.bytes = std::make_shared<const std::vector<uint8_t>>(data)},
                       uploadId, chunkDataHash);
}

void QKTaskOperation::_uploadChunkWithData(BlockBody data,
                                           const std::string& uploadId,
                                           const std::string& chunkDataHash) {
  if (!data.bytes && data.file.empty()) data.bytes = std::make_shared<const std::vector<uint8_t>>();
  setChunkHash(chunkDataHash);
  _disposeUploadTask();
  auto request = getServerApi()->getUploadDataRequest(
      uploadId, chunkDataHash, std::nullopt,
      networkParam_ ? networkParam_->fileServer.value_or("") : "");
  if (!request) {
    finishUpload(transmissionError(kTransmissionFailed), chunkDataHash);
    return;
  }
  setRequest(request);
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  auto replied = [weak, data](std::vector<uint8_t> reply,
                              const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                              const std::optional<platform::Error>& error) {
    if (auto self = weak.lock()) self->uploadReplied(data, reply, response, error);
  };
  auto task = data.bytes ? blockBodySession()->uploadTaskWithRequest(request, data.bytes, replied)
                         : blockBodySession()->uploadTaskWithRequestFromFile(
                               request, data.file, data.offset, data.length, replied);
  // The block's own bytes as they go; the hash query's form is no part of it.
  task->setUploadProgressHandler([weak](int64_t sent, int64_t totalSent, int64_t expected) {
    if (auto self = weak.lock()) self->URLSessionDidSendBodyData(sent, totalSent, expected);
  });
  {
    std::lock_guard hold(mutex_);
    uploadSessionTask_ = task;
  }
  task->resume();
}

void QKTaskOperation::uploadReplied(const BlockBody& data,
                                    const std::vector<uint8_t>& reply,
                                    const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                    const std::optional<platform::Error>& error) {
  disposeSession();
  _disposeUploadTask();
  const std::string hash = chunkHash();
  if (error) {
    // A cancel is the scheduler's pause, not a failure to try again.
    if (error->code != platform::NSURLErrorCancelled && takeRetry()) {
      _uploadChunkWithData(data, uploadid(), hash);
    } else {
      finishUpload(error, hash);
    }
    return;
  }
  if (isCancelState()) {
    setCompletionHandler(nullptr);
    setRequest(nullptr);
    return;
  }
  const long status = statusOf(response);
  // A block the server refused must not count as sent.
  finishUpload(isSuccess(status) ? std::nullopt
                                 : std::optional<Error>(replyError(status, errorMessageOf(reply))),
               hash);
  setRequest(nullptr);
}

void QKTaskOperation::finishUpload(const std::optional<platform::Error>& error,
                                   const std::optional<std::string>& hash) {
  CompletionHandler handler;
  {
    std::lock_guard hold(mutex_);
    handler = std::move(completionHandler_);
    completionHandler_ = nullptr;
  }
  if (handler) handler(error, index_, hash);
}

// Download -----------------------------------------------------------------------

void QKTaskOperation::initDownloadTask() {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    initDownloadTaskVersionPublic();
  } else {
    initDownloadTaskVersionPrivate();
  }
}

// A block of a file inside an archive: its address comes from the content
// address look-up, whose reply is waited for (never on the main thread).
void QKTaskOperation::downloadArchiveEntryBlock(const QKTaskInfoFields& fields, const Block& block) {
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  auto lookUp = [weak, block, url = fields.extractDownloadUrlString,
                 password = fields.extractDownloadPassword] {
    auto self = weak.lock();
    if (!self) return;
    const auto address = self->requestContentUrlString(url, password);
    if (!address) {
      self->finishDownload(transmissionError(kTransmissionFailed));
      return;
    }
    self->sendDownload(self->getServerApi()->requestForDownloadFileWithURL(*address, block.offset,
                                                                           block.requested));
  };
  if (platform::isMainThread()) {
    platform::DispatchQueue::global().async(std::move(lookUp));
  } else {
    lookUp();
  }
}

void QKTaskOperation::initDownloadTaskVersionPrivate() {
  disposeDownloadTask();
  const Block block = this->block();
  if (block.fileSize == 0 || block.requested <= 0) return sendDownload(nullptr);
  const auto fields = taskInfo_->snapshot();
  if (!fields.extractDownloadUrlString.empty()) return downloadArchiveEntryBlock(fields, block);
  sendDownload(getServerApi()->getdownloadFileRequest(
      {.file = {.path = fields.path,
                .pathType = fields.path_type,
                .from = fields.from,
                .prefixNeid = fields.prefix_neid,
                .neid = fields.neid},
       .rev = fields.rev,
       .fileOffset = block.offset,
       .size = block.requested}));
}

void QKTaskOperation::initDownloadTaskVersionPublic() {
  disposeDownloadTask();
  const Block block = this->block();
  if (block.fileSize == 0 || block.requested <= 0) return sendDownload(nullptr);
  const auto fields = taskInfo_->snapshot();
  if (!fields.deliveryDownloadUrl.empty()) {
    std::string address = fields.deliveryDownloadUrl + "&confirm=yes";
    if (!fields.fileHash.empty()) {
      address = platform::stringByAddingPercentEncodingWithAllowedCharacters(
          address, platform::URLCharacterSet::URLQueryAllowed());
    }
    return sendDownload(
        getServerApi()->requestForDownloadFileWithURL(address, block.offset, block.requested));
  }
  if (!fields.pkgExtractUrl.empty()) {
    return sendDownload(getServerApi()->requestForDownloadFileWithURL(
        fields.pkgExtractUrl, block.offset, block.requested));
  }
  // An entry the current archive interface unzipped for download: its
  // address is looked up as in the other edition (without it the task
  // never got its bytes).
  if (!fields.extractDownloadUrlString.empty()) return downloadArchiveEntryBlock(fields, block);
  sendDownload(getServerApi()->getdownloadFileRequest(
      {.file = {.path = fields.path,
                .pathType = fields.path_type,
                .from = fields.from,
                .prefixNeid = fields.prefix_neid,
                .neid = fields.neid},
       .rev = fields.rev,
       .fileOffset = block.offset,
       .size = block.requested},
      fields.isUnauthorizedDownload()));
}

void QKTaskOperation::sendDownload(std::shared_ptr<platform::NSURLRequest> request) {
  const Block block = this->block();
  if (block.fileSize == 0) {
    // An empty file has nothing to fetch (a server answers its range with
    // 416): the block is the empty temporary file.
    std::error_code error;
    const bool there = std::filesystem::is_regular_file(currentTmpFile_, error);
    finishDownload(there ? std::nullopt
                         : std::optional<Error>(
                               transmissionError(kLocalFileNotFound)));
    return;
  }
  if (!request) {
    finishDownload(transmissionError(kTransmissionFailed));
    return;
  }
  setRequest(request);
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  auto streamed = std::make_shared<StreamedBlock>();
  using Piece = platform::NSURLSession::BodyPiece;
  auto sink = [weak, streamed, block, path = currentTmpFile_](
                  const platform::NSHTTPURLResponse& response, const uint8_t* data, size_t size) {
    // Only a reply that says it is the block goes to the file as it comes;
    // any other (an error's, another range, a short or unsized one) is kept
    // whole, judged when it has ended and never written.
    if (!isTheBlock(response, block) || response.expectedContentLength() != block.expected) {
      return Piece::kKeep;
    }
    auto self = weak.lock();
    if (!self || self->isCancelState()) return Piece::kFailed;
    if (streamed->overlong || streamed->written + static_cast<int64_t>(size) > block.expected) {
      streamed->overlong = true;
      return Piece::kTaken;
    }
    if (streamed->fd < 0) {
      // Never created here: a missing file means the download was removed.
      streamed->fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
      if (streamed->fd < 0) {
        streamed->missing = true;
        return Piece::kFailed;
      }
    }
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(
          streamed->fd, data + done, size - done,
          static_cast<off_t>(block.offset + streamed->written + static_cast<int64_t>(done)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        streamed->failed = true;
        streamed->writeError = n < 0 ? errno : ENOSPC;
        return Piece::kFailed;
      }
      done += static_cast<size_t>(n);
    }
    streamed->written += static_cast<int64_t>(size);
    return Piece::kTaken;
  };
  auto task = downloadSession()->dataTaskWithRequest(
      request, std::move(sink),
      [weak, streamed](std::vector<uint8_t> data,
                       const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                       const std::optional<platform::Error>& error) {
        if (auto self = weak.lock())
          self->downloadReplied(std::move(data), response, error, streamed);
      });
  // Nothing larger than the block (or the whole file) is held.
  const int64_t limit = std::max(block.requested, block.fileSize);
  task->setBodyLimitHandler(
      [limit](const platform::NSHTTPURLResponse&) { return std::optional<int64_t>(limit); });
  {
    std::lock_guard hold(mutex_);
    downloadSessionTask_ = task;
  }
  task->resume();
}

void QKTaskOperation::downloadReplied(std::vector<uint8_t> data,
                                      const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                                      const std::optional<platform::Error>& error,
                                      const std::shared_ptr<StreamedBlock>& streamed) {
  disposeSession();
  const bool closed = !streamed || streamed->close();
  if (isCancelState()) return;
  if (streamed && streamed->missing) {
    finishDownload(transmissionError(kLocalFileNotFound));
    return;
  }
  if (streamed && (streamed->failed || !closed)) {
    finishDownload(localWriteFailure(streamed->failed ? streamed->writeError : errno));
    return;
  }
  if (error) {
    if (error->code != platform::NSURLErrorCancelled && takeRetry()) {
      initDownloadTask();
    } else {
      finishDownload(error);
    }
    return;
  }
  const long status = statusOf(response);
  const Block block = this->block();
  // Streamed bytes were written already; kept ones are the whole body.
  const bool wasStreamed = streamed && (streamed->written > 0 || streamed->overlong);
  const auto length = wasStreamed ? streamed->written : static_cast<int64_t>(data.size());
  const bool sound = !(streamed && streamed->overlong) && response && isTheBlock(*response, block);
  const bool isRange = sound && status == 206 && length == block.expected;
  const bool isWhole = sound && status == 200 && length == block.fileSize;
  if (isRange || isWhole) {
    if (wasStreamed) {
      recordWritten(length);
      finishDownload(std::nullopt);
    } else {
      finishDownload(writDataToFile(data));
    }
    return;
  }
  if (status == 206) {
    // Bytes of another range than the one asked, or fewer: never written;
    // asked again like a dropped connection.
    if (takeRetry()) {
      initDownloadTask();
    } else {
      finishDownload(Error{kTransmissionErrorDomain, kTransmissionFailed,
                           QKUnity::getLocalizedString(kWrongRangeKey)});
    }
    return;
  }
  if (status >= 500 && status <= 599) {
    // A server busy or failing for a moment: asked again after a pause.
    if (const auto delay = takeServerRetry(response)) {
      std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
      platform::DispatchQueue::global().after(*delay, [weak] {
        auto self = weak.lock();
        if (self && !self->isCancelState()) self->initDownloadTask();
      });
      return;
    }
  }
  const bool isPublic = qkm_edition() == QKMEdition::VersionPublic;
  const bool readsMessage = status == 404 || status == 403 ||
                            (!isPublic && (status == 401 || status == 409));
  finishDownload(replyError(status, readsMessage ? errorMessageOf(data) : ""));
}

std::optional<platform::Error> QKTaskOperation::writDataToFile(const std::vector<uint8_t>& data) {
  std::lock_guard hold(writeMutex_);
  const Block block = this->block();
  // Never created here: a missing file means the download was removed.
  const int fd = ::open(currentTmpFile_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return transmissionError(kLocalFileNotFound);
  size_t written = 0;
  int failed = 0;
  while (written < data.size()) {
    const ssize_t n = ::pwrite(fd, data.data() + written, data.size() - written,
                               static_cast<off_t>(block.offset + static_cast<int64_t>(written)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && !failed) failed = errno;
  if (failed) return localWriteFailure(failed);
  recordWritten(static_cast<int64_t>(data.size()));
  return std::nullopt;
}

void QKTaskOperation::recordWritten(int64_t length) {
  taskInfo_->update([length](QKTaskInfoFields& fields) {
    fields.total_transferred_bytes += length;
    fields.currentTransferbytes = length;
    if (fields.total_transferred_bytes > fields.fileSize) {
      fields.total_transferred_bytes = fields.fileSize;
    }
  });
}

void QKTaskOperation::finishDownload(const std::optional<platform::Error>& error) {
  std::weak_ptr<QKTaskOperation> weak = sharedAs<QKTaskOperation>();
  auto report = [weak, error] {
    auto self = weak.lock();
    if (!self) return;
    if (self->taskInfo_->task_state() == kQKTaskStatePaused) return;
    if (auto delegate = self->operationDelegate()) {
      delegate->operationCompletionDelegate(error, self->index_, std::nullopt);
    }
  };
  if (platform::isMainThread()) {
    report();
  } else {
    platform::DispatchQueue::main().async(std::move(report));
  }
}

// Archive entries ----------------------------------------------------------------

std::optional<QKTaskOperation::ArchiveRequest> QKTaskOperation::archiveRequest(
    QKNetWork& facade, const std::string& address, const std::string& password) {
  auto components = platform::NSURLComponents::componentsWithString(address);
  const auto origin = originOf(address);
  if (!components || !origin) return std::nullopt;
  // The request carries the session and the archive's password: only to
  // the session's own hosts.
  const auto host = originOf(facade.hostUrl().value_or(""));
  const auto fileHost = originOf(facade.fileHostUrl().value_or(""));
  if (origin != host && origin != fileHost) return std::nullopt;

  ArchiveRequest request{*origin + components->path().value_or(""), Json::object()};
  for (const auto& item : components->queryItems().value_or(std::vector<platform::NSURLQueryItem>{})) {
    if (item.name == "S") continue;
    request.params[item.name] = item.value.value_or("");
  }
  if (!password.empty()) {
    const auto encrypted = QKPasswordHelper::encryptedStringWithPassword(
        facade.session(), password, facade.transportEnvironment());
    // Never sent in the clear.
    if (!encrypted) return std::nullopt;
    request.params["password"] = *encrypted;
  }
  return request;
}

std::optional<std::string> QKTaskOperation::requestContentUrlString(const std::string& address,
                                                                    const std::string& password) {
  auto made = archiveRequest(*qk_transferFacade(facade_), address, password);
  if (!made) return std::nullopt;
  const std::string& base = made->base;
  const Json& params = made->params;
  const auto reply = getServerApi()->syncPOST(base, params);
  if (!reply || reply->errorInfo || !reply->responseObject || !reply->responseObject->is_object()) {
    return std::nullopt;
  }
  const Json& object = *reply->responseObject;
  const auto info = object.find("dlInfo");
  if (info == object.end() || !info->is_array() || info->empty() || !(*info)[0].is_object()) {
    return std::nullopt;
  }
  const auto url = (*info)[0].find("dl_url");
  if (url == (*info)[0].end() || !url->is_string() || url->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return url->get<std::string>();
}

// Session ------------------------------------------------------------------------

std::shared_ptr<QKNewSeverApi> QKTaskOperation::getServerApi() const {
  return qk_transferFacade(facade_)->getNewSeverApi();
}

namespace {

// Kept for the process's life: replies may come while statics are torn down.
const std::shared_ptr<platform::DispatchQueue>& uploadBlockReplies() {
  static const auto* replies = new std::shared_ptr<platform::DispatchQueue>(
      platform::DispatchQueue::serial("upload block replies"));
  return *replies;
}

}  // namespace

// A block's requests answer a client-certificate request as a delegate would
// (the default handling), and an upload's progress comes through its task.
// Without a delegate a session uses the process's shared connections, so the
// next request goes out on a kept connection instead of opening one per
// request, and its reply comes on one queue rather than on a thread made for
// each block. The platform's sessions cache nothing, so a default
// configuration is one without a cache.
std::shared_ptr<platform::NSURLSession> QKTaskOperation::session() {
  std::lock_guard hold(mutex_);
  if (!session_) {
    session_ = platform::NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr,
        uploadBlockReplies());
  }
  return session_;
}

// Blocks' bodies go out on connections of their own, kept from one block to
// the next: a body sent on a connection a hash query left idle, which the
// server may have dropped meanwhile, would be sent again by the transport
// unseen instead of failing and counting against the block's tries. A
// session with a delegate (one that does what a session without one does)
// shares its connections with no other.
std::shared_ptr<platform::NSURLSession> QKTaskOperation::blockBodySession() {
  static const auto* bodies =
      new std::shared_ptr<platform::NSURLSession>(platform::NSURLSession::sessionWithConfiguration(
          platform::NSURLSessionConfiguration::defaultSessionConfiguration(),
          std::make_shared<platform::NSURLSessionDelegate>(), uploadBlockReplies()));
  return *bodies;
}

std::shared_ptr<platform::NSURLSession> QKTaskOperation::downloadSession() {
  // Kept for the process's life: replies may come while statics are torn down.
  static const auto* replies = new std::shared_ptr<platform::DispatchQueue>(
      platform::DispatchQueue::serial("download block replies"));
  std::lock_guard hold(mutex_);
  if (!session_) {
    session_ = platform::NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr, *replies);
  }
  return session_;
}

void QKTaskOperation::_disposeQurryTask() {
  std::shared_ptr<platform::NSURLSessionDataTask> task;
  {
    std::lock_guard hold(mutex_);
    task = std::move(queryHashSessionTask_);
  }
  if (task) task->cancel();
}

void QKTaskOperation::_disposeUploadTask() {
  std::shared_ptr<platform::NSURLSessionDataTask> task;
  {
    std::lock_guard hold(mutex_);
    task = std::move(uploadSessionTask_);
  }
  if (task) task->cancel();
}

void QKTaskOperation::disposeDownloadTask() {
  std::shared_ptr<platform::NSURLSessionDataTask> task;
  {
    std::lock_guard hold(mutex_);
    task = std::move(downloadSessionTask_);
  }
  if (task) task->cancel();
}

void QKTaskOperation::disposeSession() {
  std::shared_ptr<platform::NSURLSession> session;
  {
    std::lock_guard hold(mutex_);
    session = std::move(session_);
  }
  if (session) session->invalidateAndCancel();
}

void QKTaskOperation::URLSessionDidSendBodyData(int64_t bytesSent, int64_t, int64_t) {
  if (auto delegate = operationDelegate()) {
    delegate->uploadProgressChanged(taskInfo_, index_, bytesSent);
  }
}

void QKTaskOperation::URLSessionDidReceiveChallenge(
    const platform::NSURLAuthenticationChallenge&,
    platform::NSURLSessionChallengeCompletion completion) {
  // Server trust is always the platform's own check against the system's
  // store for the requested host; what reaches here is a client-certificate
  // request, which gets the default handling.
  completion(platform::NSURLSessionAuthChallengeDisposition::PerformDefaultHandling, nullptr);
}

// Accessors ----------------------------------------------------------------------

int QKTaskOperation::retryTimes() const {
  std::lock_guard hold(mutex_);
  return retryTimes_;
}
void QKTaskOperation::setRetryTimes(int retryTimes) {
  std::lock_guard hold(mutex_);
  retryTimes_ = retryTimes;
}
bool QKTaskOperation::isCancelState() const {
  std::lock_guard hold(mutex_);
  return isCancelState_;
}
void QKTaskOperation::setIsCancelState(bool isCancelState) {
  std::lock_guard hold(mutex_);
  isCancelState_ = isCancelState;
}
std::shared_ptr<platform::NSURLRequest> QKTaskOperation::request() const {
  std::lock_guard hold(mutex_);
  return request_;
}
void QKTaskOperation::setRequest(std::shared_ptr<platform::NSURLRequest> request) {
  std::lock_guard hold(mutex_);
  request_ = std::move(request);
}
std::shared_ptr<platform::NSURLSessionDataTask> QKTaskOperation::downloadSessionTask() const {
  std::lock_guard hold(mutex_);
  return downloadSessionTask_;
}
std::shared_ptr<platform::NSURLSessionDataTask> QKTaskOperation::uploadSessionTask() const {
  std::lock_guard hold(mutex_);
  return uploadSessionTask_;
}
std::shared_ptr<platform::NSURLSessionDataTask> QKTaskOperation::queryHashSessionTask() const {
  std::lock_guard hold(mutex_);
  return queryHashSessionTask_;
}
QKTaskOperation::CompletionHandler QKTaskOperation::completionHandler() const {
  std::lock_guard hold(mutex_);
  return completionHandler_;
}
void QKTaskOperation::setCompletionHandler(CompletionHandler handler) {
  std::lock_guard hold(mutex_);
  completionHandler_ = std::move(handler);
}
std::shared_ptr<QKOperationDelegate> QKTaskOperation::operationDelegate() const {
  std::lock_guard hold(mutex_);
  return operationDelegate_.lock();
}
void QKTaskOperation::setOperationDelegate(const std::shared_ptr<QKOperationDelegate>& delegate) {
  std::lock_guard hold(mutex_);
  operationDelegate_ = delegate;
}
std::string QKTaskOperation::uploadid() const {
  std::lock_guard hold(mutex_);
  return uploadid_;
}
void QKTaskOperation::setUploadid(std::string uploadid) {
  std::lock_guard hold(mutex_);
  uploadid_ = std::move(uploadid);
}
std::string QKTaskOperation::chunkHash() const {
  std::lock_guard hold(mutex_);
  return chunkHash_;
}
void QKTaskOperation::setChunkHash(std::string chunkHash) {
  std::lock_guard hold(mutex_);
  chunkHash_ = std::move(chunkHash);
}

std::shared_ptr<QKBlockHasher> QKTaskOperation::blockHasher() const {
  std::lock_guard hold(mutex_);
  return blockHasher_;
}
void QKTaskOperation::setBlockHasher(std::shared_ptr<QKBlockHasher> hasher) {
  std::lock_guard hold(mutex_);
  blockHasher_ = std::move(hasher);
}
