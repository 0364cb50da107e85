#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"

namespace {

namespace fs = std::filesystem;
using platform::NSFileManager;

// The platform's attribute that hides a file's extension in listings; a file
// carrying it is left out of the sizes.
constexpr const char* kFileExtensionHidden = "NSFileExtensionHidden";

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The platform's whole-number reading of a text: white space, an optional
// sign, then the leading decimal digits; 0 without any; saturating at the
// 64-bit limits.
int64_t leadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr uint64_t kLimit = uint64_t{std::numeric_limits<int64_t>::max()} + 1;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value > (kLimit - (text[i] - '0')) / 10 ? kLimit : value * 10 + (text[i] - '0');
  }
  if (negative) return value >= kLimit ? std::numeric_limits<int64_t>::min() : -int64_t(value);
  return value >= kLimit ? std::numeric_limits<int64_t>::max() : int64_t(value);
}

// The platform's single-precision reading of a text: the leading decimal
// number (sign, digits, fraction, exponent); 0 without one.
float leadingFloat(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      for (i = j; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      }
    }
  }
  return std::strtof(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

// A float cut toward zero, kept inside the 64-bit range.
int64_t truncated(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720e18f) return std::numeric_limits<int64_t>::max();
  if (value <= -9.2233720e18f) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

std::string homePath(std::string_view relative) {
  return (platform::AppDirectories::home() / relative).string();
}

bool isExtensionHidden(const platform::Dictionary& attributes) {
  auto found = attributes.find(kFileExtensionHidden);
  return found != attributes.end() && found->second.as<bool>();
}

// The size of the item when it is a regular file with its extension shown.
int64_t regularFileSize(const std::string& path) {
  std::optional<platform::Dictionary> attributes =
      NSFileManager::defaultManager().attributesOfItemAtPath(path);
  if (!attributes || isExtensionHidden(*attributes)) return 0;
  auto type = attributes->find(platform::NSFileType);
  if (type == attributes->end() || type->second.as<std::string>() != platform::NSFileTypeRegular) {
    return 0;
  }
  auto size = attributes->find(platform::NSFileSize);
  return size == attributes->end() ? 0 : size->second.as<int64_t>();
}

// The app-group container of this stand-in: a folder under the app home,
// named by the group, for a group of the form "group.<reverse-DNS name>".
std::optional<fs::path> appGroupContainer() {
  std::optional<Json> value = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey(
      QKUtil::kQKAppGroupIdentifierInfoKey);
  if (!value || !value->is_string()) return std::nullopt;
  const std::string& group = value->get_ref<const std::string&>();
  constexpr std::string_view kPrefix = "group.";
  if (!group.starts_with(kPrefix) || group.size() == kPrefix.size()) return std::nullopt;
  for (char c : group) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') {
      return std::nullopt;
    }
  }
  if (group.find("..") != std::string::npos || group.back() == '.') return std::nullopt;
  fs::path container = platform::AppDirectories::home() / "AppGroups" / group;
  std::error_code error;
  fs::create_directories(container, error);
  if (error) return std::nullopt;
  return container;
}

}  // namespace

std::string QKUtil::resultSizeForBytes(int64_t bytes) {
  return qk_formatedStringWithBytes(bytes);
}

std::string QKUtil::capacityWithAll(int64_t totalCapacity, int64_t usedCapacity) {
  std::string used = usedCapacity < 0 ? "0" : resultSizeForBytes(usedCapacity);
  return used + "/" + resultSizeForBytes(totalCapacity);
}

double QKUtil::cloudSpaceUsageWithTotalCapacity(int64_t totalCapacity, int64_t usedCapacity) {
  if (totalCapacity < 1) return 0;
  return static_cast<double>(std::max<int64_t>(usedCapacity, 0)) /
         static_cast<double>(totalCapacity);
}

