#include "foundation/util/QKObjectHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/util/QKDeallocBlockExecutor.h"
#include "foundation/util/QKMethodSwizzingHelper.h"
#include "foundation/util/QKWeakObjectContainer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Geometry.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"
#include "testing/RunLoop.h"
#include "testing/UnrecognizedSelectors.h"

namespace {

constexpr auto kTimeout = std::chrono::seconds(10);

// --- Observation with callbacks ---

class OHPlayer : public platform::Object {
  QK_OBJECT(OHPlayer)
 public:
  void setTitle(std::optional<std::string> title) {
    platform::setObservedValue(*this, "title", title_, std::move(title));
  }
  void setRate(double rate) { platform::setObservedValue(*this, "rate", rate_, rate); }

 private:
  std::optional<std::string> title_;
  double rate_ = 0;
};

std::string text(const platform::Value& value) {
  return value.isNil() ? "nil" : value.description();
}

TEST(QKObjectHelperObservationTest, EveryBlockOfAKeyPathHearsEachSettingUntilRemoved) {
  OHPlayer player;
  std::vector<std::string> heard;
  for (const char* name : {"first", "second"}) {
    qk_addObserverBlockForKeyPath(
        player, "title",
        [&heard, name](platform::Object& object, const platform::Value& oldValue,
                       const platform::Value& newValue) {
          EXPECT_STREQ(object.className(), "OHPlayer");
          heard.push_back(std::string(name) + " " + text(oldValue) + "->" + text(newValue));
        });
  }
  player.setTitle("a");
  player.setTitle(std::nullopt);  // the null placeholder arrives as nil
  EXPECT_EQ(heard, (std::vector<std::string>{"first nil->a", "second nil->a", "first a->nil",
                                             "second a->nil"}));

  qk_removeObserverBlocksForKeyPath(player, "title");
  player.setTitle("b");
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_FALSE(platform::isObserved(player, "title"));
}

TEST(QKObjectHelperObservationTest, PriorAndToManyChangesAreNotPassedOn) {
  OHPlayer player;
  int calls = 0;
  qk_addObserverBlockForKeyPath(
      player, "items",
      [&](platform::Object&, const platform::Value&, const platform::Value&) { ++calls; });
  for (auto kind : {platform::KeyValueChangeKind::Insertion, platform::KeyValueChangeKind::Removal,
                    platform::KeyValueChangeKind::Replacement}) {
    platform::KeyValueChange change;
    change.kind = kind;
    change.indexes = {0};
    platform::notifyObservers(player, "items", change);
  }
  platform::KeyValueChange prior;
  prior.isPrior = true;
  platform::notifyObservers(player, "items", prior);
  EXPECT_EQ(calls, 0);

  platform::notifyObservers(player, "items", platform::KeyValueChange{});
  EXPECT_EQ(calls, 1);
  qk_removeObserverBlocks(player);
}

TEST(QKObjectHelperObservationTest, RemovingAllStopsEveryKeyPathAndMissingArgumentsDoNothing) {
  OHPlayer player;
  int calls = 0;
  auto count = [&](platform::Object&, const platform::Value&, const platform::Value&) { ++calls; };
  qk_addObserverBlockForKeyPath(player, "title", count);
  qk_addObserverBlockForKeyPath(player, "rate", count);
  qk_addObserverBlockForKeyPath(player, "", count);
  qk_addObserverBlockForKeyPath(player, "rate", nullptr);
  player.setRate(2);
  EXPECT_EQ(calls, 1);

  qk_removeObserverBlocks(player);
  player.setTitle("x");
  player.setRate(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(platform::isObserved(player, "title"));
  EXPECT_FALSE(platform::isObserved(player, "rate"));
}

// --- Sending by name with arguments ---

class OHTarget : public platform::Object {
  QK_OBJECT(OHTarget)
 public:
  int count() { return 42; }
  platform::CGRect frame() { return {1, 2, 3, 4}; }
  void reset() { ++resets; }
  void take(float f, double d, platform::ObjectPtr object) {
    takenFloat = f;
    takenDouble = d;
    takenObject = std::move(object);
    takenOnMain = platform::isMainThread();
    takenOn = std::this_thread::get_id();
    ++takes;
  }
  std::string join(std::string a, int b) { return a + std::to_string(b); }

  std::atomic<int> resets{0};
  std::atomic<int> takes{0};
  float takenFloat = 0;
  double takenDouble = 0;
  platform::ObjectPtr takenObject;
  bool takenOnMain = false;
  std::thread::id takenOn;
};
QK_CLASS(OHTarget, platform::Object)
    .method("count", &OHTarget::count)
    .method("frame", &OHTarget::frame)
    .method("reset", &OHTarget::reset)
    .method("take:double:object:", &OHTarget::take)
    .method("join:with:", &OHTarget::join);

TEST(QKObjectHelperPerformTest, ResultsAreTheBoxedReturn) {
  auto target = std::make_shared<OHTarget>();
  auto count = qk_performSelectorWithArgs(target, "count");
  ASSERT_TRUE(count.number());
  EXPECT_EQ(count.number()->kind(), platform::Number::Kind::Int32);
  EXPECT_EQ(count.as<int>(), 42);

  auto frame = qk_performSelectorWithArgs(target, "frame");
  ASSERT_TRUE(frame.get<platform::CGRect>());
  EXPECT_EQ(*frame.get<platform::CGRect>(), platform::CGRect(1, 2, 3, 4));
  EXPECT_EQ(sizeof(platform::CGRect), 32u);

  EXPECT_TRUE(qk_performSelectorWithArgs(target, "reset").isNil());
  EXPECT_EQ(target->resets, 1);

  EXPECT_EQ(qk_performSelectorWithArgs(target, "join:with:", "n", 7).as<std::string>(), "n7");
}

TEST(QKObjectHelperPerformTest, FloatDoubleAndObjectArriveUnchanged) {
  auto target = std::make_shared<OHTarget>();
  auto object = std::make_shared<platform::Object>();
  qk_performSelectorWithArgs(target, "take:double:object:", 0.1f, 0.1, object);
  EXPECT_EQ(target->takenFloat, 0.1f);
  EXPECT_EQ(target->takenDouble, 0.1);
  EXPECT_EQ(target->takenObject, object);
}

TEST(QKObjectHelperPerformTest, UnknownSelectorsReachTheHandlerAndSendNothing) {
  qktest::UnrecognizedSelectors unrecognized;
  auto target = std::make_shared<OHTarget>();
  EXPECT_TRUE(qk_performSelectorWithArgs(target, "missing:", 1).isNil());
  EXPECT_EQ(unrecognized.selectors, (std::vector<std::string>{"OHTarget missing:"}));
}

TEST(QKObjectHelperPerformTest, DelayedSendsRunLaterOnTheCallersRunLoopAndOwnTheirArguments) {
  auto target = std::make_shared<OHTarget>();
  auto object = std::make_shared<platform::Object>();
  std::weak_ptr<platform::Object> weakObject = object;
  std::weak_ptr<OHTarget> weakTarget = target;
  qk_performSelectorWithArgsAfterDelay(target, "take:double:object:", 0.01, 1.5f, 2.5,
                                       std::move(object));
  qk_performSelector(target, "reset", 0.01);
  OHTarget* raw = target.get();
  target.reset();
  EXPECT_FALSE(weakObject.expired());  // held by the pending send
  EXPECT_FALSE(weakTarget.expired());
  EXPECT_EQ(raw->takes, 0);

  ASSERT_TRUE(qktest::pumpUntil([&] { return weakTarget.expired(); }));
}

TEST(QKObjectHelperPerformTest, DelayedSendsDeliverTheirArguments) {
  auto target = std::make_shared<OHTarget>();
  auto object = std::make_shared<platform::Object>();
  qk_performSelectorWithArgsAfterDelay(target, "take:double:object:", 0.0, 1.5f, 2.5, object);
  qk_performSelector(target, "reset", 0.0);
  EXPECT_EQ(target->takes, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return target->takes == 1 && target->resets == 1; }));
  EXPECT_EQ(target->takenFloat, 1.5f);
  EXPECT_EQ(target->takenDouble, 2.5);
  EXPECT_EQ(target->takenObject, object);
  EXPECT_TRUE(target->takenOnMain);
}

