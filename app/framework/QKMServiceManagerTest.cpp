/*
 * Checks how services are bound, looked up, made, cached and prepared, using small protocols and
 * classes registered with the runtime under a TSV prefix. The fixture gives each test its own
 * manager, a log recorder and the "VersionPrivate" edition, so bindings made in one fixture test
 * do not reach the next. Many expectations are on the log text, because a refused registration
 * returns nothing and shows only there. The last test goes through the shared QKMediator instead
 * and leaves its binding behind.
 */
#include "app/framework/QKMServiceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorString.h"
#include "testing/Edition.h"
#include "testing/QKMLogRecorder.h"

namespace {

class TSVHomeViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(TSVHomeViewControllerProtocol)
};
// The macro repeats the parent protocol because the runtime works from what is registered here,
// not from C++ inheritance. The two lists have to agree.
QK_PROTOCOL(TSVHomeViewControllerProtocol, QKMServiceProtocol);

class TSVHomeViewControllerProtocolVersionPrivate : public virtual TSVHomeViewControllerProtocol {
  QK_PROTOCOL_NAME(TSVHomeViewControllerProtocolVersionPrivate)
};
// Naming the plain protocol as parent is what lets a class that adopts only the private one
// conform to the plain one as well; AdoptionThroughAnExtendingProtocolCounts depends on it.
QK_PROTOCOL(TSVHomeViewControllerProtocolVersionPrivate, TSVHomeViewControllerProtocol);

class TSVHomeViewController : public QKMediatorObject,
                              public virtual TSVHomeViewControllerProtocol {
  QK_OBJECT(TSVHomeViewController)
 public:
  // Not the fixture's edition. This class is only ever named in a binding; the suffix rule then
  // picks the VersionPrivate class below.
  std::string currentVersion() const override { return "VersionPublic"; }
};
QK_CLASS(TSVHomeViewController, QKMediatorObject, TSVHomeViewControllerProtocol);

class TSVHomeViewControllerVersionPrivate
    : public QKMediatorObject,
      public virtual TSVHomeViewControllerProtocolVersionPrivate {
  QK_OBJECT(TSVHomeViewControllerVersionPrivate)
 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  // Keeps the params so that tests can see both that the initialiser ran and what it was given.
  void initWithParams(const platform::Dictionary& params) override { received = params; }
  platform::Dictionary received;
};
QK_CLASS(TSVHomeViewControllerVersionPrivate,
         QKMediatorObject,
         TSVHomeViewControllerProtocolVersionPrivate);

class TSVFileCreateServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(TSVFileCreateServiceProtocol)
};
QK_PROTOCOL(TSVFileCreateServiceProtocol, QKMServiceProtocol);

class TSVFileCreateService : public QKMediatorObject, public virtual TSVFileCreateServiceProtocol {
  QK_OBJECT(TSVFileCreateService)
 public:
  std::string currentVersion() const override { return "Default"; }
  static bool singleton() { return true; }
  static std::shared_ptr<TSVFileCreateService> sharedInstance() {
    // One object for the process, so it outlives the fixture and is the same in each test that
    // reaches it.
    static auto shared = std::make_shared<TSVFileCreateService>();
    return shared;
  }
};
// makeInstance looks for these two methods by string, so the static functions are registered under
// exactly those names.
QK_CLASS(TSVFileCreateService, QKMediatorObject, TSVFileCreateServiceProtocol)
    .classMethod("singleton", &TSVFileCreateService::singleton)
    .classMethod("sharedInstance", &TSVFileCreateService::sharedInstance);

// Plain initialiser only: not a QKMediatorObject.
class TSVPlainService : public platform::Object, public virtual TSVFileCreateServiceProtocol {
  QK_OBJECT(TSVPlainService)
 public:
  // Differs from the fixture's "VersionPrivate" on purpose:
  // AVersionMismatchIsReportedAndTheObjectStillReturned needs a service that fails the version
  // check. There is no VersionPrivate variant of this class here, so the lookup stays with the
  // plain one.
  std::string currentVersion() const override { return "VersionPublic"; }
};
QK_CLASS(TSVPlainService, platform::Object, TSVFileCreateServiceProtocol);

// Adopts no service protocol, which makes it the class that the conformance check has to refuse.
class TSVStranger : public QKMediatorObject {
  QK_OBJECT(TSVStranger)
};
QK_CLASS(TSVStranger, QKMediatorObject);

platform::Protocol protocolNamed(const char* name) {
  return platform::Runtime::protocolNamed(name);
}
platform::Class serviceClass(const char* name) {
  return platform::Runtime::classNamed(name);
}

