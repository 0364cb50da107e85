#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"

// What the transfer task, the block scheduler and the block operation share:
// the block bitmap of a record and the state it implies, the temporary file
// of a download with its creation and final move, folders, the reading of
// one upload block, the JSON of replies and the path of an exported asset.
//
// Locking: the methods marked "locked" run under one class-wide lock, so that
// block ends of every transfer change records and move files one at a time.
// Lock order: this class's lock, then the record's; neither is held while
// anything is reported. Block reads never take the lock.
class QKTaskHelper {
 public:
  using BlockData = std::optional<std::vector<uint8_t>>;
  // An upload block as read, none for a failed read. Its buffer is one of
  // the block reads' pool (BlockBufferPool::shared()), to which it returns
  // once the last holder lets go.
  using Block = std::shared_ptr<const std::vector<uint8_t>>;
  using DataCallback = std::function<void(Block data)>;

  // The folder (under the home folder) of exported photo-library assets.
  static constexpr const char* kUploadTempFolder = "Documents/uploadTemp";

  // A fresh bitmap of outstanding entries: one per block of `block_size`
  // bytes, the last one shorter; an empty download or preview still gets
  // one, an empty upload none. No entries for a block size of 0.
  static std::vector<bool> splitFileBits(const QKTaskInfo& info);
  static std::vector<bool> splitFileBits(const QKTaskInfoFields& fields);

  // Sets `task_state` from the bitmap and the byte counts: a download whose
  // bitmap holds no outstanding entry is finished (5); otherwise the share
  // transferred gives running (strictly between 0 and 1) or waiting (0), and
  // leaves the state as it is for anything else. An upload finishes only
  // with its commit. A failed record stays failed: only a new pass of its
  // scheduler runs it again.
  static void getTransferState(QKTaskInfo& info);
  static void getTransferState(QKTaskInfoFields& fields);

  // Locked. With an error the record fails (state 4, `error`); without one
  // the block's bitmap entry becomes done when the bitmap holds it, and the
  // state follows from the bitmap.
  static void setBlockFinishState(QKTaskInfo& info,
                                  int index,
                                  const std::optional<platform::Error>& error);
  // Locked. Sets `currentTransferbytes`.
  static void resetTaskInfoProgress(QKTaskInfo& info, int64_t progress);
  // Locked. Replaces the entry at the index; nothing for no list or an
  // index outside it.
  static void setFileAllHashes(std::vector<std::string>* hashes,
                               int64_t index,
                               const std::string& hash);

  // The engine's own folder of temporary download files
  // (QKTaskInfo::kTemporaryFolder under the home folder).
  static std::string temporaryFolder();
  // Locked. Makes the download location's folders, the engine's temporary
  // folder and, unless one is there, the record's empty temporary file.
  // Nothing for done; else why not: a symbolic link on the way (refused,
  // never followed), a full disk (kNoLocalSpace), anything else.
  [[nodiscard]] static std::shared_ptr<QKTransmissionError> createFile(const QKTaskInfoFields& fields);
  // Locked. Moves the record's temporary file over its download location in
  // one renameat(2), which replaces a file there (never a link, which is
  // refused, nor through one). Nothing for moved; else why not. Without a
  // temporary file nothing changes. An archive entry that landed is told to
  // QKArchiveEntryCopies, for viewing alone when it is a preview's.
  [[nodiscard]] static std::shared_ptr<QKTransmissionError> downloadFinishRename(
      const QKTaskInfoFields& fields);
  // Locked. Keeps the record's temporary file aside under another name of
  // the engine's folder (bytes that must not land, kept for a look); the
  // place it went to, none when there was no file.
  static std::optional<std::string> setTemporaryFileAside(const QKTaskInfoFields& fields);
  // Where setTemporaryFileAside() puts the record's file.
  static std::optional<std::string> asidePath(const QKTaskInfoFields& fields);
  // Locked. Removes what the engine's temporary folder holds for no task id
  // of `named`: the temporary and set-aside files of other ids and anything
  // else that is not a folder (links are removed, never followed). Answers
  // the paths removed.
  static std::vector<std::string> removeTemporaryFilesNotNamedBy(const std::set<std::string>& named);
  // Makes the folder of the download tree (below Documents) with its
  // parents, opening each one without following a link; answers whether
  // it is there. A link on the way fails it.
  [[nodiscard]] static bool createDownloadFolder(const std::string& path);
  // Whether a regular file (not a link) is at the path.
  static bool isPlainFile(const std::string& path);
  // Whether the local file system can hold the path: no component longer
  // than NAME_MAX bytes and no more than PATH_MAX bytes in all.
  static bool fitsLocalFileSystem(const std::string& path);
  // The bytes free for a download's temporary file; none when unknown.
  static std::optional<int64_t> freeSpaceForDownloads();
  // Whether a failed write says the disk (or the user's share of it) is
  // full, or that the file may not grow that large.
  static bool isNoSpaceError(int error);
  // The error of a failed local write or open, kNoLocalSpace for a full
  // disk.
  static std::shared_ptr<QKTransmissionError> localWriteError(int error);

  // Makes the path's parent folder, with its parents, when nothing is
  // there; a failure is ignored (the next step finds the folder missing).
  static void createDir(const std::string& path);
  // Makes the folder with its parents; answers whether it is there.
  [[nodiscard]] static bool createFolder(const std::string& path);
  // The path without its last component; an empty path as it is.
  static std::string dirPath(const std::string& path);
  // Whether anything is at the path; the flag is not compared with the kind
  // found.
  static bool isFileExist(const std::string& path, bool isDir);

  // Reads one upload block on the serial queue of block reads and hands it
  // to the callback there: `length` bytes from `offset` of the file (fewer at its
  // end, none past it), the path after "cameraImage:" for a captured
  // image, the asset's file for an old photo-library address. Nothing (a
  // failure) for a missing or unreadable file or an address that names no
  // asset.
  static void getLocalFileData(const std::string& source,
                               int64_t offset,
                               int64_t length,
                               DataCallback didGetData);
  // Where an upload block's bytes lie without reading them: the file (as
  // getLocalFileData() finds it) and its part from `offset`, `length` bytes
  // or fewer at its end. Answered on the queue of block reads; none for a
  // missing file, an address that names no asset, or a part past the end.
  struct FilePart {
    std::string path;
    int64_t offset = 0;
    int64_t length = 0;
  };
  static void getLocalFilePart(const std::string& source,
                               int64_t offset,
                               int64_t length,
                               std::function<void(std::optional<FilePart> part)> didFind);

  // An archive listing's CRC-32 of an entry: a number, or its eight
  // hexadecimal digits as text; none for anything else.
  static std::optional<uint32_t> listedCrc32(const Json& value);
  // The CRC-32 (zlib's) of the file's bytes, read in pieces; none when it
  // cannot be read.
  static std::optional<uint32_t> fileCrc32(const std::string& path);

  // The JSON of the data; none for no data or data that is not JSON.
  static std::optional<Json> convertDataToDictionary(const BlockData& data);

  // Where the photo-library asset of an upload is exported to:
  // "<home>/Documents/uploadTemp/<n>.<extension of the upload path>", n a
  // number made from the path type, the path and the task id by a fixed
  // digest, so that every launch finds the same copy. None for no record.
  static std::optional<std::string> uploadTemporaryFilePathWithTaskInfo(
      const std::shared_ptr<QKTaskInfo>& info);

  // The class-wide lock, for the scheduler's steps that must not interleave
  // with the locked methods. Take it before any record's lock.
  static std::mutex& classLock();
};