TEST(QKObjectHelperPerformTest, MainThreadSendsWaitOrNot) {
  auto target = std::make_shared<OHTarget>();
  // Waiting on the main thread sends at once.
  EXPECT_EQ(qk_performSelectorWithArgsOnMainThread(target, "count", true).as<int>(), 42);
  // Not waiting: later, on the main queue.
  EXPECT_TRUE(qk_performSelectorWithArgsOnMainThread(target, "reset", false).isNil());
  EXPECT_EQ(target->resets, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return target->resets == 1; }));

  // From another thread, waiting blocks until the main queue ran it.
  std::atomic<int> answer{0};
  std::thread caller(
      [&] { answer = qk_performSelectorWithArgsOnMainThread(target, "count", true).as<int>(); });
  ASSERT_TRUE(qktest::pumpUntil([&] { return answer == 42; }));
  caller.join();
}

TEST(QKObjectHelperPerformTest, ThreadSendsRunOnThatThread) {
  auto target = std::make_shared<OHTarget>();
  auto thread = std::make_shared<platform::NSThread>();
  thread->start();
  std::thread::id threadId;
  thread->performAndWait([&] { threadId = std::this_thread::get_id(); });

  auto object = std::make_shared<platform::Object>();
  EXPECT_TRUE(qk_performSelectorWithArgsOnThread(target, "take:double:object:", thread, true, 1.0f,
                                                 2.0, object)
                  .isNil());
  EXPECT_EQ(target->takes, 1);
  EXPECT_EQ(target->takenOn, threadId);
  EXPECT_EQ(qk_performSelectorWithArgsOnThread(target, "count", thread, true).as<int>(), 42);

  qk_performSelectorWithArgsOnThread(target, "reset", thread, false);
  thread->performAndWait([] {});  // after the send, on a serial run loop
  EXPECT_EQ(target->resets, 1);

  thread->cancel();
  EXPECT_TRUE(qk_performSelectorWithArgsOnThread(target, "count", thread, true).isNil());
}

