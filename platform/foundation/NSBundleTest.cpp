/*
 * Checks bundle lookup in two settings: the app's real resources, and small folders written by a
 * test and opened through bundleOf(). The typical path is to write files into a Folder, open it,
 * set the preferred languages and compare what the bundle answers with a table of expected
 * results. Files have to be in place before the lookup that first needs them, because a bundle
 * keeps what it has read. The preferred languages and the main bundle path are shared by the whole
 * process, so the fixture puts both back after a test.
 */
#include "platform/foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "platform/foundation/BuildVersion.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::NSBundle;
using platform::NSLocale;

// A bundle folder of the test's own, opened by its path (the main bundle
// stays as it is) and removed afterwards.
class Folder : public qktest::FixtureBundle {
 public:
  Folder() : FixtureBundle({}, Role::kApart) {}
};

class NSBundleTest : public testing::Test {
 protected:
  void SetUp() override { languages_ = NSLocale::preferredLanguages(); }
  // Runs even when a fatal assertion has left the test body early, so a test may change the
  // languages or the main bundle without cleaning up on each way out.
  void TearDown() override {
    NSLocale::setPreferredLanguages(languages_);
    NSBundle::setMainBundlePath("");
  }

  // The check is non-fatal because ASSERT_NE needs a function returning void. After a failure the
  // null pointer is still handed to the caller.
  static std::shared_ptr<NSBundle> bundleOf(const Folder& folder) {
    auto bundle = NSBundle::bundleWithPath(folder.path());
    EXPECT_NE(bundle, nullptr);
    return bundle;
  }

 private:
  std::vector<std::string> languages_;
};

TEST_F(NSBundleTest, MainBundleIsTheResourcesFolderWithItsInfoValues) {
  auto bundle = NSBundle::mainBundle();
  // Compares pointers: both calls have to give the same object, so that callers share its cached
  // Info values and tables.
  EXPECT_EQ(bundle, NSBundle::mainBundle());
  EXPECT_TRUE(fs::exists(fs::path(bundle->bundlePath()) / "Info.plist")) << bundle->bundlePath();
  EXPECT_EQ(bundle->bundleIdentifier(), "com.vantorhalvex.client");
  // Compared with the build's constant and not a literal, so a new version needs no edit here.
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), Json(platform::kBuildVersion));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString"),
            Json(platform::kBuildVersion));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"), Json("VantorHalvex"));
  // A missing key gives an empty optional, which is distinct from a Json null.
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("NoSuchKey"), std::nullopt);
  EXPECT_EQ(bundle->developmentLocalization(), "en");
  // Compared element by element, so the sorted order counts, and adding a language folder to the
  // resources means extending this list.
  EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"en", "ja", "zh-Hans", "zh-Hant"}));
  EXPECT_EQ(bundle->pathForResource("CustomLocalizable", "strings"), std::nullopt);
}

