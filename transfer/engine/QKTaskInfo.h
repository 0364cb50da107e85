#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

class QKTransmissionError;

// Posted on the main queue after every change of a transfer record, with a
// snapshot of the record (a copy) under kQKTransportChangedTaskInfoKey.
inline constexpr const char* kQKTransportChangedNotification = "kQKTransportChangedNotification";
inline constexpr const char* kQKTransportChangedTaskInfoKey = "QKTaskInfo";

// Transfer directions, also the index of the transfer managers.
enum QKTransferDirection : int32_t {
  kQKTransferDirectionUpload = 0,
  kQKTransferDirectionDownload = 1,
  kQKTransferDirectionPreview = 2,
  kQKTransferDirectionFolderFile = 3,
  kQKTransferDirectionApprovalUpload = 4,
};

// Record states (`task_state`); 2 is never used.
enum QKTaskState : int32_t {
  kQKTaskStateWaiting = 0,
  kQKTaskStateRunning = 1,
  kQKTaskStatePaused = 3,
  kQKTaskStateFailed = 4,
  kQKTaskStateFinished = 5,
};

// The values of one transfer record, as a plain value: what a snapshot of
// the record hands to the store, the lists and the change notification.
// Texts are empty when absent.
struct QKTaskInfoFields {
  bool isDir = false;
  // Preview downloads and full-size image fetches: never stored.
  bool isOriginalImage = false;
  // Folder download: whether the last of its files to end ended in error.
  bool inComplete = false;
  // Folder download: the listing was walked to its end.
  bool subTaskAllCompleted = false;
  int32_t direction = kQKTransferDirectionUpload;
  // Non-zero: the upload commit overwrites.
  int32_t overwrite = 0;
  int32_t task_state = kQKTaskStateWaiting;
  // Kept in its own column, not in the stored dictionary.
  std::string taskId;
  std::string parentTaskId;
  std::string fileHash;
  int64_t fileSize = 0;
  int64_t total_transferred_bytes = 0;
  int64_t folderSubTaskResumeStartBytes = 0;
  std::string path;
  std::string downloadPath;
  std::string localPath;
  std::string path_type;
  std::string from;
  std::string prefix_neid;
  std::string neid;
  std::string nsid;
  std::string rev;
  std::string version;
  int64_t block_size = 0;
  // One entry per block, true once the block is done; none until the file
  // has been split.
  std::optional<std::vector<bool>> fileBits;
  int64_t currentTransferbytes = 0;
  // Folder download: one tag per file not finished yet (fileHashTag()).
  std::optional<std::vector<std::string>> subFileHashArray;
  std::optional<platform::Error> error;
  std::string localIdentifier;
  std::shared_ptr<const QKTransmissionError> transmissionError;
  // "create_upload" or "edit_upload", sent as "op_type" with the commit.
  std::string optionType;

  // Values of the editions' own properties; both editions share them.
  std::string error_message;
  bool unauthorizedDownload = false;
  std::string deliveryDownloadUrl;
  std::string deliveryMetaURL;
  std::string deliveryMetaHost;
  std::string deliveryMetaDel;
  bool isVirus = false;
  std::string pkgExtractUrl;
  std::string pkgExtractPassword;
  std::string extractDownloadUrlString;
  std::string extractDownloadPassword;
  std::string extractId;
  // An archive entry's CRC-32 as its listing gave it, the one check of its
  // bytes there is. Not stored: an archive entry does not outlive its
  // process (its address is never stored).
  std::optional<uint32_t> entryCrc32;

  bool isUpload() const {
    return direction == kQKTransferDirectionUpload ||
           direction == kQKTransferDirectionApprovalUpload;
  }
  bool isSubTaskAllCompleted() const { return subTaskAllCompleted; }
  bool isUnauthorizedDownload() const { return unauthorizedDownload; }

  // Where a download is kept: Documents/File/<path_type>/<path>, or for a
  // version Documents/Visions/<path_type>/<path>/<version>.<extension of
  // path>, under the home folder. None when the server's texts would leave
  // that place: a path type that is not one plain component, a "." or ".."
  // component, a NUL byte, an empty path.
  std::optional<std::string> realDonwloadPath() const;
  // The file the blocks of a download are written into: one per transfer,
  // named by the task id in the engine's own folder (QKTaskHelper::
  // temporaryFolder()), so that no server name reaches it and two transfers
  // to one place never share it. None for a task id that is not one plain
  // name or a record without a download location.
  std::optional<std::string> temporaryDownloadPath() const;
  // Where the upload's source lies now (the app's folder moves with
  // updates); none for an empty source.
  std::optional<std::string> realLocalPath() const;

