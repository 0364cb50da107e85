/*
 * Carries out file operations on paths that are first resolved to absolute ones inside the app's
 * standard folders, with other paths placed below Documents. Creating and writing turn a value
 * into bytes and replace the target whole; copying, moving and renaming share one routine that
 * checks source and target before it touches either. Failures go to an optional error beside the
 * return value, while a declined overwrite returns false and leaves the error alone. The
 * attribute, image metadata and extended attribute calls pass the path to the file manager as
 * given, without that resolving.
 */
#include "foundation/util/QKFileHelper.h"

#include <cxxabi.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/graphics/CGImageSource.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/NSKeyedArchiver.h"
#include "platform/ui/UIImageView.h"

namespace {

namespace fs = std::filesystem;
using platform::Dictionary;
using platform::Error;
using platform::NSFileManager;
using platform::Value;
using Bytes = std::vector<uint8_t>;

constexpr const char* kReasonFilePath = "文件路径不能以'/'结尾.";
constexpr const char* kReasonClimbs = "路径不能超出Documents目录.";
constexpr const char* kReasonNul = "路径不能包含空字符.";
constexpr const char* kReasonRoot = "不能替换、移动或删除应用的标准目录.";
constexpr const char* kReasonSameItem = "目标路径不能是源路径或包含源路径.";
constexpr const char* kReasonSlashInName = "文件名不能包含'/'.";
constexpr const char* kReasonEmptyName = "文件名不能为空、'.'或'..'.";
constexpr const char* kReasonNoContent = "内容不能为nil.";

NSFileManager& manager() {
  return NSFileManager::defaultManager();
}

// The result is false in each case, so a caller can refuse and return in one statement. A null
// error drops the details only.
bool refuse(Error* error, long code, const char* name, const std::string& reason) {
  if (error) *error = Error{QKFileHelper::kErrorDomain, code, std::string(name) + ": " + reason};
  return false;
}

bool refusePath(Error* error, const char* reason) {
  return refuse(error, QKFileHelper::kInvalidPathError, QKFileHelper::kInvalidPathName, reason);
}

// Normalised, without a trailing separator (except for "/" itself).
fs::path normal(const fs::path& path) {
  // Works on the text alone: the path need not exist and links are not followed. "a/./b/../c/"
  // becomes "a/c", and an empty path stays empty.
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Compares whole components, not characters: "/a/bc" is not within "/a/b", while "/a/b/c" and
// "/a/b" itself are.
bool isWithin(const fs::path& inner, const fs::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

std::string documents() {
  return normal(platform::AppDirectories::documents()).string();
}

// The six roots, longest first.
std::vector<fs::path> roots() {
  std::vector<fs::path> list = {
      normal(QKFileHelper::pathForApplicationSupportDirectory()),
      normal(QKFileHelper::pathForCachesDirectory()),
      normal(QKFileHelper::pathForDocumentsDirectory()),
      normal(QKFileHelper::pathForLibraryDirectory()),
      normal(QKFileHelper::pathForMainBundleDirectory()),
      normal(QKFileHelper::pathForTemporaryDirectory()),
  };
  // An empty path has no components and "/" holds each absolute path, so either one in the list
  // would make every absolute path count as inside a root. The bundle folder is empty when there
  // is no main bundle.
  std::erase_if(list, [](const fs::path& root) { return !root.is_absolute() || root == "/"; });
  std::stable_sort(list.begin(), list.end(), [](const fs::path& a, const fs::path& b) {
    return a.native().size() > b.native().size();
  });
  return list;
}

// Expects a path that absolutePath returned, since the roots are compared in normalised form.
// Items below a root do not match, only the root itself.
bool isRoot(const std::string& resolved) {
  auto list = roots();
  return std::find(list.begin(), list.end(), fs::path(resolved)) != list.end();
}

// The item itself, a link not followed.
bool itemExists(const std::string& path) {
  // A link whose target is gone still counts, so callers treat its place as taken and not as free.
  return manager().attributesOfItemAtPath(path).has_value();
}

// A link to a directory is not one here: it can be replaced like a file, without touching what it
// points to.
bool isRealDirectory(const std::string& path) {
  auto attributes = manager().attributesOfItemAtPath(path);
  return attributes &&
         (*attributes)[platform::NSFileType].as<std::string>() == platform::NSFileTypeDirectory;
}

// "a/" and "" name no file; a root is no file to replace.
std::optional<std::string> resolveFilePath(const std::string& path, Error* error) {
  // Must look at the text as given, because resolving drops the trailing '/' and "a/" would then
  // pass for the file "a".
  if (path.empty() || path.back() == '/') {
    refusePath(error, kReasonFilePath);
    return std::nullopt;
  }
  auto resolved = QKFileHelper::absolutePath(path, error);
  if (resolved && isRoot(*resolved)) {
    refusePath(error, kReasonRoot);
    return std::nullopt;
  }
  return resolved;
}

bool makeParentFolders(const std::string& resolvedFile, Error* error) {
  std::string parent = fs::path(resolvedFile).parent_path().string();
  // A path without a parent needs no folder.
  if (parent.empty()) return true;
  // Makes the missing folders in between as well. They stay when a later step of the caller fails.
  return manager().createDirectoryAtPath(parent, true, error);
}

// The name lies in the same folder as the item, so moving the item there is a rename within one
// directory. For "/d/a.txt" and the tag "qk-replaced" it is "/d/.qk-replaced-" followed by 16 hex
// digits.
std::string scratchPath(const std::string& near, const char* tag) {
  // One generator for each thread, seeded on its own, so no lock is needed.
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Sixteen hex digits for 64 bits, zero-padded, and the terminating NUL.
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return (fs::path(near).parent_path() / (std::string(".") + tag + "-" + suffix)).string();
}

// Replaces the item at target with what make() puts there. The old item is
// renamed aside first and comes back when make() fails, so a failed
// overwrite loses nothing.
bool replaceItem(const std::string& target, const std::function<bool(Error*)>& make, Error* error) {
  const std::string aside = scratchPath(target, "qk-replaced");
  // When the old item cannot be moved aside, nothing has changed yet and make() is not called.
  if (!manager().moveItemAtPath(target, aside, error)) return false;
  Error failure;
  if (make(&failure)) {
    // The old item goes only after the new one is in place. Whether this removal works does not
    // alter the answer, as the replacement itself has succeeded.
    manager().removeItemAtPath(aside, nullptr);
    return true;
  }
  // Whatever now sits at target is not ours to delete; then the old item
  // stays aside rather than being lost.
  if (!itemExists(target)) manager().moveItemAtPath(aside, target, nullptr);
  // Reports why make() failed, not how putting the old item back went.
  if (error) *error = failure;
  return false;
}

// Gives a readable name for the refusal message: the class name of an object, otherwise the C++
// type.
std::string typeNameOf(const Value& value) {
  if (auto object = value.object()) return object->className();
  if (value.number()) return "NSNumber";
  int status = 0;
  // The demangler allocates its result with malloc, so it is released with free below, which also
  // accepts the null of a failed call. The raw type name serves when demangling fails.
  char* demangled = abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : value.type().name();
  std::free(demangled);
  return name;
}

// The bytes a file of this content holds.
std::optional<Bytes> bytesOfContent(const Value& content, Error* error) {
  // Nil is refused here, so a caller that wants an empty file for nil, as createFile does, must
  // not ask for its bytes.
  if (content.isNil()) {
    refuse(error, QKFileHelper::kInvalidContentError, QKFileHelper::kInvalidContentName,
           kReasonNoContent);
    return std::nullopt;
  }
  std::string typeName;
  if (auto json = content.get<Json>()) {
    // Arrays and objects are written as XML property lists, not as JSON text.
    // readFileAsArrayAtPath and readFileAsDictionaryAtPath read this form back;
    // readFileAsJSONAtPath expects JSON text.
    if (json->is_array() || json->is_object()) {
      return platform::NSPropertyListSerialization::dataWithPropertyList(
          *json, platform::NSPropertyListSerialization::Format::XML, error);
    }
    // A string is written as its bare bytes, without quotes or escapes.
    if (json->is_string()) {
      const auto& text = json->get_ref<const std::string&>();
      return Bytes(text.begin(), text.end());
    }
    if (json->is_binary()) return Bytes(json->get_binary().begin(), json->get_binary().end());
    // What remains is null, a number or a boolean. None has a file form, so only a name for the
    // refusal at the end is set.
    typeName = json->is_null() ? "NSNull" : "NSNumber";
  } else if (auto data = content.get<Bytes>()) {
    return std::move(*data);
  } else if (auto text = content.string()) {
    return Bytes(text->begin(), text->end());
  } else if (auto image = content.get<std::shared_ptr<platform::UIImage>>(); image && *image) {
    Bytes png = platform::UIImagePNGRepresentation(**image);
    // No bytes means that the image could not be encoded. This is reported as a write error and
    // not as a refused type, since the type itself is known.
    if (png.empty()) {
      if (error) {
        *error = Error{NSFileManager::kErrorDomain, NSFileManager::kFileWriteUnknownError,
                       "the image has no PNG form"};
      }
      return std::nullopt;
    }
    return png;
  } else if (auto view = content.get<std::shared_ptr<platform::UIImageView>>(); view && *view) {
    // An image view is saved as the image it shows, by going through the same cases once more.
    return bytesOfContent(Value((*view)->image()), error);
  } else if (platform::NSKeyedArchiver::supportsKeyedArchiving(content)) {
    return platform::NSKeyedArchiver::archivedDataWithRootObject(content, error);
  } else {
    typeName = typeNameOf(content);
  }
  refuse(error, QKFileHelper::kInvalidContentTypeError, QKFileHelper::kInvalidContentTypeName,
         "内容的类型 " + typeName + " 不能被识别.");
  return std::nullopt;
}

// Writes the bytes whole to the resolved file path, making the folders above
// it and replacing whatever item is there.
bool writeReplacing(const std::string& resolved, const Bytes& bytes, Error* error) {
  if (!makeParentFolders(resolved, error)) return false;
  // A file or a link is replaced by the atomic write itself.
  if (isRealDirectory(resolved)) {
    // A file cannot be renamed over a directory, so the directory is first moved aside, and it
    // comes back when the write fails.
    return replaceItem(
        resolved, [&](Error* e) { return manager().createFileAtPath(resolved, bytes, e); }, error);
  }
  return manager().createFileAtPath(resolved, bytes, error);
}

// The path is checked first, then the content, and only then whether something is there. Bad
// content is therefore reported even where an existing item would have made the call decline.
bool createFile(const std::string& path, const Value& content, bool overwrite, Error* error) {
  auto resolved = resolveFilePath(path, error);
  if (!resolved) return false;
  Bytes bytes;
  // Nil content leaves the bytes empty and so makes an empty file.
  if (!content.isNil()) {
    auto encoded = bytesOfContent(content, error);
    if (!encoded) return false;
    bytes = std::move(*encoded);
  }
  // Declining to overwrite is an answer, not a failure: nothing is recorded.
  if (!overwrite && itemExists(*resolved)) return false;
  return writeReplacing(*resolved, bytes, error);
}

// Copy and move differ only in the final call and in one check: a standard folder may be copied
// but not moved.
bool transferItem(const std::string& source,
                  const std::string& destination,
                  bool overwrite,
                  bool move,
                  Error* error) {
  auto from = QKFileHelper::absolutePath(source, error);
  if (!from) return false;
  if (move && isRoot(*from)) return refusePath(error, kReasonRoot);
  // The target names the new item itself, not a folder to put it in, so "a/" and the standard
  // folders are refused.
  auto to = resolveFilePath(destination, error);
  if (!to) return false;
  // Asked before the target is touched: with overwrite set, a missing source must not cost the
  // existing target its place.
  if (!manager().attributesOfItemAtPath(*from, error)) return false;  // missing source

  auto perform = [&](Error* e) {
    return move ? manager().moveItemAtPath(*from, *to, e) : manager().copyItemAtPath(*from, *to, e);
  };
  if (itemExists(*to)) {
    if (!overwrite) return false;  // declined, not failed: nothing recorded
    // Replacing the source itself, or a folder that holds it, would take the
    // source with it.
    std::error_code fromError;
    std::error_code toError;
    // Links are resolved to find a target that reaches the source under another name. The weak
    // form also accepts a tail that does not exist, such as that of a link with no target.
    fs::path realFrom = fs::weakly_canonical(*from, fromError);
    fs::path realTo = fs::weakly_canonical(*to, toError);
    // Both views are needed. If the source "/d/link" points to "/x/f" and the target is "/d", the
    // real paths are unrelated, yet replacing "/d" would take the link away; the comparison of the
    // paths as resolved finds that. A path that cannot be canonicalised is refused too, since
    // nothing could then be ruled out.
    if (fromError || toError || isWithin(realFrom, realTo) ||
        isWithin(fs::path(*from), fs::path(*to))) {
      return refusePath(error, kReasonSameItem);
    }
    // The target is set aside first, because the copy or move needs a free place, and it returns
    // if that step fails.
    return replaceItem(*to, perform, error);
  }
  // Only needed when the target is free: an existing target already has its folder.
  if (!makeParentFolders(*to, error)) return false;
  return perform(error);
}

// Uses the root locale so that the result does not depend on the user's language: under Turkish
// rules "I" would become a dotless "ı" and "GIF" would not match "gif".
std::string lowercase(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// Without the dot, and only the last part: "a.tar.gz" gives "gz". A name such as ".hidden" has no
// extension, and "a." gives an empty one.
std::string extensionOf(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  return extension.empty() ? extension : extension.substr(1);
}

std::string withoutExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  // The extension is the tail of the path, dot included, so cutting its length is enough:
  // "/d/a.txt" becomes "/d/a".
  return path.substr(0, path.size() - extension.size());
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // The length is compared first, because the unsigned subtraction would wrap for a suffix longer
  // than the text.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Joins and collapses runs of '/': "/d/" and "/a//b/" give "/d/a/b". Components "." and ".." are
// kept as they are, unlike in normal().
std::string appendingPathComponent(const std::string& base, const std::string& component) {
  std::string joined = base + "/" + component;
  std::string out;
  for (char c : joined) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// The entries of an already resolved folder, as absolute paths.
std::vector<std::string> entriesOf(const std::string& folder, bool deep) {
  auto names = deep ? manager().subpathsOfDirectoryAtPath(folder)
                    : manager().contentsOfDirectoryAtPath(folder);
  std::vector<std::string> entries;
  // A folder that cannot be read gives an empty list, the same as an empty folder.
  if (!names) return entries;
  for (const std::string& name : *names) entries.push_back(appendingPathComponent(folder, name));
  return entries;
}

// The test receives the file's absolute path, not its bare name.
std::vector<std::string> filesWhere(const std::string& path,
                                    bool deep,
                                    const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> files = QKFileHelper::listFilesInDirectoryAtPath(path, deep);
  std::erase_if(files, [&](const std::string& file) { return !keep(file); });
  return files;
}

// Entries are not filtered by type, so the size recorded for a subfolder counts beside those of
// the files in it.
double sumOfSizes(const std::string& folder, Error* error, bool* failed) {
  double sum = 0;
  for (const std::string& entry : entriesOf(folder, true)) {
    Error entryError;
    auto size = QKFileHelper::sizeOfItemAtPath(entry, &entryError);
    // The error pointer also sets how strict the sum is. With one, the first entry without a size
    // ends it and sets the flag; without one, such an entry counts as 0 and the sum goes on.
    if (!size && error) {
      *error = entryError;
      *failed = true;
      return 0;
    }
    sum += size ? static_cast<double>(*size) : 0;
  }
  return sum;
}

// Nothing when the path is refused or the file cannot be read; the reason is not passed on.
std::optional<Json> readPropertyList(const std::string& path) {
  auto data = QKFileHelper::readFileAsDataAtPath(path);
  if (!data) return std::nullopt;
  return platform::NSPropertyListSerialization::propertyListWithData(*data);
}

}  // namespace

// Standard folders -------------------------------------------------------------

std::string QKFileHelper::pathForApplicationSupportDirectory() {
  return platform::AppDirectories::applicationSupport().string();
}

std::string QKFileHelper::pathForCachesDirectory() {
  return platform::AppDirectories::caches().string();
}

std::string QKFileHelper::pathForDocumentsDirectory() {
  return platform::AppDirectories::documents().string();
}

std::string QKFileHelper::pathForLibraryDirectory() {
  return platform::AppDirectories::library().string();
}

std::string QKFileHelper::pathForMainBundleDirectory() {
  auto bundle = platform::NSBundle::mainBundle();
  // An empty answer stands for no main bundle, and roots() leaves it out.
  return bundle ? bundle->bundlePath() : std::string();
}

std::string QKFileHelper::pathForTemporaryDirectory() {
  return platform::AppDirectories::tmp().string();
}

std::string QKFileHelper::pathForApplicationSupportDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForApplicationSupportDirectory(), path);
}

std::string QKFileHelper::pathForCachesDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForCachesDirectory(), path);
}