// Every language has every key of the English table, with the same number
// of number placeholders, so that no text falls back to its key and no
// format reads an argument that is not there.
TEST_F(NSBundleTest, ResourceTablesAgreeWithTheEnglishOne) {
  // Counts are compared, not positions, so a translation may move a number to another place in the
  // sentence.
  const std::regex placeholder("%lld");
  auto countIn = [&](const std::string& text) {
    return std::distance(std::sregex_iterator(text.begin(), text.end(), placeholder),
                         std::sregex_iterator());
  };
  auto bundle = NSBundle::mainBundle();
  // Parses the file directly instead of asking the bundle: localizedStringForKey() answers a
  // missing entry with the key itself, which would hide the gaps this test looks for.
  auto entriesOf = [&](const std::string& language) {
    std::ifstream in(fs::path(bundle->bundlePath()) / (language + ".lproj") / "Localizable.strings",
                     std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    platform::Error error;
    auto entries = platform::StringsTable::parse(data, &error);
    EXPECT_TRUE(entries) << language << ": " << error.message;
    // A table that does not parse becomes an empty one, so the failure is recorded above and the
    // comparisons below can still run.
    return entries.value_or(platform::StringsTable::Entries{});
  };
  auto english = entriesOf("en");
  for (const char* key : {"Today", "Yesterday", "Expired"}) {
    EXPECT_EQ(english[key], key);
  }
  for (const auto& language : bundle->localizations()) {
    auto entries = entriesOf(language);
    // Equal sizes together with the loop below prove equal key sets. The size alone would miss a
    // renamed key, and the loop alone would miss an extra one.
    EXPECT_EQ(entries.size(), english.size()) << language;
    for (const auto& [key, text] : english) {
      auto it = entries.find(key);
      // Fatal, because the next line dereferences the iterator.
      ASSERT_NE(it, entries.end()) << language << " lacks " << key;
      EXPECT_EQ(countIn(it->second), countIn(text)) << language << ": " << key;
    }
  }
}

TEST_F(NSBundleTest, PreferredLocalizationFollowsThePreferredLanguages) {
  Folder folder;
  // Both Chinese scripts are there so that a region has to pick between them: "zh-TW" must reach
  // "zh-Hant" and "zh-CN" must reach "zh-Hans". "sr" has no script, so "sr-Latn-RS" can match by
  // its bare language alone. "Base" is a folder here, yet naming it as a language still gives
  // "en".
  for (const char* name : {"Base", "en", "ja", "zh-Hans", "zh-Hant", "sr"}) {
    folder.makeFolder(std::string(name) + ".lproj");
  }
  auto bundle = bundleOf(folder);
  struct Case {
    std::vector<std::string> languages;
    const char* chosen;
  } cases[] = {
      {{"zh-Hans"}, "zh-Hans"},
      {{"zh-Hans-CN"}, "zh-Hans"},
      {{"zh-Hant-TW"}, "zh-Hant"},
      {{"zh-TW"}, "zh-Hant"},
      {{"zh-HK"}, "zh-Hant"},
      {{"zh-CN"}, "zh-Hans"},
      {{"zh"}, "zh-Hans"},
      {{"ZH_hant"}, "zh-Hant"},
      {{"ja-JP"}, "ja"},
      {{"en-GB"}, "en"},
      {{"sr-Latn-RS"}, "sr"},  // the bare language when the script differs
      {{"fr-FR", "ja"}, "ja"},
      {{"en-US", "ja"}, "en"},  // the first language that matches wins
      {{"fr", "de"}, "en"},     // none matches: the development language
      {{}, "en"},
      {{"Base"}, "en"},
  };
  for (const auto& c : cases) {
    // One bundle serves all the cases. It remembers its last choice together with the languages
    // that led to it, so this also checks that a change of languages is not answered from the old
    // choice.
    NSLocale::setPreferredLanguages(c.languages);
    EXPECT_EQ(bundle->preferredLocalizations(), std::vector<std::string>{c.chosen})
        << (c.languages.empty() ? "(none)" : c.languages.front());
  }
}

TEST_F(NSBundleTest, UnmatchedLanguagesFallBackInOrder) {
  // No case below has a folder for "fr", so each one reaches the fallback steps.
  NSLocale::setPreferredLanguages({"fr"});
  struct Case {
    const char* name;
    // Created in the order given, but the fallback uses the sorted list: {"ko", "de"} gives "de".
    std::vector<std::string> folders;
    // The development region to write into Info.plist. Empty writes no file, which leaves the
    // region at "en", even when no "en.lproj" exists.
    std::string info;
    const char* chosen;
  } cases[] = {
      {"development region of the Info values", {"en", "ja"}, "ja", "ja"},
      {"Base when the development region has no folder", {"Base", "de"}, "", "Base"},
      {"the first folder otherwise", {"ko", "de"}, "", "de"},
      {"the development region when there are no folders", {}, "", "en"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, since a bundle keeps the Info values and the folder list it has
    // read.
    Folder folder;
    for (const auto& name : c.folders) folder.makeFolder(name + ".lproj");
    if (!c.info.empty()) {
      auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
          {{"CFBundleDevelopmentRegion", c.info}},
          platform::NSPropertyListSerialization::Format::XML);
      folder.write("Info.plist", std::string(data->begin(), data->end()));
    }
    EXPECT_EQ(bundleOf(folder)->preferredLocalizations(), std::vector<std::string>{c.chosen})
        << c.name;
  }
}

TEST_F(NSBundleTest, LocalizedStringFollowsThePlatformsRules) {
  Folder folder;
  // "Blank" is present with an empty text, and that text has to win over the fallback: what counts
  // is whether the key exists, not whether its text is empty.
  folder.write("en.lproj/Localizable.strings", R"("Known" = "Known text"; "Blank" = "";)");
  folder.write("en.lproj/Other.strings", R"("Known" = "Other text";)");
  auto bundle = bundleOf(folder);
  using Text = std::optional<std::string>;
  struct Case {
    // An absent argument and an empty one are separate inputs that should act alike for value and
    // table: "Missing" with the value "" still gives "Missing", and the table "" means
    // "Localizable".
    Text key, value, table;
    const char* result;
  } cases[] = {
      {"Known", std::nullopt, std::nullopt, "Known text"},
      {"Known", "fallback", "", "Known text"},
      {"Known", std::nullopt, "Localizable", "Known text"},
      {"Known", std::nullopt, "Other", "Other text"},
      {"Blank", "fallback", std::nullopt, ""},
      {"Missing", std::nullopt, std::nullopt, "Missing"},
      {"Missing", "", std::nullopt, "Missing"},
      {"Missing", "fallback", std::nullopt, "fallback"},
      {"Known", std::nullopt, "NoSuchTable", "Known"},
      {"Known", "fallback", "NoSuchTable", "fallback"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {std::nullopt, "fallback", std::nullopt, "fallback"},
      {"", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bundle->localizedStringForKey(c.key, c.value, c.table), c.result)
        << c.key.value_or("(no key)") << " / " << c.value.value_or("(no value)") << " / "
        << c.table.value_or("(no table)");
  }
}

TEST_F(NSBundleTest, TablesComeFromThePreferredLocalization) {
  Folder folder;
  folder.write("en.lproj/Localizable.strings", R"("Today" = "Today"; "OnlyEnglish" = "English";)");
  folder.write("zh-Hans.lproj/Localizable.strings", R"("Today" = "今天";)");
  // UTF-16 with a byte-order mark, as many editors save these tables.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character becomes its own byte followed by a zero byte, the little-endian order
  // announced by the mark FF FE: "T" is written 54 00. The two-character initialiser list keeps
  // the zero byte, which a C string would end at.
  for (char c : std::string("\"Today\" = \"")) utf16 += std::string{c, '\0'};
  utf16 += "\xCA\x4E\xE5\x65";  // 今日 in UTF-16LE
  for (char c : std::string("\";")) utf16 += std::string{c, '\0'};
  folder.write("ja.lproj/Localizable.strings", utf16);
  // "Extra" exists for "ja" and "en" but not for "zh-Hans", so its text shows which folder the
  // table came from.
  folder.write("ja.lproj/Extra.strings", R"("k" = "ja";)");
  folder.makeFolder("zh-Hant.lproj");  // no tables at all
  folder.write("en.lproj/Extra.strings", R"("k" = "en";)");
  auto bundle = bundleOf(folder);
  struct Case {
    const char* language;
    const char* table;
    const char* key;
    const char* result;
  } cases[] = {
      {"en", "Localizable", "Today", "Today"},
      {"zh-Hans-CN", "Localizable", "Today", "今天"},
      {"ja", "Localizable", "Today", "今日"},
      // A key the chosen table lacks is not taken from another language.
      {"zh-Hans", "Localizable", "OnlyEnglish", "OnlyEnglish"},
      // A table the chosen folder lacks comes from the development language.
      {"zh-Hant", "Localizable", "Today", "Today"},
      {"ja", "Extra", "k", "ja"},
      {"zh-Hans", "Extra", "k", "en"},
  };
  for (const auto& c : cases) {
    // The bundle caches tables by file path, so moving from one language to the next must not
    // bring back the previous language's table.
    NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(bundle->localizedStringForKey(c.key, std::nullopt, c.table), c.result)
        << c.language << " " << c.table << " " << c.key;
  }
}

TEST_F(NSBundleTest, MalformedTableCountsAsMissing) {
  Folder folder;
  // The first pair lacks its semicolon. The second is well formed, yet it is not found either,
  // because the table is rejected as a whole.
  folder.write("en.lproj/Localizable.strings", "\"Today\" = \"Today\"\n\"Yesterday\" = \"x\";");
  auto bundle = bundleOf(folder);
  EXPECT_EQ(bundle->localizedStringForKey("Yesterday", "fallback", std::nullopt), "fallback");
  EXPECT_EQ(bundle->localizedStringForKey("Yesterday", std::nullopt, std::nullopt), "Yesterday");
}

TEST_F(NSBundleTest, TablesAreReadOnceAndShared) {
  Folder folder;
  std::string table;
  for (int i = 0; i < 200; ++i) {
    table += "\"k" + std::to_string(i) + "\" = \"v" + std::to_string(i) + "\";\n";
  }
  folder.write("en.lproj/Localizable.strings", table);
  auto bundle = bundleOf(folder);
  // First use from many threads at once.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value, as the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Appended: a literal + a temporary text makes GCC 12 warn wrongly
        // (-Wrestrict) at -O2.
        const std::string n = std::to_string((i + t * 25) % 200);
        std::string key = "k", value = "v";
        key += n;
        value += n;
        if (bundle->localizedStringForKey(key, std::nullopt, std::nullopt) != value) ++wrong;
      }
    });
  }
  // Joined before the counter is read and before the file is rewritten, so no thread is still
  // looking up texts at that point.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // Later edits of the file are not seen: the table was read once.
  folder.write("en.lproj/Localizable.strings", R"("k0" = "changed";)");
  EXPECT_EQ(bundle->localizedStringForKey("k0", std::nullopt, std::nullopt), "v0");
}

