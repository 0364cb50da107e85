/*
 * Finds an app's resource folder, picks the localisation that suits the user's languages, and
 * looks up files, strings and Info.plist values in it. Bundles are shared objects kept in one
 * locked registry, one for each normalised path. A string lookup goes from the language choice
 * through the search order of the .lproj folders to a parsed table. What a bundle reads is cached
 * under its own mutex, which is let go before calling another method that takes it.
 */
#include "platform/foundation/NSBundle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unicode/uloc.h>

#include "platform/foundation/ASCIIText.h"
#include "platform/foundation/BuildVersion.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLprojSuffix = ".lproj";
constexpr const char* kBase = "Base";

// The mutex guards all the other members. main is also entered in byPath, so asking for the main
// folder by its path gives the same object.
struct Bundles {
  std::mutex mutex;
  std::optional<std::string> mainPath;  // set by tests
  std::shared_ptr<NSBundle> main;
  std::map<std::string, std::shared_ptr<NSBundle>> byPath;
};

Bundles& bundles() {
  // Never deleted, so the registry can still be used by code that runs while the program's static
  // objects are destroyed.
  static auto* state = new Bundles();
  return *state;
}

// Makes different spellings of a folder one registry key: "/a/b/../c/" becomes "/a/c", and the
// root keeps its slash. It works on the text alone, so a symbolic link and its target stay two
// bundles.
std::string normalPath(const std::string& path) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(path, ignored);
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// An empty file gives an empty vector; nothing means that it could not be opened or read.
std::optional<std::vector<uint8_t>> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

bool pathExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

// A localisation name read as a language tag; "zh_Hant" and "zh-hant" are
// the same tag.
struct Tag {
  // For "zh_TW" the fields are "zh-tw", "zh", "Hant" and "TW": the script is not in the name and
  // comes from the likely subtags.
  std::string normal;  // lower case, '-' separated
  std::string language;
  std::string script;  // explicit or likely
  std::string region;  // explicit only
  bool bare = false;   // the language alone
};

