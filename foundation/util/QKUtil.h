#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

class Entry;
class ErrorInfo;
class QKDelivery;
class QKFileListModel;
class QKSearchResultItem;
namespace platform {
class NSAttributedString;
class NSURLRequest;
class UIFont;
class UIImage;
class UIImageView;
}  // namespace platform

// The app's utility class: class operations only, grouped by theme, each
// theme implemented in its own QKUtil<Theme>.cpp.
class QKUtil {
 public:
  QKUtil() = delete;

  // File hash (QKUtilFileHash.cpp): the content hash the server keeps for a
  // stored file. The file is cut into 4 MiB blocks, each block's SHA-256 is
  // written as lower-case hex, the texts are joined with "," and the result is
  // the lower-case hex MD5 of that text. The file is streamed, so memory stays
  // flat whatever its size; it runs on the caller's thread.
  //
  // "" when there is nothing to hash or the file cannot be hashed soundly: an
  // empty, missing or unreadable file, something that is not a regular file,
  // a read error, or a file that gets shorter while it is read. Callers
  // compare the text with the server's hash, so "" never matches.

  // Forwards to doCreateFileHash().
  static std::string createFileHash(const std::string& path);
  // Hashes one file at a time in the whole process, under a recursive lock
  // held for the whole computation.
  static std::string doCreateFileHash(const std::string& path);
  // The block hashes in file order; empty when createFileHash() gives "".
  // Takes no lock.
  static std::vector<std::string> getHash256(const std::string& path);
  // SHA-256 of the whole buffer (also of an empty one), lower-case hex.
  static std::string sha256(const std::vector<uint8_t>& data);

  // Network and language (QKUtilNetworkLanguage.cpp): synchronous, no lock,
  // any thread. The language folder follows the "language" entry of the
  // client configuration, read afresh on every call: 1 simplified Chinese,
  // 2 English, 0 the system language; any other value means no folder, and
  // then no short code and no InfoPlist text either.

  // Yes when the zero IPv4 address is reachable without a connection having
  // to be set up first; no when the system cannot tell.
  static bool connectedToNetwork();
  // From the main bundle's preferred localisation: 0 "zh-Hans", 2 "zh-Hant",
  // 3 "ja", 1 anything else.
  static long currentSystemLanguage();
  // The main bundle's "<lang>.lproj" folder that the configuration selects;
  // nothing when it selects none or the bundle lacks it.
  static std::optional<std::string> languageFilePath();
  // "zh", "tw", "ja" or "en" by the folder; the English folder gives "tw"
  // under the locale "zh-Hant_CN".
  static std::optional<std::string> currentLanguageShortening();
  // The key's text in the table "InfoPlist" of the language folder, the key
  // itself when the table lacks it.
  static std::optional<std::string> getLocalizedStringBy(const std::optional<std::string>& key);
  // "zh" when the first preferred language starts with "zh", else "en".
  static std::string currentLanguageStr();
  // Yes for the locales "zh_CN", "zh-Hans_US" and "zh-Hans_CN" only.
  static bool isChineseLanguage();

  // Keychain items (QKUtilKeychain.cpp): texts kept in the app's keychain
  // (platform::Keychain) under the service named by the main bundle's
  // identifier. Every call goes to the keychain afresh; nothing is cached.
  // Any thread. The save and remove operations report nothing.

  static constexpr const char* kQKKeyChainStoreSessionKey = "kQKKeyChainStoreSessionKey";
  static constexpr const char* kQKKeyChainStoreHostUrlKey = "kQKKeyChainStoreHostUrlKey";
  // The device identifier's item, filled with the bundle identifier.
  static constexpr const char* kQKDeviceUUIDKeyFormat = "%@.uuid";

  // The device identifier: 32 lower-case hex digits (the MD5 of a new UUID
  // text), made and stored when the item is missing, empty, "(null)" or
  // unreadable, then the same until the item is removed. Two callers racing
  // on a new device get the same identifier. Should the store refuse the
  // write, the new identifier is answered all the same.
  static std::string UUIDOfCurrentDevice();
  // The next UUIDOfCurrentDevice() makes a new identifier.
  static void removeUUIDOfCurrentDevice();
  // The session id and the server address of the latest login, where a
  // companion extension finds them; each replaces the earlier value, and no
  // value removes the item.
  static void savetoProviderWithSessionid(const std::optional<std::string>& sessionId);
  static void removeProviderSession();
  static void savetoProviderWithHostUrlString(const std::optional<std::string>& hostUrl);

