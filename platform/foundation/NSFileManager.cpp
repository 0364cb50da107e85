/*
 * Carries out file and folder operations with Linux system calls, using std::filesystem for path
 * arithmetic and recursive removal. Operations check the path first, then act, and report failure
 * as false or an empty optional, with details in an Error the caller may leave null. Errno values
 * become codes of kErrorDomain through failErrno, while extended attributes keep the raw errno in
 * the POSIX domain. Copying recurses through copyTree, and moving falls back on copying and
 * removing when a rename cannot cross file systems.
 */
#include "platform/foundation/NSFileManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

// What the caller was trying to do. It decides which code an errno turns into, since reading and
// writing have separate codes for the same cause.
enum class Access { Read, Write };

void fail(Error* error, const char* domain, long code, std::string message) {
  if (error) *error = Error{domain, code, std::move(message)};
}

std::string describe(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + std::system_category().message(err);
}

// ENOENT becomes kFileReadNoSuchFileError for a read but kFileNoSuchFileError for a write. ENOTDIR
// is treated the same way: if a parent in the path is not a folder, the item cannot exist. Codes
// for an existing item, a full disk and a read-only volume are write codes whatever the access.
long codeForErrno(int err, Access access) {
  const bool read = access == Access::Read;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return read ? NSFileManager::kFileReadNoSuchFileError : NSFileManager::kFileNoSuchFileError;
    case EACCES:
    case EPERM:
      return read ? NSFileManager::kFileReadNoPermissionError
                  : NSFileManager::kFileWriteNoPermissionError;
    case ENAMETOOLONG:
      return read ? NSFileManager::kFileReadInvalidFileNameError
                  : NSFileManager::kFileWriteInvalidFileNameError;
    case EEXIST:
    case ENOTEMPTY:
      return NSFileManager::kFileWriteFileExistsError;
    case ENOSPC:
    case EDQUOT:
      return NSFileManager::kFileWriteOutOfSpaceError;
    case EROFS:
      return NSFileManager::kFileWriteVolumeReadOnlyError;
    default:
      return read ? NSFileManager::kFileReadUnknownError : NSFileManager::kFileWriteUnknownError;
  }
}

void failErrno(Error* error,
               int err,
               Access access,
               const std::string& what,
               const std::string& path) {
  fail(error, NSFileManager::kErrorDomain, codeForErrno(err, access), describe(what, path, err));
}

// The kernel stops at the first NUL, so such a path would name another item.
bool validPath(const std::string& path, Access access, Error* error) {
  if (!path.empty() && path.find('\0') == std::string::npos) return true;
  fail(error, NSFileManager::kErrorDomain,
       access == Access::Read ? NSFileManager::kFileReadInvalidFileNameError
                              : NSFileManager::kFileWriteInvalidFileNameError,
       path.empty() ? "The path is empty" : "The path holds a NUL byte");
  return false;
}

