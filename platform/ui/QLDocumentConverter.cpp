#include "platform/ui/QLDocumentConverter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/QLDocumentConverterRun.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "platform/ui/QLDocumentConverterWarm.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::string>& setProgram() {
  static std::optional<std::string> program;
  return program;
}
std::chrono::milliseconds& timeout() {
  static std::chrono::milliseconds value = QLDocumentConverter::kTimeout;
  return value;
}
bool& keepsRunning() {
  static bool keeps = true;
  return keeps;
}
// Ends with the process: its destructor waits until nothing of the suite runs.
QLDocumentConverterWarm& keptConverter() {
  static QLDocumentConverterWarm kept;
  return kept;
}
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string extensionOf(const fs::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  return lower(extension);
}

// SHA-256 of the file's bytes in hex; none when it cannot be read.
std::optional<std::string> contentHash(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  std::array<char, 1 << 16> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (in.gcount() > 0) EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(in.gcount()));
  }
  const bool failed = in.bad();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  if (failed) return std::nullopt;
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 0xF];
  }
  return text;
}

// Each removal of the cached PDFs begins a new era of the cache: a
// conversion begun in an earlier one (a user's who has since gone) keeps
// nothing, and answers nothing.
struct CacheEra {
  std::mutex lock;
  uint64_t era = 0;
};
CacheEra& cacheEra() {
  static auto* era = new CacheEra;  // read by conversions still ending at exit
  return *era;
}
uint64_t currentCacheEra() {
  std::lock_guard hold(cacheEra().lock);
  return cacheEra().era;
}

// Puts what a conversion made in its place in the cache, unless the cache
// was emptied since the conversion began: then it goes.
std::optional<fs::path> keepConverted(const fs::path& made, const fs::path& cached, uint64_t begun) {
  std::error_code error;
  std::lock_guard hold(cacheEra().lock);
  if (cacheEra().era != begun) {
    fs::remove(made, error);
    return std::nullopt;
  }
  fs::rename(made, cached, error);
  if (error) return std::nullopt;
  return cached;
}

std::atomic<uint64_t> nextConversion{0};

fs::path runsFolder() {
  return QLDocumentConverter::cacheFolder() / "runs";
}

// What runs killed with the app left: gone before this launch's first run.
void sweepEarlierRuns() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::error_code error;
    fs::remove_all(runsFolder(), error);
  });
}

}  // namespace

std::optional<std::string> QLDocumentConverter::converterProgram() {
  {
    std::lock_guard lock(settingsMutex());
    if (setProgram()) return setProgram()->empty() ? std::nullopt : setProgram();
  }
  if (auto found = Subprocess::findProgram("soffice")) return found;
  return Subprocess::findProgram("libreoffice");
}

void QLDocumentConverter::setConverterProgram(std::optional<std::string> program) {
  std::lock_guard lock(settingsMutex());
  setProgram() = std::move(program);
}

void QLDocumentConverter::setTimeout(std::chrono::milliseconds value) {
  std::lock_guard lock(settingsMutex());
  timeout() = value;
}

void QLDocumentConverter::setKeepsConverterRunning(bool keeps) {
  {
    std::lock_guard lock(settingsMutex());
    keepsRunning() = keeps;
  }
  if (!keeps) keptConverter().end();
}

bool QLDocumentConverter::convertsExtension(const std::string& extension) {
  static const std::set<std::string> known = {
      "doc", "docx", "docm", "dot",  "dotx", "dotm", "xls",  "xlsx", "xlsm",  "xlt",   "xltx",
      "xltm", "csv", "ppt",  "pptx", "pptm", "pps",  "ppsx", "ppsm", "potx",  "potm",  "pot",
      "rtf",  "odt", "ods",  "odp",  "wps",  "wpt",  "et",   "dps",  "dpt",   "key",   "numbers",
      "pages", "xlsb", "vsd", "vsdx", "txt"};
  return known.count(lower(extension)) > 0;
}

fs::path QLDocumentConverter::cacheFolder() {
  return AppDirectories::caches() / "QuickLook";
}