std::string QKFileHelper::pathForDocumentsDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForDocumentsDirectory(), path);
}

std::string QKFileHelper::pathForLibraryDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForLibraryDirectory(), path);
}

std::string QKFileHelper::pathForMainBundleDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForMainBundleDirectory(), path);
}

std::string QKFileHelper::pathForTemporaryDirectoryWithPath(const std::string& path) {
  return appendingPathComponent(pathForTemporaryDirectory(), path);
}

std::string QKFileHelper::pathForPlistNamed(const std::string& name) {
  // "Settings" becomes "Settings.plist", while a name that has an extension already, such as
  // "Settings.xml", is kept.
  std::string file = extensionOf(name).empty() ? name + ".plist" : name;
  return pathForMainBundleDirectoryWithPath(file);
}

// Turns a caller's path into the one to use. A path inside a standard folder is kept; anything
// else lands below Documents: "a/../b.txt" becomes "b.txt" there, "/x/y" becomes "x/y" there, and
// "../x" is refused. Applying it to its own result changes nothing, so the methods here can pass
// resolved paths to one another.
std::optional<std::string> QKFileHelper::absolutePath(const std::string& path, Error* error) {
  // System calls take the path as a C string and stop at the first NUL, so they would use a
  // shorter path than the one checked here.
  if (path.find('\0') != std::string::npos) {
    refusePath(error, kReasonNul);
    return std::nullopt;
  }
  // Normalising has to come before the comparison with the roots: a root followed by "/../x"
  // begins with the root's components but lies outside it.
  fs::path given = normal(path);
  if (given.is_absolute()) {
    for (const fs::path& root : roots()) {
      if (isWithin(given, root)) return given.string();
    }
  }
  // Anything else lies below Documents, and must stay there. An absolute
  // path cannot climb: "/.." is "/".
  fs::path relative = given.relative_path();
  // In a normalised relative path ".." can stand only at the front, so looking at the first
  // component is enough.
  if (!relative.empty() && *relative.begin() == "..") {
    refusePath(error, kReasonClimbs);
    return std::nullopt;
  }
  // "", "." and "/" all name Documents itself.
  if (relative.empty() || relative == ".") return documents();
  return (fs::path(documents()) / relative).string();
}