// Owns one descriptor and closes it on every way out of a scope. A negative value means that
// opening failed and nothing is owned. Copying is disabled because two owners would close the same
// number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a write the kernel could not complete.
  int close() {
    int rc = ::close(fd_);
    // Forgotten even when close reports an error: Linux has released the number by then, and
    // another thread may already have been given it, so the destructor must not close it again.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// One write may take only part of the data. If 60 of 100 bytes are taken, the pointer moves on by
// 60 and the loop goes round for the other 40. On false, errno still holds the cause for the
// caller; with size 0 nothing is written and the result is true.
bool writeAllTo(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// "/a/b" gives "/a", and a bare "b" gives ".", so the result can always be opened or joined as a
// folder.
std::string parentFolder(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// A name no one else uses in the folder, for files that live only briefly.
std::string scratchName(const std::string& folder, const char* tag) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Room for 16 hex digits and the final NUL. The generator above is per thread, so it needs no
  // lock.
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return (fs::path(folder) / (std::string(".") + tag + "-" + suffix)).string();
}

// The nanoseconds always count forward from the second, also before 1970: -1 s with 500000000 ns
// is half a second before the epoch.
SystemClock::time_point timePoint(int64_t seconds, uint32_t nanoseconds) {
  return SystemClock::time_point(std::chrono::duration_cast<SystemClock::duration>(
      std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

// Takes the mode bits of stat or statx. Types without a branch here, such as named pipes, come out
// as NSFileTypeUnknown.
const char* typeName(mode_t mode) {
  if (S_ISDIR(mode)) return NSFileTypeDirectory;
  if (S_ISREG(mode)) return NSFileTypeRegular;
  if (S_ISLNK(mode)) return NSFileTypeSymbolicLink;
  if (S_ISSOCK(mode)) return NSFileTypeSocket;
  if (S_ISCHR(mode)) return NSFileTypeCharacterSpecial;
  if (S_ISBLK(mode)) return NSFileTypeBlockSpecial;
  return NSFileTypeUnknown;
}

// Whether `inner` is `outer` or lies below it, once links in the parts
// that exist are resolved.
bool isWithin(const std::string& inner, const std::string& outer) {
  std::error_code ec;
  fs::path a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
  if (ec) return false;
  // Compares whole path components, not characters, so "/a/bc" is not within "/a/b". Reaching the
  // end of outer without a difference means that inner is the same folder or lies below it. A path
  // that cannot be resolved counts as not within.
  return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

bool copyFile(const std::string& source,
              const std::string& destination,
              const struct stat& info,
              Error* error) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (in.get() < 0) {
    failErrno(error, errno, Access::Read, "Cannot read", source);
    return false;
  }
  // O_EXCL makes the call fail if anything is there already, even a dangling link. The file stays
  // private to its owner while it is filled, and gets the source's mode only once the contents are
  // complete.
  Fd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.get() < 0) {
    failErrno(error, errno, Access::Write, "Cannot create", destination);
    return false;
  }
  std::vector<uint8_t> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      failErrno(error, errno, Access::Read, "Cannot read", source);
      break;
    }
    if (n == 0) break;
    if (!writeAllTo(out.get(), buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      failErrno(error, errno, Access::Write, "Cannot write", destination);
      break;
    }
  }
  if (ok) {
    ::fchmod(out.get(), info.st_mode & 07777);
    // The times are set after the last write, because each write would move the modification time
    // again.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(out.get(), times);
    // Closed by hand so that a late write error still counts as a failed copy; the destructor
    // would drop it.
    if (out.close() != 0) {
      ok = false;
      failErrno(error, errno, Access::Write, "Cannot write", destination);
    }
  }
  if (!ok) ::unlink(destination.c_str());
  return ok;
}

// Copies what is at source to a destination that does not exist yet. On
// failure the caller removes the destination: everything there is ours.
bool copyTree(const std::string& source, const std::string& destination, Error* error) {
  struct stat info {};
  // lstat, not stat, so that a link is copied as a link instead of what it points to.
  if (::lstat(source.c_str(), &info) != 0) {
    failErrno(error, errno, Access::Read, "Cannot copy", source);
    return false;
  }
  if (S_ISREG(info.st_mode)) return copyFile(source, destination, info, error);
  if (S_ISLNK(info.st_mode)) {
    std::error_code ec;
    fs::path target = fs::read_symlink(source, ec);
    if (ec) {
      failErrno(error, ec.value(), Access::Read, "Cannot read link", source);
      return false;
    }
    // The target text is copied unchanged, so a relative link is resolved from its new place.
    if (::symlink(target.c_str(), destination.c_str()) != 0) {
      failErrno(error, errno, Access::Write, "Cannot create", destination);
      return false;
    }
    return true;
  }
  // Sockets, pipes and devices have no contents that could be copied this way. One of them
  // anywhere in a tree makes the whole copy fail.
  if (!S_ISDIR(info.st_mode)) {
    fail(error, NSFileManager::kErrorDomain, NSFileManager::kFeatureUnsupportedError,
         "Cannot copy \"" + source + "\": only files, folders and links are copied");
    return false;
  }
  // Created with full owner rights so that entries can be added even when the source folder is
  // read-only, for example 0500. The source's mode is applied after the last child.
  if (::mkdir(destination.c_str(), 0700) != 0) {
    failErrno(error, errno, Access::Write, "Cannot create", destination);
    return false;
  }
  // The listing leaves out "." and "..", which would make the recursion endless. It is also read
  // and closed before going deeper, so nested folders do not each hold a descriptor open.
  auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(source, error);
  if (!names) return false;
  for (const std::string& name : *names) {
    if (!copyTree((fs::path(source) / name).string(), (fs::path(destination) / name).string(),
                  error)) {
      return false;
    }
  }
  ::chmod(destination.c_str(), info.st_mode & 07777);
  return true;
}

// remove_all deletes links themselves without following them. It does not regard a missing path as
// an error, so a caller that must report one has to look first, as removeItemAtPath does.
bool removeTree(const std::string& path, Error* error) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) {
    failErrno(error, ec.value(), Access::Write, "Cannot remove", path);
    return false;
  }
  return true;
}

// Linux lets ordinary programs keep attributes of their own under the "user." prefix. Callers see
// names without it: "tag" is stored as "user.tag", and extendedAttributeNamesAtPath strips it
// again.
std::string userName(const std::string& name) {
  return "user." + name;
}

bool validAttributeName(const std::string& name, Error* error) {
  if (!name.empty() && name.find('\0') == std::string::npos) return true;
  fail(error, NSFileManager::kPOSIXErrorDomain, EINVAL,
       "Invalid extended attribute name \"" + name + "\"");
  return false;
}

void failXattr(Error* error, int err, const std::string& what, const std::string& path) {
  std::string message = describe(what, path, err);
  if (err == ENOTSUP) message += " (the file system keeps no extended attributes)";
  fail(error, NSFileManager::kPOSIXErrorDomain, err, std::move(message));
}

}  // namespace

