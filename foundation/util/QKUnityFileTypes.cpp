/*
 * Answers type questions about a file name by comparing its extension with fixed lists. The list
 * queries take one of three routes: inPairs() accepts an entry in all-lower or all-upper case,
 * inLowerCased() lower-cases the extension first, and containsPathExtension() ignores case and
 * takes the list from its caller. The lists overlap, so the answers are not exclusive and the
 * order in which a caller asks can matter. No list changes once it is built, so there are no
 * locks.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"

namespace {

// ASCII only and independent of the locale; digits pass through, so the entry "mp3" becomes "MP3".
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The entries are lower-case ASCII; the list holds each in lower and in
// upper case, so a mixed-case extension matches neither.
bool equalsInLowerOrUpperCase(std::string_view extension, std::string_view entry) {
  if (extension == entry) return true;
  // The loop indexes both texts by the entry's length, so unequal lengths must be out first: "JP"
  // would be read past its end, and "JPGX" would pass as "jpg".
  if (extension.size() != entry.size()) return false;
  for (size_t i = 0; i < entry.size(); ++i) {
    if (extension[i] != upper(entry[i])) return false;
  }
  return true;
}

// A name without an extension gives "", which matches nothing as long as no list holds an empty
// entry.
template <size_t N>
bool inPairs(std::string_view name, const std::array<std::string_view, N>& entries) {
  std::string_view extension = qk_platformPathExtension(name);
  for (std::string_view entry : entries) {
    if (equalsInLowerOrUpperCase(extension, entry)) return true;
  }
  return false;
}

// Any case: the entries are lower-case ASCII (never empty), so this answers
// as containsPathExtension() does.
template <class List>
bool inLowerCased(std::string_view name, const List& entries) {
  std::string extension = qk_lowercaseString(qk_platformPathExtension(name));
  for (std::string_view entry : entries) {
    if (extension == entry) return true;
  }
  return false;
}

// The size given here, as for the arrays below, must equal the number of entries: a larger one
// leaves empty views at the end, and those would match a name without an extension.
constexpr std::array<std::string_view, 19> kImageTypes = {
    "bmp", "png", "jpg", "jpeg", "gif", "pcx", "tga",  "exif", "fpx", "svg",
    "cdr", "pcd", "ufo", "eps",  "ai",  "raw", "tiff", "tif",  "psd"};
// Holds "mp3" too, so isMovType() alone does not tell film from sound.
constexpr std::array<std::string_view, 5> kMovTypes = {"mov", "mp3", "mp4", "m4v", "avi"};
constexpr std::array<std::string_view, 2> kMp3Types = {"mp3", "mp4"};
constexpr std::array<std::string_view, 16> kPreviewMovieTypes = {
    "mov", "mp3", "mp4", "m4v", "avi", "vob", "mkv", "mpg",
    "flv", "wmv", "asf", "f4v", "aac", "wma", "wav", "rmvb"};
constexpr std::array<std::string_view, 8> kDocumentTypes = {"pdf",  "doc", "docx", "xls",
                                                            "xlsx", "ppt", "pptx", "rtf"};
constexpr std::array<std::string_view, 6> kDocsEditTypes = {"doc",  "docx", "xls",
                                                            "xlsx", "wps",  "dps"};
constexpr std::array<std::string_view, 2> kPPTTypes = {"ppt", "pptx"};
constexpr std::array<std::string_view, 1> kTextTypes = {"txt"};
constexpr std::array<std::string_view, 2> kPkgTypes = {"zip", "rar"};
// Shares "txt" with kTextTypes under another case rule: "a.Txt" is accepted here but not by
// isTextType().
constexpr std::array<std::string_view, 6> kOtherSupportTypes = {"wps", "dps", "et",
                                                                "mpp", "vsd", "txt"};
constexpr std::string_view kNoteType = "vanhalnote";

// A function-local static is built at the first call, with initialisation the language makes
// thread-safe, and lives until the program exits, so the returned reference stays good. The list
// functions below work alike.
const std::vector<std::string>& notLocalSupportImageTypes() {
  static const std::vector<std::string> list = {"eps", "tif", "tiff", "ai", "psd"};
  return list;
}

// The entries of kMovTypes again, but matched in any case: "a.Mov" is a local movie while
// isMovType() says no.
const std::vector<std::string>& localMovieTypes() {
  static const std::vector<std::string> list = {"mov", "mp3", "mp4", "m4v", "avi"};
  return list;
}

const std::vector<std::string>& onlineMovieTypes() {
  static const std::vector<std::string> list = {"3gp", "flv", "m3u8", "mpg",  "mpeg", "asf", "wmv",
                                                "mkv", "mov", "ts",   "webm", "rmvb", "rm"};
  return list;
}

// "mp3" is in localMovieTypes() as well, so such a name counts as both movie and audio.
const std::vector<std::string>& localAudioTypes() {
  static const std::vector<std::string> list = {"mp3"};
  return list;
}

const std::vector<std::string>& onlineAudioTypes() {
  static const std::vector<std::string> list = {"wma", "ra",  "ram", "ape", "flac", "wav", "aac",
                                                "ac3", "amr", "m4a", "m4r", "ogg",  "wv",  "mp2"};
  return list;
}

const std::vector<std::string>& threeDTypes() {
  static const std::vector<std::string> list = {"asm", "prt", "stp", "step", "igs", "obj"};
  return list;
}

// Membership is literal: "scan.tif" is accepted, "scan.tiff" is not.
const std::vector<std::string>& smartShareTypes() {
  static const std::vector<std::string> list = {"doc", "docx", "ppt", "pptx", "xls", "xlsx", "wps",
                                                "dps", "et",   "pdf", "txt",  "png", "jpeg", "jpg",
                                                "gif", "ai",   "eps", "psd",  "tif", "mp2"};
  return list;
}

// Bytes, by lower-cased extension.
const std::map<std::string, int64_t, std::less<>>& onlinePreviewSizeLimits() {
  static const std::map<std::string, int64_t, std::less<>> limits = [] {
    // The int64_t factor makes the product 64-bit: 50 x 1024 x 1024 is 52,428,800 bytes.
    constexpr int64_t kOfficeLimit = int64_t{50} * 1024 * 1024;
    constexpr int64_t kTextLimit = int64_t{5} * 1024 * 1024;
    std::map<std::string, int64_t, std::less<>> made;
    for (const char* type : {"doc", "docx", "ppt", "pptx", "xls", "xlsx", "pdf"}) {
      made.emplace(type, kOfficeLimit);
    }
    made.emplace("txt", kTextLimit);
    return made;
  }();
  return limits;
}

}  // namespace

bool QKUnity::isImageType(std::string_view name) {
  return inPairs(name, kImageTypes);
}

bool QKUnity::isMovType(std::string_view name) {
  return inPairs(name, kMovTypes);
}

bool QKUnity::isMp3Type(std::string_view name) {
  return inPairs(name, kMp3Types);
}

bool QKUnity::isPreviewMovieType(std::string_view name) {
  return inPairs(name, kPreviewMovieTypes);
}

bool QKUnity::isDocumentType(std::string_view name) {
  return inPairs(name, kDocumentTypes);
}

bool QKUnity::isvDocsEditType(std::string_view name) {
  return inPairs(name, kDocsEditTypes);
}

bool QKUnity::isPPTDocumentType(std::string_view name) {
  return inPairs(name, kPPTTypes);
}

bool QKUnity::isTextType(std::string_view name) {
  return inPairs(name, kTextTypes);
}

bool QKUnity::isNotePage(std::string_view name) {
  return qk_platformPathExtension(name) == kNoteType;
}

bool QKUnity::isPkgType(std::string_view name) {
  return inLowerCased(name, kPkgTypes);
}

bool QKUnity::isOtherSupportType(std::string_view name) {
  return inLowerCased(name, kOtherSupportTypes);
}

bool QKUnity::isRedazEvudeType(std::string_view name) {
  // The temporary lower-cased text lives until the call returns, long enough for the view made of
  // it.
  return containsPathExtension(qk_lowercaseString(qk_platformPathExtension(name)),
                               &smartShareTypes());
}

bool QKUnity::isNotLocalSupportImageTypeWithFileName(std::string_view name) {
  return inLowerCased(name, notLocalSupportImageTypes());
}

bool QKUnity::isLocalMovieTypeWithFileName(std::string_view name) {
  return inLowerCased(name, localMovieTypes());
}

bool QKUnity::isOnlineMoviewTypeWithFileName(std::string_view name) {
  return inLowerCased(name, onlineMovieTypes());
}

bool QKUnity::isLocalAudioTypeWithFileName(std::string_view name) {
  return inLowerCased(name, localAudioTypes());
}

bool QKUnity::isOnlineAudioTypeWithFileName(std::string_view name) {
  return inLowerCased(name, onlineAudioTypes());
}

bool QKUnity::isMovieTypeWithFileName(std::string_view name) {
  return isLocalMovieTypeWithFileName(name) || isOnlineMoviewTypeWithFileName(name);
}

bool QKUnity::isAudioTypeWithFileName(std::string_view name) {
  return isLocalAudioTypeWithFileName(name) || isOnlineAudioTypeWithFileName(name);
}

bool QKUnity::isPreviewMediaTypeWithFileName(std::string_view name) {
  return isMovieTypeWithFileName(name) || isAudioTypeWithFileName(name);
}

bool QKUnity::is3DFile(std::string_view name) {
  return containsPathExtension(qk_pathExtension(name).value_or(""), &threeDTypes());
}

bool QKUnity::isCADFile(std::string_view /*name*/) {
  static constexpr std::array<std::string_view, 4> kCADTypes = {"dws", "dwt", "dxf", "dwg"};
  static_cast<void>(kCADTypes);
  return false;
}