// Tests and attributes ------------------------------------------------------------

bool QKFileHelper::existsItemAtPath(const std::string& path) {
  auto resolved = absolutePath(path);
  // A path that is refused counts as no item, and the reason is not reported.
  return resolved && manager().fileExistsAtPath(*resolved);
}

bool QKFileHelper::isReadableItemAtPath(const std::string& path) {
  auto resolved = absolutePath(path);
  return resolved && manager().isReadableFileAtPath(*resolved);
}

bool QKFileHelper::isWritableItemAtPath(const std::string& path) {
  auto resolved = absolutePath(path);
  return resolved && manager().isWritableFileAtPath(*resolved);
}

bool QKFileHelper::isExecutableItemAtPath(const std::string& path) {
  auto resolved = absolutePath(path);
  return resolved && manager().isExecutableFileAtPath(*resolved);
}

std::optional<QKFileHelper::Attributes> QKFileHelper::attributesOfItemAtPath(
    const std::string& path,
    Error* error) {
  return manager().attributesOfItemAtPath(path, error);
}

// Nil stands both for an item whose attributes cannot be read and for a key the item lacks; only
// the first sets the error.
Value QKFileHelper::attributeOfItemAtPath(const std::string& path,
                                          const std::string& key,
                                          Error* error) {
  auto attributes = attributesOfItemAtPath(path, error);
  if (!attributes) return Value();
  auto found = attributes->find(key);
  return found == attributes->end() ? Value() : found->second;
}