  // Password obscuring and RC4 (QKUtilPassword.cpp): pure functions of their
  // arguments and the key setting; any thread. Texts are UTF-8 and counted
  // in UTF-16 units, as the platform's texts are; an obscured text may hold
  // U+0000.
  //
  // The obscuring is a reversible scrambling under a key every copy of the
  // app carries: no protection. It exists to read and write the values kept
  // that way; a password that must be kept goes to the keychain.

  // The user default that holds the obscuring key, and the key used while it
  // holds no non-empty text. Values obscured under one key read back only
  // under the same key.
  static constexpr const char* kQKPasswordObscuringKeyDefaultsKey = "QKPasswordObscuringKey";
  static constexpr const char* kQKDefaultPasswordObscuringKey = "qopmuvz";
  static std::string passwordObscuringKey();

  // ZelmarRC4() under the obscuring key; its own inverse.
  static std::string rc4EncryptPassword(const std::string& text);
  // Each character keeps its upper 8 bits and has its lower 8 bits xored with
  // a keystream byte made by RC4's key schedule (from the low 8 bits of the
  // key's characters) and an output step that never swaps: the keystream
  // depends on the position only, so the same key turns the result back.
  // Nothing for an empty key.
  static std::optional<std::string> ZelmarRC4(const std::string& text, const std::string& key);
  // RC4 over the low 8 bits of each character of the text (key bytes as in
  // ZelmarRC4); each result character is one byte, U+0000 to U+00FF.
  // Nothing for an empty key.
  static std::optional<std::string> rc4Key(const std::string& key, const std::string& text);
  // The same RC4 over bytes. Nothing for an empty key.
  static std::optional<std::vector<uint8_t>> rc4Key2(const std::string& key,
                                                     const std::vector<uint8_t>& data);
  // RC4 keyed by the key's UTF-8 bytes, which must be 1 to 512; nothing
  // otherwise.
  static std::optional<std::vector<uint8_t>> rc4EncryptData(const std::vector<uint8_t>& data,
                                                            const std::string& key);
  // rc4EncryptData() of the text's UTF-8 bytes, read as UTF-8; nothing when
  // the cipher refuses the key or its bytes are not UTF-8.
  static std::optional<std::string> rc4NewEncryptString(const std::string& text,
                                                        const std::string& key);

  // The file's bytes (none for a missing or unreadable file) as they are when
  // there is no entry password (none or ""); otherwise the bytes encrypted
  // by rc4EncryptData() under the obscured password, then the obscured
  // password in ISO 8859-1, then its length in characters as 32 bits little
  // endian. Nothing when the cipher refuses the obscured password or it holds
  // a character beyond U+00FF (a password outside Latin-1): such a key could
  // not be written and the data could never be opened.
  static std::optional<std::vector<uint8_t>> dataFromFieldPath(
      const std::string& path,
      const std::optional<std::string>& entryPassword);
  static constexpr size_t kFileDataPieceSize = size_t{4} * 1024 * 1024;
  // dataFromFieldPath() cut into pieces of kFileDataPieceSize, the last one
  // holding the rest; no pieces for no bytes.
  static std::optional<std::vector<std::vector<uint8_t>>> dataArrayFromFilePath(
      const std::string& path,
      const std::optional<std::string>& entryPassword);

  // Text checks, request texts and JSON (QKUtilRequestTexts.cpp): pure
  // functions of their arguments, except that the sort names read the user
  // defaults and the SMS signature the main bundle; any thread.

