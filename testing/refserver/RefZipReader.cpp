#include "testing/refserver/RefZipReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace qktest {

namespace {

// minizip reads through these over the bytes in memory.
struct ZipMemory {
  const std::string* data = nullptr;
  uint64_t position = 0;
};

voidpf ZCALLBACK zipMemoryOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK zipMemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<ZipMemory*>(stream);
  const uint64_t left = memory->data->size() - std::min<uint64_t>(memory->position, memory->data->size());
  const uLong count = static_cast<uLong>(std::min<uint64_t>(size, left));
  std::memcpy(buffer, memory->data->data() + memory->position, count);
  memory->position += count;
  return count;
}

uLong ZCALLBACK zipMemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipMemoryTell(voidpf, voidpf stream) { return static_cast<ZipMemory*>(stream)->position; }

long ZCALLBACK zipMemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<ZipMemory*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = memory->position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = memory->data->size();
  if (base + offset > memory->data->size()) return -1;
  memory->position = base + offset;
  return 0;
}

int ZCALLBACK zipMemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipMemoryError(voidpf, voidpf) { return 0; }

// An open archive over the bytes, closed at the end of its scope.
class OpenZip {
 public:
  explicit OpenZip(const std::string& zip) {
    memory_.data = &zip;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = zipMemoryOpen;
    functions.zread_file = zipMemoryRead;
    functions.zwrite_file = zipMemoryWrite;
    functions.ztell64_file = zipMemoryTell;
    functions.zseek64_file = zipMemorySeek;
    functions.zclose_file = zipMemoryClose;
    functions.zerror_file = zipMemoryError;
    functions.opaque = &memory_;
    file_ = unzOpen2_64("memory", &functions);
  }
  ~OpenZip() {
    if (file_) unzClose(file_);
  }
  OpenZip(const OpenZip&) = delete;
  OpenZip& operator=(const OpenZip&) = delete;
  unzFile get() const { return file_; }

 private:
  ZipMemory memory_;
  unzFile file_ = nullptr;
};

std::string currentName(unzFile file, unz_file_info64* info) {
  char name[1024];
  if (unzGetCurrentFileInfo64(file, info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return {};
  return name;
}

}  // namespace

std::optional<std::vector<RefZipEntry>> refZipEntries(const std::string& zip) {
  OpenZip archive(zip);
  if (!archive.get()) return std::nullopt;
  std::vector<RefZipEntry> entries;
  for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK; at = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    RefZipEntry entry;
    entry.name = currentName(archive.get(), &info);
    if (entry.name.empty()) return std::nullopt;
    entry.isDir = entry.name.back() == '/';
    entry.encrypted = (info.flag & 1) != 0;
    entry.bytes = info.uncompressed_size;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::string> refZipEntryContent(const std::string& zip, const std::string& name,
                                              const std::string& password) {
  OpenZip archive(zip);
  if (!archive.get() || unzLocateFile(archive.get(), name.c_str(), 1) != UNZ_OK) return std::nullopt;
  const int opened = password.empty() ? unzOpenCurrentFile(archive.get())
                                      : unzOpenCurrentFilePassword(archive.get(), password.c_str());
  if (opened != UNZ_OK) return std::nullopt;
  std::string content;
  char buffer[16384];
  int read = 0;
  while ((read = unzReadCurrentFile(archive.get(), buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(read));
  // A wrong password reads as damaged data or ends with a checksum error.
  const int closed = unzCloseCurrentFile(archive.get());
  if (read < 0 || closed != UNZ_OK) return std::nullopt;
  return content;
}

}  // namespace qktest
