/*
 * Decides what kind of preview a file gets, whether it may be previewed, and from which local path
 * or web request it is shown. Nearly all type questions end in containsPathExtension, which
 * compares the name's extension with fixed lists; the edition, public or private, picks between
 * lists, size limits and address builders. A preview typically passes the size pre-check, then the
 * gathering of rights, local copy and approval flags, then the building of a request that carries
 * the session's headers. Work that hashes a whole file leaves the main queue and reports back on
 * it, while several other paths call their completion before returning.
 */
#include "preview/QKPreviewHelper.h"

#include <algorithm>
#include <limits>
#include <map>
#include <regex>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "approvals/model/QKApproval.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "server/api/QKNetWork.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

using File = QKPreviewHelper::File;
using Types = QKPreviewHelper::Types;

// Asked anew on each call; the edition-neutral methods below use it to choose their VersionPublic
// or VersionPrivate twin.
bool isPublic() {
  return qkm_edition() == QKMEdition::VersionPublic;
}

// The platform's extension of the record's name, as it stands.
std::string extensionOf(const File& file) {
  if (!file || !file->fileName) return std::string();
  return std::string(qk_platformPathExtension(*file->fileName));
}

// A null record or one without a name yields an empty extension, which matches no list, so the
// predicates built on this answer false for null.
bool in(const File& file, const Types& types) {
  return QKPreviewHelper::containsPathExtension(extensionOf(file), types);
}

// The lists, built once on first use (function-local statics) and read only.
const Types& offlineImages() {
  static const Types t{"png", "jpg", "jpeg", "gif", "heic", "heif"};
  return t;
}
// A subset of offlineImages(), for callers that must tell these two apart from the other pictures.
const Types& heicImages() {
  static const Types t{"heic", "heif"};
  return t;
}
// Has no heic or heif: those two count as images through offlineImages() alone.
const Types& onlineImages() {
  static const Types t{"bmp", "png", "jpg", "jpeg", "gif", "pcx", "tga", "fpx", "svg",
                       "cdr", "pcd", "ufo", "eps", "ai",  "raw", "tiff", "tif", "psd"};
  return t;
}
const Types& notes() {
  static const Types t{"vanhalnote"};
  return t;
}
const Types& cads() {
  static const Types t{"dws", "dwt", "dxf", "dwg"};
  return t;
}
const Types& offlineVideos() {
  static const Types t{"mov", "mp4"};
  return t;
}
// Includes mp4 and avi, which publicOnlineVideos() lacks. On the public edition mp4 is still a
// video through offlineVideos(), while avi is not a video there.
const Types& privateOnlineVideos() {
  static const Types t{"mpg", "avi", "rm", "rmvb", "mov",  "wmv", "flv", "mkv",
                       "asf", "3gp", "mp4", "ts", "m3u8", "mpeg", "webm"};
  return t;
}
const Types& publicOnlineVideos() {
  static const Types t{"3gp", "flv", "m3u8", "mpg", "mpeg", "asf", "wmv",
                       "mkv", "mov", "ts",   "webm", "rmvb", "rm"};
  return t;
}
const Types& offlineAudios() {
  static const Types t{"mp3"};
  return t;
}
// Shared by both editions, unlike the video lists.
const Types& onlineAudios() {
  static const Types t{"mp3", "ape", "flac", "aac", "wma", "wav", "m4a", "ra",
                       "ram", "ac3", "amr",  "m4r", "ogg", "wv",  "mp2"};
  return t;
}
const Types& pdfs() {
  static const Types t{"pdf"};
  return t;
}
// Has no pot or xlsb. Those appear in privateOnlineOthers(), so the private edition can preview
// them online although their file type comes out as Other.
const Types& offices() {
  static const Types t{"doc", "docx", "docm", "dot",  "dotx", "dotm", "xls",
                       "xlsx", "xlsm", "xlt", "xltx", "xltm", "csv",  "ppt",
                       "pptx", "pptm", "pps", "ppsx", "ppsm", "potx", "potm"};
  return t;
}
// Counts as Office in the private type decision. The public decision doesn't ask for it, so a wps
// file is Other there, yet it is previewable online through publicOnlineOthers().
const Types& wpses() {
  static const Types t{"wps", "wpt", "et", "dps", "dpt"};
  return t;
}
const Types& offlineOthers() {
  static const Types t{"rtf", "key", "numbers", "pages"};
  return t;
}
// Overlaps offices() in entries such as dotx and pptm. The overlap decides the address in
// onlinePreviewRequestWithPreviewRequestVersionPrivate, so moving an entry changes more than its
// type.
const Types& privateOnlineOthers() {
  static const Types t{"rtf", "mpp", "vsd", "ods", "xlsb", "xlsm", "odp", "pot", "potm", "potx",
                       "pps", "ppsm", "ppsx", "pptm", "dot", "dotm", "dotx", "odt", "vsdx"};
  return t;
}
const Types& publicOnlineOthers() {
  static const Types t{"rtf", "wps", "dps", "et", "mpp", "vsd"};
  return t;
}
const Types& texts() {
  static const Types t{"txt"};
  return t;
}
const Types& docsEdits() {
  static const Types t{"doc", "docx", "xls", "xlsx", "wps", "dps", "et"};
  return t;
}
// The private list has 7z and the public one doesn't, so a 7z file is a package on one edition and
// Other on the other.
const Types& privateArchives() {
  static const Types t{"zip", "rar", "7z"};
  return t;
}
const Types& publicArchives() {
  static const Types t{"zip", "rar"};
  return t;
}
const Types& threeDs() {
  static const Types t{"asm", "prt", "stp", "step", "igs", "obj"};
  return t;
}
// The two kinds whose names may end in a number after the extension, as in "bolt.prt.12"; see
// isOneTypeOfThreeDWithFileModel.
const Types& numberedThreeDs() {
  static const Types t{"asm", "prt"};
  return t;
}