NSFileManager& NSFileManager::defaultManager() {
  // Never deleted, so the manager can still be used by destructors that run at program exit. The
  // static initialisation happens once even if several threads get here together.
  static auto* manager = new NSFileManager();
  return *manager;
}

// Follows links, so a link whose target is gone counts as not existing. isDirectory, when given,
// is written on both outcomes.
bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
  struct stat info {};
  if (!validPath(path, Access::Read, nullptr) || ::stat(path.c_str(), &info) != 0) {
    if (isDirectory) *isDirectory = false;
    return false;
  }
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
  return true;
}

bool NSFileManager::isReadableFileAtPath(const std::string& path) const {
  return validPath(path, Access::Read, nullptr) && ::access(path.c_str(), R_OK) == 0;
}

bool NSFileManager::isWritableFileAtPath(const std::string& path) const {
  return validPath(path, Access::Read, nullptr) && ::access(path.c_str(), W_OK) == 0;
}

bool NSFileManager::isExecutableFileAtPath(const std::string& path) const {
  return validPath(path, Access::Read, nullptr) && ::access(path.c_str(), X_OK) == 0;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path,
                                          bool withIntermediateDirectories,
                                          Error* error) const {
  if (!validPath(path, Access::Write, error)) return false;
  if (!withIntermediateDirectories) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    failErrno(error, errno, Access::Write, "Cannot create folder", path);
    return false;
  }
  std::error_code ec;
  // The outcome is judged by what is at the path afterwards, not by the error code. A folder that
  // already existed, or that someone else created meanwhile, is therefore a success. If no error
  // was reported but the path is no folder, ENOTDIR is used. Without intermediate directories, an
  // existing folder is a failure instead.
  fs::create_directories(path, ec);
  bool isDirectory = false;
  if (fileExistsAtPath(path, &isDirectory) && isDirectory) return true;
  failErrno(error, ec ? ec.value() : ENOTDIR, Access::Write, "Cannot create folder", path);
  return false;
}