// Splits the whole text at each dot and tests the last part but one: "part.ASM.4" gives "part",
// "ASM" and "4", so yes. Slashes do not split, so dots in folder names count as well.
bool QKUnity::isSecondPath3DFile(std::string_view name) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t dot = name.find('.', start);
    // Without a further dot the count is npos, which takes the rest of the text.
    parts.push_back(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    // After a trailing dot start equals the size, which substr() allows: "a.prt." ends with an
    // empty third part and is accepted.
    start = dot + 1;
  }
  // Keeps the index size() - 2 in range and refuses "gear.prt", which has only two parts.
  if (parts.size() < 3) return false;
  std::string part = qk_lowercaseString(parts[parts.size() - 2]);
  return part == "asm" || part == "prt";
}

// std::all_of is true for an empty range, so an empty text has to be ruled out separately.
bool QKUnity::is3DNumber(std::string_view text) {
  // ASCII digits only, as the pattern "^[0-9]+$" over the whole text.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool QKUnity::isBeyoundOnlinePreviewSizeLimitWithFileName(std::string_view name, int64_t fileSize) {
  const auto& limits = onlinePreviewSizeLimits();
  auto it = limits.find(qk_lowercaseString(qk_platformPathExtension(name)));
  // An unlisted type gets the largest int64_t, which no size can exceed.
  int64_t limit = it == limits.end() ? std::numeric_limits<int64_t>::max() : it->second;
  // A "docx" of exactly 52,428,800 bytes is still within the limit; one byte more is beyond it.
  return fileSize > limit;
}

bool QKUnity::containsPathExtension(std::string_view extension,
                                    const std::vector<std::string>* fileTypes) {
  // The null check must come before the list is dereferenced; is3DFile() relies on "" being
  // refused when a name has no extension.
  if (qk_isEmptyWithString(extension) || !fileTypes) return false;
  return std::any_of(fileTypes->begin(), fileTypes->end(), [&](const std::string& type) {
    return qk_isEqualIgnoreCaseToString(extension, type);
  });
}