std::optional<std::chrono::system_clock::time_point> QKFileHelper::creationDateOfItemAtPath(
    const std::string& path,
    Error* error) {
  return attributeOfItemAtPath(path, platform::NSFileCreationDate, error)
      .get<std::chrono::system_clock::time_point>();
}

// False means either another type or no readable item, and the error tells the two apart. The path
// is used as given, so callers that start from a relative one resolve it before.
bool QKFileHelper::isDirectoryItemAtPath(const std::string& path, Error* error) {
  return attributeOfItemAtPath(path, platform::NSFileType, error).as<std::string>() ==
         platform::NSFileTypeDirectory;
}

bool QKFileHelper::isFileItemAtPath(const std::string& path, Error* error) {
  return attributeOfItemAtPath(path, platform::NSFileType, error).as<std::string>() ==
         platform::NSFileTypeRegular;
}

// A file is empty at size 0 and a folder when it has no entries. Items of another type, and those
// that cannot be read, are not called empty.
bool QKFileHelper::isEmptyItemAtPath(const std::string& path, Error* error) {
  auto type = attributeOfItemAtPath(path, platform::NSFileType, error).as<std::string>();
  if (type == platform::NSFileTypeRegular) {
    auto size = sizeOfItemAtPath(path, error);
    return size && *size == 0;
  }
  if (type == platform::NSFileTypeDirectory) {
    auto names = manager().contentsOfDirectoryAtPath(path, error);
    return names && names->empty();
  }
  return false;
}

