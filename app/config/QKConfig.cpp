/*
 * Carries the settings between QKConfigInfoModel and an XML file under the documents directory.
 * One table pairs element names with model members, and both reading and writing walk it, which
 * keeps the two in step. Reading first installs the bundled default if there is no file, then lays
 * the elements over a fresh model. Saving builds the document, parses it back as a check, sets
 * aside an existing file it cannot read, and only then replaces the target by a rename.
 */
#include "app/config/QKConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSBundle.h"

namespace fs = std::filesystem;

namespace {

using Text = std::optional<std::string>;
using Field = std::
    variant<bool QKConfigInfoModel::*, int32_t QKConfigInfoModel::*, Text QKConfigInfoModel::*>;

// The kind of member pointer held selects the conversion in setConfig() and saveConfigInfo(). Both
// treat whatever is neither bool nor int32_t as text, so a field of a new type needs a branch in
// each.
struct Setting {
  const char* element;
  Field field;
};

// Shared by the table and saveConfigInfo(), which compares against it to blank the value.
constexpr const char* kProxyPasswordElement = "proxy_password";

// In the order the file is written.
const Setting kSettings[] = {
    {"auto_login_user", &QKConfigInfoModel::autoLoginUserId},
    {"server_host", &QKConfigInfoModel::serverHost},
    {"updata_url", &QKConfigInfoModel::updataUrl},
    {"enterprise_login_url", &QKConfigInfoModel::enterprise_login_url},
    {"auto_run", &QKConfigInfoModel::isAutoRun},
    {"show_status", &QKConfigInfoModel::isShowStatus},
    {"thread_count", &QKConfigInfoModel::threadCount},
    {"block_size", &QKConfigInfoModel::blockSize},
    {"proxy_type", &QKConfigInfoModel::proxyType},
    {"proxy_server", &QKConfigInfoModel::proxyServer},
    {"proxy_port", &QKConfigInfoModel::proxyPort},
    {"proxy_user", &QKConfigInfoModel::proxyUser},
    {kProxyPasswordElement, &QKConfigInfoModel::proxyPassword},
    {"user_experience", &QKConfigInfoModel::isUserExperience},
    {"write_log", &QKConfigInfoModel::isWriteLog},
    {"write_log_all", &QKConfigInfoModel::isWriteLogAll},
    {"auto_send_log", &QKConfigInfoModel::isAutoSendLog},
    {"sync_path", &QKConfigInfoModel::syncPath},
    {"delta_time", &QKConfigInfoModel::deltaTime},
    {"language", &QKConfigInfoModel::lang},
    {"auto_start_task", &QKConfigInfoModel::autoStartTask},
    {"exit_alarm", &QKConfigInfoModel::exitAlarm},
    {"not_show_auto_start_task_hint", &QKConfigInfoModel::notshowAutoStartTaskHint},
    {"not_show_exit_remind_unfinished_task", &QKConfigInfoModel::notshowExitUnfinisedTask},
    {"proxyProtocolType", &QKConfigInfoModel::proxyProtocolType},
    {"fileCount", &QKConfigInfoModel::fileCount},
};

// Far above any real configuration; a larger file is not read into memory.
constexpr uintmax_t kMaxFileSize = 1 << 20;

using enum QKConfig::ErrorCode;

// Callers may pass a null error when they do not want the reason; the message is then dropped.
void fail(platform::Error* error, QKConfig::ErrorCode code, std::string message) {
  if (error) *error = {QKConfig::kErrorDomain, code, std::move(message)};
}

std::string systemMessage(int number) {
  return std::error_code(number, std::generic_category()).message();
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The platform's integer reading of a text: leading digits, clamped.
int32_t intValue(std::string_view text) {
  // " 12abc" gives 12, "-7" gives -7, and a text without leading digits, the empty one included,
  // gives 0.
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  // Steps over one sign of either kind but remembers only a minus. A second sign is not a digit,
  // so "+-5" gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // 2147483648, the magnitude of the smallest int32_t and one more than the largest.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Clamping at each digit keeps the value far inside 64 bits however long the text is:
    // "99999999999" ends at 2147483647, and with a minus at -2147483648.
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return static_cast<int32_t>(std::min(magnitude, kLimit - 1));
}

std::optional<std::string> readFile(const fs::path& path, platform::Error* error) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    fail(error, kUnreadable, "cannot read " + path.string() + ": " + ec.message());
    return std::nullopt;
  }
  // Tested before the file is opened; a file of exactly 1048576 bytes is still read.
  if (size > kMaxFileSize) {
    fail(error, kUnreadable, path.string() + " is too large to be read");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open yields no characters, so without this check it would pass for an
  // empty file.
  if (in.bad() || !in.is_open()) {
    fail(error, kUnreadable, "cannot read " + path.string());
    return std::nullopt;
  }
  return text;
}

// The configuration document of the file, or nothing with the reason.
std::optional<XmlDocument> readConfigDocument(const fs::path& path, platform::Error* error) {
  std::optional<std::string> text = readFile(path, error);
  if (!text) return std::nullopt;
  // Parsed into an error of its own, so that the caller gets kMalformed and the path in front of
  // the parser's message.
  platform::Error parseError;
  std::optional<XmlDocument> document = XmlDocument::parse(*text, &parseError);
  if (!document) {
    fail(error, kMalformed, path.string() + ": " + parseError.message);
    return std::nullopt;
  }
  // Well-formed XML with another root counts as malformed too, so keepUnreadableFile() also copies
  // such a file before a save replaces it.
  if (std::string root = document->root().name(); root != QKConfig::kRootElement) {
    fail(error, kMalformed,
         path.string() + ": the root element is \"" + root + "\", not \"" + QKConfig::kRootElement +
             "\"");
    return std::nullopt;
  }
  return document;
}

// Writes into a temporary file beside the target and renames it over the
// target, so that the target is either the old file or the whole new one.
bool writeAtomically(const fs::path& path, std::string_view data, platform::Error* error) {
  // The same directory means the same file system, which rename() requires. mkstemp() overwrites
  // the six X's in place, hence the mutable buffer.
  std::string name = path.string() + ".XXXXXX";
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    fail(error, kWriteFailed, "cannot write " + path.string() + ": " + systemMessage(errno));
    return false;
  }
  // Holds the first errno, because the later calls, the clean-up included, may overwrite errno
  // itself.
  int failure = 0;
  for (size_t done = 0; done < data.size() && !failure;) {
    // write() may take only part of the data, so each round goes on from what is done. An
    // interrupted call (EINTR) is simply repeated.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      failure = errno;
    }
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (!failure && ::fsync(fd) != 0) failure = errno;
  // Closed even after a failure, so the descriptor does not leak; its own error counts only if
  // none came earlier.
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(name.c_str(), path.c_str()) != 0) failure = errno;
  if (failure) {
    ::unlink(name.c_str());
    fail(error, kWriteFailed, "cannot write " + path.string() + ": " + systemMessage(failure));
    return false;
  }
  // Makes the rename itself survive a crash.
  if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // The directory sync does not affect the answer: by now the target has been replaced.
  return true;
}

