#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Value.h"

namespace platform {
class NSURLRequest;
}  // namespace platform

// The app's utility functions, grouped by theme, each theme implemented in
// its own QKUtil<Theme>.cpp. The themes that read a later subsystem's records
// or services are declared beside them, in the same namespace: the network
// and language in app/config/QKUtilNetworkLanguage.h, the request error in
// transport/QKUtilErrorInfo.h, the user lists in account/session/QKUtilUsers.h,
// the file display texts and icons in files/model/QKUtilDisplayTexts.h, the
// share-link texts in links/QKUtilDeliveryTexts.h and the caches in
// shell/QKUtilCaches.h.
namespace QKUtil {

// File hash (QKUtilFileHash.cpp): the content hash the server keeps for a
// stored file. The file is cut into 4 MiB blocks, each block's SHA-256 is
// written as lower-case hex, the texts are joined with "," and the result is
// the lower-case hex MD5 of that text. The file is streamed, so memory stays
// flat whatever its size. The blocks are hashed on worker threads
// (QKBlockHasher) while the caller's thread waits; files hashed at once do
// not wait for each other.
//
// "" when there is nothing to hash or the file cannot be hashed soundly: an
// empty, missing or unreadable file, something that is not a regular file,
// a read error, or a file that gets shorter while it is read. Callers
// compare the text with the server's hash, so "" never matches.

// Forwards to doCreateFileHash().
std::string createFileHash(const std::string& path);
std::string doCreateFileHash(const std::string& path);
// The block hashes in file order; empty when createFileHash() gives "".
std::vector<std::string> getHash256(const std::string& path);
// SHA-256 of the whole buffer (also of an empty one), lower-case hex.
std::string sha256(const std::vector<uint8_t>& data);

// Keychain items (QKUtilKeychain.cpp): texts kept in the app's keychain
// (platform::Keychain) under the service named by the main bundle's
// identifier. Every call goes to the keychain afresh; nothing is cached.
// Any thread. The save and remove operations report nothing.

inline constexpr const char* kQKKeyChainStoreSessionKey = "kQKKeyChainStoreSessionKey";
inline constexpr const char* kQKKeyChainStoreHostUrlKey = "kQKKeyChainStoreHostUrlKey";
// The device identifier's item, filled with the bundle identifier.
inline constexpr const char* kQKDeviceUUIDKeyFormat = "%@.uuid";

// The device identifier: 32 lower-case hex digits (the MD5 of a new UUID
// text), made and stored when the item is missing, empty, "(null)" or
// unreadable, then the same until the item is removed. Two callers racing
// on a new device get the same identifier. Should the store refuse the
// write, the new identifier is answered all the same.
std::string UUIDOfCurrentDevice();
// The next UUIDOfCurrentDevice() makes a new identifier.
void removeUUIDOfCurrentDevice();
// The session id and the server address of the latest login, where a
// companion extension finds them; each replaces the earlier value, and no
// value removes the item.
void savetoProviderWithSessionid(const std::optional<std::string>& sessionId);
void removeProviderSession();
void savetoProviderWithHostUrlString(const std::optional<std::string>& hostUrl);

// Password obscuring and RC4 (QKUtilPassword.cpp): pure functions of their
// arguments and the key setting; any thread. Texts are UTF-8 and counted
// in UTF-16 units, as the platform's texts are; an obscured text may hold
// U+0000.
//
// The obscuring is a reversible scrambling under a key every copy of the
// app carries: no protection. It exists to read and write the values kept
// that way; a password that must be kept goes to the keychain.

// The user default that holds the obscuring key; while it holds no
// non-empty text, the app's configuration (Info.plist) gives the key under
// the same name. Values obscured under one key read back only under the
// same key.
inline constexpr const char* kQKPasswordObscuringKeyDefaultsKey = "QKPasswordObscuringKey";
std::string passwordObscuringKey();

// ZelmarRC4() under the obscuring key; its own inverse.
std::string rc4EncryptPassword(const std::string& text);
// Each character keeps its upper 8 bits and has its lower 8 bits xored with
// a keystream byte made by RC4's key schedule (from the low 8 bits of the
// key's characters) and an output step that never swaps: the keystream
// depends on the position only, so the same key turns the result back.
// Nothing for an empty key.
std::optional<std::string> ZelmarRC4(const std::string& text, const std::string& key);
// RC4 over the low 8 bits of each character of the text (key bytes as in
// ZelmarRC4); each result character is one byte, U+0000 to U+00FF.
// Nothing for an empty key.
std::optional<std::string> rc4Key(const std::string& key, const std::string& text);
// The same RC4 over bytes. Nothing for an empty key.
std::optional<std::vector<uint8_t>> rc4Key2(const std::string& key,
                                            const std::vector<uint8_t>& data);
// RC4 keyed by the key's UTF-8 bytes, which must be 1 to 512; nothing
// otherwise.
std::optional<std::vector<uint8_t>> rc4EncryptData(const std::vector<uint8_t>& data,
                                                   const std::string& key);
// rc4EncryptData() of the text's UTF-8 bytes, read as UTF-8; nothing when
// the cipher refuses the key or its bytes are not UTF-8.
std::optional<std::string> rc4NewEncryptString(const std::string& text, const std::string& key);

// The file's bytes (none for a missing or unreadable file) as they are when
// there is no entry password (none or ""); otherwise the bytes encrypted
// by rc4EncryptData() under the obscured password, then the obscured
// password in ISO 8859-1, then its length in characters as 32 bits little
// endian. Nothing when the cipher refuses the obscured password or it holds
// a character beyond U+00FF (a password outside Latin-1): such a key could
// not be written and the data could never be opened.
std::optional<std::vector<uint8_t>> dataFromFieldPath(
    const std::string& path,
    const std::optional<std::string>& entryPassword);
inline constexpr size_t kFileDataPieceSize = size_t{4} * 1024 * 1024;
// dataFromFieldPath() cut into pieces of kFileDataPieceSize, the last one
// holding the rest; no pieces for no bytes.
std::optional<std::vector<std::vector<uint8_t>>> dataArrayFromFilePath(
    const std::string& path,
    const std::optional<std::string>& entryPassword);

// Text checks, request texts and JSON (QKUtilRequestTexts.cpp): pure
// functions of their arguments, except that the sort names read the user
// defaults and the SMS signature the main bundle; any thread.

// Yes unless the value is a text of at least one character other than
// "(null)": no value, the null marker, numbers and collections are empty.
bool IsEmpty(const Json& value);
bool IsEmpty(const platform::Value& value);
bool IsEmpty(const std::optional<std::string>& text);
bool IsEmpty(const std::string& text);
bool IsEmpty(const char* text);
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
bool IsEmpty(T) {
  return true;
}
// "" for no value and the null marker; otherwise the value's description:
// a text as it is, a number as the platform writes it, a collection as
// compact JSON, an object as its description().
std::string checkNullValueForString(const Json& value);
std::string checkNullValueForString(const platform::Value& value);
std::string checkNullValueForString(const std::optional<std::string>& text);
std::string checkNullValueForString(const std::string& text);
std::string checkNullValueForString(const char* text);
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
std::string checkNullValueForString(T number) {
  return platform::Number(number).description();
}
// Whether the text holds one of \ / : * ? " < > |, which no file name may.
bool isIncludeSpecialCharact(std::string_view text);
// Whether the whole text is an e-mail address of the form
// "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}".
bool predicteEmail(std::string_view text);
// Whether a character of the text is from U+4E00 to U+9FA5.
bool predicteChinese(std::string_view text);
// "email:" or "phone:" and the text as given, by whether the text without
// white space and line breaks at its ends is an e-mail address.
std::string loginUserName(const std::string& text);
// No value is equal to nothing, itself included.
bool isEqualwithFirstString(const std::optional<std::string>& first,
                            const std::optional<std::string>& second);
// Whether the second text contains the first; no for an empty first text
// or no value.
bool isContainsSting(const std::optional<std::string>& text,
                     const std::optional<std::string>& inString);

// A value for a request path, query or form: qk_formEncodedValue.
std::string stringByURLEncodingStringParameter(const std::string& text);
// Form pairs of every text value of a dictionary (in its key order) or of
// each dictionary of a list (in list order): qk_formPairs. A value that
// holds "&", "=", "#" or "+" cannot add or override a parameter; a key such
// as "ids[]" stays as written.
std::string HTTPBodyWithParameters(const Json& parameters);
// A GET request of the base URL, "/", the path and, with parameters, "?"
// and their form pairs. The base URL is escaped where it holds what a URL
// may not; the path is escaped for a path, so a "?", "#" or "%" of its own
// stays part of it. Time-out 60 s, the protocol's cache policy. Nothing
// when no absolute URL can be made.
std::shared_ptr<platform::NSURLRequest> HTTPGETRequestForURL(const std::string& path,
                                                             const std::optional<Json>& parameters,
                                                             const std::string& baseUrl);
// A POST request of the escaped path resolved against the base URL
// (RFC 3986; the path never replaces the scheme or the server), with the
// form pairs of the parameters as an "application/x-www-form-urlencoded"
// body. Time-out 60 s, the protocol's cache policy. Nothing when no
// absolute URL can be made.
std::shared_ptr<platform::NSURLRequest> HTTPPOSTRequestForURL(const std::string& path,
                                                              const Json& parameters,
                                                              const std::string& baseUrl);
// The Info key of the main bundle that holds the SMS signing word, shared
// with the server.
inline constexpr const char* kQKSMSSignWordInfoKey = "QKSMSSignWord";
// The "sig" of the SMS-code request: the lower-case hex MD5 of the number,
// the signing word, the time stamp and the number reversed. Nothing when
// the bundle has no signing word.
std::optional<std::string> signStringOfSendMobileCodeWithMobileNumber(
    const std::string& mobileNumber,
    const std::string& timestamp);
// The object or array the bytes are as JSON; nothing otherwise.
std::optional<Json> getJsonData(const std::vector<uint8_t>& data);
// Pretty-printed JSON text of an object or array; nothing for no value or
// a value JSON cannot carry.
std::optional<std::string> dictionaryToString(const std::optional<Json>& dictionary);
// The object or array the text is as JSON; a text that begins with "[" and
// is a JSON array comes back as an object with that array under "data".
// Nothing for an empty text (qk_isEmptyWithString) and for a text that is
// not JSON.
std::optional<Json> stringToDictionary(const std::optional<std::string>& text);
// The text without white space, line breaks, "-" and ":" (a date-time
// text becomes its digits).
std::string getResultSting(std::string_view text);
// "name" when the user default "exist" holds a value, "sort_time" is no and
// "sort_name" is yes; otherwise "mtime".
std::string fileListRequestOrderName();
// "desc" when "exist" holds no value or "sort_desc" is yes; otherwise
// "asc".
std::string fileListRequestSortName();

// Sizes, paths and local files (QKUtilSizesPaths.cpp): synchronous, any
// thread, no lock. Sizes are signed 64-bit byte counts in steps of 1024.
// File-system failures are not reported: sizes fall back to 0 and
// removals are skipped.

// qk_formatedStringWithBytes(): "1.50 KB".
std::string resultSizeForBytes(int64_t bytes);
// "used/total" of the size texts; a negative used count writes "0".
std::string capacityWithAll(int64_t totalCapacity, int64_t usedCapacity);
// max(used, 0) / total; 0 when the total is below 1.
double cloudSpaceUsageWithTotalCapacity(int64_t totalCapacity, int64_t usedCapacity);
// A number as a whole number; a text of digits as its value; a number,
// white space and a unit ("1.5 KB": kb, mb, gb in any case, others leave
// the number as it is) as the single-precision product cut toward zero;
// anything else (also "1.5KB") 0.
int64_t getSizeByString(const Json& size);
int64_t getSizeByString(const std::string& size);
// The block-size texts of the transfer settings: the leading whole number
// of the text, times 1024, 1024² or 1024³ for a suffix "KB", "MB" or "GB"
// (case-sensitive; "bytes" multiplies by 1).
int64_t resultLengh(const std::string& size);

// The user's Documents folder.
std::string getDocumentFilePath();
// The legacy task database and the transfer-record database, in
// Documents/vantor/vantorHalvex.
std::string getDatabaseFilePath();
std::string getDBFilePath();
// Documents/customImage, its customised login background, and
// Documents/customLaunch.
std::string getCustomFolderPath();
std::string getCustomLoginPath();
std::string getCustomLaunchPath();
// The Info key of the app-group identifier ("group." and a reverse-DNS
// name) that the app and its extensions share.
inline constexpr const char* kQKAppGroupIdentifierInfoKey = "QKAppGroupIdentifier";
// The "File" folder of the app-group container; nothing when no group is
// configured or its container is unavailable.
std::optional<std::string> getGroupRootFilePath();

// Whether a file or folder is there (links followed).
bool existFileWithFilePath(const std::string& path);
void removeFileWithFilePath(const std::string& path);
// The size of a regular file; 0 for anything else, a missing path, or a
// file whose extension is marked hidden.
int64_t fileSizeForPathString(const std::string& path);
// The sizes of the files among the paths and of every file below the
// folders among them; links are not followed.
int64_t fileSizeForPath(const std::vector<std::string>& paths);
// The bytes the app may still use on the file system of the path; 0 when
// they cannot be read.
int64_t fileSystemFreeSize(const std::string& path);
// Up to length bytes from offset (fewer at the end of the file); nothing
// for a missing path, something that is not a file or a negative offset.
std::optional<std::vector<uint8_t>> getSplitFileData(const std::string& path,
                                                     int64_t offset,
                                                     uint64_t length);

}  // namespace QKUtil
