#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIImage;
class UIImageView;
}  // namespace platform

// The one way the app touches the file system: the app's standard folders,
// tests, attributes and sizes, listings, creating, copying, moving and
// removing items, reading and writing files, and extended attributes.
//
// Path resolution. The roots are the app's six standard folders: Application
// Support, Caches, Documents, Library, the main bundle's resources and the
// temporary folder. The operations that say "resolved" take a path that lies
// in a root (compared part by part after lexical normalisation, so
// ".../Documents2/x" is not in ".../Documents") as it is, normalised; any
// other path, an absolute one outside the roots included, is taken as
// relative to Documents ("/etc/x" is Documents/etc/x, "a/../b" Documents/b).
// A relative path that climbs out of Documents ("a/../../x") is refused, and
// so is a path holding a NUL byte. The attribute, kind, size and extended
// attribute queries use the path exactly as given.
//
// Failures are values. Operations take an optional error; the twins without
// it pass none. Missing items, unreadable files and wrong kinds give false,
// nothing or an empty list. Invalid arguments are refused before anything is
// touched, with an error of kErrorDomain whose message is the refusal's name
// and reason. Nothing that fails loses data: the six roots themselves are
// never removed, moved or replaced; an overwrite puts the old item aside and
// brings it back when the new one cannot be made; files are written whole or
// not at all.
//
// Class operations only; every one may be called from any thread and none
// takes a lock.
class QKFileHelper {
 public:
  QKFileHelper() = delete;

  static constexpr const char* kErrorDomain = "QKFileHelperErrorDomain";
  enum : long {
    kInvalidPathError = 1,
    kInvalidNameError = 2,
    kInvalidContentError = 3,
    kInvalidContentTypeError = 4,
  };
  // The names of the refusals, first in their messages.
  static constexpr const char* kInvalidPathName = "不合法的路径";
  static constexpr const char* kInvalidNameName = "不合法的名称";
  static constexpr const char* kInvalidContentName = "不合法的内容";
  static constexpr const char* kInvalidContentTypeName = "不合法的内容类型";

  using Attributes = platform::Dictionary;
  // The size in bytes; the error of the folder test when the item is no
  // folder (none after a walk).
  using SizeCompletion = std::function<void(double size, std::optional<platform::Error> error)>;

  // Standard folders -------------------------------------------------------

  static std::string pathForApplicationSupportDirectory();
  static std::string pathForCachesDirectory();
  static std::string pathForDocumentsDirectory();
  static std::string pathForLibraryDirectory();
  static std::string pathForMainBundleDirectory();
  static std::string pathForTemporaryDirectory();
  // The folder with the text appended as a path component. Not resolved:
  // the result is only a text.
  static std::string pathForApplicationSupportDirectoryWithPath(const std::string& path);
  static std::string pathForCachesDirectoryWithPath(const std::string& path);
  static std::string pathForDocumentsDirectoryWithPath(const std::string& path);
  static std::string pathForLibraryDirectoryWithPath(const std::string& path);
  static std::string pathForMainBundleDirectoryWithPath(const std::string& path);
  static std::string pathForTemporaryDirectoryWithPath(const std::string& path);
  // The name in the main bundle's resources, with ".plist" appended when it
  // has no extension.
  static std::string pathForPlistNamed(const std::string& name);

  // The path the resolving operations use; nothing when it is refused.
  [[nodiscard]] static std::optional<std::string> absolutePath(const std::string& path,
                                                               platform::Error* error = nullptr);

  // Tests and attributes ---------------------------------------------------

  // Resolved; links are followed.
  [[nodiscard]] static bool existsItemAtPath(const std::string& path);
  [[nodiscard]] static bool isReadableItemAtPath(const std::string& path);
  [[nodiscard]] static bool isWritableItemAtPath(const std::string& path);
  [[nodiscard]] static bool isExecutableItemAtPath(const std::string& path);

