/*
 * Lists the entries of a zip held in a string and reads out single ones, with minizip working
 * through callbacks over that string instead of a file. Each public read opens an archive of its
 * own, walks the directory once and closes the archive on return, so apart from a process-wide
 * count of opens nothing is kept between calls. Raw names are gathered over the whole walk and
 * turned into text together. Plain contents come straight from minizip; encrypted ones are read
 * raw, deciphered, inflated if need be and checked here.
 */
#include "testing/refserver/RefZipReader.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include "testing/refserver/RefZipCipher.h"
#include "testing/refserver/RefZipNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qktest {

namespace {

// Counts attempts: bytes that turn out not to be a zip raise it too. Atomic, since archives may be
// opened on several threads.
std::atomic<uint64_t> zipOpens{0};

// The general purpose flag's mark of names in UTF-8.
constexpr uLong kZipUTF8Names = 1u << 11;

// minizip reads through these over the bytes in memory.
struct ZipMemory {
  const std::string* data = nullptr;
  uint64_t position = 0;
};

// The opaque pointer doubles as the stream, so the path given to minizip is ignored.
voidpf ZCALLBACK zipMemoryOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK zipMemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<ZipMemory*>(stream);
  // With 10 bytes of data and the position at 8, a read of 16 copies 2 and the next one returns 0,
  // which is how minizip sees the end.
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
  // The position just past the last byte is allowed: in 100 bytes, offset 0 from the end gives
  // 100. A refused seek leaves the position as it was.
  if (base + offset > memory->data->size()) return -1;
  memory->position = base + offset;
  return 0;
}

// Nothing to release: the stream is a member of OpenZip and the bytes are the caller's.
int ZCALLBACK zipMemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipMemoryError(voidpf, voidpf) { return 0; }

// An open archive over the bytes, closed at the end of its scope.
class OpenZip {
 public:
  // The string is borrowed, not copied, so it must outlive this object and stay unchanged
  // meanwhile.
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
    ++zipOpens;
  }
  ~OpenZip() {
    if (file_) unzClose(file_);
  }
  // minizip holds the address of memory_, and a copy would close the same handle twice.
  OpenZip(const OpenZip&) = delete;
  OpenZip& operator=(const OpenZip&) = delete;
  unzFile get() const { return file_; }

 private:
  ZipMemory memory_;
  unzFile file_ = nullptr;
};

// Fills `info` along with the name. An empty result stands for a failed read as well as for an
// entry without a name.
std::string currentName(unzFile file, unz_file_info64* info) {
  char name[1024];
  if (unzGetCurrentFileInfo64(file, info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return {};
  return name;
}

}  // namespace

namespace {
std::optional<std::string> readCurrent(unzFile file);
}  // namespace

uint64_t refZipOpenCount() {
  return zipOpens.load();
}

std::optional<std::vector<RefZipEntry>> refZipEntries(const std::string& zip, bool withContents) {
  OpenZip archive(zip);
  if (!archive.get()) return std::nullopt;
  std::vector<RefZipEntry> entries;
  std::vector<RefZipStoredName> stored;
  for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK; at = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    RefZipEntry entry;
    const std::string name = currentName(archive.get(), &info);
    // One entry without a readable name makes the whole listing fail.
    if (name.empty()) return std::nullopt;
    stored.push_back({name, (info.flag & kZipUTF8Names) != 0});
    entry.isDir = name.back() == '/';
    entry.encrypted = (info.flag & 1) != 0;
    entry.bytes = info.uncompressed_size;
    if (withContents && !entry.isDir && !entry.encrypted && unzOpenCurrentFile(archive.get()) == UNZ_OK) {
      // A failed read leaves the content empty, but the entry is still listed.
      entry.content = readCurrent(archive.get());
    }
    entries.push_back(std::move(entry));
  }
  // The names are read together: those in a legacy code page share one.
  const auto names = refZipNamesAsText(stored);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].name = names[i];
  return entries;
}