class QKMServiceManagerTest : public testing::Test {
 protected:
  // Starts without bindings, unlike the shared manager, so a test sees only what it registers
  // itself.
  QKMServiceManager manager_;
  qktest::QKMLogRecorder log_;
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKMServiceManagerTest, RegistrationChecksInOrder) {
  manager_.registerServiceWithProtocol(nullptr, serviceClass("TSVStranger"));
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"), nullptr);
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVStranger"));
  // Succeeds because the three refused calls before it left nothing bound. The call after it
  // passes the null and conformance checks too, since TSVPlainService adopts the protocol, and is
  // refused only as a duplicate.
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVFileCreateService"));
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVPlainService"));

  // Comparing the whole list also proves that each of the five calls logs exactly one line, so a
  // refused call does not go on to a later check.
  EXPECT_EQ(log_.texts(),
            (std::vector<std::string>{
                "注册service失败 = (null), TSVStranger",
                "注册service失败 = TSVFileCreateServiceProtocol, (null)",
                "注册service失败，必须实现Service协议 = TSVFileCreateServiceProtocol, "
                "TSVStranger",
                "注册service = TSVFileCreateServiceProtocol, TSVFileCreateService",
                "重复注册service = TSVFileCreateServiceProtocol, TSVPlainService",
            }));
  // texts() carries no level, so the level of a refusal is checked separately here.
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "注册service失败 = (null), TSVStranger"));
  // The first binding stays.
  EXPECT_EQ(manager_.implClassNameForProtocolName("TSVFileCreateServiceProtocol"),
            "TSVFileCreateService");
}

TEST_F(QKMServiceManagerTest, AdoptionThroughAnExtendingProtocolCounts) {
  // The private class adopts the private protocol, which extends the plain one.
  manager_.registerServiceWithProtocol(protocolNamed("TSVHomeViewControllerProtocol"),
                                       serviceClass("TSVHomeViewControllerVersionPrivate"));
  // An empty optional would mean that the registration was refused; the test needs only to know
  // that a binding exists.
  EXPECT_TRUE(manager_.implClassNameForProtocolName("TSVHomeViewControllerProtocol"));
}

TEST_F(QKMServiceManagerTest, LookupOfAnUnboundProtocolYieldsNothing) {
  EXPECT_EQ(manager_.serviceInstanceWithProtocol(protocolNamed("TSVHomeViewControllerProtocol")),
            nullptr);
  EXPECT_TRUE(log_.contains(QKMLogTypeDebug, "没有对应service = TSVHomeViewControllerProtocol"));
  // Both lookups give null, and the log tells them apart: an unbound protocol is a debug message,
  // while a null protocol is an error.
  EXPECT_EQ(manager_.serviceInstanceWithProtocol(nullptr), nullptr);
  EXPECT_TRUE(log_.contains(QKMLogTypeError, "service协议为空"));
}

TEST_F(QKMServiceManagerTest, EveryLookupMakesANewObjectOfTheEditionClass) {
  manager_.registerServiceWithProtocol(protocolNamed("TSVHomeViewControllerProtocolVersionPrivate"),
                                       serviceClass("TSVHomeViewControllerVersionPrivate"));
  auto p = protocolNamed("TSVHomeViewControllerProtocolVersionPrivate");
  auto first = manager_.serviceInstanceWithProtocol(p, false, {{"title", "Files"}});
  auto second = manager_.serviceInstanceWithProtocol(p);
  ASSERT_NE(first, nullptr);
  // Caching is off by default, so two lookups make two objects. The first is still held here, so
  // the second cannot have been given the same address.
  EXPECT_NE(first, second);
  EXPECT_STREQ(first->className(), "TSVHomeViewControllerVersionPrivate");
  auto typed = std::dynamic_pointer_cast<TSVHomeViewControllerVersionPrivate>(first);
  EXPECT_EQ(typed->received.at("title").as<std::string>(), "Files");
}

TEST_F(QKMServiceManagerTest, TheBoundClassNameIsResolvedAgainWithTheSuffix) {
  // Bound to the plain class name: the private variant serves.
  manager_.registerServiceWithProtocol(protocolNamed("TSVHomeViewControllerProtocol"),
                                       serviceClass("TSVHomeViewController"));
  auto service =
      manager_.serviceInstanceWithProtocol(protocolNamed("TSVHomeViewControllerProtocol"));
  ASSERT_NE(service, nullptr);
  // The binding still says "TSVHomeViewController"; the suffix for "VersionPrivate" is applied
  // when the object is made, not when the class is registered.
  EXPECT_STREQ(service->className(), "TSVHomeViewControllerVersionPrivate");
}

TEST_F(QKMServiceManagerTest, SingletonsAreShared) {
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVFileCreateService"));
  auto p = protocolNamed("TSVFileCreateServiceProtocol");
  auto first = manager_.serviceInstanceWithProtocol(p);
  // Neither lookup asks for caching, so the equality comes from the class's own shared object and
  // not from the manager's cache.
  EXPECT_EQ(first, manager_.serviceInstanceWithProtocol(p));
  EXPECT_EQ(first, TSVFileCreateService::sharedInstance());
}

