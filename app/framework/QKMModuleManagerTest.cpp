#include "app/framework/QKMModuleManager.h"

#include <gtest/gtest.h>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMModuleProtocol.h"
#include "testing/QKMLogRecorder.h"
#include "testing/RunLoop.h"

namespace {

// What the test modules were called with, as "module:event".
std::vector<std::string>& calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

template <class Self>
class TMModule : public QKMediatorObject, public QKMModuleProtocol {
 public:
  std::string currentVersion() const override { return "Default"; }
  void record(const std::shared_ptr<QKMContext>& context) {
    calls().push_back(std::string(Self::kClassName) + ":" + std::to_string(context->event));
    lastContext = context;
  }
  std::shared_ptr<QKMContext> lastContext;
};

#define TM_MODULE(Name)                                   \
  class Name : public TMModule<Name> {                    \
    QK_OBJECT(Name)                                       \
   public:                                                \
    static uint64_t priority;                             \
    static uint64_t modulePriority() { return priority; } \
    static void basicModuleLevel() {}                     \
  };                                                      \
  uint64_t Name::priority = 0;

TM_MODULE(TMTransmission)
TM_MODULE(TMFile)
TM_MODULE(TMOpenIn)
TM_MODULE(TMBasicHigh)
TM_MODULE(TMBasicLow)
TM_MODULE(TMTerminateOnly)
TM_MODULE(TMAsyncInit)

QK_CLASS(TMTransmission, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TMTransmission::record)
    .method("moduleWillTerminate:", &TMTransmission::record)
    .method("moduleTearDown:", &TMTransmission::record)
    .classMethod("basicModuleLevel", &TMTransmission::basicModuleLevel)
    .classMethod("modulePriority", &TMTransmission::modulePriority);
QK_CLASS(TMFile, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TMFile::record)
    .method("moduleInit:", &TMFile::record)
    .method("moduleSplash:", &TMFile::record)
    .method("moduleWillTerminate:", &TMFile::record)
    .method("moduleTearDown:", &TMFile::record);
QK_CLASS(TMOpenIn, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TMOpenIn::record)
    .method("moduleOpenURL:", &TMOpenIn::record);
QK_CLASS(TMBasicHigh, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TMBasicHigh::record)
    .classMethod("basicModuleLevel", &TMBasicHigh::basicModuleLevel)
    .classMethod("modulePriority", &TMBasicHigh::modulePriority);
QK_CLASS(TMBasicLow, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TMBasicLow::record)
    .classMethod("basicModuleLevel", &TMBasicLow::basicModuleLevel)
    .classMethod("modulePriority", &TMBasicLow::modulePriority);
QK_CLASS(TMTerminateOnly, QKMediatorObject, QKMModuleProtocol)
    .method("moduleWillTerminate:", &TMTerminateOnly::record);

bool yes(TMAsyncInit&) {
  return true;
}
QK_CLASS(TMAsyncInit, QKMediatorObject, QKMModuleProtocol)
    .method("moduleInit:", &TMAsyncInit::record)
    .method("async", &yes);

// A subclass of a module counts as the same module.
class TMFileSubclass : public TMFile {
  QK_OBJECT(TMFileSubclass)
};
QK_CLASS(TMFileSubclass, TMFile);

// Answers a module callback but does not adopt the module interface.
class TMNotAModule : public QKMediatorObject {
  QK_OBJECT(TMNotAModule)
 public:
  void record(const std::shared_ptr<QKMContext>&) { calls().push_back("TMNotAModule"); }
};
QK_CLASS(TMNotAModule, QKMediatorObject).method("moduleSetUp:", &TMNotAModule::record);

platform::Class cls(const char* name) {
  return platform::Runtime::classNamed(name);
}

class QKMModuleManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    calls().clear();
    TMTransmission::priority = 1000;
    TMBasicHigh::priority = 1000;
    TMBasicLow::priority = 750;
  }
  void TearDown() override { qktest::pumpUntilIdle(); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& info : manager_->modules()) out.push_back(info->moduleName);
    return out;
  }

  std::shared_ptr<QKMModuleManager> manager_ = std::make_shared<QKMModuleManager>();
  qktest::QKMLogRecorder log_;
};

TEST_F(QKMModuleManagerTest, ModulesAreOrderedByLevelThenPriorityThenRegistration) {
  for (auto name : {"TMFile", "TMOpenIn", "TMBasicLow", "TMTransmission", "TMBasicHigh"}) {
    manager_->registerModule(cls(name));
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"TMTransmission", "TMBasicHigh", "TMBasicLow",
                                               "TMFile", "TMOpenIn"}));
  manager_->triggerEvent(QKMModuleEventSetUp);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMTransmission:0", "TMBasicHigh:0", "TMBasicLow:0",
                                               "TMFile:0", "TMOpenIn:0"}));
}

