/*
 * Checks name resolution and the class maker built on the same rules. The small classes and
 * protocols declared here are registered with the runtime under their own names, and the tests
 * then look them up by string, with and without an edition suffix. The service and module doubles
 * expose a writable version, so one table of versions can drive both matching checks.
 */
#include "app/framework/QKMediatorString.h"

#include <gtest/gtest.h>

#include "app/framework/QKMClassMaker.h"
#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

// Has no edition variant, so a suffixed lookup has to fall back to it.
class TSPlainHelper : public platform::Object {
  QK_OBJECT(TSPlainHelper)
};
QK_CLASS(TSPlainHelper, platform::Object);

class TSScreen : public platform::Object {
  QK_OBJECT(TSScreen)
};
QK_CLASS(TSScreen, platform::Object);

// Found purely because its name is "TSScreen" + "VersionPrivate"; the lookup never consults the
// inheritance.
class TSScreenVersionPrivate : public TSScreen {
  QK_OBJECT(TSScreenVersionPrivate)
};
QK_CLASS(TSScreenVersionPrivate, TSScreen);

class TSScreenProtocol {
  QK_PROTOCOL_NAME(TSScreenProtocol)
 public:
  virtual ~TSScreenProtocol() = default;
};
QK_PROTOCOL(TSScreenProtocol);

class TSScreenProtocolVersionPrivate : public virtual TSScreenProtocol {
  QK_PROTOCOL_NAME(TSScreenProtocolVersionPrivate)
};
// Protocol lookup goes through the runtime's names, so without this registration the suffixed
// lookup would fall back to the plain protocol.
QK_PROTOCOL(TSScreenProtocolVersionPrivate, TSScreenProtocol);

const std::optional<std::string> kPrivate = "VersionPrivate";

TEST(QKMediatorStringTest, ClassesResolveToTheEditionVariantFirst) {
  EXPECT_EQ(qkm_toClassWithSuffix("TSScreen", kPrivate)->name(), "TSScreenVersionPrivate");
  // "TSScreenVersionPublic" is not registered, so the second lookup, with the plain name, supplies
  // the answer.
  EXPECT_EQ(qkm_toClassWithSuffix("TSScreen", "VersionPublic")->name(), "TSScreen");
  EXPECT_EQ(qkm_toClassWithSuffix("TSScreen", std::nullopt)->name(), "TSScreen");
  EXPECT_EQ(qkm_toClass("TSScreen")->name(), "TSScreen");
  // A class without a variant resolves to itself; no class to none.
  EXPECT_EQ(qkm_toClassWithSuffix("TSPlainHelper", kPrivate)->name(), "TSPlainHelper");
  // Both "TSNoSuchClassVersionPrivate" and the plain name miss, and the result compares equal to
  // null. The lines above dereference their results, so they depend on the lookup succeeding.
  EXPECT_EQ(qkm_toClassWithSuffix("TSNoSuchClass", kPrivate), nullptr);
}

TEST(QKMediatorStringTest, ProtocolsResolveToTheEditionVariantFirst) {
  EXPECT_EQ(qkm_toProtocolWithSuffix("TSScreenProtocol", kPrivate)->name(),
            "TSScreenProtocolVersionPrivate");
  EXPECT_EQ(qkm_toProtocol("TSScreenProtocol")->name(), "TSScreenProtocol");
  EXPECT_EQ(qkm_toProtocolWithSuffix("TSNoSuchProtocol", kPrivate), nullptr);
}

