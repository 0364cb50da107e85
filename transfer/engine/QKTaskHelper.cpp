/*
 * Does the file and record work beneath the transfers: dividing a file into blocks and marking
 * them done, preparing a download's temporary file and moving it into place, and reading blocks
 * for uploads. createFile makes the temporary file that downloadFinishRename later renames over
 * the target. Block results and changes to the download files are serialised by one class lock.
 * Block reads run on a serial queue of their own and answer there through a callback. Functions
 * that return a transmission error give null for success.
 */
#include "transfer/engine/QKTaskHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>

#include <zlib.h>

#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUnity.h"
#include "transfer/engine/QKTransmissionError.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/graphics/PHAsset.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "transfer/engine/BlockBufferPool.h"
#include "transfer/engine/QKLocalFileHelper.h"

namespace fs = std::filesystem;

namespace {

// A file fetched as part of a folder counts as a download here, though splitFileBits does not
// grant it the one-block minimum.
bool isDownload(int32_t direction) {
  return direction == kQKTransferDirectionDownload || direction == kQKTransferDirectionPreview ||
         direction == kQKTransferDirectionFolderFile;
}

// Up to `length` bytes of the file from `offset`, read into a buffer of the
// pool as it is (no zeros first); none when it cannot be opened or read.
QKTaskHelper::Block readFileRange(const std::string& path, int64_t offset, int64_t length) {
  if (offset < 0 || length < 0) return nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto data = BlockBufferPool::shared().take(static_cast<size_t>(length));
  size_t got = 0;
  bool failed = false;
  // pread may give less than asked, so reading goes on from where it stopped until the buffer is
  // full or the file ends. From a 10-byte file, offset 8 and length 4 give a block of 2 bytes; an
  // offset at the end gives an empty block, not null.
  while (got < data->size()) {
    const ssize_t n = ::pread(fd, data->data() + got, data->size() - got,
                              static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Bytes read before the error are dropped: a short block would look like the end of the file.
  if (failed) return nullptr;
  data->resize(got);
  return data;
}

}  // namespace

// The mutex is not recursive. A function that holds it may call just those helpers that do not
// lock it, such as isPlainFile, asidePath or the fields form of getTransferState.
std::mutex& QKTaskHelper::classLock() {
  static std::mutex lock;
  return lock;
}

// Bitmap and state -------------------------------------------------------------

std::vector<bool> QKTaskHelper::splitFileBits(const QKTaskInfo& info) {
  return info.read([](const QKTaskInfoFields& fields) { return splitFileBits(fields); });
}

std::vector<bool> QKTaskHelper::splitFileBits(const QKTaskInfoFields& fields) {
  // Turned away before the division below; the result is an empty bitmap.
  if (fields.block_size <= 0 || fields.fileSize < 0) return {};
  // Rounded up so that the last, shorter block gets its bit: 10 bytes in blocks of 4 give 2, and
  // the remainder of 2 makes it 3.
  int64_t count = fields.fileSize / fields.block_size;
  if (fields.fileSize % fields.block_size != 0) ++count;
  const bool wholeDownload = fields.direction == kQKTransferDirectionDownload ||
                             fields.direction == kQKTransferDirectionPreview;
  // An empty file would have no block to run and so none to finish; a download or preview gets
  // one.
  if (wholeDownload && count < 1) count = 1;
  return std::vector<bool>(static_cast<size_t>(count), false);
}

// Takes the record's own update but not the class lock. Code already inside an update must use the
// fields form.
void QKTaskHelper::getTransferState(QKTaskInfo& info) {
  info.update([](QKTaskInfoFields& fields) { getTransferState(fields); });
}

void QKTaskHelper::getTransferState(QKTaskInfoFields& fields) {
  // Blocks still out end after one failed, on other threads: their ends
  // and progress must not make the failed record look as if it ran on.
  if (fields.task_state == kQKTaskStateFailed) return;
  // A record never split has no bitmap, which must not read as finished.
  if (isDownload(fields.direction) && fields.fileBits) {
    // Finished means that no bit is still false, whatever the byte count says.
    bool outstanding = false;
    for (bool done : *fields.fileBits) outstanding = outstanding || !done;
    if (!outstanding) {
      fields.task_state = kQKTaskStateFinished;
      return;
    }
  }
  // 50 of 200 bytes give 0.25 and running; no bytes give waiting. A ratio of 1 leaves the state
  // alone, so an upload with its bytes sent is not marked finished here. For an empty file 0/0 is
  // not a number, fails both comparisons and also changes nothing.
  const double ratio = static_cast<double>(fields.total_transferred_bytes) /
                       static_cast<double>(fields.fileSize);
  if (ratio > 0 && ratio < 1) {
    fields.task_state = kQKTaskStateRunning;
  } else if (ratio == 0) {
    fields.task_state = kQKTaskStateWaiting;
  }
}

void QKTaskHelper::setBlockFinishState(QKTaskInfo& info,
                                       int index,
                                       const std::optional<platform::Error>& error) {
  // The class lock is taken before the record's own update; code that needs both must keep this
  // order to avoid a deadlock.
  std::lock_guard hold(classLock());
  info.update([&](QKTaskInfoFields& fields) {
    // The block's bit stays false on an error, and the state is not worked out again. A later
    // error replaces the stored one, while the first transmissionError is kept.
    if (error) {
      fields.task_state = kQKTaskStateFailed;
      fields.error = error;
      // A failed transfer always says why to the person who sees it.
      if (!fields.transmissionError) {
        // A zero or negative code falls back to the general failure; cast to unsigned, a negative
        // one would become a huge number.
        fields.transmissionError = QKTransmissionError::defaultTransmissionErrorWithCode(
            error->code > 0 ? static_cast<uint64_t>(error->code) : QKTransmissionError::kTransmissionFailed);
      }
      return;
    }
    // An index outside the bitmap, or a record without one, marks nothing, but the state is still
    // brought up to date.
    if (fields.fileBits && index >= 0 && static_cast<size_t>(index) < fields.fileBits->size()) {
      (*fields.fileBits)[static_cast<size_t>(index)] = true;
    }
    getTransferState(fields);
  });
}

// Replaces the current count alone; the ratio in getTransferState uses total_transferred_bytes and
// is not affected.
void QKTaskHelper::resetTaskInfoProgress(QKTaskInfo& info, int64_t progress) {
  std::lock_guard hold(classLock());
  info.update([progress](QKTaskInfoFields& fields) { fields.currentTransferbytes = progress; });
}

void QKTaskHelper::setFileAllHashes(std::vector<std::string>* hashes,
                                    int64_t index,
                                    const std::string& hash) {
  std::lock_guard hold(classLock());
  // The list is not grown here: the caller sizes it beforehand, and an index without a slot is
  // dropped.
  if (!hashes || index < 0 || static_cast<size_t>(index) >= hashes->size()) return;
  (*hashes)[static_cast<size_t>(index)] = hash;
}

// Temporary file of a download -------------------------------------------------

namespace {

constexpr const char* kLinkRefusedKey = "A link in the download folder was refused";
// Must differ from the temporary extension, or asidePath would name the very file being moved.
// removeTemporaryFilesNotNamedBy knows both.
constexpr const char* kAsideExtension = ".vantorhalvexaside";

// The code brings its default message, which a given key replaces with a localized text.
std::shared_ptr<QKTransmissionError> failure(uint64_t code, const char* messageKey = nullptr) {
  auto error = QKTransmissionError::defaultTransmissionErrorWithCode(code);
  if (messageKey) error->setMessage(QKUnity::getLocalizedString(messageKey));
  return error;
}

std::shared_ptr<QKTransmissionError> linkRefused() {
  return failure(QKTransmissionError::kTransmissionFailed, kLinkRefusedKey);
}

// How opening a folder of the download tree went.
struct OpenedFolder {
  // Owns the descriptor and closes it when it goes out of scope. A copy would close it twice,
  // hence it is handed around by reference. A negative fd is the sign of failure.
  int fd = -1;
  bool link = false;
  int error = 0;
  ~OpenedFolder() { close(); }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The caller's errno arrives as an argument, so closing the descriptor first cannot change the
  // reason that is stored.
  void fail(int why, bool isLink = false) {
    close();
    error = why;
    link = isLink;
  }
};

// Looks at the entry itself, not at what it points to; a missing name is no link.
bool isLinkAt(int dir, const char* name) {
  struct stat status {};
  return ::fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// Opens `folder`, below Documents, one component at a time and never
// through a link (O_NOFOLLOW at each step, so that a link made meanwhile
// is not followed either); makes the missing ones when asked.
void openDownloadFolder(const fs::path& folder, bool create, OpenedFolder& opened) {
  const fs::path root = platform::AppDirectories::documents();
  // Normalising first settles inner "..": Documents/a/../b becomes "b", while Documents/../x
  // becomes "../x" and is refused. Documents itself gives ".", which the loop skips, leaving the
  // root open.
  const fs::path relative = folder.lexically_normal().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return opened.fail(EINVAL);
  std::error_code code;
  if (create) fs::create_directories(root, code);
  opened.fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened.fd < 0) return opened.fail(errno);
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") return opened.fail(EINVAL);
    // Opened relative to the folder already held, so renaming a parent during the walk cannot lead
    // it elsewhere.
    int next = ::openat(opened.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST means someone else made the folder in between; it is then opened under the same
      // no-link rule.
      if (::mkdirat(opened.fd, name.c_str(), 0755) != 0 && errno != EEXIST) return opened.fail(errno);
      next = ::openat(opened.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) {
      // Saved before isLinkAt, whose own call may change errno. The link test also needs the
      // parent still open, and fail closes it.
      const int why = errno;
      return opened.fail(why, isLinkAt(opened.fd, name.c_str()));
    }
    ::close(opened.fd);
    opened.fd = next;
  }
}

// A refused link has its own message; other reasons go by errno, so a full disk is reported as
// lack of space.
std::shared_ptr<QKTransmissionError> openingFailure(const OpenedFolder& opened) {
  if (opened.link) return linkRefused();
  return QKTaskHelper::localWriteError(opened.error);
}

}  // namespace

std::string QKTaskHelper::temporaryFolder() {
  return (platform::AppDirectories::home() / QKTaskInfo::kTemporaryFolder).string();
}

// Checks the target's folder and name before the temporary file is made, so a target that cannot
// be used fails before there is data to lose.
std::shared_ptr<QKTransmissionError> QKTaskHelper::createFile(const QKTaskInfoFields& fields) {
  std::lock_guard hold(classLock());
  const auto target = fields.realDonwloadPath();
  const auto temporary = fields.temporaryDownloadPath();
  if (!target || !temporary) return failure(QKTransmissionError::kTransmissionFailed);
  OpenedFolder folder;
  openDownloadFolder(fs::path(*target).parent_path(), true, folder);
  if (folder.fd < 0) return openingFailure(folder);
  // Replacing a link would land the file where the link pointed for
  // whoever follows it: refused before anything is fetched.
  if (isLinkAt(folder.fd, fs::path(*target).filename().c_str())) return linkRefused();
  std::error_code code;
  fs::create_directories(temporaryFolder(), code);
  if (code) return localWriteError(code.value());
  struct stat status {};
  // Whatever already lies there is left untouched, so a download that is taken up again keeps the
  // bytes it has.
  if (::lstat(temporary->c_str(), &status) != 0) {
    // O_EXCL: never truncate what another start made meanwhile.
    const int fd =
        ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return localWriteError(errno);
    if (fd >= 0) ::close(fd);
  }
  // Covers both a file found and one just made: a folder, link or device under the temporary name
  // is refused.
  if (!isPlainFile(*temporary)) return failure(QKTransmissionError::kTransmissionFailed);
  return nullptr;
}

std::shared_ptr<QKTransmissionError> QKTaskHelper::downloadFinishRename(const QKTaskInfoFields& fields) {
  std::lock_guard hold(classLock());
  const auto target = fields.realDonwloadPath();
  const auto temporary = fields.temporaryDownloadPath();
  if (!target || !temporary) return failure(QKTransmissionError::kTransmissionFailed);
  // Without the temporary file there is nothing to move, so the target is left as it is.
  if (!isPlainFile(*temporary)) return failure(QKTransmissionError::kLocalFileNotFound);
  OpenedFolder folder;
  openDownloadFolder(fs::path(*target).parent_path(), true, folder);
  if (folder.fd < 0) return openingFailure(folder);
  const std::string name = fs::path(*target).filename().string();
  // Asked again although createFile did so, because the name may have become a link while the
  // blocks were coming in.
  if (isLinkAt(folder.fd, name.c_str())) return linkRefused();
  // One rename over the target: the old file stays whole until the new one
  // takes its place.
  if (::renameat(AT_FDCWD, temporary->c_str(), folder.fd, name.c_str()) != 0) {
    return localWriteError(errno);
  }
  // Told under the lock, so that of two entries landing at one path the
  // record names the one that lies there.
  if (fields.path_type == QKArchiveEntryCopies::kArchiveEntryPathType) {
    // The entry carries just what the record knows; an empty version is left unset, and the size
    // is passed as text.
    auto entry = std::make_shared<QKFileListModel>();
    entry->pathType = fields.path_type;
    entry->filePath = fields.path;
    if (!fields.version.empty()) entry->version = fields.version;
    entry->fileSize = std::to_string(fields.fileSize);
    entry->filehash = fields.fileHash;
    const bool forViewing = fields.direction == kQKTransferDirectionPreview;
    QKArchiveEntryCopies::sharedInstance().landed(*entry, forViewing);
  }
  return nullptr;
}

// Swaps the extension: a task id with the temporary extension becomes the same id with the aside
// one. It relies on the temporary path ending in kTemporaryExtension.
std::optional<std::string> QKTaskHelper::asidePath(const QKTaskInfoFields& fields) {
  const auto temporary = fields.temporaryDownloadPath();
  if (!temporary) return std::nullopt;
  const std::string_view extension = QKTaskInfo::kTemporaryExtension;
  return temporary->substr(0, temporary->size() - extension.size()) + kAsideExtension;
}

// Gives the new path, or none when there was no plain file or the rename failed. An aside file
// already there is replaced, and a createFile afterwards starts with an empty temporary file.
std::optional<std::string> QKTaskHelper::setTemporaryFileAside(const QKTaskInfoFields& fields) {
  std::lock_guard hold(classLock());
  const auto temporary = fields.temporaryDownloadPath();
  const auto aside = asidePath(fields);
  if (!temporary || !aside || !isPlainFile(*temporary)) return std::nullopt;
  if (std::rename(temporary->c_str(), aside->c_str()) != 0) return std::nullopt;
  return aside;
}

std::vector<std::string> QKTaskHelper::removeTemporaryFilesNotNamedBy(const std::set<std::string>& named) {
  std::lock_guard hold(classLock());
  std::vector<std::string> removed;
  std::error_code code;
  // The error code keeps a missing folder from throwing; the loop then ends at once with nothing
  // removed.
  for (fs::directory_iterator it(temporaryFolder(), code), end; !code && it != end; it.increment(code)) {
    const fs::path& path = it->path();
    // Real folders stay. A link to a folder goes on to the test below, and its removal takes the
    // link, not the folder.
    if (it->is_directory(code) && !it->is_symlink(code)) continue;
    const std::string name = path.filename().string();
    std::optional<std::string> taskId;
    for (const std::string_view extension : {std::string_view(QKTaskInfo::kTemporaryExtension),
                                             std::string_view(kAsideExtension)}) {
      // The name must be longer than the extension, so that a bare extension does not yield an
      // empty task id.
      if (name.size() > extension.size() && name.ends_with(extension)) {
        taskId = name.substr(0, name.size() - extension.size());
      }
    }
    // Both files of a named task stay. A file with neither extension has no task id and is
    // removed.
    if (taskId && named.contains(*taskId)) continue;
    std::error_code failed;
    // A file that cannot be removed is left out of the result and does not stop the others.
    if (fs::remove(path, failed)) removed.push_back(path.string());
  }
  return removed;
}

// Takes a number from 0 to UINT32_MAX or a text of exactly 8 hex digits: "0000000A" gives 10.
// Anything else gives none.
std::optional<uint32_t> QKTaskHelper::listedCrc32(const Json& value) {
  if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX) {
    return static_cast<uint32_t>(value.get<uint64_t>());
  }
  if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= UINT32_MAX) {
    return static_cast<uint32_t>(value.get<int64_t>());
  }
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  // Checked by hand because stoul is more lenient: it would take "A", a leading sign or "0x".
  // Eight hex digits also cannot exceed 32 bits.
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

std::optional<uint32_t> QKTaskHelper::fileCrc32(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // zlib's start value, which is 0, so an empty file has the checksum 0.
  uLong crc = ::crc32(0UL, Z_NULL, 0);
  // The file goes through in pieces of 1048576 bytes, so memory use does not grow with its size
  // and the length fits zlib's uInt.
  std::vector<unsigned char> piece(1 << 20);
  bool failed = false;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    crc = ::crc32(crc, piece.data(), static_cast<uInt>(got));
  }
  ::close(fd);
  // The checksum of the part read before an error would pass for that of the file.
  if (failed) return std::nullopt;
  return static_cast<uint32_t>(crc);
}

