/*
 * Exercises the path from the raw text entries of a program image to the registries they fill. The
 * first two tests take the reading steps alone: splitting a one-member JSON object, and turning a
 * section of C strings into a list. The third feeds four small sections through loadImage into
 * registries of its own, using the TALoaded classes as targets that can be resolved by name. The
 * last test inspects the sections built into this test program and the shared objects set from
 * them.
 */
#include "app/framework/QKMAnnotation.h"

#include <gtest/gtest.h>

#include "app/framework/QKMConfig.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMRoute.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "testing/QKMLogRecorder.h"

namespace {

// The callback is expected for every input, malformed ones too, so a caller learns of a bad entry
// through empty optionals. Key and value fail separately: {"a": 3} gives the key a and no value,
// while [] forms and cut-off text give neither.
TEST(QKMAnnotationTest, SplitsOneMemberObjects) {
  struct Case {
    const char* text;
    std::optional<std::string> key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"{ \"VersionPrivate\" : \"QKMLogLevelDebug\"}", "VersionPrivate", "QKMLogLevelDebug"},
      {"{\"a\":\"b\"}", "a", "b"},
      {"{\"first\":\"1\",\"second\":\"2\"}", "first", "1"},  // the first member
      {"{}", std::nullopt, std::nullopt},
      {"[\"a\", \"b\"]", std::nullopt, std::nullopt},
      {"\"text\"", std::nullopt, std::nullopt},
      {"{ \"unterminated\" : ", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"{\"a\": 3}", "a", std::nullopt},  // not a name: the entry is unusable
  };
  for (const auto& c : cases) {
    bool called = false;
    QKMAnnotation::splitJsonString(c.text, [&](const auto& key, const auto& value) {
      called = true;
      EXPECT_EQ(key, c.key) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    });
    EXPECT_TRUE(called) << c.text;
  }
}

TEST(QKMAnnotationTest, ReadingASectionSkipsTextsThatAreNotUTF8) {
  // Two entries break UTF-8: 0xC3 needs a continuation byte and 0x28 is not one, and 0xE2 0x82
  // stops before its third byte. They and the null pointer are dropped, and the order of the rest
  // is kept.
  const char* entries[] = {"QKFileModule", "\xC3\x28", nullptr, "名字", "\xE2\x82", "QKWebModule"};
  qktest::QKMLogRecorder log;
  EXPECT_EQ(QKMAnnotation::readSection(entries),
            (std::vector<std::string>{"QKFileModule", "名字", "QKWebModule"}));
  EXPECT_TRUE(log.contains(QKMLogTypeVerbose, "读取配置 = QKFileModule"));
  EXPECT_TRUE(QKMAnnotation::readSection({}).empty());
}

class TALoadedModule : public QKMediatorObject, public QKMModuleProtocol {
  QK_OBJECT(TALoadedModule)
 public:
  std::string currentVersion() const override { return "Default"; }
};
QK_CLASS(TALoadedModule, QKMediatorObject, QKMModuleProtocol);

// Inherits currentVersion, so it still answers "Default" and belongs to every edition; only its
// name carries the suffix that lookup appends.
class TALoadedModuleVersionPublic : public TALoadedModule {
  QK_OBJECT(TALoadedModuleVersionPublic)
};
QK_CLASS(TALoadedModuleVersionPublic, TALoadedModule);

class TALoadedServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(TALoadedServiceProtocol)
};
QK_PROTOCOL(TALoadedServiceProtocol, QKMServiceProtocol);

class TALoadedService : public QKMediatorObject, public virtual TALoadedServiceProtocol {
  QK_OBJECT(TALoadedService)
 public:
  std::string currentVersion() const override { return "Default"; }
};
QK_CLASS(TALoadedService, QKMediatorObject, TALoadedServiceProtocol);

TEST(QKMAnnotationTest, LoadingAnImageFillsTheRegistriesInOrder) {
  // The unreadable middle entry must not stop the third from being applied over the first.
  const char* config[] = {"{ \"VersionPrivate\" : \"QKMLogLevelInfo\"}", "not json",
                          "{ \"VersionPublic\" : \"QKMLogLevelWarning\"}"};
  const char* modules[] = {"TALoadedModule", "TANoSuchModule"};
  // Only the first entry binds. The second names an unregistered protocol, which the warning
  // checked below prints as (null); the third has no member at all.
  const char* services[] = {"{ \"TALoadedServiceProtocol\" : \"TALoadedService\"}",
                            "{ \"TANoSuchProtocol\" : \"TALoadedService\"}", "[]"};
  const char* routes[] = {"{ \"app://loaded/:id\" : \"TALoadedServiceProtocol\"}", "{}"};

  // Local objects keep the counts below independent of what the shared registries already hold.
  auto context = std::make_shared<QKMContext>();
  QKMConfig config_;
  auto modulesRegistry = std::make_shared<QKMModuleManager>();
  QKMServiceManager servicesRegistry;
  QKMRouteManager routesRegistry;
  QKMRegistries registries{*context, config_, *modulesRegistry, servicesRegistry, routesRegistry};

  qktest::QKMLogRecorder log;
  QKMAnnotation::loadImage({config, modules, services, routes}, registries);

  // The last entry wins.
  EXPECT_EQ(context->versionString, "VersionPublic");
  EXPECT_EQ(config_.logLevel(), 3);
  // Modules resolve with the suffix the config set; unknown ones are skipped.
  ASSERT_EQ(modulesRegistry->modules().size(), 1u);
  EXPECT_EQ(modulesRegistry->modules()[0]->moduleName, "TALoadedModuleVersionPublic");
  EXPECT_EQ(servicesRegistry.implClassNameForProtocolName("TALoadedServiceProtocol"),
            "TALoadedService");
  EXPECT_TRUE(log.contains(QKMLogTypeWarning, "注册service失败 = (null), TALoadedService"));
  EXPECT_EQ(routesRegistry.routePatterns(), std::vector<std::string>{"app://loaded/:id"});
}

TEST(QKMAnnotationTest, ThisProgramIsThePrivateEditionLoggingAtDebugLevel) {
  const auto& sections = qkm_executableImageSections();
  // These counts are exact, so adding or removing a module or service entry means changing them
  // here.
  EXPECT_EQ(sections.modules.size(), 6u);
  EXPECT_EQ(sections.services.size(), 85u);
  EXPECT_TRUE(sections.serviceURL.empty());
  // Read before main.
  EXPECT_EQ(QKMediator::sharedInstance().context()->versionString, "VersionPrivate");
  EXPECT_EQ(QKMConfig::sharedInstance().logLevel(), 15);
  // Every entry is a binding the reader understands.
  for (const char* entry : sections.services) {
    // Starts false, so an entry for which the callback never runs fails as well.
    bool usable = false;
    QKMAnnotation::splitJsonString(entry, [&](const auto& k, const auto& v) { usable = k && v; });
    EXPECT_TRUE(usable) << entry;
  }
}

}  // namespace