constexpr int64_t kMB = 1048576;
// Stands for "not in the table": a size can't exceed it, so the comparison in beyond() needs no
// special case.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// Largest sizes for online preview, in bytes: 52428800 for documents, drawings and the listed
// pictures, 5242880 for txt, 524288000 for audio and video. Extensions that aren't listed, such as
// bmp or zip, have no limit. The std::less<> comparator lets a string_view be looked up without
// making a string.
const std::map<std::string, int64_t, std::less<>>& privateLimits() {
  static const std::map<std::string, int64_t, std::less<>> table = [] {
    std::map<std::string, int64_t, std::less<>> t;
    for (const char* e : {"ods", "doc",  "docx", "ppt", "pptm", "pptx", "xls", "xlsx", "xlsb",
                          "xlsm", "odp", "pot",  "potm", "potx", "pps", "ppsm", "ppsx", "dot",
                          "dotm", "dotx", "odt", "wps",  "dps", "et",   "pdf", "png",  "jpeg",
                          "jpg",  "gif", "ocf",  "dxf",  "dwt", "dwg",  "dws"})
      t[e] = 50 * kMB;
    t["txt"] = 5 * kMB;
    for (const char* e : {"mp3", "ape", "flac", "aac", "wma", "wav",  "m4a", "ra",  "ram", "ac3",
                          "amr", "m4r", "ogg",  "wv",  "mp2", "mpg",  "mpeg", "avi", "rm",  "rmvb",
                          "mov", "wmv", "flv",  "mkv", "asf", "ts",   "3gp", "mp4", "webm", "m3u8"})
      t[e] = 500 * kMB;
    return t;
  }();
  return table;
}

// Far shorter than the private table: it limits the common Office types, pdf and txt, and leaves
// media unlimited.
const std::map<std::string, int64_t, std::less<>>& publicLimits() {
  static const std::map<std::string, int64_t, std::less<>> table = [] {
    std::map<std::string, int64_t, std::less<>> t;
    for (const char* e : {"doc", "docx", "ppt", "pptx", "xls", "xlsx", "pdf"}) t[e] = 50 * kMB;
    t["txt"] = 5 * kMB;
    return t;
  }();
  return table;
}

// A size equal to the limit still passes: for pdf, 52428800 is within and 52428801 is beyond. The
// text, such as "50MB", is written on both outcomes, but for an extension without a limit it is
// just a huge number, so use it when the result is true.
bool beyond(const std::map<std::string, int64_t, std::less<>>& table,
            std::string_view extension,
            int64_t size,
            std::string* limitText) {
  auto found = table.find(extension);
  const int64_t limit = found == table.end() ? kNoLimit : found->second;
  if (limitText) *limitText = std::to_string(limit / kMB) + "MB";
  return limit < size;
}

// Takes the switch from the shared login model, unlike the media predicates, which are given a
// login. With the switch off, a dwg file is no CAD file and its type falls through to Other.
bool canPreviewCAD() {
  return QKLoginModel::shardStance().canPreviewCADView.get();
}

// The key is looked up here, so the error carries text in the language in use at this moment.
std::shared_ptr<ErrorInfo> localizedError(const char* type, const char* key) {
  return ErrorInfo::errorInfoWithType(type, "", QKUnity::getLocalizedString(key));
}

std::string text(const std::optional<std::string>& value) {
  return value.value_or("");
}

// The server address the editor's and the CAD viewer's pages sit under.
std::string serverAddress(const QKNetWork& facade) {
  return facade.hostUrl().value_or("");
}

}  // namespace

QK_CLASS(QKPreviewHelper, platform::Object);

// Type decision ----------------------------------------------------------------

uint64_t QKPreviewHelper::previewFileTypeWithPreviewRequest(const Request& request) {
  return isPublic() ? previewFileTypeWithPreviewRequestVersionPublic(request)
                    : previewFileTypeWithPreviewRequestVersionPrivate(request);
}

// The first match wins, so the order is part of the result. The folder test comes first because a
// directory may be named like a file: a folder called "a.txt" is a Folder, not a Txt. A null
// request or record matches nothing and ends as Other.
uint64_t QKPreviewHelper::previewFileTypeWithPreviewRequestVersionPrivate(const Request& request) {
  File file = request ? request->fileModel : nullptr;
  if (file && file->isDir) return QKPreviewFileTypeFolder;
  if (isOneTypeOfTxtWithFileModel(file)) return QKPreviewFileTypeTxt;
  if (isOneTypeOfPDFWithFileModel(file)) return QKPreviewFileTypePDF;
  if (isOneTypeOfOfficeWithFileModel(file) || isOneTypeOfWPSWithFileModel(file))
    return QKPreviewFileTypeOffice;
  if (isOneTypeOfCADWithFileModel(file)) return QKPreviewFileTypeCAD;
  if (isOneTypeOfImageWithFileModel(file)) return QKPreviewFileTypeImage;
  if (in(file, offlineVideos()) || in(file, privateOnlineVideos())) return QKPreviewFileTypeVideo;
  if (isOneTypeOfAudioWithFileModel(file)) return QKPreviewFileTypeAudio;
  if (isOneTypeOfVantorNoteWithFileModel(file)) return QKPreviewFileTypeNote;
  if (isSupportedPackageType(file)) return QKPreviewFileTypePackage;
  return QKPreviewFileTypeOther;
}