int64_t QKUtil::getSizeByString(const Json& size) {
  if (size.is_number_integer()) {
    if (size.is_number_unsigned()) {
      return static_cast<int64_t>(
          std::min<uint64_t>(size.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    }
    return size.get<int64_t>();
  }
  if (size.is_number_float()) {
    double value = size.get<double>();
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
  }
  if (size.is_boolean()) return size.get<bool>() ? 1 : 0;
  if (size.is_string()) return getSizeByString(size.get_ref<const std::string&>());
  return 0;
}

int64_t QKUtil::getSizeByString(const std::string& size) {
  if (qk_isPureInt(size)) return qk_longLongValue(size);
  // Split at every white-space character, as the platform does: runs of
  // spaces make empty parts.
  std::vector<std::string_view> parts;
  std::string_view rest = size;
  for (size_t at; (at = rest.find_first_of(" \t\n\r\v\f")) != std::string_view::npos;) {
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 2) return 0;
  float number = leadingFloat(parts.front());
  std::string unit(parts.back());
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (unit == "kb") {
    number *= 1024.0f;
  } else if (unit == "mb") {
    number *= 1024.0f * 1024.0f;
  } else if (unit == "gb") {
    number *= 1024.0f * 1024.0f * 1024.0f;
  }
  return truncated(number);
}

int64_t QKUtil::resultLengh(const std::string& size) {
  struct Suffix {
    std::string_view text;
    int64_t factor;
  };
  static constexpr Suffix kSuffixes[] = {
      {"bytes", 1}, {"KB", int64_t{1} << 10}, {"MB", int64_t{1} << 20}, {"GB", int64_t{1} << 30}};
  std::string_view text = size;
  for (const Suffix& suffix : kSuffixes) {
    if (!text.ends_with(suffix.text)) continue;
    int64_t value = leadingInteger(text.substr(0, text.size() - suffix.text.size()));
    int64_t product;
    if (__builtin_mul_overflow(value, suffix.factor, &product)) {
      return value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    }
    return product;
  }
  return leadingInteger(text);
}

std::string QKUtil::getDocumentFilePath() {
  return platform::AppDirectories::documents().string();
}

std::string QKUtil::getDatabaseFilePath() {
  return homePath("Documents/vantor/vantorHalvex/QKTask.db");
}

std::string QKUtil::getDBFilePath() {
  return homePath("Documents/vantor/vantorHalvex/QKTransferTask.db");
}

std::string QKUtil::getCustomFolderPath() {
  return homePath("Documents/customImage");
}

std::string QKUtil::getCustomLoginPath() {
  return homePath("Documents/customImage/custom_login_background@2x.png");
}

std::string QKUtil::getCustomLaunchPath() {
  return homePath("Documents/customLaunch");
}

std::optional<std::string> QKUtil::getGroupRootFilePath() {
  std::optional<fs::path> container = appGroupContainer();
  if (!container) return std::nullopt;
  return (*container / "File").string();
}

bool QKUtil::existFileWithFilePath(const std::string& path) {
  return NSFileManager::defaultManager().fileExistsAtPath(path);
}

void QKUtil::removeFileWithFilePath(const std::string& path) {
  NSFileManager::defaultManager().removeItemAtPath(path);
}

int64_t QKUtil::fileSizeForPathString(const std::string& path) {
  return regularFileSize(path);
}

int64_t QKUtil::fileSizeForPath(const std::vector<std::string>& paths) {
  const NSFileManager& manager = NSFileManager::defaultManager();
  int64_t total = 0;
  for (const std::string& path : paths) {
    std::optional<platform::Dictionary> attributes = manager.attributesOfItemAtPath(path);
    if (!attributes) continue;
    auto type = attributes->find(platform::NSFileType);
    if (type != attributes->end() &&
        type->second.as<std::string>() == platform::NSFileTypeDirectory) {
      for (const std::string& below :
           manager.subpathsOfDirectoryAtPath(path).value_or(std::vector<std::string>())) {
        total += regularFileSize((fs::path(path) / below).string());
      }
    } else {
      total += regularFileSize(path);
    }
  }
  return total;
}

int64_t QKUtil::fileSystemFreeSize(const std::string& path) {
  std::optional<platform::Dictionary> attributes =
      NSFileManager::defaultManager().attributesOfFileSystemForPath(path);
  if (!attributes) return 0;
  auto free = attributes->find(platform::NSFileSystemFreeSize);
  return free == attributes->end() ? 0 : free->second.as<int64_t>();
}

std::optional<std::vector<uint8_t>> QKUtil::getSplitFileData(const std::string& path,
                                                             int64_t offset,
                                                             uint64_t length) {
  if (offset < 0) return std::nullopt;
  return NSFileManager::defaultManager().contentsAtPath(path, static_cast<uint64_t>(offset),
                                                        length);
}
