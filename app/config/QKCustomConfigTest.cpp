#include "app/config/QKCustomConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/KeyValueObserving.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Plists.h"

namespace {

using qktest::xmlPlist;

using Reader = std::shared_ptr<QKCustomConfig> (*)(const std::optional<std::string>&);

TEST(QKCustomConfigTest, ThePrivateEditionReadsOnlyTheSloganSwitch) {
  qktest::FixtureBundle bundle{
      {"Custom.plist", xmlPlist("<dict><key>QKQuickLoginEnable</key><true/>"
                                "<key>QKLoginPageSloganHidden</key><true/>"
                                "<key>QKEnterpriseCode</key><string>ACME</string></dict>")}};
  auto config = QKCustomConfig::customConfigWithPlistNameVersionPrivate("Custom");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->type(), QKCustomConfig::kTypePropertyList);
  EXPECT_TRUE(config->isSloganAtLoginPageHidden());
  EXPECT_FALSE(config->isQuickLoginEnable());
  EXPECT_FALSE(config->enterpriseCode());
  // The whole list is kept all the same.
  ASSERT_TRUE(config->configDictionary());
  EXPECT_EQ((*config->configDictionary())["QKEnterpriseCode"], "ACME");
}

TEST(QKCustomConfigTest, ThePublicEditionReadsEverySwitchButNeverEnablesPush) {
  qktest::FixtureBundle bundle{
      {"Custom.plist", xmlPlist("<dict><key>QKEnterpriseCode</key><string>ACME</string>"
                                "<key>QKQuickLoginEnable</key><true/>"
                                "<key>QKLaunchImageEnable</key><integer>1</integer></dict>")}};
  auto config = QKCustomConfig::customConfigWithPlistNameVersionPublic("Custom");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->type(), QKCustomConfig::kTypePropertyList);
  EXPECT_EQ(config->enterpriseCode(), "ACME");
  // A key the list lacks reads as the empty text, not as none.
  EXPECT_EQ(config->enterpriseAuthenticateServerAddress(), "");
  EXPECT_TRUE(config->isQuickLoginEnable());
  EXPECT_TRUE(config->isLaunchADImageEnable());
  EXPECT_FALSE(config->isEnterpriseAuthenticatedEnable());
  EXPECT_FALSE(config->isRemotePushEnable());
}

TEST(QKCustomConfigTest, AListThatIsNoDictionaryGivesEverythingOff) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"not a property list", "{ this is not a list"},
      {"an array", xmlPlist("<array><string>QKQuickLoginEnable</string></array>")},
  };
  for (Reader reader : {&QKCustomConfig::customConfigWithPlistNameVersionPublic,
                        &QKCustomConfig::customConfigWithPlistNameVersionPrivate}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      qktest::FixtureBundle bundle{{"Custom.plist", c.content}};
      auto config = reader("Custom");
      ASSERT_TRUE(config);
      EXPECT_EQ(config->type(), QKCustomConfig::kTypePropertyList);
      EXPECT_FALSE(config->isQuickLoginEnable());
      EXPECT_FALSE(config->isLaunchADImageEnable());
      EXPECT_FALSE(config->isRemotePushEnable());
      EXPECT_FALSE(config->enterpriseCode());
      EXPECT_FALSE(config->enterpriseAuthenticateServerAddress());
      EXPECT_FALSE(config->configDictionary());
    }
  }
}

TEST(QKCustomConfigTest, NoNameOrNoFileGivesTheEditionsBuiltInCustomisation) {
  qktest::FixtureBundle bundle;
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("(null)"), std::optional<std::string>("Missing")}) {
    SCOPED_TRACE(name.value_or("no name"));
    auto publicConfig = QKCustomConfig::customConfigWithPlistNameVersionPublic(name);
    ASSERT_TRUE(publicConfig);
    EXPECT_EQ(publicConfig->type(), QKCustomConfig::kTypeDefault);
    EXPECT_TRUE(publicConfig->isQuickLoginEnable());
    EXPECT_TRUE(publicConfig->isLaunchADImageEnable());
    EXPECT_TRUE(publicConfig->isRemotePushEnable());
    EXPECT_FALSE(publicConfig->isSloganAtLoginPageHidden());
    EXPECT_FALSE(publicConfig->configDictionary());

    auto privateConfig = QKCustomConfig::customConfigWithPlistNameVersionPrivate(name);
    ASSERT_TRUE(privateConfig);
    EXPECT_EQ(privateConfig->type(), QKCustomConfig::kTypeDefault);
    EXPECT_FALSE(privateConfig->isQuickLoginEnable());
    EXPECT_FALSE(privateConfig->isLaunchADImageEnable());
    EXPECT_FALSE(privateConfig->isRemotePushEnable());
  }
}

