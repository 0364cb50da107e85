#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/StringsTable.h"

namespace platform {

// A folder of resources: files at its top, localised ones in "<lang>.lproj"
// folders, and the Info values in its "Info.plist". The main bundle is the
// app's resources/ folder.
//
// Thread-safe: a bundle reads its Info.plist and each strings table once, on
// first use, and keeps them; files changed later are not seen. Pointing the
// main bundle elsewhere forgets every bundle made so far.
class NSBundle : public Object {
  QK_OBJECT(NSBundle)

  struct Passkey {};

 public:
  NSBundle(Passkey, std::string path);

  static std::shared_ptr<NSBundle> mainBundle();
  // The bundle of a folder, made once per path; nothing when the path is not
  // a folder.
  static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);

  // Points the main bundle at another folder (a test fixture); an empty path
  // goes back to the default.
  static void setMainBundlePath(const std::string& path);
  // Where an installed app's resources lie, from the installation's prefix
  // (the executable is <prefix>/bin/vantorhalvex).
  static constexpr const char* kInstalledResourcesFolder = "share/vantorhalvex";
  // $VANTORHALVEX_BUNDLE; else the installed resources beside the
  // executable; else the resources/ folder of the source tree.
  static std::string defaultMainBundlePath();

  // Absolute, without a trailing separator.
  const std::string& bundlePath() const { return path_; }

  // The file or folder "name.type" ("name" alone for an empty type): first at
  // the bundle's top, then in the localisation folders in the order of
  // lookupLocalizations(). Nothing when it exists in none of them.
  std::optional<std::string> pathForResource(const std::string& name,
                                             const std::string& type) const;
  // The same under the subfolder inDirectory of those places.
  std::optional<std::string> pathForResource(const std::string& name,
                                             const std::string& type,
                                             const std::string& inDirectory) const;

  // The names of the "<name>.lproj" folders, sorted.
  std::vector<std::string> localizations() const;
  // CFBundleDevelopmentRegion of the Info values, else "en".
  std::string developmentLocalization() const;
  // The one localisation the user's preferred languages choose: for each
  // preferred language in turn, a folder of that exact name, else one of the
  // same language and script ("zh-TW" and "zh-Hant-HK" choose "zh-Hant",
  // "en-GB" chooses "en"), else the bare language ("sr-Latn" chooses "sr").
  // When no preferred language matches: the development localisation, else
  // "Base", else the first folder; with no folder at all, the development
  // localisation.
  std::vector<std::string> preferredLocalizations() const;

  // The text for key in the table ("Localizable" when absent or empty) of
  // the preferred localisation. With the table or the key missing: value, or
  // the key itself when value is absent or empty. No key gives value, or the
  // empty text.
  std::string localizedStringForKey(const std::optional<std::string>& key,
                                    const std::optional<std::string>& value,
                                    const std::optional<std::string>& table) const;

  // The Info value of the key, localised by the "InfoPlist" table of the
  // preferred localisation where it has the key.
  std::optional<Json> objectForInfoDictionaryKey(const std::string& key) const;
  // The Info values as they are in Info.plist; an empty object when the
  // bundle has none or it does not read. The app's resources' version and
  // build (CFBundleShortVersionString, CFBundleVersion), where their
  // Info.plist has none, are the build's version (kBuildVersion); a fixture
  // made the main bundle keeps its own.
  const Json& infoDictionary() const;
  // CFBundleIdentifier.
  std::optional<std::string> bundleIdentifier() const;

 private:
  // Where localised resources are looked for, in order: the preferred
  // localisation, then the development one, then "Base".
  std::vector<std::string> lookupLocalizations() const;
  // The table's entries, or nothing when no folder holds a table that reads.
  std::shared_ptr<const StringsTable::Entries> table(const std::string& name) const;

  const std::string path_;

  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Json> info_;  // read on first use
  mutable std::optional<std::vector<std::string>> localizations_;
  // The last choice of preferredLocalizations(), by the languages it was
  // made for.
  mutable std::vector<std::string> choiceLanguages_;
  mutable std::vector<std::string> choice_;
  // By the file path of the table; a null entry is a file that did not read.
  mutable std::map<std::string, std::shared_ptr<const StringsTable::Entries>> tables_;
};

}  // namespace platform