// The contents go to a scratch file in the same folder, which then replaces the target by rename.
// Readers see either the old contents or all of the new ones, and a failed write leaves the old
// file as it was. The scratch must share the folder because a rename cannot cross file systems.
bool NSFileManager::createFileAtPath(const std::string& path,
                                     const std::vector<uint8_t>& contents,
                                     Error* error) const {
  if (!validPath(path, Access::Write, error)) return false;
  struct stat old {};
  // lstat looks at the item itself, so a link at the path is replaced as a link and its target is
  // left alone.
  const bool replacing = ::lstat(path.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) {
    fail(error, kErrorDomain, kFileWriteFileExistsError,
         "Cannot write \"" + path + "\": a folder is in the way");
    return false;
  }

  const std::string folder = parentFolder(path);
  std::string scratch;
  int fd = -1;
  // Only a name collision is worth another try with a new random name; any other error ends the
  // loop at once, with errno kept for the report below.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    scratch = scratchName(folder, "qk-write");
    // The app's files are its user's alone.
    fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    failErrno(error, errno, Access::Write, "Cannot write", path);
    return false;
  }
  Fd file(fd);
  // Replacing a regular file keeps its permissions. A new file, or one that replaces a link, stays
  // at 0600.
  if (replacing && S_ISREG(old.st_mode)) ::fchmod(file.get(), old.st_mode & 07777);

  int err = 0;
  // The data must be on disk before the rename; otherwise a crash could leave the final name
  // pointing at an incomplete file.
  if (!writeAllTo(file.get(), contents.data(), contents.size()) || ::fsync(file.get()) != 0) {
    err = errno;
  }
  // The file is closed in either case, but an earlier error is kept because it is the actual
  // cause.
  if (file.close() != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(scratch.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(scratch.c_str());
    failErrno(error, err, Access::Write, "Cannot write", path);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::vector<uint8_t>> NSFileManager::contentsAtPath(const std::string& path,
                                                                  Error* error) const {
  return contentsAtPath(path, 0, UINT64_MAX, error);
}

std::optional<std::vector<uint8_t>> NSFileManager::contentsAtPath(const std::string& path,
                                                                  uint64_t offset,
                                                                  uint64_t length,
                                                                  Error* error) const {
  if (!validPath(path, Access::Read, error)) return std::nullopt;
  // Non-blocking, so that opening a pipe does not wait for a writer.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
    failErrno(error, errno, Access::Read, "Cannot read", path);
    return std::nullopt;
  }
  // Folders, pipes and devices are refused here, because the reads below rely on positions within
  // a regular file.
  if (!S_ISREG(info.st_mode)) {
    fail(error, kErrorDomain, kFileReadUnknownError,
         "Cannot read \"" + path + "\": it is not a regular file");
    return std::nullopt;
  }
  // Read straight into the result, sized by what fstat said; a file that
  // grows meanwhile is read on in steps until its end or the length asked.
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  // With a size of 100, an offset of 40 and a length of 1000, this reserves 60 bytes. An offset
  // equal to the size reserves none, and the result is then empty rather than an error unless the
  // file has grown.
  std::vector<uint8_t> data(offset < size ? static_cast<size_t>(std::min(length, size - offset)) : 0);
  size_t got = 0;
  // Here length is what is still wanted and offset is where the next read starts. The free room in
  // data never exceeds length, so the subtraction below cannot wrap. A full buffer is not taken as
  // the end: it grows by up to 65536 bytes, and only a read of 0 ends the file. The unused tail is
  // cut off after the loop.
  while (length > 0) {
    if (got == data.size()) data.resize(got + static_cast<size_t>(std::min<uint64_t>(length, 1 << 16)));
    const size_t want = data.size() - got;
    ssize_t n = ::pread(file.get(), data.data() + got, want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failErrno(error, errno, Access::Read, "Cannot read", path);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
    length -= static_cast<uint64_t>(n);
  }
  data.resize(got);
  return data;
}

bool NSFileManager::copyItemAtPath(const std::string& source,
                                   const std::string& destination,
                                   Error* error) const {
  if (!validPath(source, Access::Read, error) || !validPath(destination, Access::Write, error)) {
    return false;
  }
  struct stat sourceInfo {};
  if (::lstat(source.c_str(), &sourceInfo) != 0) {
    failErrno(error, errno, Access::Read, "Cannot copy", source);
    return false;
  }
  struct stat existing {};
  // lstat makes a dangling link count as an existing destination too. Copying never replaces
  // anything; the caller has to remove the old item first.
  if (::lstat(destination.c_str(), &existing) == 0) {
    failErrno(error, EEXIST, Access::Write, "Cannot copy to", destination);
    return false;
  }
  // copyTree creates the destination before it lists the source. With "/a" copied to "/a/b", the
  // listing would contain the new "b" and the copy would descend without end.
  if (S_ISDIR(sourceInfo.st_mode) && isWithin(destination, source)) {
    fail(error, kErrorDomain, kFileWriteInvalidFileNameError,
         "Cannot copy \"" + source + "\" into itself");
    return false;
  }
  if (copyTree(source, destination, error)) return true;
  // No error object is passed, so the cause that copyTree reported is not overwritten by a failure
  // of this cleanup.
  removeTree(destination, nullptr);
  return false;
}

bool NSFileManager::moveItemAtPath(const std::string& source,
                                   const std::string& destination,
                                   Error* error) const {
  // The source is checked as a write, since moving changes its folder too; a missing source gives
  // kFileNoSuchFileError rather than the read code.
  if (!validPath(source, Access::Write, error) || !validPath(destination, Access::Write, error)) {
    return false;
  }
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) {
    failErrno(error, errno, Access::Write, "Cannot move", source);
    return false;
  }
  if (S_ISDIR(info.st_mode) && isWithin(destination, source)) {
    fail(error, kErrorDomain, kFileWriteInvalidFileNameError,
         "Cannot move \"" + source + "\" into itself");
    return false;
  }
  // RENAME_NOREPLACE lets the kernel check for an existing destination and rename in a single
  // step.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  int err = errno;
  // EINVAL or ENOSYS means that the flag is not supported, so the check and a plain rename are
  // done separately. err then holds EEXIST or what rename reported, so that EXDEV still reaches
  // the copy below.
  if (err == EINVAL || err == ENOSYS) {
    // The file system cannot refuse to replace by itself.
    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) == 0) {
      err = EEXIST;
    } else if (::rename(source.c_str(), destination.c_str()) == 0) {
      return true;
    } else {
      err = errno;
    }
  }
  // The two paths are on different file systems. The source is removed only after the copy is
  // complete; if that removal fails, the result is false although the destination already exists.
  if (err == EXDEV) {
    if (!copyItemAtPath(source, destination, error)) return false;
    return removeTree(source, error);
  }
  failErrno(error, err, Access::Write, "Cannot move", err == EEXIST ? destination : source);
  return false;
}

