#pragma once

// Reads a zip file held in memory as a server reads an uploaded archive:
// the central directory without a password, an entry's bytes with one
// (the format's classic encryption).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qktest {

struct RefZipEntry {
  std::string name;  // as text (RefZipNames.h): folders end with "/"
  bool isDir = false;
  bool encrypted = false;
  uint64_t bytes = 0;
  // The bytes of an unencrypted file, when they were asked for and could be
  // read.
  std::optional<std::string> content;
};

// Every entry in the directory's order, read in one pass over one open
// archive, with the contents of the unencrypted files when `withContents`;
// nothing for bytes that are not a readable zip.
std::optional<std::vector<RefZipEntry>> refZipEntries(const std::string& zip, bool withContents = false);

// How many times an archive was opened in this process, by any reader here.
uint64_t refZipOpenCount();

// The largest entry whose bytes are read, plain or encrypted: an upload is
// untrusted, and its directory may claim any size.
inline constexpr uint64_t kRefZipLargestEntry = 256u << 20;

// The bytes of the entry of the name refZipEntries lists (the first of two
// alike); nothing when it is missing, damaged, larger than
// kRefZipLargestEntry, or the password does not open it (its checksum
// decides).
std::optional<std::string> refZipEntryContent(const std::string& zip, const std::string& name,
                                              const std::string& password);

}  // namespace qktest