TEST_F(QKMModuleManagerTest, RecordsDescribeLevelAndPriority) {
  manager_->registerModule(cls("TMTransmission"));
  manager_->registerModule(cls("TMFile"));
  const auto& modules = manager_->modules();
  EXPECT_EQ(modules[0]->moduleLevel, 0u);
  EXPECT_EQ(modules[0]->modulePriority, 1000u);
  EXPECT_EQ(modules[1]->moduleLevel, 1u);
  EXPECT_EQ(modules[1]->modulePriority, 0u);
  EXPECT_EQ(modules[1]->description(), "模块：TMFile, level：1, 优先级：0");
  EXPECT_TRUE(log_.contains(QKMLogTypeDebug, "注册模块 = TMFile"));
}

TEST_F(QKMModuleManagerTest, DuplicatesAndStrangersAreLeftOut) {
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMFileSubclass"));
  manager_->registerModule(cls("TMNotAModule"));
  manager_->registerModule(nullptr);
  EXPECT_EQ(names(), std::vector<std::string>{"TMFile"});
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "重复注册模块 = TMFile"));
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "重复注册模块 = TMFileSubclass"));
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "注册模块失败 = "));
  for (const auto& text : log_.texts()) EXPECT_EQ(text.find("TMNotAModule"), std::string::npos);
}

TEST_F(QKMModuleManagerTest, EachModuleListsTheEventsItAnswers) {
  manager_->registerModule(cls("TMTerminateOnly"));
  manager_->registerModule(cls("TMOpenIn"));
  EXPECT_EQ(manager_->modules()[0]->responsedEvents, (std::vector<int64_t>{9}));
  EXPECT_EQ(manager_->modules()[1]->responsedEvents, (std::vector<int64_t>{0, 11}));
}

TEST_F(QKMModuleManagerTest, EventsReachOnlyTheModulesThatAnswerThem) {
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMTransmission"));
  manager_->registerModule(cls("TMOpenIn"));
  EXPECT_EQ(manager_->triggerEvent(QKMModuleEventWillTerminate), 2u);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMTransmission:9", "TMFile:9"}));
  calls().clear();
  EXPECT_EQ(manager_->triggerEvent(QKMModuleEventUserDefined), 0u);
  EXPECT_EQ(manager_->triggerEvent(4711), 0u);
  EXPECT_EQ(manager_->triggerEvent(QKMModuleEventDidEnterBackground), 0u);
  EXPECT_TRUE(calls().empty());
}

TEST_F(QKMModuleManagerTest, TearDownGoesInReverseOrder) {
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMTransmission"));
  manager_->triggerEvent(QKMModuleEventTearDown);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMFile:2", "TMTransmission:2"}));
}

TEST_F(QKMModuleManagerTest, EveryModuleOfADeliveryGetsTheSameCopyOfTheContext) {
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMTransmission"));
  manager_->triggerEvent(QKMModuleEventSetUp, {{"reason", "test"}});
  auto file = std::dynamic_pointer_cast<TMFile>(manager_->modules()[1]->moduleInstance);
  auto transmission =
      std::dynamic_pointer_cast<TMTransmission>(manager_->modules()[0]->moduleInstance);
  ASSERT_TRUE(file->lastContext);
  EXPECT_EQ(file->lastContext, transmission->lastContext);
  EXPECT_NE(file->lastContext, QKMContext::sharedInstance());
  EXPECT_EQ(file->lastContext->customParams.at("reason").as<std::string>(), "test");
  // The records are the shared ones.
  EXPECT_EQ(file->lastContext->openURLItem, QKMContext::sharedInstance()->openURLItem);
}

TEST_F(QKMModuleManagerTest, AsynchronousModulesGetInitOnTheMainQueue) {
  manager_->registerModule(cls("TMAsyncInit"));
  manager_->registerModule(cls("TMFile"));
  manager_->triggerEvent(QKMModuleEventInit);
  EXPECT_EQ(calls(), std::vector<std::string>{"TMFile:1"});
  qktest::pumpUntilIdle();
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMFile:1", "TMAsyncInit:1"}));
}

TEST_F(QKMModuleManagerTest, RegisteringWithEventsSendsSetUpAndInitNowAndSplashLater) {
  manager_->registerModule(cls("TMTransmission"));
  manager_->registerModule(cls("TMFile"), true);
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMFile:0", "TMFile:1"}));
  qktest::pumpUntilIdle();
  EXPECT_EQ(calls(), (std::vector<std::string>{"TMFile:0", "TMFile:1", "TMFile:3"}));
}

TEST_F(QKMModuleManagerTest, UnregisteringRemovesTheFirstMatchingModule) {
  manager_->registerModule(cls("TMFile"));
  manager_->registerModule(cls("TMOpenIn"));
  manager_->unregisterModule(cls("TMFileSubclass"));  // TMFile does not derive from it
  EXPECT_EQ(names(), (std::vector<std::string>{"TMFile", "TMOpenIn"}));
  manager_->unregisterModule(cls("QKMediatorObject"));  // the first module deriving from it
  EXPECT_EQ(names(), std::vector<std::string>{"TMOpenIn"});
  manager_->unregisterModule(cls("TMOpenIn"));
  EXPECT_TRUE(names().empty());
  manager_->triggerEvent(QKMModuleEventSetUp);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