// Takes any of ICU's getters of this shape; a failure reads the same as a part that is absent.
std::string icuPart(int32_t (*get)(const char*, char*, int32_t, UErrorCode*), const char* id) {
  char buffer[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  get(id, buffer, sizeof buffer, &status);
  return U_SUCCESS(status) ? std::string(buffer) : std::string();
}

Tag tagOf(const std::string& name) {
  Tag tag;
  tag.normal = name;
  std::replace(tag.normal.begin(), tag.normal.end(), '_', '-');
  tag.normal = asciiLowercase(tag.normal);
  char id[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t parsed = 0;
  uloc_forLanguageTag(tag.normal.c_str(), id, sizeof id, &parsed, &status);
  // ICU stops at the first part it does not understand, so a shorter parsed length means a name
  // that is no proper tag. Such a tag keeps just its normal form and can match by equal name
  // alone.
  if (U_FAILURE(status) || parsed != static_cast<int32_t>(tag.normal.size())) return tag;
  tag.language = icuPart(uloc_getLanguage, id);
  std::string script = icuPart(uloc_getScript, id);
  tag.region = icuPart(uloc_getCountry, id);
  // Judged by what the name states, before the likely script is filled in; afterwards hardly any
  // tag would look bare.
  tag.bare = script.empty() && tag.region.empty() && icuPart(uloc_getVariant, id).empty();
  char likely[ULOC_FULLNAME_CAPACITY] = {};
  status = U_ZERO_ERROR;
  uloc_addLikelySubtags(id, likely, sizeof likely, &status);
  tag.script = U_SUCCESS(status) ? icuPart(uloc_getScript, likely) : script;
  // Keeps the script the name states when the likely one could not be worked out.
  if (tag.script.empty()) tag.script = script;
  return tag;
}

// The folder that serves a preferred language best, or nothing.
std::optional<std::string> match(const std::string& language,
                                 const std::vector<std::string>& names,
                                 const std::vector<Tag>& tags) {
  // names and tags run in parallel, with tags[i] describing names[i]. An exact name beats
  // everything else, even for a name ICU cannot read.
  Tag wanted = tagOf(language);
  for (size_t i = 0; i < names.size(); ++i) {
    if (tags[i].normal == wanted.normal) return names[i];
  }
  if (wanted.language.empty()) return std::nullopt;
  // Same language and script: the same region first, then a folder of no
  // region, then any.
  std::optional<size_t> sameRegion, noRegion, any;
  for (size_t i = 0; i < names.size(); ++i) {
    const Tag& t = tags[i];
    // Requiring the script keeps readers from getting letters they may not know: "zh-TW" means
    // Hant, so it passes over "zh-Hans" and takes "zh-Hant".
    if (t.language != wanted.language || t.script.empty() || t.script != wanted.script) continue;
    if (!wanted.region.empty() && t.region == wanted.region && !sameRegion) sameRegion = i;
    if (t.region.empty() && !noRegion) noRegion = i;
    if (!any) any = i;
  }
  // The optionals are tested for holding an index, so index 0 is a valid match.
  if (auto best = sameRegion ? sameRegion : noRegion ? noRegion : any) return names[*best];
  // Last resort: a folder named by the language alone serves even in another script, as "zh" does
  // for "zh-Hant" when nothing closer exists.
  for (size_t i = 0; i < names.size(); ++i) {
    if (tags[i].bare && tags[i].language == wanted.language) return names[i];
  }
  return std::nullopt;
}

// Whether the folder is the app's own resources (the main bundle unless a
// test points it at a fixture of its own).
bool isAppBundlePath(const std::string& path) {
  // Compares with the default path and not the one set by tests, so a fixture bundle is not taken
  // for the app. The path must already be normalised, as both creators of bundles see to.
  return normalPath(NSBundle::defaultMainBundlePath()) == path;
}

}  // namespace

NSBundle::NSBundle(Passkey, std::string path) : path_(std::move(path)) {}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
  Bundles& state = bundles();
  std::lock_guard lock(state.mutex);
  if (!state.main) {
    std::string path = normalPath(state.mainPath ? *state.mainPath : defaultMainBundlePath());
    // Reuses a bundle already opened through bundleWithPath for this folder, together with all it
    // has cached.
    auto& known = state.byPath[path];
    // The main bundle exists even when its folder does not: it then finds
    // nothing.
    if (!known) known = std::make_shared<NSBundle>(Passkey{}, path);
    state.main = known;
  }
  return state.main;
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string normal = normalPath(path);
  std::error_code ignored;
  // Checked before the registry is touched, so a path that is no folder leaves no empty entry
  // behind.
  if (!fs::is_directory(normal, ignored)) return nullptr;
  Bundles& state = bundles();
  std::lock_guard lock(state.mutex);
  auto& known = state.byPath[normal];
  if (!known) known = std::make_shared<NSBundle>(Passkey{}, normal);
  return known;
}

// An empty path goes back to the default. Clearing the registry makes later requests build new
// bundles that read everything again; a bundle someone still holds lives on with its old caches.
void NSBundle::setMainBundlePath(const std::string& path) {
  Bundles& state = bundles();
  std::lock_guard lock(state.mutex);
  state.mainPath = path.empty() ? std::nullopt : std::optional<std::string>(path);
  state.main = nullptr;
  state.byPath.clear();
}

std::string NSBundle::defaultMainBundlePath() {
  // The environment variable wins over every other place and is taken without checking that the
  // folder exists.
  if (const char* path = std::getenv("VANTORHALVEX_BUNDLE"); path && *path) return path;
  std::error_code noExe;
  // An installed app: <prefix>/bin/vantorhalvex beside <prefix>/share/vantorhalvex.
  const fs::path exe = fs::read_symlink("/proc/self/exe", noExe);
  if (!exe.empty()) {
    const fs::path installed = exe.parent_path().parent_path() / kInstalledResourcesFolder;
    // Info.plist marks a real resource folder; without it the search goes on to the next place.
    if (pathExists(installed / "Info.plist")) return installed.string();
  }
#ifdef QK_BUNDLE_DIR
  return QK_BUNDLE_DIR;
#else
  std::error_code ignored;
  // A program of a build folder: the folder names the source tree's
  // resources; builds inside the source tree also find them upwards.
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (pathExists(dir / "resources" / "Info.plist")) return (dir / "resources").string();
    // The first line of this file names the resource folder, and counts only if an Info.plist is
    // found there.
    std::ifstream marker(dir / "resources-folder");
    std::string named;
    if (marker && std::getline(marker, named) && pathExists(fs::path(named) / "Info.plist")) {
      return named;
    }
    // The root is its own parent, so without this check the loop would never end.
    if (dir == dir.parent_path()) break;
  }
  // May name a folder that does not exist, which mainBundle accepts.
  return (fs::current_path(ignored) / "resources").string();