  // Yes unless the value is a text of at least one character other than
  // "(null)": no value, the null marker, numbers and collections are empty.
  static bool IsEmpty(const Json& value);
  static bool IsEmpty(const platform::Value& value);
  static bool IsEmpty(const std::optional<std::string>& text);
  static bool IsEmpty(const std::string& text);
  static bool IsEmpty(const char* text);
  template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  static bool IsEmpty(T) {
    return true;
  }
  // "" for no value and the null marker; otherwise the value's description:
  // a text as it is, a number as the platform writes it, a collection as
  // compact JSON, an object as its description().
  static std::string checkNullValueForString(const Json& value);
  static std::string checkNullValueForString(const platform::Value& value);
  static std::string checkNullValueForString(const std::optional<std::string>& text);
  static std::string checkNullValueForString(const std::string& text);
  static std::string checkNullValueForString(const char* text);
  template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  static std::string checkNullValueForString(T number) {
    return platform::Number(number).description();
  }
  // Whether the text holds one of \ / : * ? " < > |, which no file name may.
  static bool isIncludeSpecialCharact(std::string_view text);
  // Whether the whole text is an e-mail address of the form
  // "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}".
  static bool predicteEmail(std::string_view text);
  // Whether a character of the text is from U+4E00 to U+9FA5.
  static bool predicteChinese(std::string_view text);
  // "email:" or "phone:" and the text as given, by whether the text without
  // white space and line breaks at its ends is an e-mail address.
  static std::string loginUserName(const std::string& text);
  // The first user (QKUserInfo entries of the list; other entries are
  // skipped) whose e-mail starts with the text, or who has no e-mail and
  // whose mobile number starts with it: that e-mail or number. Nothing when
  // none matches or the text is empty.
  static std::optional<std::string> predicteUserName(std::string_view text,
                                                     const platform::Array& users);
  // No value is equal to nothing, itself included.
  static bool isEqualwithFirstString(const std::optional<std::string>& first,
                                     const std::optional<std::string>& second);
  // Whether the second text contains the first; no for an empty first text
  // or no value.
  static bool isContainsSting(const std::optional<std::string>& text,
                              const std::optional<std::string>& inString);

  // Percent-encoding of a value for a request path or query: letters,
  // digits and - . _ ~ ! ' ( ) / : = @ stay, every other byte is "%XX"
  // (upper-case hex; a space "%20"). A text that is not UTF-8 comes back
  // unchanged.
  static std::string stringByURLEncodingStringParameter(const std::string& text);
  // Form pairs "key=value", joined with "&", of every text value of a
  // dictionary (in its key order) or of each dictionary of a list (in list
  // order); "" for anything else. Keys and values are percent-encoded (all
  // but letters, digits and - . _ ~), so that no "&", "=", "#" or "+" of
  // theirs can add or override a parameter.
  static std::string HTTPBodyWithParameters(const Json& parameters);
  // A GET request of the base URL, "/", the path and, with parameters, "?"
  // and their form pairs. The base URL is escaped where it holds what a URL
  // may not; the path is escaped for a path, so a "?", "#" or "%" of its own
  // stays part of it. Time-out 60 s, the protocol's cache policy. Nothing
  // when no absolute URL can be made.
  static std::shared_ptr<platform::NSURLRequest> HTTPGETRequestForURL(
      const std::string& path,
      const std::optional<Json>& parameters,
      const std::string& baseUrl);
  // A POST request of the escaped path resolved against the base URL
  // (RFC 3986; the path never replaces the scheme or the server), with the
  // form pairs of the parameters as an "application/x-www-form-urlencoded"
  // body. Time-out 60 s, the protocol's cache policy. Nothing when no
  // absolute URL can be made.
  static std::shared_ptr<platform::NSURLRequest> HTTPPOSTRequestForURL(const std::string& path,
                                                                       const Json& parameters,
                                                                       const std::string& baseUrl);
  // The Info key of the main bundle that holds the SMS signing word, shared
  // with the server.
  static constexpr const char* kQKSMSSignWordInfoKey = "QKSMSSignWord";
  // The "sig" of the SMS-code request: the lower-case hex MD5 of the number,
  // the signing word, the time stamp and the number reversed. Nothing when
  // the bundle has no signing word.
  static std::optional<std::string> signStringOfSendMobileCodeWithMobileNumber(
      const std::string& mobileNumber,
      const std::string& timestamp);
  // The object or array the bytes are as JSON; nothing otherwise.
  static std::optional<Json> getJsonData(const std::vector<uint8_t>& data);
  // Pretty-printed JSON text of an object or array; nothing for no value or
  // a value JSON cannot carry.
  static std::optional<std::string> dictionaryToString(const std::optional<Json>& dictionary);
  // The object or array the text is as JSON; a text that begins with "[" and
  // is a JSON array comes back as an object with that array under "data".
  // Nothing for an empty text (qk_isEmptyWithString) and for a text that is
  // not JSON.
  static std::optional<Json> stringToDictionary(const std::optional<std::string>& text);
  // The error of a finished request: with a reply text, the server's error
  // when the text is a JSON object whose "type" is "error", else the empty
  // error; without one, an error of type "networkeError" with the transport
  // error's code and message when there is one, else the empty error.
  static std::shared_ptr<ErrorInfo> getErrorInfo(const std::optional<std::string>& responseText,
                                                 const std::optional<platform::Error>& error);
  // The text without white space, line breaks, "-" and ":" (a date-time
  // text becomes its digits).
  static std::string getResultSting(std::string_view text);
  // When the first entry is a QKUserInfo: the users by creation time, as
  // getResultSting() texts, earlier first (equal times keep their order),
  // then any other entries in their order. Otherwise the list as it is.
  static platform::Array sortArrayUsingComparatorArray(const platform::Array& list);
  // "name" when the user default "exist" holds a value, "sort_time" is no and
  // "sort_name" is yes; otherwise "mtime".
  static std::string fileListRequestOrderName();
  // "desc" when "exist" holds no value or "sort_desc" is yes; otherwise
  // "asc".
  static std::string fileListRequestSortName();