std::optional<uint64_t> QKFileHelper::sizeOfItemAtPath(const std::string& path, Error* error) {
  // Gives the size recorded for the item itself, so for a folder this is not the sum of its
  // content; sizeOfDirectoryAtPath adds that up.
  return attributeOfItemAtPath(path, platform::NSFileSize, error).get<uint64_t>();
}

std::optional<uint64_t> QKFileHelper::sizeOfFileAtPath(const std::string& path, Error* error) {
  // The type check writes to an error of its own, whose empty domain means that the item exists
  // but is no regular file. In that case the answer is nothing and the caller's error stays
  // untouched.
  Error local;
  if (!isFileItemAtPath(path, &local)) {
    if (error && !local.domain.empty()) *error = local;
    return std::nullopt;
  }
  return sizeOfItemAtPath(path, error);
}

std::optional<double> QKFileHelper::sizeOfDirectoryAtPath(const std::string& path, Error* error) {
  // The same split as for files: an item that is no folder gives nothing without an error.
  Error local;
  if (!isDirectoryItemAtPath(path, &local)) {
    if (error && !local.domain.empty()) *error = local;
    return std::nullopt;
  }
  // A separate flag, because a sum of 0 is also the proper answer for an empty folder.
  bool failed = false;
  double sum = sumOfSizes(path, error, &failed);
  if (failed) return std::nullopt;
  return sum;
}

// The sum runs on a global queue and its result arrives on the main thread. An item that is no
// folder is answered at once instead, on the caller's thread and before this call returns, so a
// caller must be ready for both.
void QKFileHelper::sizeOfDirectoryAtPath(const std::string& path, SizeCompletion completion) {
  if (!completion) return;
  Error local;
  if (!isDirectoryItemAtPath(path, &local)) {
    completion(0, local.domain.empty() ? std::nullopt : std::optional<Error>(local));
    return;
  }
  // The block owns the path and the completion, since it runs after this call has returned.
  platform::DispatchQueue::global().async([path, completion = std::move(completion)] {
    bool failed = false;
    // Without an error to fill, entries that cannot be read count as 0, so the flag stays false
    // and the completion gets a sum in each case.
    double sum = sumOfSizes(path, nullptr, &failed);
    platform::runOnMain([sum, completion] { completion(sum, std::nullopt); });
  });
}

// Divides by 1024 while the value is above it. Bytes and KB show no decimals, larger units two,
// and numbers are padded to four places: 1536 gives "   2 KB" and 1572864 gives "1.50 MB".
std::string QKFileHelper::sizeFormatted(double bytes) {
  static constexpr std::array<const char*, 5> kUnits = {"bytes", "KB", "MB", "GB", "TB"};
  double value = bytes;
  size_t unit = 0;
  // Exactly 1024 is not divided and reads "1024 bytes". The second condition stops at TB, so
  // larger values only show a larger number.
  while (value > 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, unit <= 1 ? "%4.0f %s" : "%4.2f %s", value, kUnits[unit]);
  return text;
}

std::optional<std::string> QKFileHelper::sizeFormattedOfItemAtPath(const std::string& path,
                                                                   Error* error) {
  auto size = sizeOfItemAtPath(path, error);
  if (!size) return std::nullopt;
  return sizeFormatted(static_cast<double>(*size));
}

std::optional<std::string> QKFileHelper::sizeFormattedOfFileAtPath(const std::string& path,
                                                                   Error* error) {
  auto size = sizeOfFileAtPath(path, error);
  if (!size) return std::nullopt;
  return sizeFormatted(static_cast<double>(*size));
}

std::optional<std::string> QKFileHelper::sizeFormattedOfDirectoryAtPath(const std::string& path,
                                                                        Error* error) {
  auto size = sizeOfDirectoryAtPath(path, error);
  if (!size) return std::nullopt;
  return sizeFormatted(*size);
}

std::shared_ptr<platform::NSURL> QKFileHelper::urlForItemAtPath(const std::string& path) {
  auto resolved = absolutePath(path);
  // Null for a path that is refused.
  if (!resolved) return nullptr;
  return platform::NSURL::fileURLWithPath(*resolved);
}

// Listing ----------------------------------------------------------------------------