bool NSFileManager::removeItemAtPath(const std::string& path, Error* error) const {
  if (!validPath(path, Access::Write, error)) return false;
  struct stat info {};
  // Looks first because removeTree would report success for a missing path. With lstat, a dangling
  // link can still be removed.
  if (::lstat(path.c_str(), &info) != 0) {
    failErrno(error, errno, Access::Write, "Cannot remove", path);
    return false;
  }
  return removeTree(path, error);
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(
    const std::string& path,
    Error* error) const {
  if (!validPath(path, Access::Read, error)) return std::nullopt;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    failErrno(error, errno, Access::Read, "Cannot list", path);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  // readdir returns entries in no fixed order; sorting by bytes makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Walks the tree with its own stack instead of recursion, so depth is not limited by the call
// stack. Paths are relative to the folder given: a folder "a" holding "x", next to a file "b",
// yields "a", "a/x", "b".
std::optional<std::vector<std::string>> NSFileManager::subpathsOfDirectoryAtPath(
    const std::string& path,
    Error* error) const {
  auto top = contentsOfDirectoryAtPath(path, error);
  if (!top) return std::nullopt;
  std::vector<std::string> result;
  // Depth first, so each folder is followed by what lies below it.
  struct Pending {
    std::string relative;
    std::vector<std::string> names;
    size_t next = 0;
  };
  std::vector<Pending> stack;
  stack.push_back({"", std::move(*top)});
  while (!stack.empty()) {
    Pending& level = stack.back();
    if (level.next == level.names.size()) {
      stack.pop_back();
      continue;
    }
    const std::string& name = level.names[level.next++];
    std::string relative = level.relative.empty() ? name : level.relative + "/" + name;
    result.push_back(relative);
    std::string full = (fs::path(path) / relative).string();
    struct stat info {};
    // lstat reports a link to a folder as a link, so it is listed but not entered. This keeps the
    // walk from looping through links that point upwards.
    if (::lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      // A folder that cannot be read is listed, not entered.
      if (auto below = contentsOfDirectoryAtPath(full, nullptr)) {
        // Growing the stack may move its elements, so level and name must not be used after this
        // line.
        stack.push_back({std::move(relative), std::move(*below)});
      }
    }
  }
  return result;
}

std::optional<Dictionary> NSFileManager::attributesOfItemAtPath(const std::string& path,
                                                                Error* error) const {
  if (!validPath(path, Access::Read, error)) return std::nullopt;
  struct statx info {};
  // Describes a link itself, not its target. Not every file system records a creation time, so
  // that key is set only when the kernel marks the field as filled.
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
              &info) != 0) {
    failErrno(error, errno, Access::Read, "Cannot read attributes of", path);
    return std::nullopt;
  }
  Dictionary attributes;
  attributes[NSFileType] = std::string(typeName(info.stx_mode));
  attributes[NSFileSize] = static_cast<uint64_t>(info.stx_size);
  attributes[NSFilePosixPermissions] = static_cast<uint32_t>(info.stx_mode & 07777);
  attributes[NSFileModificationDate] = timePoint(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  if (info.stx_mask & STATX_BTIME) {
    attributes[NSFileCreationDate] = timePoint(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
  }
  return attributes;
}

// All entries are checked before anything is changed, so an unknown key or a wrong type leaves the
// item untouched. Permissions are applied first; if setting the date then fails, they stay
// changed. Unlike attributesOfItemAtPath, this follows links.
bool NSFileManager::setAttributes(const Dictionary& attributes,
                                  const std::string& path,
                                  Error* error) const {
  if (!validPath(path, Access::Write, error)) return false;
  std::optional<mode_t> permissions;
  std::optional<SystemClock::time_point> modified;
  for (const auto& [key, value] : attributes) {
    if (key == NSFilePosixPermissions) {
      auto number = value.get<uint32_t>();
      if (!number || *number > 07777) {
        fail(error, kErrorDomain, kFileWriteUnknownError,
             "NSFilePosixPermissions must be a number up to 07777");
        return false;
      }
      permissions = static_cast<mode_t>(*number);
    } else if (key == NSFileModificationDate) {
      modified = value.get<SystemClock::time_point>();
      if (!modified) {
        fail(error, kErrorDomain, kFileWriteUnknownError, "NSFileModificationDate must be a date");
        return false;
      }
    } else {
      fail(error, kErrorDomain, kFeatureUnsupportedError,
           "The attribute " + key + " cannot be set");
      return false;
    }
  }
  if (permissions && ::chmod(path.c_str(), *permissions) != 0) {
    failErrno(error, errno, Access::Write, "Cannot set attributes of", path);
    return false;
  }
  if (modified) {
    auto since = modified->time_since_epoch();
    // Rounds down rather than towards zero, because the nanoseconds passed to the kernel must not
    // be negative. Half a second before the epoch becomes -1 s and 500000000 ns.
    auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    // The first entry is the access time, which UTIME_OMIT leaves as it is.
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
      failErrno(error, errno, Access::Write, "Cannot set attributes of", path);
      return false;
    }
  }
  return true;
}

std::optional<Dictionary> NSFileManager::attributesOfFileSystemForPath(const std::string& path,
                                                                       Error* error) const {
  if (!validPath(path, Access::Read, error)) return std::nullopt;
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) {
    failErrno(error, errno, Access::Read, "Cannot read the file system of", path);
    return std::nullopt;
  }
  Dictionary attributes;
  // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. The cast comes
  // first so that the product is computed in 64 bits. The free size uses f_bavail, which leaves
  // out blocks reserved for privileged users.
  attributes[NSFileSystemSize] = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
  attributes[NSFileSystemFreeSize] = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  return attributes;
}