  // Sizes, paths and local files (QKUtilSizesPaths.cpp): synchronous, any
  // thread, no lock. Sizes are signed 64-bit byte counts in steps of 1024.
  // File-system failures are not reported: sizes fall back to 0 and
  // removals are skipped.

  // qk_formatedStringWithBytes(): "1.50 KB".
  static std::string resultSizeForBytes(int64_t bytes);
  // "used/total" of the size texts; a negative used count writes "0".
  static std::string capacityWithAll(int64_t totalCapacity, int64_t usedCapacity);
  // max(used, 0) / total; 0 when the total is below 1.
  static double cloudSpaceUsageWithTotalCapacity(int64_t totalCapacity, int64_t usedCapacity);
  // A number as a whole number; a text of digits as its value; a number,
  // white space and a unit ("1.5 KB": kb, mb, gb in any case, others leave
  // the number as it is) as the single-precision product cut toward zero;
  // anything else (also "1.5KB") 0.
  static int64_t getSizeByString(const Json& size);
  static int64_t getSizeByString(const std::string& size);
  // The block-size texts of the transfer settings: the leading whole number
  // of the text, times 1024, 1024² or 1024³ for a suffix "KB", "MB" or "GB"
  // (case-sensitive; "bytes" multiplies by 1).
  static int64_t resultLengh(const std::string& size);

  // The user's Documents folder.
  static std::string getDocumentFilePath();
  // The legacy task database and the transfer-record database, in
  // Documents/vantor/vantorHalvex.
  static std::string getDatabaseFilePath();
  static std::string getDBFilePath();
  // Documents/customImage, its customised login background, and
  // Documents/customLaunch.
  static std::string getCustomFolderPath();
  static std::string getCustomLoginPath();
  static std::string getCustomLaunchPath();
  // The Info key of the app-group identifier ("group." and a reverse-DNS
  // name) that the app and its extensions share.
  static constexpr const char* kQKAppGroupIdentifierInfoKey = "QKAppGroupIdentifier";
  // The "File" folder of the app-group container; nothing when no group is
  // configured or its container is unavailable.
  static std::optional<std::string> getGroupRootFilePath();

  // Whether a file or folder is there (links followed).
  static bool existFileWithFilePath(const std::string& path);
  static void removeFileWithFilePath(const std::string& path);
  // The size of a regular file; 0 for anything else, a missing path, or a
  // file whose extension is marked hidden.
  static int64_t fileSizeForPathString(const std::string& path);
  // The sizes of the files among the paths and of every file below the
  // folders among them; links are not followed.
  static int64_t fileSizeForPath(const std::vector<std::string>& paths);
  // The bytes the app may still use on the file system of the path; 0 when
  // they cannot be read.
  static int64_t fileSystemFreeSize(const std::string& path);
  // Up to length bytes from offset (fewer at the end of the file); nothing
  // for a missing path, something that is not a file or a negative offset.
  static std::optional<std::vector<uint8_t>> getSplitFileData(const std::string& path,
                                                              int64_t offset,
                                                              uint64_t length);

  // Caches and thumbnails (QKUtilCaches.cpp).