#endif
}

std::vector<std::string> NSBundle::localizations() const {
  std::lock_guard lock(mutex_);
  if (!localizations_) {
    std::vector<std::string> names;
    std::error_code error;
    // Uses the error-code forms throughout, so a folder that is missing or unreadable gives an
    // empty list instead of an exception.
    for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
      std::string file = it->path().filename().string();
      std::error_code ignored;
      // The name must be longer than the suffix, so "fr.lproj" gives "fr" while a folder called
      // just ".lproj" is passed over.
      if (file.size() > std::char_traits<char>::length(kLprojSuffix) &&
          file.ends_with(kLprojSuffix) && it->is_directory(ignored)) {
        names.push_back(file.substr(0, file.size() - std::char_traits<char>::length(kLprojSuffix)));
      }
    }
    // A directory is listed in no fixed order; sorting makes the choice among equal matches, and
    // the last fallback, the same everywhere.
    std::sort(names.begin(), names.end());
    localizations_ = std::move(names);
  }
  return *localizations_;
}

std::string NSBundle::developmentLocalization() const {
  const Json& info = infoDictionary();
  auto it = info.find("CFBundleDevelopmentRegion");
  // A value of another type or an empty one counts as absent, and "en" is used.
  if (it != info.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
    return it->get<std::string>();
  }
  return "en";
}

std::vector<std::string> NSBundle::preferredLocalizations() const {
  std::vector<std::string> languages = NSLocale::preferredLanguages();
  {
    std::lock_guard lock(mutex_);
    // The choice is good only for the language list it was made from; a changed list has it worked
    // out again.
    if (!choice_.empty() && choiceLanguages_ == languages) return choice_;
  }
  std::vector<std::string> names = localizations();
  std::string development = developmentLocalization();
  std::vector<std::string> candidates;
  std::vector<Tag> tags;
  for (const auto& name : names) {
    if (name == kBase) continue;  // not a language
    candidates.push_back(name);
    tags.push_back(tagOf(name));
  }
  std::optional<std::string> chosen;
  // The user's order decides: any match for the first language wins over an exact match for the
  // second.
  for (const auto& language : languages) {
    chosen = match(language, candidates, tags);
    if (chosen) break;
  }
  if (!chosen) {
    auto has = [&](const std::string& name) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    // With no match the development language is used if it has a folder or if there are no folders
    // at all, then Base, then the first name in the alphabet.
    if (names.empty() || has(development)) {
      chosen = development;
    } else if (has(kBase)) {
      chosen = kBase;
    } else {
      chosen = names.front();
    }
  }
  std::lock_guard lock(mutex_);
  choiceLanguages_ = std::move(languages);
  // Holds exactly one name, which is why table may take the front without a check.
  choice_ = {*chosen};
  return choice_;
}