// Differs from the private order in three ways: a web address in filePath wins over everything,
// even the folder flag; 3D models have a type of their own; and the WPS formats aren't counted as
// Office.
uint64_t QKPreviewHelper::previewFileTypeWithPreviewRequestVersionPublic(const Request& request) {
  File file = request ? request->fileModel : nullptr;
  if (isOneTypeOfWebURLWithFileModel(file)) return QKPreviewFileTypeDeliveryURL;
  if (file && file->isDir) return QKPreviewFileTypeFolder;
  if (isOneTypeOfTxtWithFileModel(file)) return QKPreviewFileTypeTxt;
  if (isOneTypeOfPDFWithFileModel(file)) return QKPreviewFileTypePDF;
  if (isOneTypeOfOfficeWithFileModel(file)) return QKPreviewFileTypeOffice;
  if (isOneTypeOfThreeDWithFileModel(file)) return QKPreviewFileTypeThreeD;
  if (isOneTypeOfCADWithFileModel(file)) return QKPreviewFileTypeCAD;
  if (isOneTypeOfImageWithFileModel(file)) return QKPreviewFileTypeImage;
  if (in(file, offlineVideos()) || in(file, publicOnlineVideos())) return QKPreviewFileTypeVideo;
  if (isOneTypeOfAudioWithFileModel(file)) return QKPreviewFileTypeAudio;
  if (isOneTypeOfVantorNoteWithFileModel(file)) return QKPreviewFileTypeNote;
  if (isOneTypeOfArchiveWithFileModel(file)) return QKPreviewFileTypePackage;
  return QKPreviewFileTypeOther;
}

// Predicates -------------------------------------------------------------------