// A file the user has that we cannot read as a configuration is kept before
// it is replaced, so a save after a failed read loses nothing.
bool keepUnreadableFile(const fs::path& path, platform::Error* error) {
  std::error_code ec;
  // A missing or zero-length file has nothing worth keeping.
  if (!fs::exists(path, ec) || (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0)) {
    return true;
  }
  if (readConfigDocument(path, nullptr)) return true;
  // Tries ".broken", then ".broken-2" up to ".broken-100". With copy_options::none a name already
  // taken is an error, so earlier copies are not overwritten; an error of another kind ends the
  // search.
  for (int n = 1; n <= 100; ++n) {
    fs::path copy = path;
    copy += n == 1 ? std::string(".broken") : ".broken-" + std::to_string(n);
    if (fs::copy_file(path, copy, fs::copy_options::none, ec)) return true;
    if (ec != std::errc::file_exists) break;
  }
  // Returning false here keeps saveConfigInfo() from replacing the file.
  fail(error, kWriteFailed,
       "cannot keep a copy of " + path.string() + " before replacing it" +
           (ec ? ": " + ec.message() : std::string()));
  return false;
}

// The bundle's default configuration file.
std::optional<fs::path> bundledDefaultFile() {
  std::optional<std::string> resource =
      platform::NSBundle::mainBundle()->pathForResource("VantorConfig", "xml");
  if (!resource) return std::nullopt;
  return fs::path(*resource);
}