  // As given; a link is not followed. NSFileType, NSFileSize,
  // NSFileModificationDate, NSFileCreationDate, NSFilePosixPermissions.
  [[nodiscard]] static std::optional<Attributes> attributesOfItemAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  // Nil when the attribute or the item is missing.
  static platform::Value attributeOfItemAtPath(const std::string& path,
                                               const std::string& key,
                                               platform::Error* error = nullptr);
  [[nodiscard]] static std::optional<std::chrono::system_clock::time_point>
  creationDateOfItemAtPath(const std::string& path, platform::Error* error = nullptr);
  [[nodiscard]] static bool isDirectoryItemAtPath(const std::string& path,
                                                  platform::Error* error = nullptr);
  // Regular files only: links and other kinds are not files.
  [[nodiscard]] static bool isFileItemAtPath(const std::string& path,
                                             platform::Error* error = nullptr);
  // A file of 0 bytes or a folder without entries; anything else, a missing
  // item included, is not empty.
  [[nodiscard]] static bool isEmptyItemAtPath(const std::string& path,
                                              platform::Error* error = nullptr);

  [[nodiscard]] static std::optional<uint64_t> sizeOfItemAtPath(const std::string& path,
                                                                platform::Error* error = nullptr);
  // Nothing when the item is not a regular file.
  [[nodiscard]] static std::optional<uint64_t> sizeOfFileAtPath(const std::string& path,
                                                                platform::Error* error = nullptr);
  // The sizes of every entry below the folder, files and folders alike.
  // Nothing when the item is not a folder. An entry whose size cannot be
  // read ends the walk with nothing when an error is asked for, and adds 0
  // when not.
  [[nodiscard]] static std::optional<double> sizeOfDirectoryAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  // The same walk on a background queue, reported on the main queue (an
  // unreadable entry adds 0). When the item is no folder the completion is
  // called at once, on the calling thread, with 0.
  static void sizeOfDirectoryAtPath(const std::string& path, SizeCompletion completion);

  // "   0 bytes", "1024 bytes", "   2 KB", "3.00 MB": divided by 1024 while
  // above 1024, up to TB; no decimals after at most one division, two after
  // more.
  static std::string sizeFormatted(double bytes);
  [[nodiscard]] static std::optional<std::string> sizeFormattedOfItemAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  [[nodiscard]] static std::optional<std::string> sizeFormattedOfFileAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  [[nodiscard]] static std::optional<std::string> sizeFormattedOfDirectoryAtPath(
      const std::string& path,
      platform::Error* error = nullptr);

  // A file URL of the resolved path ("/" appended for a folder); nothing
  // when the path is refused.
  static std::shared_ptr<platform::NSURL> urlForItemAtPath(const std::string& path);

  // Listing (resolved) ------------------------------------------------------
  // Absolute paths: the folder's own entries, or with deep everything below
  // it, each folder followed by what it holds. A missing, unreadable or
  // refused folder gives an empty list.

  static std::vector<std::string> listItemsInDirectoryAtPath(const std::string& path, bool deep);
  static std::vector<std::string> listDirectoriesInDirectoryAtPath(const std::string& path,
                                                                   bool deep = false);
  static std::vector<std::string> listFilesInDirectoryAtPath(const std::string& path,
                                                             bool deep = false);
  // Files whose extension, in lower case, is the given one in lower case
  // without its dots (".JPG" finds "a.jpg").
  static std::vector<std::string> listFilesInDirectoryAtPathWithExtension(
      const std::string& path,
      const std::string& extension,
      bool deep = false);
  // Files whose full path starts with the text.
  static std::vector<std::string> listFilesInDirectoryAtPathWithPrefix(const std::string& path,
                                                                       const std::string& prefix,
                                                                       bool deep = false);
  // Files whose full path, or that path without its extension, ends with the
  // text.
  static std::vector<std::string> listFilesInDirectoryAtPathWithSuffix(const std::string& path,
                                                                       const std::string& suffix,
                                                                       bool deep = false);

  // Creating, copying, moving, removing (resolved) --------------------------
  // A file path (create, copy and move destinations, write) that is empty,
  // ends with "/" or names a root is refused.

