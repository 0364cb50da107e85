#include "platform/foundation/NSUserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The standard store's file name when the main bundle has no usable
// identifier.
constexpr const char* kFallbackName = "default";

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

fs::path preferencesFolder() {
  return AppDirectories::library() / "Preferences";
}

std::string standardName() {
  if (auto bundle = NSBundle::mainBundle()) {
    auto identifier = bundle->objectForInfoDictionaryKey("CFBundleIdentifier");
    if (identifier && identifier->is_string() && isPlainName(identifier->get<std::string>())) {
      return identifier->get<std::string>();
    }
  }
  return kFallbackName;
}

// Equal and of the same kind throughout: Json holds 1 and 1.0 equal, but the
// file keeps an integer and a real apart.
bool sameValue(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameValue);
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !sameValue(it.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

// --- Conversions of the typed readers ---

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view skipSpace(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  return text;
}

// Leading spaces, a sign and the digits that follow; clamped to the 64-bit
// range. "12abc" is 12, "abc" is 0.
int64_t integerOfText(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (char c : text) {
    if (!isDigit(c)) break;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  return magnitude == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min()
                                        : -static_cast<int64_t>(magnitude);
}

// The decimal number at the start of the text, read the same in every locale;
// 0 when there is none. No hexadecimal, infinities or NaN.
double doubleOfText(std::string_view text) {
  text = skipSpace(text);
  size_t end = 0;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  size_t digits = 0;
  while (end < text.size() && isDigit(text[end])) ++end, ++digits;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && isDigit(text[end])) ++end, ++digits;
  }
  if (digits == 0) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && isDigit(text[exponent])) {
      end = exponent;
      while (end < text.size() && isDigit(text[end])) ++end;
    }
  }
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string number(text.substr(0, end));
  // Overflow gives the infinity of its sign, underflow 0, as the platform's
  // text classes read them.
  return strtod_l(number.c_str(), nullptr, cLocale);
}

int64_t integerOfDouble(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

float floatOfDouble(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

int64_t integerOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
      return value.get<int64_t>();
    case Json::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                 ? std::numeric_limits<int64_t>::max()
                 : static_cast<int64_t>(number);
    }
    case Json::value_t::number_float:
      return integerOfDouble(value.get<double>());
    case Json::value_t::string:
      return integerOfText(value.get_ref<const std::string&>());
    default:
      return 0;
  }
}

double doubleOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::string:
      return doubleOfText(value.get_ref<const std::string&>());
    default:
      return 0;
  }
}

bool boolOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return integerOf(value) != 0;
    case Json::value_t::number_float:
      return value.get<double>() != 0;
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (equalsIgnoringCase(text, "yes") || equalsIgnoringCase(text, "true")) return true;
      return integerOfText(text) != 0;
    }
    default:
      return false;
  }
}

// A number as the platform's number class prints it: integers in decimal,
// booleans as 1 or 0, reals in the fewest digits that read back the same.
std::optional<std::string> textOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float: {
      char buffer[64];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
      return std::string(buffer, result.ptr);
    }
    default:
      return std::nullopt;
  }
}

// --- The file ---

std::optional<std::vector<uint8_t>> readDefaultsFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// --- The registration domain ---

std::mutex gRegisteredMutex;
Json& registered() {
  static Json* values = new Json(Json::object());
  return *values;
}

std::optional<Json> registeredValue(const std::string& key) {
  std::lock_guard lock(gRegisteredMutex);
  auto it = registered().find(key);
  if (it == registered().end()) return std::nullopt;
  return *it;
}

}  // namespace

// --- The values of one file, shared by every object of it ---

class NSUserDefaults::Store {
 public:
  explicit Store(fs::path path) : path_(std::move(path)) { load(); }

  ~Store() {
    // A change an earlier write could not save gets one more chance.
    persist();
  }

  // The store of a file: the one in use, else one read from the file.
  static std::shared_ptr<Store> open(const fs::path& path) {
    static std::mutex mutex;
    static auto* stores = new std::map<fs::path, std::weak_ptr<Store>>();
    std::lock_guard lock(mutex);
    auto& slot = (*stores)[path];
    if (auto store = slot.lock()) return store;
    auto store = std::make_shared<Store>(path);
    slot = store;
    return store;
  }

  Json values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