TEST_F(NSBundleTest, PathForResourceLooksAtTheTopThenTheLocalizations) {
  Folder folder;
  folder.write("top.txt", "");
  // The same name at the top and in "ja.lproj": the one at the top has to win.
  folder.write("both.txt", "");
  folder.write("ja.lproj/both.txt", "");
  folder.write("ja.lproj/localized.txt", "");
  folder.write("en.lproj/english.txt", "");
  folder.write("Base.lproj/base.txt", "");
  folder.write("sub/inner.json", "");
  folder.write("ja.lproj/sub/inner-ja.json", "");
  folder.write("noext", "");
  // Gives the search order top, "ja", "en", "Base". "en" comes second among the folders because no
  // Info.plist names another development region.
  NSLocale::setPreferredLanguages({"ja"});
  auto bundle = bundleOf(folder);
  const std::string root = bundle->bundlePath();
  // An empty directory means no subfolder, so "inner.json" is found with "sub" and not without it.
  // Folders count as resources too, as "ja.lproj" shows, and an empty name finds nothing even when
  // a type is given.
  struct Case {
    const char* name;
    const char* type;
    const char* directory;
    std::optional<std::string> path;
  } cases[] = {
      {"top", "txt", "", root + "/top.txt"},
      {"both", "txt", "", root + "/both.txt"},
      {"localized", "txt", "", root + "/ja.lproj/localized.txt"},
      {"english", "txt", "", root + "/en.lproj/english.txt"},
      {"base", "txt", "", root + "/Base.lproj/base.txt"},
      {"ja", "lproj", "", root + "/ja.lproj"},
      {"inner", "json", "sub", root + "/sub/inner.json"},
      {"inner-ja", "json", "sub", root + "/ja.lproj/sub/inner-ja.json"},
      {"inner", "json", "", std::nullopt},
      {"noext", "", "", root + "/noext"},
      {"top", "json", "", std::nullopt},
      {"", "txt", "", std::nullopt},
      {"fr", "lproj", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bundle->pathForResource(c.name, c.type, c.directory), c.path)
        << c.name << "." << c.type << " in '" << c.directory << "'";
  }
  // The overload without a directory has to agree with an empty directory.
  EXPECT_EQ(bundle->pathForResource("top", "txt"), root + "/top.txt");
}

