#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// Keys and values of the attribute dictionaries. Sizes, permissions and
// counts are Numbers, dates std::chrono::system_clock::time_point, the type
// one of the NSFileType... texts.
inline constexpr char NSFileType[] = "NSFileType";
inline constexpr char NSFileSize[] = "NSFileSize";
inline constexpr char NSFileModificationDate[] = "NSFileModificationDate";
inline constexpr char NSFileCreationDate[] = "NSFileCreationDate";
inline constexpr char NSFilePosixPermissions[] = "NSFilePosixPermissions";

inline constexpr char NSFileTypeDirectory[] = "NSFileTypeDirectory";
inline constexpr char NSFileTypeRegular[] = "NSFileTypeRegular";
inline constexpr char NSFileTypeSymbolicLink[] = "NSFileTypeSymbolicLink";
inline constexpr char NSFileTypeSocket[] = "NSFileTypeSocket";
inline constexpr char NSFileTypeCharacterSpecial[] = "NSFileTypeCharacterSpecial";
inline constexpr char NSFileTypeBlockSpecial[] = "NSFileTypeBlockSpecial";
inline constexpr char NSFileTypeUnknown[] = "NSFileTypeUnknown";

inline constexpr char NSFileSystemSize[] = "NSFileSystemSize";
inline constexpr char NSFileSystemFreeSize[] = "NSFileSystemFreeSize";

// The file system, after the platform's file manager. Paths are used as
// given (relative ones against the working directory); a path that holds a
// NUL byte is refused, since the kernel would see only the part before it.
//
// Failures come back as false or nothing, and through the optional error:
// domain kErrorDomain with one of the codes below, or kPOSIXErrorDomain with
// the errno value for extended attributes. Messages name the path and the
// system's reason.
//
// Stateless: every operation may be called from any thread; two threads that
// change the same paths see the file system's own outcome.
class NSFileManager : public Object {
  QK_OBJECT(NSFileManager)

 public:
  static constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
  static constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";

  static constexpr long kFileNoSuchFileError = 4;
  static constexpr long kFileReadUnknownError = 256;
  static constexpr long kFileReadNoPermissionError = 257;
  static constexpr long kFileReadInvalidFileNameError = 258;
  static constexpr long kFileReadNoSuchFileError = 260;
  static constexpr long kFileReadInapplicableStringEncodingError = 261;
  static constexpr long kFileWriteUnknownError = 512;
  static constexpr long kFileWriteNoPermissionError = 513;
  static constexpr long kFileWriteInvalidFileNameError = 514;
  static constexpr long kFileWriteFileExistsError = 516;
  static constexpr long kFileWriteOutOfSpaceError = 640;
  static constexpr long kFileWriteVolumeReadOnlyError = 642;
  static constexpr long kFeatureUnsupportedError = 3328;

  static NSFileManager& defaultManager();

  // Existence follows symbolic links: a dangling link does not exist.
  // *isDirectory tells whether the item (or the link's target) is a folder.
  bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
  bool isReadableFileAtPath(const std::string& path) const;
  bool isWritableFileAtPath(const std::string& path) const;
  bool isExecutableFileAtPath(const std::string& path) const;

  // Succeeds when the folder exists afterwards (an existing one counts
  // only with intermediates).
  bool createDirectoryAtPath(const std::string& path,
                             bool withIntermediateDirectories,
                             Error* error = nullptr) const;

  // Writes the file whole or not at all: the bytes go to a temporary file in
  // the same folder, which is flushed to disk and then renamed over the
  // path. An existing file is replaced (keeping its permissions); a folder at
  // the path is never touched and fails with kFileWriteFileExistsError. On
  // any failure (a full disk included) the old file stays as it was and no
  // temporary file is left. The folder must exist.
  bool createFileAtPath(const std::string& path,
                        const std::vector<uint8_t>& contents,
                        Error* error = nullptr) const;

  // The bytes of a regular file; other kinds (folders, devices, pipes) are
  // refused rather than read without end.
  std::optional<std::vector<uint8_t>> contentsAtPath(const std::string& path,
                                                     Error* error = nullptr) const;
  // At most length bytes from offset, as a file handle reads them: an offset
  // at or past the end gives empty data.
  std::optional<std::vector<uint8_t>> contentsAtPath(const std::string& path,
                                                     uint64_t offset,
                                                     uint64_t length,
                                                     Error* error = nullptr) const;

  // Copies a file, a link (as a link) or a folder with everything in it.
  // Fails when anything exists at the destination, when the source is
  // missing, or when the destination lies inside the source folder. A copy
  // that fails half-way removes what it made.
  bool copyItemAtPath(const std::string& source,
                      const std::string& destination,
                      Error* error = nullptr) const;
  // Renames, or copies and removes across file systems. Never replaces an
  // existing item at the destination. When the source cannot be removed
  // after a copy across file systems, the copy stays and the error says why.
  bool moveItemAtPath(const std::string& source,
                      const std::string& destination,
                      Error* error = nullptr) const;
  // Removes a file, a link (not its target) or a folder with everything in
  // it; a missing item is kFileNoSuchFileError.
  bool removeItemAtPath(const std::string& path, Error* error = nullptr) const;

  // The names in the folder, sorted.
  std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path,
                                                                    Error* error = nullptr) const;
  // Every path below the folder, relative to it: each folder's sorted names,
  // each followed by what lies below it. Links to folders are listed, not
  // entered.
  std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath(const std::string& path,
                                                                    Error* error = nullptr) const;

  // Type, size, modification and creation dates and permissions of the item
  // itself (a link is not followed). The creation date is left out where the
  // file system does not keep one.
  std::optional<Dictionary> attributesOfItemAtPath(const std::string& path,
                                                   Error* error = nullptr) const;
  // Sets NSFilePosixPermissions and NSFileModificationDate. Any other key
  // fails with kFeatureUnsupportedError before anything is changed.
  bool setAttributes(const Dictionary& attributes,
                     const std::string& path,
                     Error* error = nullptr) const;
  // NSFileSystemSize and NSFileSystemFreeSize (bytes available to the app)
  // of the file system that holds the path.
  std::optional<Dictionary> attributesOfFileSystemForPath(const std::string& path,
                                                          Error* error = nullptr) const;

  // Extended attributes in the "user." namespace: names are given and
  // listed without the prefix. A file system without them fails with
  // kPOSIXErrorDomain and ENOTSUP; a missing attribute with ENODATA.
  std::optional<std::vector<std::string>> extendedAttributeNamesAtPath(
      const std::string& path,
      Error* error = nullptr) const;
  std::optional<std::vector<uint8_t>> extendedAttributeForName(const std::string& name,
                                                               const std::string& path,
                                                               Error* error = nullptr) const;
  // Creates or replaces the attribute.
  bool setExtendedAttribute(const std::vector<uint8_t>& value,
                            const std::string& name,
                            const std::string& path,
                            Error* error = nullptr) const;
  bool removeExtendedAttributeForName(const std::string& name,
                                      const std::string& path,
                                      Error* error = nullptr) const;

 private:
  NSFileManager() = default;
};

}  // namespace platform
