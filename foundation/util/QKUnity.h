#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

namespace platform {
class UIImage;
class UIImageView;
}  // namespace platform

// The app's second set of utility functions, grouped by theme, each theme in
// its own QKUnity<Theme>.cpp. The localised texts are in
// foundation/values/QKLocalizedString.h (included here); the themes that read
// a later subsystem's records are declared beside them, in the same
// namespace: the display language in app/config/QKUnityLanguage.h, the file
// records' paths, types and icons in files/model/QKUnityLocalFilePaths.h and
// files/model/QKUnityFileIcons.h, the mentions in comments/model/QKUnityMentions.h.
namespace QKUnity {

// Local file paths and file-system shortcuts (QKUnityLocalPaths.cpp): the
// app's folders under its home and what works on plain paths (the paths of
// file records: files/model/QKUnityLocalFilePaths.h). No locks; any thread
// unless said otherwise.

// Below the home: downloaded copies, older versions, the preview-image
// cache, the candidate copies and the diagnostic log.
inline constexpr const char* kLocalFileFolder = "Documents/File";
inline constexpr const char* kLocalVersionFolder = "Documents/Visions";
inline constexpr const char* kPreviewImageCacheFolder = "Library/Caches/Images";
inline constexpr const char* kLocalImageFolder = "Documents/image";
inline constexpr const char* kLogFile = "Documents/vantor/log.log";
// "1" once the first use of the installation was recorded.
inline constexpr const char* kIsFirstUseKey = "kIsFirstUse";
// The same record beside the app's data (under the home): the preferences
// can be lost or damaged on their own, and a launch after that is not a
// first use.
inline constexpr const char* kFirstUseRecordFile = "Library/Application Support/kIsFirstUse";
// The settings bundle's entry that proposes the server address.
inline constexpr const char* kServerAddressSettingTitle = "服务器地址";

// qk_toMD5().
std::optional<std::string> convertUniqueKey(const std::string& text);
// The name to show for a path, a photo-library address ("assets-library"
// and "+") or a camera image ("cameraimage").
std::string fileNameFormat(const std::string& text);
// Whether anything is at the path (links followed).
bool fileExist(const std::string& path);
bool isExistFile(const std::string& path, bool isDir);
// Makes the folder and its parents when nothing is there.
void createDir(const std::string& path);
// Makes the parent folders, then an empty file when nothing is there.
void createFile(const std::string& path);
// Replaces the diagnostic log with the text; nothing for no or an empty
// text, and nothing is reported when it cannot be written.
void writeLog(const std::optional<std::string>& text);
// Whether a file is at the path and its upload hash is the text exactly; a
// file that cannot be hashed never matches.
bool hashContrast(const std::string& hash, const std::string& path);
// Yes for the first call of the installation only, from any caller and
// thread: while neither kIsFirstUseKey nor kFirstUseRecordFile records a
// use. The answer is stored in both at once, and either one that is missing
// is made again from the other.
bool isFirstUse();
// The "DefaultValue" of the settings bundle's kServerAddressSettingTitle
// entry, else the fallback.
std::optional<std::string> getHost(const std::optional<std::string>& fallback);
// The HTTP client's shared reachability monitor: no to both until it has
// a status.
bool isNetworkReachableViaWWAN();
bool isNetworkReachableViaWIFI();
// Size and date texts, colours (QKUnityTexts.cpp). Any thread; the
// relative date texts are fixed Chinese words, not localised.

// "0KB", "1KB" up to 1024 bytes, then "%.1f" KB, MB, GB or TB, stepping up
// while the value is above 1024. A text is read as its leading whole
// number.
std::string fileSizeFormat(int64_t size);
std::string fileSizeFormat(const std::optional<std::string>& size);
// Now as "yyyy-MM-dd HH:mm:ss" (the calendar year), or in the pattern.
std::string currentDateTime();
std::string currentDateTimeWithFormat(const std::string& pattern);
// A "yyyy-MM-dd HH:mm:ss" text of the device's time zone, or milliseconds
// since 1970, as compareDate() writes it; none for a text in another form.
std::optional<std::string> dateFormat(const std::optional<std::string>& text);
std::optional<std::string> dateFormat(double millisecondsSince1970);
// The date moved by the device's offset from UTC (so its UTC fields are
// the local wall clock), against now moved alike: "今天 HH:mm:ss",
// "昨天 …", "前天 …", "yyyy-MM-dd HH:mm:ss" in the current year, else
// "yyyy-MM-dd".
std::string compareDate(platform::NSDate shiftedDate);
// (text ÷ divisor) seconds after 1970, in single precision, as
// "yyyy-MM-dd HH:mm"; "" when the quotient is no finite number.
std::string timeString(const std::string& text, int64_t divisor);
// Whether now, to the second, lies strictly between the two
// "yyyy-MM-dd HH:mm:ss" texts; no when one does not read.
bool isJudgeTimeWithStartTime(const std::string& startTime, const std::string& endTime);
// The text's length in GB 18030 bytes (2 for a CJK character).
long wordsNumber(const std::string& text);
// Without spaces and tabs at both ends; line breaks stay.
std::optional<std::string> trim(const std::optional<std::string>& text);
// "#RRGGBB" (either case); none for a text shorter than seven characters.
std::optional<platform::UIColor> getColor(const std::string& text);
// Two hexadecimal digits; any other character counts 0.
int stringToInt(const std::string& text);

// File types by extension (QKUnityFileTypes.cpp). A name's extension is
// what follows the last "." of its last path component ("" without one);
// each list has its own case rule, as said per operation. The lists are
// made once, on first use. Any thread.

// The list's extension exactly in lower or in upper case: "jpg" and "JPG"
// are images, "Jpg" is not.
bool isImageType(std::string_view name);
bool isMovType(std::string_view name);
bool isMp3Type(std::string_view name);
bool isPreviewMovieType(std::string_view name);
bool isDocumentType(std::string_view name);
// Editable in the online document editor.
bool isvDocsEditType(std::string_view name);
bool isPPTDocumentType(std::string_view name);
bool isTextType(std::string_view name);
// The note document's extension, exactly.
bool isNotePage(std::string_view name);
// The extension lower-cased first: "archive.ZIP" is an archive.
bool isPkgType(std::string_view name);
bool isOtherSupportType(std::string_view name);
// Types the smart-share link option accepts.
bool isRedazEvudeType(std::string_view name);
// Case ignored from here on. Images the device cannot show.
bool isNotLocalSupportImageTypeWithFileName(std::string_view name);
// Played from a downloaded copy, or streamed from the server.
bool isLocalMovieTypeWithFileName(std::string_view name);
bool isOnlineMoviewTypeWithFileName(std::string_view name);
bool isLocalAudioTypeWithFileName(std::string_view name);
bool isOnlineAudioTypeWithFileName(std::string_view name);
bool isMovieTypeWithFileName(std::string_view name);
bool isAudioTypeWithFileName(std::string_view name);
bool isPreviewMediaTypeWithFileName(std::string_view name);
// On qk_pathExtension(), which sees past a version number: "gear.prt.3".
bool is3DFile(std::string_view name);
// No for every name: the CAD types are known, but no screen treats a file
// as one.
bool isCADFile(std::string_view name);
// Three or more "."-separated parts, the second-to-last "asm" or "prt" in
// any case: "part.ASM.4".
bool isSecondPath3DFile(std::string_view name);
// One or more of the digits 0 to 9 and nothing else.
bool is3DNumber(std::string_view text);
// Yes when the size in bytes is above the online-preview limit of the
// name's type; types without a limit never are.
bool isBeyoundOnlinePreviewSizeLimitWithFileName(std::string_view name, int64_t fileSize);
// Whether the extension is in the list, case ignored; no for an empty
// extension (qk_isEmptyWithString) or no list.
bool containsPathExtension(std::string_view extension, const std::vector<std::string>* fileTypes);
// Images (QKUnityImages.cpp). Any thread, except the image view: main
// thread.

// A disc of the colour, centred at (w/2, w/2) with radius w/2, in an
// image of w x h points at the screen's scale.
std::shared_ptr<platform::UIImage> createImageColor(const platform::UIColor& color,
                                                    platform::CGFloat width,
                                                    platform::CGFloat height);
// The image drawn into exactly that size (one pixel per point); none for
// no image.
std::shared_ptr<platform::UIImage> scaleToSize(const std::shared_ptr<platform::UIImage>& image,
                                               platform::CGSize size);
// The image of the file scaled to cover the size and centred (one pixel
// per point); none when the file is no image.
std::shared_ptr<platform::UIImage> image(const std::string& path, platform::CGSize size);
// A new image view with the frame, playing the images (repeat count 0:
// for ever).
std::shared_ptr<platform::UIImageView> animatedImageViewWithFrame(
    const platform::CGRect& frame,
    double duration,
    std::vector<std::shared_ptr<platform::UIImage>> images,
    int64_t repeatCount);

// Text measuring (QKUnityTextMeasure.cpp). Any thread.

// The height of a file-name label of the width whose lines are `lineHeight`
// high: with h the text's height in the system font of `fontSize` wrapped
// in that width, 3 lines when h - lineHeight is 41 or more, 2 when it is
// more than one line, otherwise lineHeight - 2.
platform::CGFloat fileNameFontHeight(const std::string& text,
                                     platform::CGFloat fontSize,
                                     platform::CGFloat labelWidth,
                                     platform::CGFloat lineHeight);

}  // namespace QKUnity