TEST_F(NSBundleTest, InfoValuesAreLocalizedByTheInfoPlistTable) {
  Folder folder;
  // "Count" and "List" have no entry in the InfoPlist table, so they must come back as a number
  // and an array, not turned into text.
  Json info = {{"CFBundleDisplayName", "Vantor"},
               {"CFBundleIdentifier", "com.example.fixture"},
               {"Count", 3},
               {"List", {"a", "b"}}};
  // A binary Info.plist reads as well as an XML one.
  auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
      info, platform::NSPropertyListSerialization::Format::Binary);
  folder.write("Info.plist", std::string(data->begin(), data->end()));
  folder.write("zh-Hans.lproj/InfoPlist.strings", R"("CFBundleDisplayName" = "云盘";)");
  // Lets the later switch to "en" match a folder of its own. That folder has no InfoPlist table,
  // so the plain value "Vantor" is expected and not the Chinese one.
  folder.makeFolder("en.lproj");
  auto bundle = bundleOf(folder);
  NSLocale::setPreferredLanguages({"zh-Hans-CN"});
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"), Json("云盘"));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("Count"), Json(3));
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("List"), Json({"a", "b"}));
  // Still under "zh-Hans-CN": the whole dictionary stays unlocalised while the single-key lookup
  // above is localised.
  EXPECT_EQ(bundle->infoDictionary(), info);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.fixture");
  NSLocale::setPreferredLanguages({"en"});
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleDisplayName"), Json("Vantor"));
}