std::vector<std::string> QKFileHelper::listItemsInDirectoryAtPath(const std::string& path,
                                                                  bool deep) {
  auto resolved = absolutePath(path);
  // A refused path gives an empty list, so a caller that must tell it from an empty folder checks
  // the path itself, as the removing methods below do.
  if (!resolved) return {};
  return entriesOf(*resolved, deep);
}

std::vector<std::string> QKFileHelper::listDirectoriesInDirectoryAtPath(const std::string& path,
                                                                        bool deep) {
  std::vector<std::string> entries = listItemsInDirectoryAtPath(path, deep);
  // The entries are absolute already, which the attribute calls need because they do not resolve
  // paths.
  std::erase_if(entries, [](const std::string& entry) { return !isDirectoryItemAtPath(entry); });
  return entries;
}

std::vector<std::string> QKFileHelper::listFilesInDirectoryAtPath(const std::string& path,
                                                                  bool deep) {
  std::vector<std::string> entries = listItemsInDirectoryAtPath(path, deep);
  // Keeps regular files only; folders, links and other kinds are dropped.
  std::erase_if(entries, [](const std::string& entry) { return !isFileItemAtPath(entry); });
  return entries;
}

std::vector<std::string> QKFileHelper::listFilesInDirectoryAtPathWithExtension(
    const std::string& path,
    const std::string& extension,
    bool deep) {
  std::string wanted = extension;
  // Dots are removed and case is ignored, so ".TXT" and "txt" ask for the same files. An empty
  // extension selects the files that have none.
  std::erase(wanted, '.');
  wanted = lowercase(wanted);
  return filesWhere(
      path, deep, [&](const std::string& file) { return lowercase(extensionOf(file)) == wanted; });
}

std::vector<std::string> QKFileHelper::listFilesInDirectoryAtPathWithPrefix(
    const std::string& path,
    const std::string& prefix,
    bool deep) {
  return filesWhere(path, deep,
                    [&](const std::string& file) { return file.rfind(prefix, 0) == 0; });
}

std::vector<std::string> QKFileHelper::listFilesInDirectoryAtPathWithSuffix(
    const std::string& path,
    const std::string& suffix,
    bool deep) {
  return filesWhere(path, deep, [&](const std::string& file) {
    // The suffix may match with or without the extension: for "a_old.txt" both "old.txt" and
    // "_old" fit.
    return endsWith(file, suffix) || endsWith(withoutExtension(file), suffix);
  });
}

// Creating, copying, moving, removing ------------------------------------------------

bool QKFileHelper::createDirectoriesForPath(const std::string& path, Error* error) {
  // The last component is made as a folder too, unlike in the next method.
  auto resolved = absolutePath(path, error);
  return resolved && manager().createDirectoryAtPath(*resolved, true, error);
}

bool QKFileHelper::createDirectoriesForFileAtPath(const std::string& path, Error* error) {
  // Makes the folders above the file but not the file. "a/" is refused, because it names no file.
  auto resolved = resolveFilePath(path, error);
  return resolved && makeParentFolders(*resolved, error);
}

bool QKFileHelper::createFileAtPath(const std::string& path, Error* error) {
  // The nil value asks for an empty file. When something is there already the answer is false with
  // no error.
  return createFile(path, Value(), false, error);
}

bool QKFileHelper::createFileAtPath(const std::string& path, bool overwrite, Error* error) {
  return createFile(path, Value(), overwrite, error);
}

bool QKFileHelper::createFileAtPathWithContent(const std::string& path,
                                               const Value& content,
                                               Error* error) {
  return createFile(path, content, false, error);
}

bool QKFileHelper::createFileAtPathWithContent(const std::string& path,
                                               const Value& content,
                                               bool overwrite,
                                               Error* error) {
  return createFile(path, content, overwrite, error);
}

bool QKFileHelper::copyItemAtPath(const std::string& source,
                                  const std::string& destination,
                                  Error* error) {
  // The two flags are overwrite and then move, here and in the three calls below.
  return transferItem(source, destination, false, false, error);
}

bool QKFileHelper::copyItemAtPath(const std::string& source,
                                  const std::string& destination,
                                  bool overwrite,
                                  Error* error) {
  return transferItem(source, destination, overwrite, false, error);
}

bool QKFileHelper::moveItemAtPath(const std::string& source,
                                  const std::string& destination,
                                  Error* error) {
  return transferItem(source, destination, false, true, error);
}

bool QKFileHelper::moveItemAtPath(const std::string& source,
                                  const std::string& destination,
                                  bool overwrite,
                                  Error* error) {
  return transferItem(source, destination, overwrite, true, error);
}

bool QKFileHelper::renameItemAtPath(const std::string& path,
                                    const std::string& name,
                                    Error* error) {
  // A '/' would turn the rename into a move to another folder.
  if (name.find('/') != std::string::npos) {
    return refuse(error, kInvalidNameError, kInvalidNameName, kReasonSlashInName);
  }
  // "." and ".." would name the folder or its parent instead of a new item, and a NUL would cut
  // the name short.
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
    return refuse(error, kInvalidNameError, kInvalidNameName, kReasonEmptyName);
  }
  auto resolved = absolutePath(path, error);
  if (!resolved) return false;
  if (isRoot(*resolved)) return refusePath(error, kReasonRoot);
  // The new name is joined to the parent of the resolved path: "a/b.txt" renamed to "c.txt"
  // becomes "a/c.txt" below Documents. A name already in use is declined without an error, since
  // overwrite is off.
  return moveItemAtPath(*resolved, (fs::path(*resolved).parent_path() / name).string(), false,
                        error);
}