namespace {

// The largest entry read, as the directory gives it and as it is read.
constexpr uint64_t kLargestEntry = kRefZipLargestEntry;

// Both sizes matter: the compressed one bounds the raw read of an encrypted entry, the other the
// buffer it is inflated into. Exactly 268435456 bytes still pass.
bool zipEntryTooLarge(const unz_file_info64& info) {
  return info.uncompressed_size > kLargestEntry || info.compressed_size > kLargestEntry;
}

std::optional<std::string> readCurrent(unzFile file) {
  std::string content;
  char buffer[16384];
  int read = 0;
  while ((read = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0) {
    // Checked before appending and on the bytes that really arrive, so a directory that
    // understates a size cannot get past the limit.
    if (content.size() + static_cast<size_t>(read) > kLargestEntry) {
      unzCloseCurrentFile(file);
      return std::nullopt;
    }
    content.append(buffer, static_cast<size_t>(read));
  }
  // For an entry read to its end and not raw, closing is where minizip reports a CRC mismatch, so
  // its result counts as much as the last read's.
  const int closed = unzCloseCurrentFile(file);
  if (read < 0 || closed != UNZ_OK) return std::nullopt;
  return content;
}

// A raw deflate stream inflated, bounded by the size the directory gives.
std::optional<std::string> rawInflated(const std::string& stored, uint64_t size) {
  z_stream stream{};
  // Negative window bits mean deflate data without the zlib header and trailer, as zip entries
  // hold it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out(static_cast<size_t>(size), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  stream.avail_in = static_cast<uInt>(stored.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  // Both conditions are needed. With 5000 as the size, a stream of 5001 bytes fills the buffer
  // without reaching its end, and one of 4999 ends with the wrong total.
  const bool whole = result == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

// An encrypted entry: its stored bytes read raw, deciphered, inflated and
// checked against the directory's CRC-32 (a wrong password that passes the
// header's check byte fails there).
std::optional<std::string> decipheredCurrent(unzFile file, const unz_file_info64& info, const std::string& password) {
  if (password.empty() || zipEntryTooLarge(info)) return std::nullopt;
  int method = 0;
  int level = 0;
  // The final 1 asks for raw bytes: minizip neither inflates nor checks them, and `method` tells
  // what is left to do.
  if (unzOpenCurrentFile2(file, &method, &level, 1) != UNZ_OK) return std::nullopt;
  auto raw = readCurrent(file);
  if (!raw) return std::nullopt;
  // With a data descriptor the check byte is the time's, else the checksum's.
  const uint8_t check = (info.flag & 8) ? static_cast<uint8_t>(info.dosDate >> 8) : static_cast<uint8_t>(info.crc >> 24);
  auto stored = refZipDecipher(password, *raw, check);
  if (!stored) return std::nullopt;
  std::optional<std::string> content;
  // Any other method leaves the content empty and the entry is refused.
  if (method == 0 && stored->size() == info.uncompressed_size) content = std::move(*stored);
  if (method == Z_DEFLATED) content = rawInflated(*stored, info.uncompressed_size);
  if (!content) return std::nullopt;
  const uLong crc = ::crc32(0UL, reinterpret_cast<const Bytef*>(content->data()), static_cast<uInt>(content->size()));
  if (crc != info.crc) return std::nullopt;
  return content;
}

}  // namespace

std::optional<std::string> refZipEntryContent(const std::string& zip, const std::string& name,
                                              const std::string& password) {
  OpenZip archive(zip);
  if (!archive.get()) return std::nullopt;
  // The name as listed: the directory's names read as text, all of them.
  std::vector<RefZipStoredName> stored;
  // Runs parallel to `stored`: the index of a name found is the index of its place.
  std::vector<unz64_file_pos> places;
  for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK; at = unzGoToNextFile(archive.get())) {
    unz_file_info64 info{};
    stored.push_back({currentName(archive.get(), &info), (info.flag & kZipUTF8Names) != 0});
    places.emplace_back();
    if (unzGetFilePos64(archive.get(), &places.back()) != UNZ_OK) return std::nullopt;
  }
  const auto names = refZipNamesAsText(stored);
  const auto found = std::find(names.begin(), names.end(), name);
  // An empty name is refused because an entry whose name could not be read is kept as an empty
  // one.
  if (name.empty() || found == names.end()) return std::nullopt;
  if (unzGoToFilePos64(archive.get(), &places[static_cast<size_t>(found - names.begin())]) != UNZ_OK) return std::nullopt;
  unz_file_info64 info{};
  if (currentName(archive.get(), &info).empty()) return std::nullopt;
  // The password is used for encrypted entries only; a plain one opens whatever was passed.
  if (info.flag & 1) return decipheredCurrent(archive.get(), info, password);
  if (zipEntryTooLarge(info) || unzOpenCurrentFile(archive.get()) != UNZ_OK) return std::nullopt;
  return readCurrent(archive.get());
}

}  // namespace qktest