TEST(QKCustomConfigTest, ThePlainOperationsAnswerForTheConfiguredEdition) {
  qktest::FixtureBundle bundle{
      {"Custom.plist", xmlPlist("<dict><key>QKQuickLoginEnable</key><true/></dict>")}};
  {
    qktest::EditionScope edition("VersionPrivate");
    EXPECT_FALSE(QKCustomConfig::customConfigWithPlistName("Custom")->isQuickLoginEnable());
    EXPECT_FALSE(QKCustomConfig::defaultCustomConfig()->isRemotePushEnable());
  }
  {
    qktest::EditionScope edition("VersionPublic");
    EXPECT_TRUE(QKCustomConfig::customConfigWithPlistName("Custom")->isQuickLoginEnable());
    EXPECT_TRUE(QKCustomConfig::defaultCustomConfig()->isRemotePushEnable());
    EXPECT_EQ(QKCustomConfig::customConfigWithPlistName(std::nullopt)->type(),
              QKCustomConfig::kTypeDefault);
  }
}

TEST(QKCustomConfigTest, TheArchiveKeepsEveryPropertyAndLeavesAbsentTextsAbsent) {
  auto config = std::make_shared<QKCustomConfig>();
  config->setType(QKCustomConfig::kTypePropertyList);
  config->setSloganAtLoginPageHidden(true);
  config->setConfigDictionary(Json{{"QKEnterpriseCode", "ACME"}, {"nested", {1, 2}}});
  config->setQuickLoginEnable(true);
  config->setLoginPageLogoLocalizable(true);
  config->setLaunchADImageEnable(true);
  config->setEnterpriseAuthenticatedEnable(true);
  config->setEnterpriseCode("ACME");
  config->setRemotePushEnable(true);

  auto data = config->archivedData();
  ASSERT_TRUE(data);
  auto decoded = QKCustomConfig::configWithArchivedData(*data);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->type(), QKCustomConfig::kTypePropertyList);
  EXPECT_TRUE(decoded->isSloganAtLoginPageHidden());
  EXPECT_EQ(decoded->configDictionary(), config->configDictionary());
  EXPECT_TRUE(decoded->isQuickLoginEnable());
  EXPECT_TRUE(decoded->isLoginPageLogoLocalizable());
  EXPECT_TRUE(decoded->isLaunchADImageEnable());
  EXPECT_TRUE(decoded->isEnterpriseAuthenticatedEnable());
  EXPECT_EQ(decoded->enterpriseCode(), "ACME");
  EXPECT_FALSE(decoded->enterpriseAuthenticateServerAddress());
  EXPECT_TRUE(decoded->isRemotePushEnable());
}

TEST(QKCustomConfigTest, ArchivesThatCannotBeMadeOrReadGiveNothing) {
  EXPECT_FALSE(QKCustomConfig::configWithArchivedData({'n', 'o', 'p', 'e'}));
  EXPECT_FALSE(QKCustomConfig::configWithArchivedData({}));

  // A dictionary holding what no property list can.
  auto config = std::make_shared<QKCustomConfig>();
  config->setConfigDictionary(Json{{"missing", nullptr}});
  EXPECT_FALSE(config->archivedData());
}

// Records the change records of one key.
class ChangeRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string&,
                              platform::Object&,
                              const platform::KeyValueChange& change,
                              void*) override {
    changes.push_back(change);
  }
  std::vector<platform::KeyValueChange> changes;
};

TEST(QKCustomConfigTest, ThePublicSwitchesAnnounceTheirChangesUnderTheirGetterNames) {
  using Set = std::function<void(QKCustomConfig&)>;
  const std::pair<const char*, Set> cases[] = {
      {"isQuickLoginEnable", [](QKCustomConfig& c) { c.setQuickLoginEnable(true); }},
      {"isLoginPageLogoLocalizable",
       [](QKCustomConfig& c) { c.setLoginPageLogoLocalizable(true); }},
      {"isLaunchADImageEnable", [](QKCustomConfig& c) { c.setLaunchADImageEnable(true); }},
      {"isEnterpriseAuthenticatedEnable",
       [](QKCustomConfig& c) { c.setEnterpriseAuthenticatedEnable(true); }},
      {"enterpriseCode", [](QKCustomConfig& c) { c.setEnterpriseCode("ACME"); }},
      {"enterpriseAuthenticateServerAddress",
       [](QKCustomConfig& c) { c.setEnterpriseAuthenticateServerAddress("https://sso"); }},
      {"isRemotePushEnable", [](QKCustomConfig& c) { c.setRemotePushEnable(true); }},
  };
  for (const auto& [key, set] : cases) {
    SCOPED_TRACE(key);
    auto config = std::make_shared<QKCustomConfig>();
    auto recorder = std::make_shared<ChangeRecorder>();
    platform::addObserver(
        *config, recorder, key,
        platform::KeyValueObservingOptions::Prior | platform::KeyValueObservingOptions::New);
    set(*config);
    ASSERT_EQ(recorder->changes.size(), 2u);
    EXPECT_TRUE(recorder->changes[0].isPrior);
    EXPECT_FALSE(recorder->changes[1].isPrior);
    EXPECT_FALSE(recorder->changes[1].newValue.isNil());
  }
}

}  // namespace