  // True when a folder is there afterwards (an existing one counts).
  [[nodiscard]] static bool createDirectoriesForPath(const std::string& path,
                                                     platform::Error* error = nullptr);
  // The same for the folder that would hold the file.
  [[nodiscard]] static bool createDirectoriesForFileAtPath(const std::string& path,
                                                           platform::Error* error = nullptr);

  // Makes the file, empty or with the content (written as writeFileAtPath
  // writes it), and the folders above it. An existing item gives false with
  // no error recorded, unless overwrite is given: then the item, a folder
  // too, is replaced.
  [[nodiscard]] static bool createFileAtPath(const std::string& path,
                                             platform::Error* error = nullptr);
  [[nodiscard]] static bool createFileAtPath(const std::string& path,
                                             bool overwrite,
                                             platform::Error* error = nullptr);
  // Nil content makes an empty file.
  [[nodiscard]] static bool createFileAtPathWithContent(const std::string& path,
                                                        const platform::Value& content,
                                                        platform::Error* error = nullptr);
  [[nodiscard]] static bool createFileAtPathWithContent(const std::string& path,
                                                        const platform::Value& content,
                                                        bool overwrite,
                                                        platform::Error* error = nullptr);

  // Copies or moves the item, making the folders above the destination. An
  // existing destination gives false with no error recorded, unless
  // overwrite is given: then it is replaced. A missing source fails before anything is touched; so
  // does overwriting the source itself or a folder that holds it.
  [[nodiscard]] static bool copyItemAtPath(const std::string& source,
                                           const std::string& destination,
                                           platform::Error* error = nullptr);
  [[nodiscard]] static bool copyItemAtPath(const std::string& source,
                                           const std::string& destination,
                                           bool overwrite,
                                           platform::Error* error = nullptr);
  [[nodiscard]] static bool moveItemAtPath(const std::string& source,
                                           const std::string& destination,
                                           platform::Error* error = nullptr);
  [[nodiscard]] static bool moveItemAtPath(const std::string& source,
                                           const std::string& destination,
                                           bool overwrite,
                                           platform::Error* error = nullptr);
  // Moves the item to the name in its own folder, without overwrite. A name
  // that holds "/" (or is empty, "." or "..") is refused.
  [[nodiscard]] static bool renameItemAtPath(const std::string& path,
                                             const std::string& name,
                                             platform::Error* error = nullptr);

  // Removes the item, a folder with everything in it.
  [[nodiscard]] static bool removeItemAtPath(const std::string& path,
                                             platform::Error* error = nullptr);
  // Removes every item, going on after a failure; true when all went (an
  // empty list included). The error is the first failure's.
  [[nodiscard]] static bool removeItemsAtPaths(const std::vector<std::string>& paths,
                                               platform::Error* error = nullptr);
  // Every first-level entry of the folder, sub-folders with their content.
  [[nodiscard]] static bool removeItemsInDirectoryAtPath(const std::string& path,
                                                         platform::Error* error = nullptr);
  // The first-level regular files the matching listing selects; sub-folders
  // stay.
  [[nodiscard]] static bool removeFilesInDirectoryAtPath(const std::string& path,
                                                         platform::Error* error = nullptr);
  [[nodiscard]] static bool removeFilesInDirectoryAtPathWithExtension(
      const std::string& path,
      const std::string& extension,
      platform::Error* error = nullptr);
  [[nodiscard]] static bool removeFilesInDirectoryAtPathWithPrefix(
      const std::string& path,
      const std::string& prefix,
      platform::Error* error = nullptr);
  [[nodiscard]] static bool removeFilesInDirectoryAtPathWithSuffix(
      const std::string& path,
      const std::string& suffix,
      platform::Error* error = nullptr);
  // The first-level files of Caches or of the temporary folder.
  [[nodiscard]] static bool emptyCachesDirectory();
  [[nodiscard]] static bool emptyTemporaryDirectory();

  // Reading (resolved) --------------------------------------------------------