  // "<hash>_<neid>".
  static std::string fileHashTag(const std::string& hash, const std::string& neid);
};

// The record of one transfer, shared by the transfer task, its block
// scheduler and the block operations on their threads. One lock of the
// record guards every value: read() and update() run under it, snapshot()
// copies under it. Lock order: the task helpers' class-wide lock first, then
// the record's; a block given to read() or update() takes no other lock and
// reports nothing (no notification, no callback, no store write).
class QKTaskInfo : public platform::Object {
  QK_OBJECT(QKTaskInfo)

 public:
  static constexpr const char* kTemporaryExtension = ".vantorhalvextmp";
  // The engine's own folder of temporary download files, under the home
  // folder.
  static constexpr const char* kTemporaryFolder = "Library/TransferTemporaryFiles";

  QKTaskInfo() = default;
  explicit QKTaskInfo(QKTaskInfoFields fields) : fields_(std::move(fields)) {}

  static std::shared_ptr<QKTaskInfo> withFields(QKTaskInfoFields fields) {
    return std::make_shared<QKTaskInfo>(std::move(fields));
  }

  // The record of a stored dictionary, read by the configured edition; a
  // value that is not a dictionary gives a record at its defaults.
  static std::shared_ptr<QKTaskInfo> initWithAttributes(const std::optional<Json>& attributes);
  static QKTaskInfoFields initWithAttributesVersionPublic(const Json& attributes);
  static QKTaskInfoFields initWithAttributesVersionPrivate(const Json& attributes);

  // The stored dictionary, by the configured edition, keys in their stored
  // order. The private edition adds "op_type" and "error_message".
  nlohmann::ordered_json objectToDictionary() const;
  static nlohmann::ordered_json objectToDictionaryVersionPublic(const QKTaskInfoFields& fields);
  static nlohmann::ordered_json objectToDictionaryVersionPrivate(const QKTaskInfoFields& fields);

  // The dictionary's value, none for a missing key or the null marker.
  static std::optional<Json> objectOrNilForKey(const std::string& key, const Json& dictionary);

  // A new record with every value, its own arrays included (both editions
  // alike).
  std::shared_ptr<QKTaskInfo> copy() const { return withFields(snapshot()); }
  std::shared_ptr<QKTaskInfo> mutableCopy() const { return copy(); }

  QKTaskInfoFields snapshot() const {
    std::lock_guard<std::mutex> hold(lock_);
    return fields_;
  }
  // Replaces every value with those of a snapshot.
  void assign(QKTaskInfoFields fields) {
    std::lock_guard<std::mutex> hold(lock_);
    fields_ = std::move(fields);
  }
  template <class F>
  auto read(F&& reader) const -> std::invoke_result_t<F, const QKTaskInfoFields&> {
    std::lock_guard<std::mutex> hold(lock_);
    return std::forward<F>(reader)(std::as_const(fields_));
  }
  template <class F>
  auto update(F&& writer) -> std::invoke_result_t<F, QKTaskInfoFields&> {
    std::lock_guard<std::mutex> hold(lock_);
    return std::forward<F>(writer)(fields_);
  }

  // Folder tags. Nothing unless the hash is a non-empty text; a tag is held
  // once.
  void addSubFileHash(const std::string& hash, const std::string& neid);
  void removesubFileHash(const std::string& hash, const std::string& neid);
  static std::string _fileHashTagWithHashValue(const std::string& hash, const std::string& neid) {
    return QKTaskInfoFields::fileHashTag(hash, neid);
  }

  std::optional<std::string> realDonwloadPath() const {
    return read([](const QKTaskInfoFields& f) { return f.realDonwloadPath(); });
  }
  std::optional<std::string> temporaryDownloadPath() const {
    return read([](const QKTaskInfoFields& f) { return f.temporaryDownloadPath(); });
  }
  std::optional<std::string> realLocalPath() const {
    return read([](const QKTaskInfoFields& f) { return f.realLocalPath(); });
  }

  std::string taskId() const {
    return read([](const QKTaskInfoFields& f) { return f.taskId; });
  }
  int32_t task_state() const {
    return read([](const QKTaskInfoFields& f) { return f.task_state; });
  }
  int32_t direction() const {
    return read([](const QKTaskInfoFields& f) { return f.direction; });
  }

 private:
  mutable std::mutex lock_;
  QKTaskInfoFields fields_;
};

// A bitmap entry of a stored dictionary: done for true, the number 1 and the
// text "1"; any other value counts as outstanding.
bool qk_taskInfoBlockIsDone(const Json& entry);