bool QKFileHelper::removeItemAtPath(const std::string& path, Error* error) {
  auto resolved = absolutePath(path, error);
  if (!resolved) return false;
  // Stops a path such as "" or ".", which resolves to Documents, from removing the whole folder.
  if (isRoot(*resolved)) return refusePath(error, kReasonRoot);
  return manager().removeItemAtPath(*resolved, error);
}

// Goes on after a failure, so one item that cannot be removed does not keep the others. An empty
// list succeeds.
bool QKFileHelper::removeItemsAtPaths(const std::vector<std::string>& paths, Error* error) {
  bool all = true;
  for (const std::string& path : paths) {
    Error failure;
    if (!removeItemAtPath(path, &failure)) {
      // The flag is still true only at the first failure, so that is the one reported.
      if (all && error) *error = failure;
      all = false;
    }
  }
  return all;
}

bool QKFileHelper::removeItemsInDirectoryAtPath(const std::string& path, Error* error) {
  auto resolved = absolutePath(path, error);
  // Only the direct entries are listed, since removing a folder takes its content along. An entry
  // that is itself a standard folder is refused while the others still go, and the answer is then
  // false.
  return resolved && removeItemsAtPaths(entriesOf(*resolved, false), error);
}

bool QKFileHelper::removeFilesInDirectoryAtPath(const std::string& path, Error* error) {
  // The path is checked on its own first: the listing answers a refused path with an empty list,
  // and removing an empty list would count as success.
  return absolutePath(path, error) && removeItemsAtPaths(listFilesInDirectoryAtPath(path), error);
}

bool QKFileHelper::removeFilesInDirectoryAtPathWithExtension(const std::string& path,
                                                             const std::string& extension,
                                                             Error* error) {
  // Needs the same check up front, for the same reason, as do the two methods below.
  return absolutePath(path, error) &&
         removeItemsAtPaths(listFilesInDirectoryAtPathWithExtension(path, extension), error);
}

bool QKFileHelper::removeFilesInDirectoryAtPathWithPrefix(const std::string& path,
                                                          const std::string& prefix,
                                                          Error* error) {
  return absolutePath(path, error) &&
         removeItemsAtPaths(listFilesInDirectoryAtPathWithPrefix(path, prefix), error);
}

bool QKFileHelper::removeFilesInDirectoryAtPathWithSuffix(const std::string& path,
                                                          const std::string& suffix,
                                                          Error* error) {
  return absolutePath(path, error) &&
         removeItemsAtPaths(listFilesInDirectoryAtPathWithSuffix(path, suffix), error);
}

bool QKFileHelper::emptyCachesDirectory() {
  // Removes regular files only, so the folders in it stay.
  return removeFilesInDirectoryAtPath(pathForCachesDirectory());
}

bool QKFileHelper::emptyTemporaryDirectory() {
  return removeFilesInDirectoryAtPath(pathForTemporaryDirectory());
}

// Reading --------------------------------------------------------------------------

std::optional<std::string> QKFileHelper::readFileAsStringAtPath(const std::string& path,
                                                                Error* error) {
  auto data = readFileAsDataAtPath(path, error);
  if (!data) return std::nullopt;
  auto text = qk_toUTF8String(*data);
  // The bytes were read but are no UTF-8 text. Only this case is filled in here; a failed read has
  // set the error already.
  if (!text && error) {
    *error =
        Error{NSFileManager::kErrorDomain, NSFileManager::kFileReadInapplicableStringEncodingError,
              "\"" + path + "\" does not hold UTF-8 text"};
  }
  return text;
}

std::optional<std::string> QKFileHelper::readFileAtPath(const std::string& path, Error* error) {
  return readFileAsStringAtPath(path, error);
}

// The other readers in this section that take a whole file go through here, so the path is
// resolved in one place.
std::optional<Bytes> QKFileHelper::readFileAsDataAtPath(const std::string& path, Error* error) {
  auto resolved = absolutePath(path, error);
  if (!resolved) return std::nullopt;
  return manager().contentsAtPath(*resolved, error);
}

std::optional<Bytes> QKFileHelper::readFileAsDataAtPath(const std::string& path,
                                                        uint64_t offset,
                                                        uint64_t length) {
  auto resolved = absolutePath(path);
  // This form has no error to fill: a refused path and a missing file both give nothing.
  if (!resolved || !manager().fileExistsAtPath(*resolved)) return std::nullopt;
  return manager().contentsAtPath(*resolved, offset, length);
}

std::optional<Json> QKFileHelper::readFileAsArrayAtPath(const std::string& path) {
  auto value = readPropertyList(path);
  // A property list may also hold a single value, and a caller that asked for an array must not
  // receive one. The dictionary form below checks in the same way.
  if (!value || !value->is_array()) return std::nullopt;
  return value;
}