// Opening the folder is the test of success: a link on the way makes it false even if it leads to
// a real folder.
bool QKTaskHelper::createDownloadFolder(const std::string& path) {
  std::lock_guard hold(classLock());
  OpenedFolder folder;
  openDownloadFolder(fs::path(path), true, folder);
  return folder.fd >= 0;
}

// Uses lstat, so a link to a regular file is not a plain file.
bool QKTaskHelper::isPlainFile(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool QKTaskHelper::fitsLocalFileSystem(const std::string& path) {
  // PATH_MAX counts the closing null byte, so a path of just that length is already too long.
  if (path.size() >= PATH_MAX) return false;
  for (const auto& part : fs::path(path)) {
    // Counted in bytes, not characters: 100 characters of three bytes each make 300, too many
    // where NAME_MAX is 255.
    if (part.native().size() > NAME_MAX) return false;
  }
  return true;
}

std::optional<int64_t> QKTaskHelper::freeSpaceForDownloads() {
  std::error_code code;
  // The folder is made first because statvfs needs an existing path; if that fails, statvfs fails
  // too and the answer is none.
  fs::create_directories(temporaryFolder(), code);
  struct statvfs status {};
  if (::statvfs(temporaryFolder().c_str(), &status) != 0) return std::nullopt;
  // At least 1, since the overflow test below divides by it.
  const uint64_t unit = std::max<uint64_t>(status.f_frsize, 1);
  const uint64_t blocks = status.f_bavail;
  // Tested by division because the product itself could overflow; a larger space is given as
  // INT64_MAX. Normally 1000 blocks of 4096 bytes give 4096000.
  if (blocks > static_cast<uint64_t>(INT64_MAX) / unit) return INT64_MAX;
  return static_cast<int64_t>(blocks * unit);
}

// A used-up quota and a file grown beyond the size limit count as lack of space, like a full disk.
bool QKTaskHelper::isNoSpaceError(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

std::shared_ptr<QKTransmissionError> QKTaskHelper::localWriteError(int error) {
  return failure(isNoSpaceError(error) ? QKTransmissionError::kNoLocalSpace
                                       : QKTransmissionError::kTransmissionFailed);
}

// Folders ----------------------------------------------------------------------

void QKTaskHelper::createDir(const std::string& path) {
  // Takes the path of a file and makes the folder it lies in; createFolder makes the path itself.
  // A bare name such as "a.txt" has no parent, so nothing is made.
  const std::string parent = dirPath(path);
  if (parent.empty()) return;
  QKUnity::createDir(parent);
}

bool QKTaskHelper::createFolder(const std::string& path) {
  return QKFileHelper::createDirectoriesForPath(std::string(path));
}

std::string QKTaskHelper::dirPath(const std::string& path) {
  if (path.empty()) return path;
  return fs::path(path).parent_path().string();
}

bool QKTaskHelper::isFileExist(const std::string& path, bool isDir) {
  return QKUnity::isExistFile(path, isDir);
}

// Block reads ------------------------------------------------------------------

namespace {

// One queue, one thread, for every block read: a queue per read would be a
// fresh thread per block, and block-sized buffers allocated on ever new
// threads stay cached in as many malloc arenas, so that memory grows with the
// file instead of with the blocks in flight. Never released: the process's
// end must not wait for a read.
platform::DispatchQueue& blockReads() {
  static const auto* queue = new std::shared_ptr<platform::DispatchQueue>(
      platform::DispatchQueue::serial("com.vantorhalvex.transfer.blockread"));
  return **queue;
}

// The file an upload block's source names: the asset's file for an old-style
// address (none when it names nothing), else the path after "cameraImage:",
// when it is there.
std::optional<std::string> blockSourceFile(const std::string& source) {
  // The marker counts anywhere in the text, as in QKLocalFileHelper, and is tested before the
  // camera prefix.
  if (source.find(QKLocalFileHelper::kAssetsLibraryMarker) != std::string::npos) {
    auto asset = platform::PHAsset::assetForURL(source);
    if (!asset) return std::nullopt;
    return asset->file().string();
  }
  std::string path = source;
  const std::string_view camera = QKLocalFileHelper::kCameraImagePrefix;
  if (path.starts_with(camera)) path = path.substr(camera.size());
  if (!QKUnity::fileExist(path)) return std::nullopt;
  return path;
}

}  // namespace

void QKTaskHelper::getLocalFileData(const std::string& source,
                                    int64_t offset,
                                    int64_t length,
                                    DataCallback didGetData) {
  // The source is copied into the block, as the caller's string may be gone when it runs. The
  // callback runs on the read queue, so a slow one delays the reads behind it.
  blockReads().async([source, offset, length, didGetData = std::move(didGetData)]() mutable {
    // An old-style address reads the asset's default representation; one
    // that names nothing fails the block rather than waiting.
    const auto file = blockSourceFile(source);
    // Null tells the callback that the block failed; an empty block means that the offset was at
    // or beyond the end.
    Block data = file ? readFileRange(*file, offset, length) : nullptr;
    if (didGetData) didGetData(std::move(data));
  });
}

void QKTaskHelper::getLocalFilePart(const std::string& source,
                                    int64_t offset,
                                    int64_t length,
                                    std::function<void(std::optional<FilePart> part)> didFind) {
  // Shares the queue with the reads but reads no bytes: the callback gets the path and the range
  // to take from it.
  blockReads().async([source, offset, length, didFind = std::move(didFind)]() mutable {
    std::optional<FilePart> part;
    const auto file = blockSourceFile(source);
    struct stat status {};
    // In a 10-byte file, offset 8 and length 4 give a part of 2 bytes. Offset 10 gives none, where
    // getLocalFileData would give an empty block.
    if (file && offset >= 0 && length >= 0 && ::stat(file->c_str(), &status) == 0 &&
        S_ISREG(status.st_mode) && offset < static_cast<int64_t>(status.st_size)) {
      part = FilePart{*file, offset, std::min<int64_t>(length, status.st_size - offset)};
    }
    if (didFind) didFind(std::move(part));
  });
}

// Replies and exports ----------------------------------------------------------

std::optional<Json> QKTaskHelper::convertDataToDictionary(const BlockData& data) {
  if (!data) return std::nullopt;
  // The last argument turns exceptions off, so bad text comes back as a discarded value. Valid
  // JSON of another kind, such as a list, is returned as well, so callers must check for an
  // object.
  Json parsed = Json::parse(data->begin(), data->end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<std::string> QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(
    const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return std::nullopt;
  // The three fields are copied in one read, so they belong to the same moment of the record.
  const auto [pathType, path, taskId] = info->read([](const QKTaskInfoFields& fields) {
    return std::make_tuple(fields.path_type, fields.path, fields.taskId);
  });
  // The leading slash is dropped because joining an absolute path would discard pathType: "x" and
  // "/a/b.mov" give "x/a/b.mov".
  const std::string joined = (fs::path(pathType) / fs::path(path).relative_path()).string();
  // A fixed digest, never the process's string hash: the copy must be found
  // again after a restart.
  const std::string digest = qk_toMD5(joined + "_" + taskId).value_or(std::string(32, '0'));
  // 16 hex digits are exactly 64 bits, so the number fits: "00000000000000ff" gives 255. The task
  // id is part of the digest, so two tasks for one path get different names.
  const unsigned long long number = std::stoull(digest.substr(0, 16), nullptr, 16);
  const std::string extension = fs::path(joined).extension().string();
  // The extension is kept, as in "255.mov"; without one the name ends in a dot, as in "255.".
  const std::string name =
      std::to_string(number) + (extension.empty() ? std::string(".") : extension);
  return (platform::AppDirectories::home() / kUploadTempFolder / name).string();
}