  // Removes the app-group "File" folder and the given folder, then empties
  // the app database when asked, on a background queue; the completion runs
  // on the main queue with whether the folder went. The folder is taken as
  // the file helper takes paths (QKFileHelper.h), so one of the app's
  // standard folders is never removed. When it cannot be removed, an alert
  // tells the user and the database is left alone. No completion: nothing
  // is reported.
  static void clearFolderFile(const std::string& folderPath,
                              bool isClearDataBase,
                              std::function<void(bool success)> completion);
  // The disk bytes of the shared image download-and-cache service.
  static int64_t diskCacheSizeForImageCache();
  // Empties its memory and disk caches; the completion (when given) runs on
  // the main queue once both are gone.
  static void cleanImageCachesWithCompletion(std::function<void()> completion);
  // The file's cached thumbnail when it is there (making the cache folder),
  // else its downloaded copy when the record says it is on the device
  // (fileState 5), else "".
  static std::string preViewImagePathOfFileModel(const std::shared_ptr<QKFileListModel>& model);
  // Looks for a local image of the file on a background queue and reports
  // there: (true, path) for the thumbnail or the downloaded copy, (false,
  // none) when there is no copy. No completion: nothing runs.
  static void localImageFilePathWithFileModel(
      const std::shared_ptr<QKFileListModel>& model,
      std::function<void(bool found, const std::optional<std::string>& path)> completion);

  // Display texts of files and share links (QKUtilDisplayTexts.cpp; the
  // icons, launch image and thumbnails in QKUtilIcons.cpp): what list cells
  // and detail screens show of records. Every visible word goes
  // through QKUnity::getLocalizedString(). Times are written in the device's
  // locale and time zone. Synchronous on the caller's thread; any thread,
  // except where said: main thread.

  // A server time holding "+" (ISO 8601) as "yyyy-MM-dd HH:mm:ss", nothing
  // when it does not read; any other text as it is.
  static std::optional<std::string> dateFromServerDate(const std::string& serverDate);
  // The whole seconds of the milliseconds (cut toward zero) as
  // "yyyy-MM-dd HH:mm:ss".
  static std::string stringWithDateSince1970NSNumber(int64_t milliseconds);
  // Now as "yyyyMMddHHmmss".
  static std::string now();
  // formatedCreateTimeOfTimeString() of the record's createTime; nothing for
  // no record.
  static std::optional<std::string> formatedCreateTimeOfFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // A time holding "T" ("2024-03-01T16:30:00+0800") as "yyyy-MM-dd HH:mm",
  // nothing when it does not read; any other text as it is. Nothing for an
  // empty text (qk_isEmptyWithString).
  static std::optional<std::string> formatedCreateTimeOfTimeString(
      const std::optional<std::string>& time);
  // A text of milliseconds since 1970, to the exact second, as
  // "yyyy-MM-dd HH:mm:ss" (the list form) or "yyyy/MM/dd HH:mm" (the
  // exchange records' form). Nothing for an empty text.
  static std::optional<std::string> formatedTimeOfTimeString(
      const std::optional<std::string>& time);
  static std::optional<std::string> formatedExchangeTimeOfTimeString(
      const std::optional<std::string>& time);

  // QKUnity::fileSizeFormat() of the file's size; nothing for a folder or no
  // record.
  static std::optional<std::string> formatedSizeOfFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // The name to show for the record's fileName (QKUnity::fileNameFormat():
  // the file of a photo-library or camera address, else the last path
  // component); "" for no record or name.
  static std::string formatedfileNameOfFileModel(const std::shared_ptr<QKFileListModel>& model);
  // That name in the font and the colour (40, 46, 61).
  static std::shared_ptr<platform::NSAttributedString> formatedFileAttributedStringWithFileModel(
      const std::shared_ptr<QKFileListModel>& model,
      const std::shared_ptr<platform::UIFont>& font);
  // Main thread. That name in the font, truncated in the middle, with the
  // virus mark after it when the server found a virus in the file.
  static std::shared_ptr<platform::NSAttributedString> formatedFileAttributedStringWithFileModel(
      const std::shared_ptr<QKFileListModel>& model,
      const std::shared_ptr<platform::UIFont>& font,
      platform::CGSize virusButtonSize);
  // Main thread. A search hit's name with the parts the server marked in the
  // highlight blue (44, 125, 241), in the font, aligned left and truncated in
  // the middle; the virus mark as above. An empty text for no hit.
  static std::shared_ptr<platform::NSAttributedString> formatedFileAttributedStringWithSearchResult(
      const std::shared_ptr<QKSearchResultItem>& item,
      const std::shared_ptr<platform::UIFont>& font,
      platform::CGSize virusButtonSize);
  // Main thread. The name, a space and the virus mark: a picture of the
  // virus badge (QKAppStyle::getVirusButton(), made once) at the given size,
  // as an attachment centred on the line of the name's font.
  static std::shared_ptr<platform::NSAttributedString>
  fileAttributedNameByAddingVirusButtonWithFileName(
      const platform::NSAttributedString& fileName,
      const std::shared_ptr<platform::UIFont>& nameFont,
      platform::CGSize buttonSize);