void QLDocumentConverter::removeCachedPdfs() {
  std::lock_guard hold(cacheEra().lock);
  ++cacheEra().era;
  std::error_code error;
  for (fs::directory_iterator it(cacheFolder(), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (it->path().extension() == ".pdf" && it->is_regular_file(ignored))
      fs::remove(it->path(), ignored);
  }
}

std::optional<fs::path> QLDocumentConverter::pdfForDocument(const fs::path& document) {
  std::error_code error;
  if (!fs::is_regular_file(document, error)) return std::nullopt;
  const std::string extension = extensionOf(document);
  if (extension == "pdf") return document;
  if (!convertsExtension(extension)) return std::nullopt;
  const uint64_t begun = currentCacheEra();
  auto hash = contentHash(document);
  if (!hash) return std::nullopt;
  const fs::path folder = cacheFolder();
  fs::create_directories(folder, error);
  const fs::path cached = folder / (*hash + ".pdf");
  if (fs::is_regular_file(cached, error) && fs::file_size(cached, error) > 0) return cached;
  auto program = converterProgram();
  if (!program) return std::nullopt;

  sweepEarlierRuns();
  // The sandbox shows /usr; a suite installed elsewhere comes in read-only
  // with its install folder (the program's is <root>/program).
  const std::string converter = fs::canonical(*program, error).string();
  if (error) return std::nullopt;
  std::vector<std::pair<fs::path, std::string>> readOnly;
  const fs::path root = fs::path(converter).parent_path().parent_path();
  if (fs::path(converter).lexically_relative("/usr").string().rfind("..", 0) == 0)
    readOnly.emplace_back(root, root.string());
  std::chrono::milliseconds limit;
  bool keeps = false;
  {
    std::lock_guard settings(settingsMutex());
    limit = timeout();
    keeps = keepsRunning();
  }
  if (keeps) {
    // With the runs (swept at the next launch) until it is known to be kept.
    fs::create_directories(runsFolder(), error);
    const fs::path made =
        runsFolder() / (*hash + "." + std::to_string(nextConversion++) + ".pdf");
    switch (keptConverter().convert({.converter = converter,
                                     .readOnly = readOnly,
                                     .runs = runsFolder(),
                                     .document = fs::absolute(document, error),
                                     .extension = extension,
                                     .pdf = made,
                                     .limit = limit})) {
      case QLDocumentConverterWarm::Outcome::Converted:
        return keepConverted(made, cached, begun);
      case QLDocumentConverterWarm::Outcome::TimedOut:
      case QLDocumentConverterWarm::Outcome::Stalled:
        // A run of its own would take as long, or read the same bytes to
        // the same crash.
        return std::nullopt;
      case QLDocumentConverterWarm::Outcome::Busy:
      case QLDocumentConverterWarm::Outcome::Unavailable:
      case QLDocumentConverterWarm::Outcome::Failed:
        break;
    }
  }
  // A folder of its own for the run, so that runs never wait on each
  // other's profile lock.
  const auto run = makeConverterRunFolder(runsFolder());
  if (!run) return std::nullopt;
  // The document is seen read-only under a name of our own, so that
  // nothing of its name reaches the converter's arguments.
  const std::string input = "/input/document." + extension;
  readOnly.emplace_back(fs::absolute(document, error), input);
  std::vector<std::string> command = converterStartCommand(converter);
  command.insert(command.end(),
                 {"--convert-to", "pdf", "--outdir", QLDocumentConverterSandbox::kOutput, input});
  const QLDocumentConverterSandbox::Result result =
      QLDocumentConverterSandbox::run({.home = *run / "home",
                                       .temporary = *run / "tmp",
                                       .output = *run / "out",
                                       .readOnly = readOnly,
                                       .environment = converterEnvironment()},
                                      command, limit);
  if (!result.started) {
    // Never converted with the network in reach instead.
    std::fprintf(
        stderr,
        "QLDocumentConverter: documents are not converted: no sandbox for the converter (%s)\n",
        result.problem.c_str());
  }
  const fs::path made = *run / "out" / "document.pdf";
  std::optional<fs::path> answer;
  if (result.started && !result.timedOut && !result.stalled && fs::is_regular_file(made, error) &&
      fs::file_size(made, error) > 0) {
    answer = keepConverted(made, cached, begun);
  }
  fs::remove_all(*run, error);
  return answer;
}

}  // namespace platform