std::vector<std::string> NSBundle::lookupLocalizations() const {
  std::vector<std::string> order = preferredLocalizations();
  // With "fr" chosen and "en" as the development language the order is fr, en, Base. A name
  // already in the list is not added twice.
  for (std::string name : {developmentLocalization(), std::string(kBase)}) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  }
  return order;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name,
                                                     const std::string& type) const {
  return pathForResource(name, type, "");
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name,
                                                     const std::string& type,
                                                     const std::string& inDirectory) const {
  if (name.empty()) return std::nullopt;
  std::string file = type.empty() ? name : name + "." + type;
  auto in = [&](const fs::path& folder) {
    return inDirectory.empty() ? folder / file : folder / inDirectory / file;
  };
  // A file outside the .lproj folders comes first, so it hides localised copies of the same name.
  fs::path top = in(path_);
  if (pathExists(top)) return top.lexically_normal().string();
  for (const auto& localization : lookupLocalizations()) {
    fs::path candidate = in(fs::path(path_) / (localization + kLprojSuffix));
    if (pathExists(candidate)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

std::shared_ptr<const StringsTable::Entries> NSBundle::table(const std::string& name) const {
  // Keyed by the chosen localisation too: tests change the preferred
  // languages while the bundle lives.
  std::string key = preferredLocalizations().front() + "\n" + name;
  {
    std::lock_guard lock(mutex_);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
  }
  // Stays null for a missing or broken table, and the null is cached as well, so the disk is not
  // searched again for it.
  std::shared_ptr<const StringsTable::Entries> entries;
  if (std::optional<std::string> path = pathForResource(name, "strings")) {
    Error error;
    std::optional<std::vector<uint8_t>> data = readFile(*path);
    std::optional<StringsTable::Entries> parsed;
    if (!data) {
      error.message = "cannot be read";
    } else {
      parsed = StringsTable::parse(*data, &error);
    }
    if (parsed) {
      entries = std::make_shared<const StringsTable::Entries>(std::move(*parsed));
    } else {
      // Once per table: the lookups then go on as if it were missing.
      std::fprintf(stderr, "NSBundle: strings table %s ignored: %s\n", path->c_str(),
                   error.message.c_str());
    }
  }
  // The file was read without the lock, so slow reading holds up no other lookup.
  std::lock_guard lock(mutex_);
  // Another thread may have read it meanwhile; both readings are equal.
  return tables_.emplace(key, entries).first->second;
}

std::string NSBundle::localizedStringForKey(const std::optional<std::string>& key,
                                            const std::optional<std::string>& value,
                                            const std::optional<std::string>& table) const {
  // Without a key there is nothing to look up, and the result is the given value or an empty
  // string.
  if (!key) return value.value_or("");
  std::string name = table && !table->empty() ? *table : "Localizable";
  if (auto entries = this->table(name)) {
    if (auto it = entries->find(*key); it != entries->end()) return it->second;
  }
  // An empty value counts as none, so an untranslated key "Save" shows as "Save" and not as a
  // blank.
  return value && !value->empty() ? *value : *key;
}

// The reference stays good after the lock is released because info_ is set once and not replaced;
// it lives as long as the bundle.
const Json& NSBundle::infoDictionary() const {
  std::lock_guard lock(mutex_);
  if (!info_) {
    Json info = Json::object();
    fs::path file = fs::path(path_) / "Info.plist";
    // A missing Info.plist is no error and gives an empty dictionary; a message is printed just
    // for one that exists and cannot be used.
    if (pathExists(file)) {
      Error error;
      std::optional<Json> read;
      if (std::optional<std::vector<uint8_t>> data = readFile(file)) {
        read = NSPropertyListSerialization::propertyListWithData(*data, nullptr, &error);
      } else {
        error.message = "cannot be read";
      }
      if (read && read->is_object()) {
        info = std::move(*read);
      } else {
        if (read) error.message = "is not a dictionary";
        std::fprintf(stderr, "NSBundle: %s ignored: %s\n", file.c_str(), error.message.c_str());
      }
    }
    // The app's version and build are the build's own: its Info.plist
    // leaves them out rather than keep a copy that falls behind.
    if (isAppBundlePath(path_)) {
      for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion"}) {
        // Fills in a missing key only, so a value written in the Info.plist is kept.
        if (!info.contains(key)) info[key] = kBuildVersion;
      }
    }
    info_ = std::make_shared<const Json>(std::move(info));
  }
  return *info_;
}

std::optional<Json> NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
  // A translated value from the InfoPlist strings table takes the place of the one in Info.plist,
  // and then always comes back as a string.
  if (auto entries = table("InfoPlist")) {
    if (auto it = entries->find(key); it != entries->end()) return Json(it->second);
  }
  const Json& info = infoDictionary();
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  return *it;
}

std::optional<std::string> NSBundle::bundleIdentifier() const {
  const Json& info = infoDictionary();
  auto it = info.find("CFBundleIdentifier");
  // An identifier that is not a string is treated as missing, since get would throw on it.
  if (it == info.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace platform