TEST(QKObjectHelperPerformTest, BackgroundSendsRunOnANewThread) {
  auto target = std::make_shared<OHTarget>();
  qk_performSelectorWithArgsInBackground(target, "take:double:object:", 1.0f, 2.0,
                                         platform::ObjectPtr());
  ASSERT_TRUE(qktest::pumpUntil([&] { return target->takes == 1; }));
  EXPECT_NE(target->takenOn, std::this_thread::get_id());
  EXPECT_FALSE(target->takenOnMain);
}

TEST(QKObjectHelperPerformTest, DelayedSendsFromAThreadWithoutRunLoopAreDropped) {
  auto target = std::make_shared<OHTarget>();
  std::thread([&] { qk_performSelector(target, "reset", 0); }).join();
  qktest::pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(target->resets, 0);
}

// --- Method exchange ---

#define OH_SWIZZLE_CLASSES(Base, Derived)              \
  class Base : public platform::Object {               \
    QK_OBJECT(Base)                                    \
   public:                                             \
    std::string greet() { return "hello"; }            \
    std::string shout() { return "HELLO"; }            \
    static std::string kind() { return "base"; }       \
    static std::string otherKind() { return "other"; } \
  };                                                   \
  QK_CLASS(Base, platform::Object)                     \
      .method("greet", &Base::greet)                   \
      .classMethod("kind", &Base::kind)                \
      .classMethod("otherKind", &Base::otherKind);     \
  class Derived : public Base {                        \
    QK_OBJECT(Derived)                                 \
  };                                                   \
  QK_CLASS(Derived, Base).method("qk_shout", &Derived::shout)

OH_SWIZZLE_CLASSES(OHSwizzleBase, OHSwizzleDerived);
OH_SWIZZLE_CLASSES(OHHelperBase, OHHelperDerived);
OH_SWIZZLE_CLASSES(OHClassBase, OHClassDerived);

std::string say(const platform::Receiver& receiver, const char* selector) {
  return qk_performSelectorWithArgs(receiver, selector).as<std::string>();
}

TEST(QKObjectHelperSwizzleTest, ExchangingAnInheritedMethodLeavesTheSuperclassAlone) {
  auto derivedClass = platform::Runtime::classNamed("OHSwizzleDerived");
  EXPECT_FALSE(qk_swizzleInstanceMethod(derivedClass, "greet", "missing"));
  EXPECT_EQ(say(std::make_shared<OHSwizzleDerived>(), "greet"), "hello");

  ASSERT_TRUE(qk_swizzleInstanceMethod(derivedClass, "greet", "qk_shout"));
  EXPECT_EQ(say(std::make_shared<OHSwizzleDerived>(), "greet"), "HELLO");
  EXPECT_EQ(say(std::make_shared<OHSwizzleDerived>(), "qk_shout"), "hello");
  EXPECT_EQ(say(std::make_shared<OHSwizzleBase>(), "greet"), "hello");

  // Exchanging again restores both.
  ASSERT_TRUE(qk_swizzleInstanceMethod(derivedClass, "greet", "qk_shout"));
  EXPECT_EQ(say(std::make_shared<OHSwizzleDerived>(), "greet"), "hello");
  EXPECT_EQ(say(std::make_shared<OHSwizzleDerived>(), "qk_shout"), "HELLO");
}

TEST(QKObjectHelperSwizzleTest, TheHelperAddsWhereTheClassOnlyInheritsAndExchangesOtherwise) {
  auto derivedClass = platform::Runtime::classNamed("OHHelperDerived");
  QKMethodSwizzingHelper::swizzingForClass(derivedClass, "greet", "qk_shout");
  EXPECT_EQ(say(std::make_shared<OHHelperDerived>(), "greet"), "HELLO");
  EXPECT_EQ(say(std::make_shared<OHHelperDerived>(), "qk_shout"), "hello");
  EXPECT_EQ(say(std::make_shared<OHHelperBase>(), "greet"), "hello");

  // Now the class has its own: a second call exchanges back.
  QKMethodSwizzingHelper::swizzingForClass(derivedClass, "greet", "qk_shout");
  EXPECT_EQ(say(std::make_shared<OHHelperDerived>(), "greet"), "hello");
  EXPECT_EQ(say(std::make_shared<OHHelperDerived>(), "qk_shout"), "HELLO");
}