  // The text, when the file holds UTF-8.
  [[nodiscard]] static std::optional<std::string> readFileAsStringAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  [[nodiscard]] static std::optional<std::string> readFileAtPath(const std::string& path,
                                                                 platform::Error* error = nullptr);
  [[nodiscard]] static std::optional<std::vector<uint8_t>> readFileAsDataAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  // At most length bytes from offset (empty past the end); nothing when
  // the item does not exist.
  [[nodiscard]] static std::optional<std::vector<uint8_t>>
  readFileAsDataAtPath(const std::string& path, uint64_t offset, uint64_t length);
  // The property-list array or dictionary the file holds (XML or binary).
  [[nodiscard]] static std::optional<Json> readFileAsArrayAtPath(const std::string& path);
  [[nodiscard]] static std::optional<Json> readFileAsDictionaryAtPath(const std::string& path);
  // The object graph the file holds as a keyed archive (NSKeyedArchiver);
  // nil when it holds none, a damaged or hostile one included.
  [[nodiscard]] static platform::Value readFileAsCustomModelAtPath(const std::string& path);
  // The JSON the file holds when its top level is an array or an object.
  [[nodiscard]] static std::optional<Json> readFileAsJSONAtPath(const std::string& path,
                                                                platform::Error* error = nullptr);

  // The PNG, JPEG or GIF (first frame) image the file holds.
  [[nodiscard]] static std::shared_ptr<platform::UIImage> readFileAsImageAtPath(
      const std::string& path,
      platform::Error* error = nullptr);
  // A view showing that image, sized to it.
  [[nodiscard]] static std::shared_ptr<platform::UIImageView> readFileAsImageViewAtPath(
      const std::string& path,
      platform::Error* error = nullptr);

  // Writing (resolved) --------------------------------------------------------

  // Writes the content whole or not at all, making the folders above the
  // file: a Json array or object as an XML property list, a Json text or a
  // std::string as its UTF-8 bytes, Json binary or std::vector<uint8_t> as
  // its bytes, a UIImage as PNG, a UIImageView as its image, an NSCoding
  // object as a keyed archive of it. Nil content and any other kind are
  // refused. An existing item, a folder too, is replaced
  // only once the new file is complete.
  [[nodiscard]] static bool writeFileAtPath(const std::string& path,
                                            const platform::Value& content,
                                            platform::Error* error = nullptr);

  // Image metadata (as given) ---------------------------------------------------
  // The properties of the first image of a regular file (CGImageSource):
  // pixel size, orientation and, from a JPEG's Exif, the {TIFF}, {Exif} and
  // {GPS} dictionaries. Nothing when the file holds no readable image; the
  // parts also when the image has no such dictionary.

  [[nodiscard]] static std::optional<platform::Dictionary> metadataOfImageAtPath(
      const std::string& path);
  [[nodiscard]] static std::optional<platform::Dictionary> exifDataOfImageAtPath(
      const std::string& path);
  [[nodiscard]] static std::optional<platform::Dictionary> tiffDataOfImageAtPath(
      const std::string& path);

  // Extended attributes (as given) ---------------------------------------------
  // Names and values are UTF-8 texts.

  // Every attribute with its value as text; empty when there is none.
  static std::map<std::string, std::string> xattrOfItemAtPath(const std::string& path);
  // Nothing when the attribute is missing or not UTF-8 text; "" when empty.
  [[nodiscard]] static std::optional<std::string> xattrOfItemAtPathGetValueForKey(
      const std::string& path,
      const std::string& key);
  [[nodiscard]] static bool xattrOfItemAtPathHasValueForKey(const std::string& path,
                                                            const std::string& key);
  // Creates or replaces the attribute with the value's bytes; no value
  // stores nothing and gives false.
  [[nodiscard]] static bool xattrOfItemAtPathSetValue(const std::string& path,
                                                      const std::optional<std::string>& value,
                                                      const std::string& key);
  [[nodiscard]] static bool xattrOfItemAtPathRemoveValueForKey(const std::string& path,
                                                               const std::string& key);
};