  std::optional<Json> value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
  }

  bool set(const std::string& key, Json value) {
    // Checked alone, in the place it will take in the file: a value the file
    // cannot hold must never get in, or no later change could be saved.
    Json probe = Json::object();
    probe[key] = value;
    if (!NSPropertyListSerialization::dataWithPropertyList(
            probe, NSPropertyListSerialization::Format::XML)) {
      return false;
    }
    {
      std::lock_guard lock(mutex_);
      // Setting what is already there leaves the file as it is: callers store
      // the same value over and over (one for each cell of a list).
      auto it = values_.find(key);
      if (it == values_.end() || !sameValue(*it, value)) ++version_;
      values_[key] = std::move(value);
    }
    persist();
    return true;
  }

  void remove(const std::string& key) {
    {
      std::lock_guard lock(mutex_);
      if (values_.erase(key) == 0) return;
      ++version_;
    }
    persist();
  }

  // Writes the values when they changed since the last write that worked.
  bool persist() {
    // One writer at a time, each with the values as they are when it starts:
    // a later state is never overwritten by an earlier one.
    std::lock_guard writing(writeMutex_);
    std::optional<std::vector<uint8_t>> data;
    uint64_t version = 0;
    {
      std::lock_guard lock(mutex_);
      if (version_ == savedVersion_) return true;
      if (!writable_) return false;
      version = version_;
      data = NSPropertyListSerialization::dataWithPropertyList(
          values_, NSPropertyListSerialization::Format::Binary);
    }
    if (!data) return false;
    std::error_code ignored;  // a missing folder fails the write below
    fs::create_directories(path_.parent_path(), ignored);
    if (!writeFileAtomically(path_, data->data(), data->size())) return false;
    std::lock_guard lock(mutex_);
    savedVersion_ = version;
    return true;
  }

 private:
  void load() {
    std::error_code error;
    if (fs::symlink_status(path_, error).type() == fs::file_type::not_found) return;
    if (auto bytes = readDefaultsFile(path_)) {
      auto plist = NSPropertyListSerialization::propertyListWithData(*bytes);
      if (plist && plist->is_object()) {
        values_ = std::move(*plist);
        return;
      }
    }
    // Writing over a file that could not be moved away would destroy it:
    // such a store keeps its changes in memory only.
    writable_ = setFileAside(path_, ".corrupt-").has_value();
  }

  const fs::path path_;
  mutable std::mutex mutex_;
  std::mutex writeMutex_;
  Json values_ = Json::object();
  uint64_t version_ = 0;
  uint64_t savedVersion_ = 0;
  bool writable_ = true;
};

namespace {

std::mutex gStandardMutex;
std::shared_ptr<NSUserDefaults> gStandard;

std::shared_ptr<NSUserDefaults> makeDefaults(const std::string& name) {
  auto store = NSUserDefaults::Store::open(preferencesFolder() / (name + ".plist"));
  return std::make_shared<NSUserDefaults>(NSUserDefaults::Passkey{}, std::move(store));
}

}  // namespace

NSUserDefaults::NSUserDefaults(Passkey, std::shared_ptr<Store> store) : store_(std::move(store)) {}

NSUserDefaults::~NSUserDefaults() = default;

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
  std::lock_guard lock(gStandardMutex);
  if (!gStandard) gStandard = makeDefaults(standardName());
  return gStandard;
}

void NSUserDefaults::resetStandardUserDefaults() {
  std::shared_ptr<NSUserDefaults> old;
  {
    std::lock_guard lock(gStandardMutex);
    old = std::move(gStandard);
  }
  if (old) old->synchronize();
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::initWithSuiteName(
    const std::optional<std::string>& suiteName) {
  if (!suiteName) return makeDefaults(standardName());
  if (!isPlainName(*suiteName)) return nullptr;
  return makeDefaults(*suiteName);
}

std::optional<Json> NSUserDefaults::objectForKey(const std::string& key) const {
  if (auto value = store_->value(key)) return value;
  return registeredValue(key);
}

Json NSUserDefaults::dictionaryRepresentation() const {
  Json all = store_->values();
  {
    std::lock_guard lock(gRegisteredMutex);
    for (const auto& [key, value] : registered().items()) {
      if (!all.contains(key)) all[key] = value;
    }
  }
  return all;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value ? textOf(*value) : std::nullopt;
}

std::optional<Json> NSUserDefaults::arrayForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_array()) return std::nullopt;
  return value;
}

std::optional<Json> NSUserDefaults::dictionaryForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

std::optional<std::vector<uint8_t>> NSUserDefaults::dataForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value || !value->is_binary()) return std::nullopt;
  const auto& bytes = value->get_binary();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

int64_t NSUserDefaults::integerForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value ? integerOf(*value) : 0;
}

float NSUserDefaults::floatForKey(const std::string& key) const {
  return floatOfDouble(doubleForKey(key));
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value ? doubleOf(*value) : 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value && boolOf(*value);
}

bool NSUserDefaults::setObject(const std::optional<Json>& value, const std::string& key) {
  if (!value) {
    removeObjectForKey(key);
    return true;
  }
  return store_->set(key, *value);
}

bool NSUserDefaults::setInteger(int64_t value, const std::string& key) {
  return store_->set(key, Json(value));
}

bool NSUserDefaults::setFloat(float value, const std::string& key) {
  return store_->set(key, Json(static_cast<double>(value)));
}

bool NSUserDefaults::setDouble(double value, const std::string& key) {
  return store_->set(key, Json(value));
}

bool NSUserDefaults::setBool(bool value, const std::string& key) {
  return store_->set(key, Json(value));
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
  store_->remove(key);
}

bool NSUserDefaults::synchronize() {
  return store_->persist();
}

void NSUserDefaults::registerDefaults(const Json& registrationDictionary) {
  if (!registrationDictionary.is_object()) return;
  std::lock_guard lock(gRegisteredMutex);
  for (const auto& [key, value] : registrationDictionary.items()) registered()[key] = value;
}

}  // namespace platform