TEST_F(NSBundleTest, BrokenOrMissingInfoPlistGivesNoInfoValues) {
  // Three ways to have no values: no file at all, a file that breaks off, and a complete plist
  // whose root is an array instead of a dictionary.
  for (const char* content : {"", "<plist><dict><key>a</key>", "<plist><array/></plist>"}) {
    Folder folder;
    if (*content) folder.write("Info.plist", content);
    auto bundle = bundleOf(folder);
    EXPECT_EQ(bundle->infoDictionary(), Json::object()) << content;
    EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt) << content;
    EXPECT_EQ(bundle->developmentLocalization(), "en") << content;
  }
}

TEST_F(NSBundleTest, BundlesAreMadeOncePerFolder) {
  Folder folder;
  folder.write("file.txt", "");
  auto bundle = bundleOf(folder);
  // Other spellings of the same folder have to give the same object, so the path is normalised
  // before the known bundles are searched.
  EXPECT_EQ(NSBundle::bundleWithPath(folder.path() + "/"), bundle);
  EXPECT_EQ(NSBundle::bundleWithPath(folder.path() + "/./"), bundle);
  EXPECT_EQ(NSBundle::bundleWithPath(folder.path() + "/missing"), nullptr);
  EXPECT_EQ(NSBundle::bundleWithPath(folder.path() + "/file.txt"), nullptr);
  // An empty path gives nothing; it is not taken as the current directory.
  EXPECT_EQ(NSBundle::bundleWithPath(""), nullptr);
}

// The app has one version, its build's: CMake's project version, which the
// Info values of the app's resources carry as the version and the build.
// Other bundles, a fixture made the main bundle among them, keep their Info
// values as they are.
TEST_F(NSBundleTest, TheAppsVersionAndBuildAreTheProjectsVersion) {
  // Relies on the default main bundle being the resources/ folder of the source tree, whose parent
  // holds CMakeLists.txt. If that file cannot be opened, the text is empty and the ASSERT below
  // stops the test.
  const fs::path sources = fs::path(NSBundle::mainBundle()->bundlePath()).parent_path();
  std::ifstream lists(sources / "CMakeLists.txt");
  const std::string text{std::istreambuf_iterator<char>(lists), std::istreambuf_iterator<char>()};
  std::smatch project;
  // The match refers into text, which therefore has to outlive project. The group takes digits and
  // dots, so "VERSION 1.2.3 LANGUAGES" would yield "1.2.3".
  ASSERT_TRUE(std::regex_search(text, project, std::regex(R"(project\(VantorHalvex VERSION ([0-9.]+))")));
  EXPECT_EQ(platform::kBuildVersion, project[1].str());
  EXPECT_EQ(NSBundle::mainBundle()->infoDictionary().value("CFBundleVersion", ""), project[1].str());

  Folder named;
  // Sets the build but not the short version, so the checks below show both that a fixture's own
  // value is kept and that a missing one is not filled in.
  named.write("Info.plist", R"(<plist><dict><key>CFBundleVersion</key><string>42</string></dict></plist>)");
  NSBundle::setMainBundlePath(named.path());
  EXPECT_EQ(NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion"), Json("42"));
  EXPECT_EQ(NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString"), std::nullopt);
  // Done here and not left to TearDown, which runs after the local folder has been destroyed; the
  // main bundle would point at a removed folder until then.
  NSBundle::setMainBundlePath("");
}

TEST_F(NSBundleTest, MainBundleCanBePointedElsewhere) {
  // A copy, because bundlePath() returns a reference into a bundle that the switch below makes the
  // class forget.
  std::string defaultPath = NSBundle::mainBundle()->bundlePath();
  Folder folder;
  folder.write("en.lproj/Localizable.strings", R"("Today" = "Fixture today";)");
  NSBundle::setMainBundlePath(folder.path());
  EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), folder.path());
  // mainBundle() is asked again after the switch: a bundle's path is fixed when it is made, so a
  // pointer taken earlier would still stand for the old folder.
  EXPECT_EQ(NSBundle::mainBundle()->localizedStringForKey("Today", std::nullopt, std::nullopt),
            "Fixture today");
  NSBundle::setMainBundlePath("");
  EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), defaultPath);
}

}  // namespace