// What the root hands the objects it reaches by name: each new one, after
// its initialiser; never a singleton's shared one, which is set up once.
TEST_F(QKMServiceManagerTest, EachNewObjectIsPreparedOnceAfterItsInitialiser) {
  manager_.registerServiceWithProtocol(protocolNamed("TSVHomeViewControllerProtocolVersionPrivate"),
                                       serviceClass("TSVHomeViewControllerVersionPrivate"));
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVFileCreateService"));
  std::vector<std::string> prepared;
  // The manager keeps this callback while it refers to a local vector, so no further service may
  // be made once the test body has ended.
  manager_.addPreparation([&](const platform::ObjectPtr& made) {
    auto home = std::dynamic_pointer_cast<TSVHomeViewControllerVersionPrivate>(made);
    // The title can be read here only if initWithParams ran before the preparation. For an object
    // of another class the class name is recorded instead, so a wrongly prepared singleton would
    // show up as a third entry, "TSVFileCreateService".
    prepared.push_back(home ? home->received.at("title").as<std::string>() : made->className());
  });
  auto p = protocolNamed("TSVHomeViewControllerProtocolVersionPrivate");
  (void)manager_.serviceInstanceWithProtocol(p, false, {{"title", "Files"}});
  (void)manager_.serviceInstanceWithProtocol(p, false, {{"title", "Mine"}});
  (void)manager_.serviceInstanceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"));
  // Three lookups but two entries: "Files" and "Mine" come from the new objects, and the singleton
  // adds none.
  EXPECT_EQ(prepared, (std::vector<std::string>{"Files", "Mine"}));
}

TEST_F(QKMServiceManagerTest, CachingKeepsTheObjectUntilRemoved) {
  // TSVPlainService is not a singleton, so when two lookups give the same object, the cache is the
  // only possible reason.
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVPlainService"));
  auto p = protocolNamed("TSVFileCreateServiceProtocol");
  auto cached = manager_.serviceInstanceWithProtocol(p, true);
  EXPECT_EQ(cached, manager_.serviceInstanceWithProtocol(p, true));
  // Without caching, the lookup passes over the stored object and makes another, which is not
  // stored either.
  EXPECT_NE(cached, manager_.serviceInstanceWithProtocol(p, false));

  manager_.removeCachedInstanceWithProtocol(p);
  EXPECT_TRUE(log_.contains(QKMLogTypeDebug, "移除service缓存 = TSVFileCreateServiceProtocol"));
  auto fresh = manager_.serviceInstanceWithProtocol(p, true);
  // The variable cached still holds the removed object, so its address cannot be reused and the
  // inequality proves that a new object was made. The check after removeAllCachedInstances relies
  // on fresh in the same way.
  EXPECT_NE(fresh, cached);
  manager_.removeAllCachedInstances();
  EXPECT_NE(manager_.serviceInstanceWithProtocol(p, true), fresh);
}

TEST_F(QKMServiceManagerTest, AVersionMismatchIsReportedAndTheObjectStillReturned) {
  manager_.registerServiceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"),
                                       serviceClass("TSVPlainService"));
  auto service =
      manager_.serviceInstanceWithProtocol(protocolNamed("TSVFileCreateServiceProtocol"));
  ASSERT_NE(service, nullptr);
  bool reported = false;
  for (const auto& [type, text] : log_.messages) {
    // Matched by its beginning only, because the object's description goes on after the class name
    // with text that the test does not fix.
    if (type == QKMLogTypeError &&
        text.starts_with("当前service版本不匹配，请查看 <TSVPlainService")) {
      reported = true;
    }
  }
  EXPECT_TRUE(reported);
}

TEST(QKMediatorTest, LookupByNameUsesTheEditionProtocol) {
  auto& mediator = QKMediator::sharedInstance();
  // No EditionScope is set up in this test, so it depends on the edition already in force and
  // stops at once if that is not "VersionPrivate".
  ASSERT_EQ(mediator.context()->versionString, "VersionPrivate");
  // Both names get the suffix before binding, so what is bound is
  // TSVHomeViewControllerProtocolVersionPrivate to TSVHomeViewControllerVersionPrivate. The
  // lookups below pass the plain protocol name and succeed only if the mediator adds the same
  // suffix.
  mediator.registerServiceWithProtocol(
      qkm_toProtocolWithSuffix("TSVHomeViewControllerProtocol", mediator.context()->versionString),
      qkm_toClassWithSuffix("TSVHomeViewController", mediator.context()->versionString));

  auto first = mediator.serviceWithProtocolString("TSVHomeViewControllerProtocol");
  auto second = mediator.serviceWithProtocolString("TSVHomeViewControllerProtocol");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->className(), "TSVHomeViewControllerVersionPrivate");
  EXPECT_NE(first, second);
  // The typed lookup starts from the plain protocol's C++ type and has to arrive at the same
  // edition binding.
  EXPECT_NE(mediator.service<TSVHomeViewControllerProtocol>(), nullptr);
  EXPECT_EQ(mediator.serviceWithProtocolString("TSVNoSuchProtocol"), nullptr);
}

}  // namespace