  // The approval state of a share link, an expired link first: "Invalid",
  // "Inuse" (state 0, and no link), "To approve" (1), "Rejected" (2),
  // "Approved" (4), no text for any other state; after the prefix when one
  // is given (qk_isEmptyWithString), the prefix alone without a text.
  static std::string approvalDescriptionOfDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                   const std::optional<std::string>& prefix);
  // The state's colour: grey (146, 156, 169) for expired and rejected links,
  // green (123, 223, 146) in use and approved, orange (255, 171, 39)
  // awaiting approval; none for the states without a text.
  static std::optional<platform::UIColor> approvalDescriptionColorOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
  // "Allow uploading", "Allow downloading", "Allow previewing" for the
  // letters w, r and p of the link's mode, in that order, then "Encrypt" or
  // "Not encrypt", joined by the separator; nothing for no link.
  static std::optional<std::string> deliveryPriviligeDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery,
      const std::string& separator);
  // "Only halvex used for login" for a link of signed-in users only, else
  // "Used for all"; after the prefix when one is given.
  static std::string useScopeForDeliveryHistory(const std::shared_ptr<QKDelivery>& delivery,
                                                const std::optional<std::string>& prefix);
  // The limit in decimal, or "No limit" for -1 and for a link without a
  // security setting; nothing for no link.
  static std::optional<std::string> readTimesDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
  static std::optional<std::string> readingTimeDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
  // The watermark's text when the link has one (none when it has no text),
  // else "No"; nothing for no link.
  static std::optional<std::string> waterMarkDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
  // Main thread. The card a link is shared with to a mini program
  // (qk_imageWithIcon()): the file's icon (QKFileIconHelper; "pic_80" for
  // "default") over "Totally %@ files" of a folder or "Size:  <size>" of a
  // file, or the image "58x58" over "A large number of documents, heart
  // Preview" without a record; below, "password: <password>" when the link
  // has a non-empty one. Nothing for no link.
  static std::shared_ptr<platform::UIImage> shareImageForMiniProgramWithDelivery(
      const std::shared_ptr<QKDelivery>& delivery,
      const std::shared_ptr<QKFileListModel>& fileModel);

  // The icon file of a server entry, whose flags read as yes or no: a
  // folder's "文件夹.png" (also when deleted), "文件夹team.png" of a team,
  // "文件夹share.png" when shared; a file's icon group of its extension and
  // "_50.png". No entry reads as a file without extension.
  static std::string getImageName(const std::shared_ptr<Entry>& entry);
  // The icon group of an extension ("word", "pic", "video", ...), matched
  // exactly, case included; "other" for an empty or unknown one. "psd" is a
  // "pic" and "dat" a "video", though the groups "ps" and "other" list them
  // too.
  static std::string getFileImageForExtension(std::string_view extension);
  // The "UILaunchImageName" of the last entry of the Info value
  // "UILaunchImages" whose "UILaunchImageSize" ("{375, 667}") is the main
  // screen's size and whose "UILaunchImageOrientation" is "Portrait";
  // nothing when none is.
  static std::optional<std::string> launchImageName();
  // The image of that name; none without one.
  static std::shared_ptr<platform::UIImage> launchImage();
  // The address of the file's preview image at the size (QKNetWork::
  // previewImage(), "" where the edition has none); nothing for no record.
  static std::optional<std::string> previewImageURLWithFileModel(
      const std::shared_ptr<QKFileListModel>& model,
      platform::CGSize displaySize);
  // Main thread. Loads that image into the view through the image
  // download-and-cache service, showing the placeholder ("pic_80" when none
  // is given) until it comes.
  static void loadFileIconOfFileModel(const std::shared_ptr<QKFileListModel>& model,
                                      const std::shared_ptr<platform::UIImageView>& imageView,
                                      platform::CGFloat width,
                                      platform::CGFloat height,
                                      const std::shared_ptr<platform::UIImage>& placeholder);
};