TEST(QKMediatorStringTest, SelectorsGetTheSuffixAtTheEndOfTheirFirstPart) {
  struct Case {
    const char* selector;
    const char* rewritten;
  };
  // The rows cover a selector without a colon, with one argument, with two, and with text after
  // the last colon.
  const Case cases[] = {
      {"modelCustomPropertyMapper", "modelCustomPropertyMapperVersionPrivate"},
      {"canDeleteWithModel:", "canDeleteWithModelVersionPrivate:"},
      {"cancelCollectFileModels:withCompletion:",
       "cancelCollectFileModelsVersionPrivate:withCompletion:"},
      {"a:b", "aVersionPrivate:b:"},  // a colon is added when the text does not end in one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qkm_selectorStringWithSuffix(c.selector, "VersionPrivate"), c.rewritten)
        << c.selector;
    // For "a:b" the first part is one character against a suffix of 14, so the size test alone
    // answers false.
    EXPECT_FALSE(qkm_selectorStringHasSuffix(c.selector, "VersionPrivate")) << c.selector;
    // Rewriting and detection have to agree, since a selector that already carries the suffix must
    // be recognised and not given a second one.
    EXPECT_TRUE(qkm_selectorStringHasSuffix(c.rewritten, "VersionPrivate")) << c.rewritten;
  }
  // Only the first part counts.
  EXPECT_FALSE(qkm_selectorStringHasSuffix("run:withVersionPrivate:", "VersionPrivate"));
}

// Differs from the module double below only in the interface it adopts, which lets the mismatch
// checks swap one for the other.
class TSService : public QKMediatorObject, public QKMServiceProtocol {
  QK_OBJECT(TSService)
 public:
  std::string currentVersion() const override { return version; }
  // Public and writable so that each case can set the version that currentVersion reports.
  std::string version = "Default";
};
QK_CLASS(TSService, QKMediatorObject, QKMServiceProtocol);

class TSModule : public QKMediatorObject, public QKMModuleProtocol {
  QK_OBJECT(TSModule)
 public:
  std::string currentVersion() const override { return version; }
  std::string version = "Default";
};
QK_CLASS(TSModule, QKMediatorObject, QKMModuleProtocol);

TEST(QKMClassMakerTest, VersionsMatchTheMakersEditionOrDefault) {
  auto maker = QKMClassMaker::makerWithVersion("VersionPrivate");
  struct Case {
    const char* version;
    bool matches;
  };
  // "Default" matches whatever the maker's edition; an empty version does not count as default and
  // is refused.
  const Case cases[] = {
      {"Default", true}, {"VersionPrivate", true}, {"VersionPublic", false}, {"", false}};
  for (const auto& c : cases) {
    auto service = std::make_shared<TSService>();
    service->version = c.version;
    auto module = std::make_shared<TSModule>();
    module->version = c.version;
    EXPECT_EQ(maker.isVersionMatchedWithService(service), c.matches) << c.version;
    EXPECT_EQ(maker.isVersionMatchedWithModule(module), c.matches) << c.version;
  }
  // Missing objects, and objects without the interface, never match.
  EXPECT_FALSE(maker.isVersionMatchedWithService(nullptr));
  // A new TSModule reports "Default", which would match, so the refusal can come only from the
  // missing service interface. The next line checks the reverse.
  EXPECT_FALSE(maker.isVersionMatchedWithService(std::make_shared<TSModule>()));
  EXPECT_FALSE(maker.isVersionMatchedWithModule(std::make_shared<TSService>()));
}

TEST(QKMClassMakerTest, ResolvesWithItsVersion) {
  auto maker = QKMClassMaker::makerWithVersion("VersionPrivate");
  // The maker applies the version it was made with, so callers pass only the plain name.
  EXPECT_EQ(maker.classWithClassName("TSScreen")->name(), "TSScreenVersionPrivate");
  EXPECT_EQ(maker.classWithClassName(std::nullopt), nullptr);
  EXPECT_EQ(maker.protocolWithName(std::nullopt), nullptr);
  // An absent selector stays absent and does not turn into a bare suffix.
  EXPECT_EQ(maker.versionSelectorWithOrignSelector(std::nullopt), std::nullopt);
  EXPECT_EQ(maker.versionSelectorWithOrignSelector("run:"), "runVersionPrivate:");
  // The colon is outside the compared part, so "runVersionPrivate" is what has to end with the
  // suffix.
  EXPECT_TRUE(maker.isVersionSelectorWithOrignSelector("runVersionPrivate:"));
}

}  // namespace