// Every failure is reported as kNoDefaultFile, whether the resource is absent, unreadable or
// cannot be written out. The local errors exist for that: only their messages are passed on.
bool copyDefaultFile(const fs::path& path, platform::Error* error) {
  std::optional<fs::path> resource = bundledDefaultFile();
  if (!resource) {
    fail(error, kNoDefaultFile, std::string("the bundle has no ") + QKConfig::kFileName);
    return false;
  }
  platform::Error readError;
  std::optional<std::string> text = readFile(*resource, &readError);
  if (!text) {
    fail(error, kNoDefaultFile, readError.message);
    return false;
  }
  platform::Error writeError;
  if (!writeAtomically(path, *text, &writeError)) {
    fail(error, kNoDefaultFile, writeError.message);
    return false;
  }
  return true;
}

}  // namespace

fs::path QKConfig::configFilePath() {
  return platform::AppDirectories::documents() / "vantor" / "vantorHalvex" / kFileName;
}

// Null means there was no file and the default could not be installed. A file that exists but
// cannot be read gives a model with its initial values and the error filled in, so a non-null
// result alone does not show that the file was read.
std::shared_ptr<QKConfigInfoModel> QKConfig::getInfoFromXMLConfig(platform::Error* error) {
  fs::path path = configFilePath();
  std::error_code ec;
  // A failed lookup is not taken for absence, so the default is not written over a file that may
  // be there; the read below then reports the trouble.
  if (!fs::exists(path, ec) && !ec && !copyDefaultFile(path, error)) return nullptr;

  auto model = std::make_shared<QKConfigInfoModel>();
  std::optional<XmlDocument> document = readConfigDocument(path, error);
  if (!document) return model;
  // Applied in document order: of a repeated element the last one wins, and a member without an
  // element keeps its initial value.
  for (const XmlElement& element : document->root().children()) setConfig(element, *model);
  return model;
}

// An element whose name is not in the table is ignored.
void QKConfig::setConfig(const XmlElement& element, QKConfigInfoModel& model) {
  std::string name = element.name();
  for (const Setting& setting : kSettings) {
    if (name != setting.element) continue;
    std::string text = element.text();
    std::visit(
        [&](auto member) {
          using Member = std::remove_reference_t<decltype(model.*member)>;
          if constexpr (std::is_same_v<Member, bool>) {
            model.*member = qk_platformBoolValue(text);
          } else if constexpr (std::is_same_v<Member, int32_t>) {
            model.*member = intValue(text);
          } else {
            model.*member = std::move(text);
          }
        },
        setting.field);
    // The table's names are distinct, so the first match is the only one, and the text is moved
    // from at most once.
    return;
  }
}

bool QKConfig::saveConfigInfo(const QKConfigInfoModel& model, platform::Error* error) {
  XmlDocument document(kRootElement);
  XmlElement root = document.root();
  for (const Setting& setting : kSettings) {
    std::string value = std::visit(
        [&](auto member) -> std::string {
          const auto& field = model.*member;
          using Member = std::remove_cvref_t<decltype(field)>;
          if constexpr (std::is_same_v<Member, bool>) {
            return field ? "1" : "0";
          } else if constexpr (std::is_same_v<Member, int32_t>) {
            return std::to_string(field);
          } else {
            // An absent text is stored as an empty element and so reads back as a present, empty
            // string, not as nullopt.
            return field.value_or("");
          }
        },
        setting.field);
    // The file is plain text: a password has no place in it.
    if (std::string_view(setting.element) == kProxyPasswordElement) value.clear();
    // The password's element is still written, just empty.
    root.appendChild(setting.element, value);
  }

  fs::path path = configFilePath();
  std::optional<std::string> text = document.serialize();
  // Done before the disk is touched; the parsed document itself is discarded.
  platform::Error parseError;
  if (!text || !XmlDocument::parse(*text, &parseError)) {
    // A value that XML cannot carry (a control character, broken UTF-8) would
    // leave a file that no later read accepts.
    fail(error, kWriteFailed,
         "cannot write " + path.string() + ": a value cannot be stored as XML" +
             (text ? " (" + parseError.message + ")" : std::string()));
    return false;
  }
  // The order matters: if the copy cannot be kept, && skips the write and the old file stays as it
  // was.
  return keepUnreadableFile(path, error) && writeAtomically(path, *text, error);
}