std::optional<Json> QKFileHelper::readFileAsDictionaryAtPath(const std::string& path) {
  auto value = readPropertyList(path);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

Value QKFileHelper::readFileAsCustomModelAtPath(const std::string& path) {
  auto data = readFileAsDataAtPath(path);
  if (!data) return Value();
  // Reads back what bytesOfContent archived for values without a plain form.
  return platform::NSKeyedUnarchiver::unarchiveObjectWithData(*data);
}

std::optional<Json> QKFileHelper::readFileAsJSONAtPath(const std::string& path, Error* error) {
  auto data = readFileAsDataAtPath(path, error);
  if (!data) return std::nullopt;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which is tested next.
  Json value = Json::parse(data->begin(), data->end(), nullptr, false);
  // A bare value such as 12 is valid JSON but is refused too: only an array or an object is
  // accepted.
  if (value.is_discarded() || !(value.is_array() || value.is_object())) {
    if (error) {
      *error = Error{platform::NSPropertyListSerialization::kErrorDomain,
                     platform::NSPropertyListSerialization::kReadCorruptError,
                     "\"" + path + "\" does not hold a JSON array or object"};
    }
    return std::nullopt;
  }
  return value;
}

std::shared_ptr<platform::UIImage> QKFileHelper::readFileAsImageAtPath(const std::string& path,
                                                                       Error* error) {
  auto data = readFileAsDataAtPath(path, error);
  if (!data) return nullptr;
  // The error covers reading only; nothing is recorded here about bytes that do not decode to an
  // image.
  return platform::UIImage::imageWithData(*data);
}

std::shared_ptr<platform::UIImageView> QKFileHelper::readFileAsImageViewAtPath(
    const std::string& path,
    Error* error) {
  auto image = readFileAsImageAtPath(path, error);
  // Without an image there is no view, rather than an empty one.
  if (!image) return nullptr;
  return std::make_shared<platform::UIImageView>(std::move(image));
}

// Writing --------------------------------------------------------------------------

bool QKFileHelper::writeFileAtPath(const std::string& path, const Value& content, Error* error) {
  // The content is encoded before the path is looked at, so unsuitable content leaves an existing
  // file as it was. Unlike createFile this refuses nil, and it replaces what is there without
  // asking.
  auto bytes = bytesOfContent(content, error);
  if (!bytes) return false;
  auto resolved = resolveFilePath(path, error);
  return resolved && writeReplacing(*resolved, *bytes, error);
}

// Image metadata -------------------------------------------------------------------

std::optional<Dictionary> QKFileHelper::metadataOfImageAtPath(const std::string& path) {
  // Limits the call to regular files, so a folder or a missing item gives nothing before any read.
  if (!isFileItemAtPath(path)) return std::nullopt;
  auto data = manager().contentsAtPath(path, nullptr);
  if (!data) return std::nullopt;
  // The source takes over the bytes, which are not needed here afterwards.
  auto source = platform::CGImageSource::createWithData(std::move(*data));
  // A file may hold several images; these are the properties of the first.
  return source ? source->copyPropertiesAtIndex(0) : std::nullopt;
}

namespace {

// Gives nothing when the file has no metadata, when the part is missing, or when the value under
// the key is no dictionary.
std::optional<Dictionary> partOfMetadata(const std::string& path, const char* key) {
  auto metadata = QKFileHelper::metadataOfImageAtPath(path);
  if (!metadata) return std::nullopt;
  auto part = metadata->find(key);
  if (part == metadata->end()) return std::nullopt;
  return part->second.get<Dictionary>();
}

}  // namespace

std::optional<Dictionary> QKFileHelper::exifDataOfImageAtPath(const std::string& path) {
  return partOfMetadata(path, platform::kCGImagePropertyExifDictionary);
}

std::optional<Dictionary> QKFileHelper::tiffDataOfImageAtPath(const std::string& path) {
  return partOfMetadata(path, platform::kCGImagePropertyTIFFDictionary);
}

// Extended attributes --------------------------------------------------------------

std::map<std::string, std::string> QKFileHelper::xattrOfItemAtPath(const std::string& path) {
  std::map<std::string, std::string> attributes;
  auto names = manager().extendedAttributeNamesAtPath(path);
  if (!names) return attributes;
  for (const std::string& name : *names) {
    // An attribute that cannot be read or whose value is no UTF-8 text is left out, so the map may
    // hold fewer names than the item has.
    if (auto value = xattrOfItemAtPathGetValueForKey(path, name)) attributes[name] = *value;
  }
  return attributes;
}

std::optional<std::string> QKFileHelper::xattrOfItemAtPathGetValueForKey(const std::string& path,
                                                                         const std::string& key) {
  auto value = manager().extendedAttributeForName(key, path);
  if (!value) return std::nullopt;
  // Values are stored as raw bytes and may be something other than text, in which case there is no
  // answer.
  return qk_toUTF8String(*value);
}

bool QKFileHelper::xattrOfItemAtPathHasValueForKey(const std::string& path,
                                                   const std::string& key) {
  // Rests on the text form, so an attribute that exists with a value other than UTF-8 text counts
  // as absent here.
  return xattrOfItemAtPathGetValueForKey(path, key).has_value();
}

bool QKFileHelper::xattrOfItemAtPathSetValue(const std::string& path,
                                             const std::optional<std::string>& value,
                                             const std::string& key) {
  // No value is not a request to remove the attribute: the call declines, and removing has its own
  // method. An empty string is a value and is passed on with zero bytes.
  if (!value) return false;
  return manager().setExtendedAttribute(Bytes(value->begin(), value->end()), key, path);
}

bool QKFileHelper::xattrOfItemAtPathRemoveValueForKey(const std::string& path,
                                                      const std::string& key) {
  return manager().removeExtendedAttributeForName(key, path);
}