std::optional<std::vector<std::string>> NSFileManager::extendedAttributeNamesAtPath(
    const std::string& path,
    Error* error) const {
  if (!validPath(path, Access::Read, error)) return std::nullopt;
  std::vector<char> buffer;
  // The first call asks for the size and the second fills the buffer. If the list grew between
  // them the kernel answers ERANGE and both are repeated; if it shrank, the buffer is cut to what
  // was returned.
  for (;;) {
    ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      failXattr(error, errno, "Cannot list extended attributes of", path);
      return std::nullopt;
    }
    buffer.resize(static_cast<size_t>(size));
    size = ::listxattr(path.c_str(), buffer.data(), buffer.size());
    if (size < 0 && errno == ERANGE) continue;  // grew in between
    if (size < 0) {
      failXattr(error, errno, "Cannot list extended attributes of", path);
      return std::nullopt;
    }
    buffer.resize(static_cast<size_t>(size));
    break;
  }
  std::vector<std::string> names;
  static constexpr std::string_view kPrefix = "user.";
  // The kernel returns names one after another, each ended by a NUL. From "user.tag" and
  // "security.x" only "tag" is kept, since other namespaces cannot be reached through the methods
  // here.
  for (size_t start = 0; start < buffer.size();) {
    size_t end = start;
    while (end < buffer.size() && buffer[end] != '\0') ++end;
    std::string_view name(buffer.data() + start, end - start);
    if (name.size() > kPrefix.size() && name.substr(0, kPrefix.size()) == kPrefix) {
      names.emplace_back(name.substr(kPrefix.size()));
    }
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::vector<uint8_t>> NSFileManager::extendedAttributeForName(const std::string& name,
                                                                            const std::string& path,
                                                                            Error* error) const {
  if (!validPath(path, Access::Read, error) || !validAttributeName(name, error)) {
    return std::nullopt;
  }
  const std::string key = userName(name);
  std::vector<uint8_t> value;
  // Same two-step read as for the list of names. An attribute with an empty value gives an empty
  // vector, while a missing attribute is an error.
  for (;;) {
    ssize_t size = ::getxattr(path.c_str(), key.c_str(), nullptr, 0);
    if (size < 0) {
      failXattr(error, errno, "Cannot read the extended attribute " + name + " of", path);
      return std::nullopt;
    }
    value.resize(static_cast<size_t>(size));
    size = ::getxattr(path.c_str(), key.c_str(), value.data(), value.size());
    if (size < 0 && errno == ERANGE) continue;  // grew in between
    if (size < 0) {
      failXattr(error, errno, "Cannot read the extended attribute " + name + " of", path);
      return std::nullopt;
    }
    value.resize(static_cast<size_t>(size));
    return value;
  }
}

bool NSFileManager::setExtendedAttribute(const std::vector<uint8_t>& value,
                                         const std::string& name,
                                         const std::string& path,
                                         Error* error) const {
  if (!validPath(path, Access::Write, error) || !validAttributeName(name, error)) return false;
  // Flags of 0 create the attribute or replace its value, whichever applies.
  if (::setxattr(path.c_str(), userName(name).c_str(), value.data(), value.size(), 0) == 0) {
    return true;
  }
  failXattr(error, errno, "Cannot set the extended attribute " + name + " of", path);
  return false;
}

bool NSFileManager::removeExtendedAttributeForName(const std::string& name,
                                                   const std::string& path,
                                                   Error* error) const {
  if (!validPath(path, Access::Write, error) || !validAttributeName(name, error)) return false;
  // Removing an attribute that is not there fails with ENODATA; it is not silently accepted.
  if (::removexattr(path.c_str(), userName(name).c_str()) == 0) return true;
  failXattr(error, errno, "Cannot remove the extended attribute " + name + " of", path);
  return false;
}

}  // namespace platform
