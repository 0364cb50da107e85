#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};
