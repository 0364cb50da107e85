#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

class QKFileListModel;
class QKSearchResultItem;
namespace platform {
class NSAttributedString;
class NSMutableAttributedString;
class NSURL;
class UIImage;
class UIImageView;
}  // namespace platform

// The app's second utility class: class operations only, grouped by theme,
// each theme in its own QKUnity<Theme>.cpp. Registered with the runtime
// (QKUnityFileIcons.cpp) for the operations that answer per edition.
class QKUnity : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKUnity)

 public:
  // Localised texts (QKUnity.cpp): the text to show for a key, and the
  // display language of language-specific content. Callable from any
  // thread; nothing is kept between calls.

  // The "CustomLocalizable" override first, then the default table; a key
  // missing from both is shown as it stands; no key gives the empty text.
  static std::string getLocalizedString(const std::optional<std::string>& key);
  // "en" or "zh".
  static std::string SystemLanguage();
  // 1 when SystemLanguage() is "en", otherwise 0.
  static unsigned long currentLanguageType();

  // Local file paths and file-system shortcuts (QKUnityLocalPaths.cpp).
  // Paths are derived from the file record alone, under the app's home.
  // A record's server fields go in only as normal path components: a "/"
  // separates them (a leading one is just a separator), while ".", "..", a
  // NUL byte or an empty space kind refuse the path, which is then none.
  // No locks; any thread unless said otherwise.

  // Below the home: downloaded copies, older versions, the preview-image
  // cache, the candidate copies and the diagnostic log.
  static constexpr const char* kLocalFileFolder = "Documents/File";
  static constexpr const char* kLocalVersionFolder = "Documents/Visions";
  static constexpr const char* kPreviewImageCacheFolder = "Library/Caches/Images";
  static constexpr const char* kLocalImageFolder = "Documents/image";
  static constexpr const char* kLogFile = "Documents/vantor/log.log";
  // "1" once the first use of the installation was recorded.
  static constexpr const char* kIsFirstUseKey = "kIsFirstUse";
  // The settings bundle's entry that proposes the server address.
  static constexpr const char* kServerAddressSettingTitle = "服务器地址";

  // Documents/File/<pathType>/<filePath>, or for an older version
  // Documents/Visions/<pathType>/<filePath>/<version>.<extension of
  // filePath>; none while nothing is there.
  static std::optional<std::string> getLocalFilePath(const std::shared_ptr<QKFileListModel>& model);
  // <app-group root>/<pathType>/<filePath>; none while nothing is there.
  static std::optional<std::string> getGroupLocalFilePath(
      const std::shared_ptr<QKFileListModel>& model);
  // Library/Caches/Images/<digest of the preview address's query>.<its
  // extension>, making the folder; *exist says whether a file is there.
  static std::string localPreviewImageFilePathWithFileModel(
      const std::shared_ptr<QKFileListModel>& model,
      bool* exist);
  // The preview image sized for the main screen in pixels, from the server
  // facade; none for no record or no address.
  static std::shared_ptr<platform::NSURL> getPreViewImageUrl(
      const std::shared_ptr<QKFileListModel>& model);
  // qk_toMD5().
  static std::optional<std::string> convertUniqueKey(const std::string& text);
  // "<fileVersion>_<name>" in Documents/image (operation paths 1 and 2) or in
  // the temporary folder's "vantorHalvex" (0, and 2 when the first is
  // missing): the first that exists; none for other operation paths.
  static std::optional<std::string> getLocalFileFullModel(
      const std::shared_ptr<QKFileListModel>& model,
      unsigned long operationPath);
  // The name to show for a path, a photo-library address ("assets-library"
  // and "+") or a camera image ("cameraimage").
  static std::string fileNameFormat(const std::string& text);
  // Whether anything is at the path (links followed).
  static bool fileExist(const std::string& path);
  static bool isExistFile(const std::string& path, bool isDir);
  // Makes the folder and its parents when nothing is there.
  static void createDir(const std::string& path);
  // Makes the parent folders, then an empty file when nothing is there.
  static void createFile(const std::string& path);
  // Replaces the diagnostic log with the text; nothing for no or an empty
  // text, and nothing is reported when it cannot be written.
  static void writeLog(const std::optional<std::string>& text);
  // Whether a file is at the path and its upload hash is the text exactly; a
  // file that cannot be hashed never matches.
  static bool hashContrast(const std::string& hash, const std::string& path);
  // Yes for the first call of the installation only, from any caller and
  // thread; the answer is stored at once.
  static bool isFirstUse();
  // The "DefaultValue" of the settings bundle's kServerAddressSettingTitle
  // entry, else the fallback.
  static std::optional<std::string> getHost(const std::optional<std::string>& fallback);
  // The HTTP client's shared reachability monitor: no to both until it has
  // a status.
  static bool isNetworkReachableViaWWAN();
  static bool isNetworkReachableViaWIFI();
  // Main thread. Yes at once for a file that is on the device or transfer
  // state 4, or when not on cellular data; on cellular data the user is
  // asked first (yes for "Continue"). No for no record. The callback runs on
  // the main thread.
  static void checkPreviewPromptForFileModel(const std::shared_ptr<QKFileListModel>& model,
                                             std::function<void(bool proceed)> completion);

  // Size and date texts, colours (QKUnityTexts.cpp). Any thread; the
  // relative date texts are fixed Chinese words, not localised.

  // "0KB", "1KB" up to 1024 bytes, then "%.1f" KB, MB, GB or TB, stepping up
  // while the value is above 1024. A text is read as its leading whole
  // number.
  static std::string fileSizeFormat(int64_t size);
  static std::string fileSizeFormat(const std::optional<std::string>& size);
  // Now as "yyyy-MM-dd HH:mm:ss" (the calendar year), or in the pattern.
  static std::string currentDateTime();
  static std::string currentDateTimeWithFormat(const std::string& pattern);
  // A "yyyy-MM-dd HH:mm:ss" text of the device's time zone, or milliseconds
  // since 1970, as compareDate() writes it; none for a text in another form.
  static std::optional<std::string> dateFormat(const std::optional<std::string>& text);
  static std::optional<std::string> dateFormat(double millisecondsSince1970);
  // The date moved by the device's offset from UTC (so its UTC fields are
  // the local wall clock), against now moved alike: "今天 HH:mm:ss",
  // "昨天 …", "前天 …", "yyyy-MM-dd HH:mm:ss" in the current year, else
  // "yyyy-MM-dd".
  static std::string compareDate(platform::NSDate shiftedDate);
  // (text ÷ divisor) seconds after 1970, in single precision, as
  // "yyyy-MM-dd HH:mm"; "" when the quotient is no finite number.
  static std::string timeString(const std::string& text, int64_t divisor);
  // Whether now, to the second, lies strictly between the two
  // "yyyy-MM-dd HH:mm:ss" texts; no when one does not read.
  static bool isJudgeTimeWithStartTime(const std::string& startTime, const std::string& endTime);
  // The text's length in GB 18030 bytes (2 for a CJK character).
  static long wordsNumber(const std::string& text);
  // Without spaces and tabs at both ends; line breaks stay.
  static std::optional<std::string> trim(const std::optional<std::string>& text);
  // "#RRGGBB" (either case); none for a text shorter than seven characters.
  static std::optional<platform::UIColor> getColor(const std::string& text);
  // Two hexadecimal digits; any other character counts 0.
  static int stringToInt(const std::string& text);

  // File types by extension (QKUnityFileTypes.cpp). A name's extension is
  // what follows the last "." of its last path component ("" without one);
  // each list has its own case rule, as said per operation. The lists are
  // made once, on first use. Any thread.

  // The list's extension exactly in lower or in upper case: "jpg" and "JPG"
  // are images, "Jpg" is not.
  static bool isImageType(std::string_view name);
  static bool isMovType(std::string_view name);
  static bool isMp3Type(std::string_view name);
  static bool isPreviewMovieType(std::string_view name);
  static bool isDocumentType(std::string_view name);
  // Editable in the online document editor.
  static bool isvDocsEditType(std::string_view name);
  static bool isPPTDocumentType(std::string_view name);
  static bool isTextType(std::string_view name);
  // The note document's extension, exactly.
  static bool isNotePage(std::string_view name);
  // The extension lower-cased first: "archive.ZIP" is an archive.
  static bool isPkgType(std::string_view name);
  static bool isOtherSupportType(std::string_view name);
  // Types the smart-share link option accepts.
  static bool isRedazEvudeType(std::string_view name);
  // Case ignored from here on. Images the device cannot show.
  static bool isNotLocalSupportImageTypeWithFileName(std::string_view name);
  // Of the record's name; no for no record.
  static bool isNotLocalSupportImageTypeWithFileModel(
      const std::shared_ptr<const QKFileListModel>& model);
  // Played from a downloaded copy, or streamed from the server.
  static bool isLocalMovieTypeWithFileName(std::string_view name);
  static bool isOnlineMoviewTypeWithFileName(std::string_view name);
  static bool isLocalAudioTypeWithFileName(std::string_view name);
  static bool isOnlineAudioTypeWithFileName(std::string_view name);
  static bool isMovieTypeWithFileName(std::string_view name);
  static bool isAudioTypeWithFileName(std::string_view name);
  static bool isPreviewMediaTypeWithFileName(std::string_view name);
  // On qk_pathExtension(), which sees past a version number: "gear.prt.3".
  static bool is3DFile(std::string_view name);
  // No for every name: the CAD types are known, but no screen treats a file
  // as one.
  static bool isCADFile(std::string_view name);
  // Three or more "."-separated parts, the second-to-last "asm" or "prt" in
  // any case: "part.ASM.4".
  static bool isSecondPath3DFile(std::string_view name);
  // One or more of the digits 0 to 9 and nothing else.
  static bool is3DNumber(std::string_view text);
  // Yes when the size in bytes is above the online-preview limit of the
  // name's type; types without a limit never are.
  static bool isBeyoundOnlinePreviewSizeLimitWithFileName(std::string_view name, int64_t fileSize);
  // Whether the extension is in the list, case ignored; no for an empty
  // extension (qk_isEmptyWithString) or no list.
  static bool containsPathExtension(std::string_view extension,
                                    const std::vector<std::string>* fileTypes);

  // File icons and type words (QKUnityFileIcons.cpp). The icon table is the
  // bundle's "FileIconResource.plist", read once, from lower-cased extensions
  // and type words ("other", "share", "file", "team", "cloud", "clouds") to
  // icon base names; the images are the bundle's "<base>_80". Any thread.

  // The icon base name of the extension or type word, any case: "" when the
  // table has none, no text when the bundle has no table.
  static std::optional<std::string> getImageUrl(std::string_view extensionOrType);
  // The image "<base>_80" of the path's extension, else "other_80" (none
  // when the bundle lacks that too).
  static std::shared_ptr<platform::UIImage> iconForFileWithFilePath(std::string_view path);
  // The record's type word, answered by the configured edition: a file's
  // extension ("other" without one), or a folder's kind: "clouds", "cloud",
  // "team", "share", "file". "" for no record and for a file without a name.
  static std::string fileTypeWithFileModel(const std::shared_ptr<const QKFileListModel>& model);
  static std::string fileTypeWithFileModelVersionPrivate(
      const std::shared_ptr<const QKFileListModel>& model);
  // The public cloud has no type words: "".
  static std::string fileTypeWithFileModelVersionPublic(
      const std::shared_ptr<const QKFileListModel>& model);
  // The image name of the record's type: "default" for an image file,
  // "<base>_80", else "other_80" (no record too). Per edition only, with no
  // plain form.
  static std::string fileIconImageNameWithFileModelVersionPrivate(
      const std::shared_ptr<const QKFileListModel>& model);
  // "" in the public cloud.
  static std::string fileIconImageNameWithFileModelVersionPublic(
      const std::shared_ptr<const QKFileListModel>& model);
  // A file hit's path extension, or a folder's "share" or "file"; none for
  // no hit.
  static std::optional<std::string> fileTypeWithSearchResultItem(
      const std::shared_ptr<const QKSearchResultItem>& item);
  // The folder image of the hit's folder kind, shared or not ("folder_normal",
  // "folder_expediteshare"...); "" for an unknown kind and for no hit.
  static std::string dirTypeWithSearchResultItem(
      const std::shared_ptr<const QKSearchResultItem>& item);
  // The image name of a hit: "default" for an image path, a folder's
  // dirTypeWithSearchResultItem(), else "<base>_80" or "other_80"; none for
  // no hit.
  static std::optional<std::string> fileImageURLWithSearchResultItem(
      const std::shared_ptr<const QKSearchResultItem>& item);
  // The localised name of a version record's operation ("create", "rename"...);
  // "" for no record, no operation or an unknown one. The names are looked
  // up once.
  static std::string historyOperationDisplayStringWithFileModel(
      const std::shared_ptr<const QKFileListModel>& model);

  // Mentions in comments (QKUnityMentions.cpp). A mention is "@", the user's
  // display name, then U+2005 (see qk_regexAt()). The signed-in user comes
  // from QKLoginModel. Main thread (the login record is read unlocked).

  // The text with each mention in the link blue, the signed-in user's own in
  // a red.
  static std::shared_ptr<platform::NSAttributedString> commentAttributedContentWithContent(
      const std::string& content);
  // The colour of a mention-list user (QKCommentUserModel or QKCommentUser):
  // red for the signed-in user, else the link blue; none for no user.
  static std::optional<platform::UIColor> colorForUserNameWithUser(const platform::ObjectPtr& user);
  // Each run from an "@" up to a U+2005 in blue (red for the signed-in
  // user), and the last character in black; none for the empty text.
  static std::shared_ptr<platform::NSMutableAttributedString> markWorks(const std::string& text);
  // The mention tokens ("@name" and U+2005) of the text, in order.
  static std::vector<std::string> usersFromContent(const std::string& content);

  // Images (QKUnityImages.cpp). Any thread, except the image view: main
  // thread.

  // A disc of the colour, centred at (w/2, w/2) with radius w/2, in an
  // image of w x h points at the screen's scale.
  static std::shared_ptr<platform::UIImage> createImageColor(const platform::UIColor& color,
                                                             platform::CGFloat width,
                                                             platform::CGFloat height);
  // The image drawn into exactly that size (one pixel per point); none for
  // no image.
  static std::shared_ptr<platform::UIImage> scaleToSize(
      const std::shared_ptr<platform::UIImage>& image,
      platform::CGSize size);
  // The image of the file scaled to cover the size and centred (one pixel
  // per point); none when the file is no image.
  static std::shared_ptr<platform::UIImage> image(const std::string& path, platform::CGSize size);
  // A new image view with the frame, playing the images (repeat count 0:
  // for ever).
  static std::shared_ptr<platform::UIImageView> animatedImageViewWithFrame(
      const platform::CGRect& frame,
      double duration,
      std::vector<std::shared_ptr<platform::UIImage>> images,
      int64_t repeatCount);

  // Text measuring (QKUnityTextMeasure.cpp). Any thread.

  // The height of a file-name label of the width whose lines are `lineHeight`
  // high: with h the text's height in the system font of `fontSize` wrapped
  // in that width, 3 lines when h - lineHeight is 41 or more, 2 when it is
  // more than one line, otherwise lineHeight - 2.
  static platform::CGFloat fileNameFontHeight(const std::string& text,
                                              platform::CGFloat fontSize,
                                              platform::CGFloat labelWidth,
                                              platform::CGFloat lineHeight);
};