bool QKPreviewHelper::isOneTypeOfImageSupportOnlineWithFileModel(const File& f) {
  return in(f, onlineImages());
}
bool QKPreviewHelper::isOneTypeOfImageSupportOfflineWithFileModel(const File& f) {
  return in(f, offlineImages());
}
bool QKPreviewHelper::isOneTypeOfHeicImageSupportOfflineWithFileModel(const File& f) {
  return in(f, heicImages());
}
// Either list is enough, so a true answer doesn't tell whether the server can show the picture:
// heic is true here but not in the online list.
bool QKPreviewHelper::isOneTypeOfImageWithFileModel(const File& f) {
  return isOneTypeOfImageSupportOnlineWithFileModel(f) || isOneTypeOfImageSupportOfflineWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfVantorNoteWithFileModel(const File& f) {
  return in(f, notes());
}
// Also needs the account's CAD switch, so the same file can change its answer with the login.
bool QKPreviewHelper::isOneTypeOfCADWithFileModel(const File& f) {
  return in(f, cads()) && canPreviewCAD();
}
bool QKPreviewHelper::isOneTypeOfVideoSupportOfflineWithFileModel(const File& f) {
  return in(f, offlineVideos());
}
bool QKPreviewHelper::isOneTypeOfVideoSupportOnlineWithFileModel(const File& f) {
  return isPublic() ? isOneTypeOfVideoSupportOnlineWithFileModelVersionPublic(f)
                    : isOneTypeOfVideoSupportOnlineWithFileModelVersionPrivate(f);
}
bool QKPreviewHelper::isOneTypeOfVideoSupportOnlineWithFileModelVersionPrivate(const File& f) {
  return in(f, privateOnlineVideos());
}
bool QKPreviewHelper::isOneTypeOfVideoSupportOnlineWithFileModelVersionPublic(const File& f) {
  return in(f, publicOnlineVideos());
}
// Means "is a video on this edition"; whether this user may play it is decided by
// isOneTypeOfVideoSupportPreviewWithFileModel.
bool QKPreviewHelper::isOneTypeOfVideoWithFileModel(const File& f) {
  return isOneTypeOfVideoSupportOfflineWithFileModel(f) || isOneTypeOfVideoSupportOnlineWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfVideoSupportPreviewWithFileModel(const File& f, const QKLoginModel& login) {
  return isPublic() ? isOneTypeOfVideoSupportPreviewWithFileModelVersionPublic(f, login)
                    : isOneTypeOfVideoSupportPreviewWithFileModelVersionPrivate(f, login);
}
// On the private edition the type alone decides; the login is not looked at.
bool QKPreviewHelper::isOneTypeOfVideoSupportPreviewWithFileModelVersionPrivate(const File& f, const QKLoginModel&) {
  return isOneTypeOfVideoWithFileModel(f);
}
// With online playback switched on, every video type passes. Without it the file has to be played
// from a downloaded copy, so it needs a type that plays offline and the download right: an mp4
// with that right passes, an mkv doesn't.
bool QKPreviewHelper::isOneTypeOfVideoSupportPreviewWithFileModelVersionPublic(const File& f, const QKLoginModel& login) {
  if (!isOneTypeOfVideoWithFileModel(f)) return false;
  if (login.canPreviewVideoOnline.get()) return true;
  return isOneTypeOfVideoSupportOfflineWithFileModel(f) && QKPriviligeHelper::canDownloadWithModel(f);
}
bool QKPreviewHelper::isOneTypeOfAudioSupportOfflineWithFileModel(const File& f) {
  return in(f, offlineAudios());
}
bool QKPreviewHelper::isOneTypeOfAudioSupportOnlineWithFileModel(const File& f) {
  return isPublic() ? isOneTypeOfAudioSupportOnlineWithFileModelVersionPublic(f)
                    : isOneTypeOfAudioSupportOnlineWithFileModelVersionPrivate(f);
}
bool QKPreviewHelper::isOneTypeOfAudioSupportOnlineWithFileModelVersionPrivate(const File& f) {
  return in(f, onlineAudios());
}
bool QKPreviewHelper::isOneTypeOfAudioSupportOnlineWithFileModelVersionPublic(const File& f) {
  return in(f, onlineAudios());
}
bool QKPreviewHelper::isOneTypeOfAudioWithFileModel(const File& f) {
  return isOneTypeOfAudioSupportOnlineWithFileModel(f) || isOneTypeOfAudioSupportOfflineWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfAudioSupportPreviewWithFileModel(const File& f, const QKLoginModel& login) {
  return isPublic() ? isOneTypeOfAudioSupportPreviewWithFileModelVersionPublic(f, login)
                    : isOneTypeOfAudioSupportPreviewWithFileModelVersionPrivate(f, login);
}
bool QKPreviewHelper::isOneTypeOfAudioSupportPreviewWithFileModelVersionPrivate(const File& f, const QKLoginModel&) {
  return isOneTypeOfAudioWithFileModel(f);
}
// The flag canPreviewVideoOnline governs audio as well. With it off, an mp3 that may be downloaded
// passes and a wav doesn't.
bool QKPreviewHelper::isOneTypeOfAudioSupportPreviewWithFileModelVersionPublic(const File& f, const QKLoginModel& login) {
  if (!isOneTypeOfAudioWithFileModel(f)) return false;
  if (login.canPreviewVideoOnline.get()) return true;
  return isOneTypeOfAudioSupportOfflineWithFileModel(f) && QKPriviligeHelper::canDownloadWithModel(f);
}
bool QKPreviewHelper::isOneTypeOfMediaWithFileModel(const File& f) {
  return isOneTypeOfVideoWithFileModel(f) || isOneTypeOfAudioWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfMediaSupportOnlineWithFileModel(const File& f) {
  return isOneTypeOfVideoSupportOnlineWithFileModel(f) || isOneTypeOfAudioSupportOnlineWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfMediaSupportOfflineWithFileModel(const File& f) {
  return isOneTypeOfVideoSupportOfflineWithFileModel(f) || isOneTypeOfAudioSupportOfflineWithFileModel(f);
}
// The audio and video checks each test their own type, so a file passes when the rule for its own
// kind allows it.
bool QKPreviewHelper::isOneTypeOfMediaSupportPreviewWithFileModel(const File& f, const QKLoginModel& login) {
  return f && isOneTypeOfMediaWithFileModel(f) &&
         (isOneTypeOfAudioSupportPreviewWithFileModel(f, login) || isOneTypeOfVideoSupportPreviewWithFileModel(f, login));
}
bool QKPreviewHelper::isOneTypeOfPDFWithFileModel(const File& f) {
  return in(f, pdfs());
}
bool QKPreviewHelper::isOneTypeOfOfficeWithFileModel(const File& f) {
  return in(f, offices());
}
bool QKPreviewHelper::isOneTypeOfWPSWithFileModel(const File& f) {
  return in(f, wpses());
}
bool QKPreviewHelper::isOneTypeOfOtherSupportOfflineWithFileModel(const File& f) {
  return in(f, offlineOthers());
}
bool QKPreviewHelper::isOneTypeOfOtherSupportOnlineWithFileModel(const File& f) {
  return isPublic() ? isOneTypeOfOtherSupportOnlineWithFileModelVersionPublic(f)
                    : isOneTypeOfOtherSupportOnlineWithFileModelVersionPrivate(f);
}
// Adds the whole WPS family, so wpt and dpt are covered although privateOnlineOthers() doesn't
// name them.
bool QKPreviewHelper::isOneTypeOfOtherSupportOnlineWithFileModelVersionPrivate(const File& f) {
  return in(f, privateOnlineOthers()) || isOneTypeOfWPSWithFileModel(f);
}
bool QKPreviewHelper::isOneTypeOfOtherSupportOnlineWithFileModelVersionPublic(const File& f) {
  return in(f, publicOnlineOthers());
}
bool QKPreviewHelper::isOneTypeOfTxtWithFileModel(const File& f) {
  return in(f, texts());
}
bool QKPreviewHelper::isOneTypeOfvDocsEditWithFileModel(const File& f) {
  return in(f, docsEdits());
}
bool QKPreviewHelper::isSupportedPackageType(const File& f) {
  return in(f, privateArchives());
}
bool QKPreviewHelper::isOneTypeOfArchiveWithFileModel(const File& f) {
  return in(f, publicArchives());
}
// Some 3D files carry a version number after the real extension. "bolt.prt.12" has the extension
// "12", splits into bolt, prt and 12, and is accepted because the part before the last is prt.
// "bolt.12" has too few parts, and "bolt.stp.2" fails because stp is not a numbered kind.
bool QKPreviewHelper::isOneTypeOfThreeDWithFileModel(const File& f) {
  const std::string extension = extensionOf(f);
  if (extension.empty()) return false;
  // Static, so the expression is compiled once and not for each file in a list.
  static const std::regex digits("^[0-9]+$");
  if (!std::regex_match(extension, digits)) return containsPathExtension(extension, threeDs());
  std::vector<std::string> parts;
  // The name can be read without a check: a non-empty extension proves that the record and its
  // name exist.
  const std::string& name = *f->fileName;
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // A real name, the extension and the number are all required, which also keeps the index below
  // in range.
  if (parts.size() < 3) return false;
  return containsPathExtension(parts[parts.size() - 2], numberedThreeDs());
}
// Looks at filePath, not at the name or extension, since a delivered link is stored where a path
// would be.
bool QKPreviewHelper::isOneTypeOfWebURLWithFileModel(const File& f) {
  return f && f->filePath && !f->filePath->empty() && qk_isWebURL(*f->filePath);
}
bool QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModel(const File& f) {
  return isPublic() ? isOneTypeOfFileSupportWaterMarkWithFileModelVersionPublic(f)
                    : isOneTypeOfFileSupportWaterMarkWithFileModelVersionPrivate(f);
}
// Folders count too, besides Office, WPS and PDF files.
bool QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModelVersionPrivate(const File& f) {
  return f && (f->isDir || isOneTypeOfOfficeWithFileModel(f) || isOneTypeOfWPSWithFileModel(f) ||
               isOneTypeOfPDFWithFileModel(f));
}
// Holds for everything, even for a null record.
bool QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModelVersionPublic(const File&) {
  return true;
}

// Bare extensions ----------------------------------------------------------------

bool QKPreviewHelper::containsPathExtension(std::string_view extension, const Types& types) {
  if (types.empty() || extension.empty()) return false;
  const std::string lower = qk_lowercaseString(extension);
  return std::find(types.begin(), types.end(), lower) != types.end();
}
Types QKPreviewHelper::supportedImageTypeForOnline() {
  return onlineImages();
}
Types QKPreviewHelper::supportedCADTypes() {
  return cads();
}
// The private list on both editions, as in isSupportedVideoTypeForOnlinePreview; the edition
// matters in the predicates that take a record.
Types QKPreviewHelper::supportedVideoTypeForOnline() {
  return privateOnlineVideos();
}
Types QKPreviewHelper::supportedAudioTypeForOnline() {
  return onlineAudios();
}
bool QKPreviewHelper::isSupportedImageTypeForOnlinePreview(std::string_view e) {
  return containsPathExtension(e, onlineImages());
}
// The bare-extension form of isOneTypeOfCADWithFileModel, under the same account switch.
bool QKPreviewHelper::isSupportedCADType(std::string_view e) {
  return canPreviewCAD() && containsPathExtension(e, cads());
}
bool QKPreviewHelper::isSupportedVideoTypeForOnlinePreview(std::string_view e) {
  return containsPathExtension(e, privateOnlineVideos());
}
bool QKPreviewHelper::isSupportedAudioTypeForOnlinePreview(std::string_view e) {
  return containsPathExtension(e, onlineAudios());
}

// Local copies ----------------------------------------------------------------------

std::optional<std::string> QKPreviewHelper::previewFileNameWithPreviewRequest(const Request& request) {
  // Nullopt means there is no record. A record without a path gives an empty string instead, so
  // check for both.
  if (!request || !request->fileModel) return std::nullopt;
  const std::string path = text(request->fileModel->filePath);
  const size_t slash = path.find_last_of('/');
  // "/a/b.txt" gives "b.txt", a path without a slash is returned whole, and one that ends in a
  // slash gives an empty string.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns a path just when the copy on disk is known to match the record. No copy, a record
// without a hash, or a hash that differs all give nullopt, so an outdated copy isn't shown as the
// current file. Archive entries leave early and rely on the record of landed copies instead of a
// hash.
std::optional<std::string> QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(const File& file) {
  if (!file) return std::nullopt;
  // An archive entry's path is shared by every archive with an entry
  // there: only the copy this entry landed is its own.
  if (file->pathType.value_or("") == QKArchiveEntryCopies::kArchiveEntryPathType)
    return QKArchiveEntryCopies::sharedInstance().copyOf(*file);
  auto path = QKUnity::getLocalFilePath(file);
  if (!path) return std::nullopt;
  const std::string hash = text(file->filehash);
  if (hash.empty()) return std::nullopt;
  // A copy of hundreds of megabytes takes the better part of a second.
  if (platform::isMainThread())
    platform::programmingError(
        "QKPreviewHelper::previewFileLocalPathWithPreviewFileModel hashes a whole file: called on the main thread");
  // Reads the whole file, which is why callers on the main thread should use the overload with a
  // completion.
  return QKUnity::hashContrast(hash, *path) ? path : std::nullopt;
}

std::optional<std::string> QKPreviewHelper::previewFileLocalPathWithPreviewRequest(const Request& request) {
  return request ? previewFileLocalPathWithPreviewFileModel(request->fileModel) : std::nullopt;
}

void QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(const File& file,
                                                               LocalPathCompletion completion) {
  // A copy of the record: the main queue keeps changing the original.
  File copy = file ? file->qk_copy() : nullptr;
  // The completion is moved into the closure and runs later on the main queue, even for a null
  // file, which yields nullopt. It never runs before this method returns to a caller on the main
  // queue.
  platform::DispatchQueue::global().async([copy, completion = std::move(completion)] {
    auto path = previewFileLocalPathWithPreviewFileModel(copy);
    platform::DispatchQueue::main().async([path, completion] {
      if (completion) completion(path);
    });
  });
}

std::optional<std::string> QKPreviewHelper::previewImageLocalPathWithFileModel(const QKSession& session,
                                                                              const File& file) {
  // Looks for the stored preview picture, not for the file itself, and checks existence, not a
  // hash.
  if (!file) return std::nullopt;
  bool exist = false;
  std::string path = QKUnity::localPreviewImageFilePathWithFileModel(session, file, &exist);
  return exist ? std::optional<std::string>(path) : std::nullopt;
}

// Pre-check and preview information ----------------------------------------------------

namespace {

// The size is kept as text. A missing or non-numeric value reads as 0, which is within every
// limit.
int64_t publicSizeOf(const File& file) {
  return file && file->fileSize ? std::strtoll(file->fileSize->c_str(), nullptr, 10) : 0;
}

}  // namespace

// The public cloud's records name no space, which the server's size check
// needs: the limits of its own table decide.
std::shared_ptr<ErrorInfo> QKPreviewHelper::publicSizeLimitError(const File& file) {
  // Null means the file may be previewed. A docx of 62914560 bytes exceeds 52428800, so the "%@"
  // in the message becomes "50MB"; a translation without that mark is used unchanged.
  std::string limit;
  if (!isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic(extensionOf(file), publicSizeOf(file),
                                                                         &limit))
    return nullptr;
  std::string message = QKUnity::getLocalizedString(std::string(kSizeLimitKey));
  if (const size_t mark = message.find("%@"); mark != std::string::npos) message.replace(mark, 2, limit);
  return ErrorInfo::errorInfoWithType("", "", message);
}

// Local files, folders and a null request pass without a size check, because nothing large has to
// be converted online for them. The public edition answers from its own table before this method
// returns, while the private one asks the server, so callers must cope with both timings.
void QKPreviewHelper::preCheckWithPreviewRequest(QKNetWork& facade, const Request& request,
                                                 PreCheckCompletion completion) {
  auto done = [completion](bool passed, const std::shared_ptr<ErrorInfo>& error) {
    if (completion) completion(passed, error);
  };
  File file = request ? request->fileModel : nullptr;
  if (!request || request->previewMode == QKPreviewRequest::kLocalFileMode || (file && file->isDir))
    return done(true, nullptr);
  if (isPublic()) {
    auto beyond = publicSizeLimitError(file);
    return done(!beyond, beyond);
  }
  facade.checkFileSizeByWpsPreview(file, done);
}

void QKPreviewHelper::requestPreviewInfo(QKNetWork& facade, const Request& request, InfoCompletion completion) {
  if (isPublic()) return requestPreviewInfoVersionPublic(facade, request, std::move(completion));
  requestPreviewInfoVersionPrivate(facade, request, std::move(completion));
}

// Gathers everything the viewer has to know into one response: type, local copy, rights, then
// approval flags. The steps run in that order, and the first one that settles the matter ends the
// chain.
void QKPreviewHelper::requestPreviewInfoVersionPrivate(QKNetWork& facade, const Request& request,
                                                       InfoCompletion completion) {
  auto done = [completion](const Response& response) {
    if (completion) completion(response);
  };
  auto response = std::make_shared<QKPreviewResponse>();
  response->previewFileType = previewFileTypeWithPreviewRequest(request);
  // A folder has no copy, hash or approval to look up, so it is answered at once, before this
  // method returns.
  if (response->previewFileType == QKPreviewFileTypeFolder) {
    response->isSucceed = true;
    return done(response);
  }
  File file = request ? request->fileModel : nullptr;
  // Deletion, rights and mode are read here, ahead of the hashing, so the reply reflects the
  // record as it was when asked and not after later changes.
  const bool deleted = file && (file->isDeleted() || file->isOutOfShared());
  const bool mayPreview = QKPriviligeHelper::canPreviewWithModel(file);
  const bool mayDownload = QKPriviligeHelper::canDownloadWithModel(file);
  const long mode = request ? request->previewMode : 0;
  // The copy's whole-file hash is read off the main queue.
  previewFileLocalPathWithPreviewFileModel(file, [=, owner = facade.sharedAs<QKNetWork>()](
                                                     const std::optional<std::string>& local) {
    response->localFilePath = local;
    // A local preview doesn't depend on the server, so it comes before the deletion and rights
    // checks and grants both rights.
    if (mode == QKPreviewRequest::kLocalFileMode) {
      response->isSucceed = true;
      response->hasPreviewPrivilege = true;
      response->hasDownloadPrivilege = true;
      response->deletedFromServer = false;
      return done(response);
    }
    if (deleted) {
      // The path is dropped along with the refusal, so that a copy still on disk isn't opened for
      // a deleted or withdrawn file. The missing preview right below is treated the same way.
      response->localFilePath.reset();
      response->error = localizedError("ErrorInfo", kDeletedKey);
      return done(response);
    }
    if (!mayPreview) {
      response->localFilePath.reset();
      response->error = localizedError("ErrorInfo", kNoPreviewRightKey);
      return done(response);
    }
    response->hasPreviewPrivilege = true;
    // A missing download right doesn't stop the preview; it is passed on for the viewer to act on.
    response->hasDownloadPrivilege = mayDownload;
    response->deletedFromServer = false;
    // The captured owner keeps the facade alive until this call, which happens after the hashing
    // has finished.
    owner->approvalExistForFileModel(
        file, [response, done](bool succeeded, bool hasPolicy,
                               const std::shared_ptr<QKApprovalPolicy>& policy,
                               const std::shared_ptr<ErrorInfo>& error) {
          response->isSucceed = succeeded;
          response->error = error;
          // The policy pointer is tested last and may be null even on success. With no policy both
          // approval flags are false, and the && below keeps it from being dereferenced.
          const bool flags = succeeded && hasPolicy && policy;
          response->needDownloadApproval = flags && policy->needDownloadApproval();
          response->needUploadApproval = flags && policy->needUploadApproval();
          done(response);
        });
  });
}

// Online requests --------------------------------------------------------------------

std::shared_ptr<platform::NSURLRequest> QKPreviewHelper::sessionRequestWithURL(
    const QKSession& session, const std::shared_ptr<platform::NSURL>& url) {
  // A null address gives a null request, so callers can pass on the result of a failed URL parse
  // without a check.
  if (!url) return nullptr;
  auto request = platform::NSURLRequest::requestWithURL(url);
  (void)request->setValue(QKUserAgentHelper::userAgentString(), "User-Agent");
  // The session's cookies go to the session's hosts only.
  const std::string cookie = QKShareCookie::shareCookieStringForURL(&session, url.get());
  // No Cookie header is set when the address gets no cookies, instead of sending an empty one.
  if (!cookie.empty()) (void)request->setValue(cookie, "Cookie");
  return request;
}

namespace {

// A reply's request, with the session's headers while the session lasts;
// the reply's closure holds no session, which may own the request in flight.
std::shared_ptr<platform::NSURLRequest> sessionRequestOnReply(const std::weak_ptr<QKSession>& session,
                                                               const std::shared_ptr<platform::NSURL>& url) {
  // If the session ended while the reply was on its way, the result is null and the caller's
  // completion still runs, with a null request.
  auto held = session.lock();
  return held ? QKPreviewHelper::sessionRequestWithURL(*held, url) : nullptr;
}

std::shared_ptr<platform::NSURLRequest> docsEditRequest(QKNetWork& facade, const File& file) {
  // Without a file the neid parameter is sent as an empty string, so the address keeps its form.
  auto url = qk_URLWithBaseServer(serverAddress(facade), QKPreviewHelper::kDocsEditPath,
                                  Json{{"neid", file ? text(file->neid) : std::string()}});
  return QKPreviewHelper::sessionRequestWithURL(facade.session(), url);
}

}  // namespace

void QKPreviewHelper::routerOnlinePreviewRequestWithPreviewRequest(QKNetWork& facade,
                                                                   const Request& request,
                                                                   RouterCompletion completion) {
  if (!request) return;
  // Wraps the caller's completion so that it may be empty. The two private helpers below call
  // theirs without a check and count on getting this wrapper.
  auto done = [completion](bool converting, const std::shared_ptr<platform::NSURLRequest>& r,
                           const std::optional<std::string>& type, const std::shared_ptr<ErrorInfo>& e) {
    if (completion) completion(converting, r, type, e);
  };
  File file = request->fileModel;
  // Both editing modes come before the type test, so the mode decides even for a CAD file. This
  // one needs no server answer and completes at once.
  if (request->previewMode == QKPreviewRequest::kDocsEditingMode)
    return done(false, docsEditRequest(facade, file), std::nullopt, nullptr);
  if (request->previewMode == QKPreviewRequest::kWpsEditingMode) {
    // The weak session avoids a cycle while the call is in flight. On failure the error is passed
    // on beside whatever request the address gives, null for a null address.
    facade.wpsOnlineEditingURLWithFileNeid(
        file ? file->neid : std::nullopt,
        [done, session = std::weak_ptr<QKSession>(facade.signedIn())](const std::shared_ptr<platform::NSURL>& url,
                                                                      const std::shared_ptr<ErrorInfo>& error) {
          done(false, sessionRequestOnReply(session, url), std::nullopt, error);
        });
    return;
  }
  // CAD drawings are shown by a viewer page on the server, so their address is built differently
  // from the rest.
  if (isOneTypeOfCADWithFileModel(file)) return _onlinePreviewCADRequest(facade, request, done);
  _onlinePreviewRequest(facade, request, done);
}

void QKPreviewHelper::_onlinePreviewCADRequest(QKNetWork& facade, const Request& request,
                                               RouterCompletion completion) {
  facade.onlinePreviewRouterWithFileModel(
      request->fileModel, request->previewMode, std::nullopt,
      [completion, session = std::weak_ptr<QKSession>(facade.signedIn()), host = serverAddress(facade)](
          bool converting, std::optional<std::string> address, std::optional<std::string> type,
                   const std::shared_ptr<ErrorInfo>& error) {
        // While the server is converting there is no address yet: the flag is passed on with a
        // null request, and the caller is the one to ask again.
        if (error || converting) return completion(converting, nullptr, std::nullopt, error);
        // An empty address without an error is reported as a deleted file.
        if (text(address).empty())
          return completion(false, nullptr, std::nullopt, localizedError("", kDeletedKey));
        // Trailing slashes go first, so that "host//" and "host" both join the page path in the
        // same way. A host that is empty or all slashes gives a null address and so a null
        // request.
        std::string base = host;
        while (!base.empty() && base.back() == '/') base.pop_back();
        // The address becomes a part of the viewer page's own address, so it has to be encoded or
        // its separators would be read as the page's.
        auto url = base.empty() ? nullptr
                                : platform::NSURL::URLWithString(base + kCADPageFormat + qk_URLEncode(*address));
        completion(false, sessionRequestOnReply(session, url), type, nullptr);
      });
}

void QKPreviewHelper::_onlinePreviewRequest(QKNetWork& facade, const Request& request, RouterCompletion completion) {
  facade.onlinePreviewRouterWithFileModel(
      request->fileModel, request->previewMode, std::nullopt,
      [completion, session = std::weak_ptr<QKSession>(facade.signedIn())](
          bool converting, std::optional<std::string> address, std::optional<std::string> type,
                   const std::shared_ptr<ErrorInfo>& error) {
        if (error || converting) return completion(converting, nullptr, std::nullopt, error);
        if (text(address).empty())
          return completion(false, nullptr, std::nullopt, localizedError("", kDeletedKey));
        std::string shown = *address;
        // A "stream" reply is not opened directly: its address goes through previewStreamJs first,
        // while the type handed to the caller stays "stream".
        if (type.value_or("") == "stream") shown = QKNetWork::previewStreamJs(shown);
        completion(false, sessionRequestOnReply(session, platform::NSURL::URLWithString(shown)), type, nullptr);
      });
}

// Builds the request straight from the record without asking the server's router, so it returns at
// once and can't report a conversion.
std::shared_ptr<platform::NSURLRequest> QKPreviewHelper::onlinePreviewRequestWithPreviewRequest(
    QKNetWork& facade, const Request& request) {
  return isPublic() ? onlinePreviewRequestWithPreviewRequestVersionPublic(facade, request)
                    : onlinePreviewRequestWithPreviewRequestVersionPrivate(facade, request);
}

std::shared_ptr<platform::NSURLRequest> QKPreviewHelper::onlinePreviewRequestWithPreviewRequestVersionPrivate(
    QKNetWork& facade, const Request& request) {
  if (!request) return nullptr;
  File file = request->fileModel;
  if (request->previewMode == QKPreviewRequest::kDocsEditingMode) return docsEditRequest(facade, file);
  // Tells the address builders that the request is for a revision; every other mode passes false.
  const bool uploadRev = request->previewMode == QKPreviewRequest::kRevisionMode;
  // PDFs and the "other" formats use the file address, the rest the picture address. The lists
  // decide closely related types differently: a dotx is in privateOnlineOthers() and uses the file
  // address, a docx isn't and uses the picture one.
  const std::string address =
      isOneTypeOfPDFWithFileModel(file) || isOneTypeOfOtherSupportOnlineWithFileModel(file)
          ? QKNetWork::URLStringForPreviewFileWithFileModel(file, uploadRev)
          : QKNetWork::URLStringForPreviewImageWithFileModel(file, uploadRev, "", "");
  if (address.empty()) return nullptr;
  return sessionRequestWithURL(facade.session(), platform::NSURL::URLWithString(address));
}

std::shared_ptr<platform::NSURLRequest> QKPreviewHelper::onlinePreviewRequestWithPreviewRequestVersionPublic(
    QKNetWork& facade, const Request& request) {
  if (!request || !request->fileModel) return nullptr;
  const File& f = request->fileModel;
  // Missing record fields become empty strings, so the builders below work without optional
  // checks.
  QKPreviewImageParts parts{.path = text(f->fileName),
                            .pathType = text(f->pathType),
                            .from = f->from,
                            .prefixNeid = text(f->prefix_neid),
                            .neid = text(f->neid),
                            .hash = text(f->filehash),
                            .rev = text(f->fileVersion)};
  std::string address;
  // Three groups get an address: text-like documents, 3D models and Office files. For others, such
  // as a jpg, the address stays empty and the result is null.
  if (isOneTypeOfPDFWithFileModel(f) || isOneTypeOfOtherSupportOnlineWithFileModel(f) ||
      isOneTypeOfTxtWithFileModel(f)) {
    address = QKNetWork::previewPDF(parts);
  } else if (isOneTypeOfThreeDWithFileModel(f)) {
    address = QKNetWork::preview3DFile(f->filePath, f->pathType, std::string(f->from), f->prefix_neid,
                                       f->neid, f->fileSize ? std::optional<Json>(*f->fileSize) : std::nullopt);
  } else if (isOneTypeOfOfficeWithFileModel(f)) {
    // For Office files the width field carries the word "doc" and not a number of pixels.
    parts.width = "doc";
    address = facade.previewImageAddress(parts);
  }
  if (address.empty()) return nullptr;
  return sessionRequestWithURL(facade.session(), platform::NSURL::URLWithString(address));
}

// Gives just an address, without session headers; sessionRequestWithURL adds those when a request
// is needed.
std::shared_ptr<platform::NSURL> QKPreviewHelper::previewImageURLWithFileModel(const File& f,
                                                                               platform::CGSize size,
                                                                               bool logging,
                                                                               bool uploadRev) {
  // The public cloud's router serves the same pictures.
  if (!f) return nullptr;
  // Width and height are cut to whole numbers, so 99.9 is sent as "99".
  QKPreviewImageParts parts{.path = text(f->filePath),
                            .pathType = text(f->pathType),
                            .from = f->from,
                            .prefixNeid = text(f->prefix_neid),
                            .neid = text(f->neid),
                            .hash = text(f->filehash),
                            .rev = text(f->fileVersion),
                            .width = std::to_string(static_cast<long>(size.width)),
                            .height = std::to_string(static_cast<long>(size.height))};
  // The logging argument is handed over negated: the builder's flag is true when logging is false.
  const std::string address = QKNetWork::previewImage(parts, text(f->nsid.get()), !logging, uploadRev);
  return address.empty() ? nullptr : platform::NSURL::URLWithString(address);
}

// Size limit --------------------------------------------------------------------------

bool QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate(
    std::string_view extension, int64_t fileSize, std::string* limitSizeString) {
  return beyond(privateLimits(), extension, fileSize, limitSizeString);
}

bool QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic(
    std::string_view extension, int64_t fileSize, std::string* limitSizeString) {
  // This is the check behind publicSizeLimitError, and so behind the public edition's pre-check.
  return beyond(publicLimits(), extension, fileSize, limitSizeString);
}
