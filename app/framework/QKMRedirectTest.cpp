#include <gtest/gtest.h>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMMessageProxy.h"
#include "app/framework/QKMediatorObject.h"
#include "app/framework/QKMediatorPerform.h"
#include "platform/runtime/ClassBuilder.h"
#include "testing/Edition.h"
#include "testing/ProgrammingErrors.h"
#include "testing/UnrecognizedSelectors.h"

namespace {

// A helper with edition rules: the plain names are answered by their twins.
class TRPrivilegeHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(TRPrivilegeHelper)
 public:
  // The plain method whose whole body is its edition variant.
  bool canDeleteWithModel(int size) {
    return qkm_performVersionSelector(sharedAs<TRPrivilegeHelper>(), "canDeleteWithModel:", size)
        .as<bool>();
  }
  bool canDeleteWithModelVersionPrivate(int size) {
    ++privateCalls;
    return size < 10;
  }
  bool canDeleteWithModelVersionPublic(int) { return false; }
  std::string titleVersionPrivate() { return "private title"; }
  std::string plainOnly() { return "plain"; }
  static std::string nameVersionPrivate() { return "class twin"; }

  int privateCalls = 0;
};
QK_CLASS(TRPrivilegeHelper, platform::Object, QKMediatorRedirectMethodEnable)
    .method("canDeleteWithModel:", &TRPrivilegeHelper::canDeleteWithModel)
    .method("canDeleteWithModelVersionPrivate:",
            &TRPrivilegeHelper::canDeleteWithModelVersionPrivate)
    .method("canDeleteWithModelVersionPublic:", &TRPrivilegeHelper::canDeleteWithModelVersionPublic)
    .method("titleVersionPrivate", &TRPrivilegeHelper::titleVersionPrivate)
    .method("plainOnly", &TRPrivilegeHelper::plainOnly)
    .classMethod("nameVersionPrivate", &TRPrivilegeHelper::nameVersionPrivate);

// The same methods, without the marker.
class TRUnmarked : public platform::Object {
  QK_OBJECT(TRUnmarked)
 public:
  bool canDeleteWithModel(int) { return true; }
  std::string titleVersionPrivate() { return "never reached by title"; }
};
QK_CLASS(TRUnmarked, platform::Object)
    .method("canDeleteWithModel:", &TRUnmarked::canDeleteWithModel)
    .method("titleVersionPrivate", &TRUnmarked::titleVersionPrivate);

class QKMRedirectTest : public testing::Test {
 protected:
  qktest::UnrecognizedSelectors unrecognized_;
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKMRedirectTest, UnknownMessagesOfMarkedClassesReachTheEditionMethod) {
  auto helper = std::make_shared<TRPrivilegeHelper>();
  auto title = platform::Runtime::perform(helper, "title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->as<std::string>(), "private title");
  // Class methods are redirected too.
  auto name =
      platform::Runtime::perform(platform::Runtime::classNamed("TRPrivilegeHelper"), "name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->as<std::string>(), "class twin");
  EXPECT_TRUE(unrecognized_.selectors.empty());
}

TEST_F(QKMRedirectTest, ASelectorAlreadyCarryingTheSuffixIsNeverRedirectedAgain) {
  auto helper = std::make_shared<TRPrivilegeHelper>();
  EXPECT_FALSE(platform::Runtime::perform(helper, "subtitleVersionPrivate"));
  EXPECT_EQ(unrecognized_.selectors,
            std::vector<std::string>{"TRPrivilegeHelper subtitleVersionPrivate"});
}

TEST_F(QKMRedirectTest, UnmarkedClassesGetTheOrdinaryUnknownSelectorBehaviour) {
  auto object = std::make_shared<TRUnmarked>();
  EXPECT_FALSE(platform::Runtime::perform(object, "title"));
  EXPECT_EQ(unrecognized_.selectors, std::vector<std::string>{"TRUnmarked title"});
}

TEST_F(QKMRedirectTest, PerformVersionSelectorCallsTheTwinAndBoxesItsResult) {
  auto helper = std::make_shared<TRPrivilegeHelper>();
  platform::Value answer = qkm_performVersionSelector(helper, "canDeleteWithModel:", 3);
  ASSERT_TRUE(answer.number());
  EXPECT_EQ(answer.number()->kind(), platform::Number::Kind::Bool);
  EXPECT_TRUE(answer.as<bool>());
  EXPECT_FALSE(helper->canDeleteWithModel(12));  // the plain caller unwraps it
  EXPECT_EQ(helper->privateCalls, 2);

  QKMContext::sharedInstance()->versionString = "VersionPublic";
  EXPECT_FALSE(helper->canDeleteWithModel(3));
  EXPECT_EQ(helper->privateCalls, 2);
}

TEST_F(QKMRedirectTest, PerformVersionSelectorCallsNothingWhenItMustNot) {
  // Not marked: nothing is called.
  EXPECT_TRUE(
      qkm_performVersionSelector(std::make_shared<TRUnmarked>(), "canDeleteWithModel:", 1).isNil());
  // Already suffixed: nothing is called.
  auto helper = std::make_shared<TRPrivilegeHelper>();
  EXPECT_TRUE(qkm_performVersionSelector(helper, "canDeleteWithModelVersionPrivate:", 1).isNil());
  EXPECT_EQ(helper->privateCalls, 0);
  EXPECT_TRUE(unrecognized_.selectors.empty());

  // A receiver without the plain method: the ordinary unknown-selector path.
  EXPECT_TRUE(qkm_performVersionSelector(helper, "rename:", 1).isNil());
  EXPECT_EQ(unrecognized_.selectors, std::vector<std::string>{"TRPrivilegeHelper rename:"});
}

TEST_F(QKMRedirectTest, ThePlainMethodIsUsedWhenThereIsNoTwin) {
  auto proxy = QKMMessageProxy(std::make_shared<TRPrivilegeHelper>(), "plainOnly");
  EXPECT_EQ(proxy.selector(), "plainOnly");
  auto twin = QKMMessageProxy(std::make_shared<TRPrivilegeHelper>(), "title");
  EXPECT_EQ(twin.selector(), "titleVersionPrivate");
}

TEST(QKMRedirectDeathTest, AMessageWithNeitherTwinNorPlainMethodFailsLoudly) {
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  auto helper = std::make_shared<TRPrivilegeHelper>();
  QK_EXPECT_PROGRAMMING_ERROR(platform::Runtime::perform(helper, "missing"), "neither missing");
}

TEST(QKMediatorPerformTest, PerformSelectorAnswersNilWithoutAMethod) {
  auto object = std::make_shared<TRUnmarked>();
  EXPECT_TRUE(qkm_performSelector(object, "nothing:", 1).isNil());
  EXPECT_TRUE(qkm_performSelector(object, "canDeleteWithModel:", 1).as<bool>());
}

}  // namespace