TEST(QKObjectHelperSwizzleTest, ClassMethodsAreExchangedWhereTheyAre) {
  auto derivedClass = platform::Runtime::classNamed("OHClassDerived");
  EXPECT_FALSE(qk_swizzleClassMethod(derivedClass, "kind", "missing"));
  ASSERT_TRUE(qk_swizzleClassMethod(derivedClass, "kind", "otherKind"));
  EXPECT_EQ(say(derivedClass, "kind"), "other");
  EXPECT_EQ(say(platform::Runtime::classNamed("OHClassBase"), "otherKind"), "base");

  ASSERT_TRUE(qk_swizzleClassMethod(derivedClass, "kind", "otherKind"));
  EXPECT_EQ(say(derivedClass, "kind"), "base");
}

// --- Attached values, deallocation callbacks, weak container ---

using Log = std::shared_ptr<std::vector<std::string>>;

class OHTracked : public platform::Object {
  QK_OBJECT(OHTracked)
 public:
  explicit OHTracked(Log log) : log_(std::move(log)) {}
  ~OHTracked() override { log_->push_back("destructor"); }

 private:
  Log log_;
};

char kValueKey;

TEST(QKObjectHelperDeallocTest, ACallbackRegisteredTwiceRunsOnceAfterTheDestructor) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto object = std::make_shared<OHTracked>(log);
  QKDeallocBlock block =
      std::make_shared<const std::function<void()>>([log] { log->push_back("callback"); });
  EXPECT_NE(addDeallocBlock(*object, block), nullptr);
  EXPECT_EQ(addDeallocBlock(*object, block), nullptr);
  EXPECT_EQ(addDeallocBlock(*object, nullptr), nullptr);
  object.reset();
  EXPECT_EQ(*log, (std::vector<std::string>{"destructor", "callback"}));
}

TEST(QKObjectHelperDeallocTest, ClearedCallbacksDoNotRunAndKeptExecutorsRunWhenLetGo) {
  int calls = 0;
  auto object = std::make_shared<platform::Object>();
  auto cancelled = addDeallocBlock(*object, [&] { ++calls; });
  auto kept = addDeallocBlock(*object, [&] { ++calls; });
  ASSERT_TRUE(cancelled && kept);
  cancelled->setDeallocBlock(nullptr);
  cancelled.reset();
  object.reset();
  EXPECT_EQ(calls, 0);
  kept.reset();
  EXPECT_EQ(calls, 1);
}

TEST(QKObjectHelperAssociationTest, ValuesStrongAndWeakAndRemovingAll) {
  OHPlayer object;
  auto weakValue = std::make_shared<platform::Object>();
  char weakKey;
  qk_setAssociateValue(object, std::string("v"), &kValueKey);
  qk_setAssociateWeakValue(object, weakValue, &weakKey);
  EXPECT_EQ(qk_getAssociatedValueForKey(object, &kValueKey).as<std::string>(), "v");
  EXPECT_EQ(qk_getAssociatedValueForKey(object, &weakKey).object(), weakValue);
  weakValue.reset();
  EXPECT_TRUE(qk_getAssociatedValueForKey(object, &weakKey).isNil());

  // Removing everything takes the helpers' tables too: the callback runs now
  // and the observation block hears no more.
  bool called = false;
  int heard = 0;
  addDeallocBlock(object, [&] { called = true; });
  qk_addObserverBlockForKeyPath(
      object, "rate",
      [&](platform::Object&, const platform::Value&, const platform::Value&) { ++heard; });
  qk_removeAssociatedValues(object);
  EXPECT_TRUE(called);
  object.setRate(1);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(qk_getAssociatedValueForKey(object, &kValueKey).isNil());
}

TEST(QKObjectHelperAssociationTest, AWeakContainerEmptiesWhenItsObjectGoes) {
  auto object = std::make_shared<platform::Object>();
  QKWeakObjectContainer container(object);
  EXPECT_EQ(container.weakObject(), object);
  object.reset();
  EXPECT_EQ(container.weakObject(), nullptr);
}

TEST(QKObjectHelperAssociationTest, CellHeightIsMinusOneUntilSetAndReadInSinglePrecision) {
  platform::Object object;
  EXPECT_EQ(qk_heightOfCell(object), -1);
  qk_setHeightOfCell(object, 44);
  EXPECT_EQ(qk_heightOfCell(object), 44);
  qk_setHeightOfCell(object, 0.1);
  EXPECT_EQ(qk_heightOfCell(object), static_cast<double>(0.1f));
}

}  // namespace
