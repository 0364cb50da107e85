/*
 * Exercises lookup by name, messaging, forwarding and method-table changes against small classes
 * that are registered here at namespace scope. Messages go through Runtime::perform, which boxes
 * C++ arguments into Values and hands them to send; the tests then look at the optional Value that
 * comes back. The registry, the forwarding-target hook and the method tables are shared by the
 * whole process, so a test that swaps the hook puts the old one back, and the tests that alter
 * tables work on class pairs of their own.
 */
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

#include "platform/runtime/ClassBuilder.h"
#include "testing/ProgrammingErrors.h"
#include "testing/Threads.h"
#include "testing/UnrecognizedSelectors.h"

namespace {

class RTGreeterProtocol {
  QK_PROTOCOL_NAME(RTGreeterProtocol)
 public:
  virtual ~RTGreeterProtocol() = default;
  virtual std::string greet(const std::string& name) = 0;
};
QK_PROTOCOL(RTGreeterProtocol);

// Extends the other protocol both as a C++ base and in its registration; the registered parent is
// what lets a conformance check climb by name.
class RTPoliteGreeterProtocol : public RTGreeterProtocol {
  QK_PROTOCOL_NAME(RTPoliteGreeterProtocol)
};
QK_PROTOCOL(RTPoliteGreeterProtocol, RTGreeterProtocol);

// Adopts just the extending protocol, so conformance to RTGreeterProtocol can be found only by way
// of the protocol's parents.
class RTGreeter : public platform::Object, public RTPoliteGreeterProtocol {
  QK_OBJECT(RTGreeter)
 public:
  std::string greet(const std::string& name) override { return prefix + name; }
  void setPrefix(std::string p) { prefix = std::move(p); }
  bool isReady() const { return true; }
  static int version() { return 7; }
  std::string prefix = "hello ";
};
// The order of these calls matters: ownSelectors answers in the order of adding, and the first
// test compares the whole list.
QK_CLASS(RTGreeter, platform::Object, RTPoliteGreeterProtocol)
    .method("greet:", &RTGreeter::greet)
    .method("setPrefix:", &RTGreeter::setPrefix)
    .method("isReady", &RTGreeter::isReady)
    .classMethod("version", &RTGreeter::version);

// Registers no methods or protocols of its own, so whatever it answers or conforms to beyond its
// name comes from RTGreeter.
class RTLoudGreeter : public RTGreeter {
  QK_OBJECT(RTLoudGreeter)
};
QK_CLASS(RTLoudGreeter, RTGreeter);

// The pure virtual run() leaves nothing that could be constructed, which makes this the case where
// instantiate answers null.
class RTAbstract : public platform::Object {
  QK_OBJECT(RTAbstract)
 public:
  virtual void run() = 0;
};
QK_CLASS(RTAbstract, platform::Object);

TEST(RuntimeTest, ClassesAndProtocolsAreFoundByName) {
  auto greeter = platform::Runtime::classNamed("RTGreeter");
  auto loud = platform::Runtime::classNamed("RTLoudGreeter");
  // Asserted rather than expected, because the pointers are dereferenced below and a null one has
  // to end the test here.
  ASSERT_NE(greeter, nullptr);
  ASSERT_NE(loud, nullptr);
  EXPECT_EQ(loud->superclass(), greeter);
  EXPECT_TRUE(loud->isSubclassOf(greeter));
  EXPECT_FALSE(greeter->isSubclassOf(loud));
  EXPECT_EQ(platform::Runtime::classNamed("RTNoSuchClass"), nullptr);
  EXPECT_EQ(greeter->ownSelectors(false),
            (std::vector<std::string>{"greet:", "setPrefix:", "isReady"}));
  EXPECT_EQ(greeter->ownSelectors(true), std::vector<std::string>{"version"});
  EXPECT_TRUE(loud->ownSelectors(false).empty()) << "inherited methods are the superclass's own";

  // Adoption is inherited, and a protocol counts for the ones it extends.
  EXPECT_TRUE(loud->conformsTo(platform::Runtime::protocolNamed("RTGreeterProtocol")));
  EXPECT_TRUE(loud->conformsTo(platform::Runtime::protocolNamed("RTPoliteGreeterProtocol")));
  EXPECT_FALSE(platform::Runtime::rootClass()->conformsTo(
      platform::Runtime::protocolNamed("RTGreeterProtocol")));
}

TEST(RuntimeTest, InstantiateMakesObjectsOfTheClassAndNoneForAbstractOnes) {
  auto object = platform::Runtime::classNamed("RTLoudGreeter")->instantiate();
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->className(), "RTLoudGreeter");
  // The protocol class is not derived from Object, so this is a cross-cast that works only if the
  // object really is a complete RTLoudGreeter or RTGreeter.
  EXPECT_NE(std::dynamic_pointer_cast<RTGreeterProtocol>(object), nullptr);
  EXPECT_EQ(platform::Runtime::classNamed("RTAbstract")->instantiate(), nullptr);
}

TEST(RuntimeTest, MessagesByNameUnboxArgumentsAndBoxResults) {
  auto object = std::make_shared<RTLoudGreeter>();
  EXPECT_TRUE(platform::Runtime::respondsTo(object, "greet:"));  // inherited
  // The literal is boxed on the way in and unboxed as the std::string that setPrefix takes. The
  // prefix then is "hi ", so greeting "ann" gives "hi ann".
  platform::Runtime::perform(object, "setPrefix:", "hi ");
  auto answer = platform::Runtime::perform(object, "greet:", std::string("ann"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->as<std::string>(), "hi ann");

  auto ready = platform::Runtime::perform(object, "isReady");
  // A bool must come back as a Bool number, not as a plain integer 1, so the kind is checked and
  // not just the value.
  ASSERT_TRUE(ready && ready->number());
  EXPECT_EQ(ready->number()->kind(), platform::Number::Kind::Bool);

  // The receiver is a class, so class methods are searched; RTLoudGreeter has none and the lookup
  // goes on to RTGreeter's.
  auto version =
      platform::Runtime::perform(platform::Runtime::classNamed("RTLoudGreeter"), "version");
  EXPECT_EQ(version->as<int>(), 7);
}

TEST(RuntimeTest, UnknownMessagesReachTheUnrecognizedSelectorHandler) {
  // Stands before the sends, since a message nobody takes is by default a programming error; here
  // it is recorded as class name, space, selector.
  qktest::UnrecognizedSelectors unrecognized;
  auto object = std::make_shared<RTGreeter>();
  EXPECT_FALSE(platform::Runtime::perform(object, "shout:", 1));
  // The selector exists, but as an instance method. Instance and class tables are separate, so a
  // class receiver does not find it.
  EXPECT_FALSE(platform::Runtime::perform(platform::Runtime::classNamed("RTGreeter"), "greet:", 1));
  EXPECT_EQ(unrecognized.selectors,
            (std::vector<std::string>{"RTGreeter shout:", "RTGreeter greet:"}));
}

// Takes every message it has no method for and answers with what it got.
class RTEcho : public platform::Object, public platform::ForwardingObject {
  QK_OBJECT(RTEcho)
 public:
  // The answer travels back through invocation.result. For "say:to:" with "hi" and 3 the loop
  // appends " hi" and " 3", giving "say:to: hi 3", so a lost or reordered argument would show.
  void forwardInvocation(platform::Invocation& invocation) override {
    std::string text = invocation.selector;
    for (const auto& argument : invocation.arguments) {
      text += ' ';
      text += argument.description();
    }
    invocation.result = text;
  }
};
QK_CLASS(RTEcho, platform::Object);

TEST(RuntimeTest, ForwardedMessagesKeepTheirArguments) {
  auto answer = platform::Runtime::perform(std::make_shared<RTEcho>(), "say:to:", "hi", 3);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->as<std::string>(), "say:to: hi 3");
}

TEST(RuntimeTest, TheForwardingTargetHookRedirectsMessages) {
  auto greeter = std::make_shared<RTGreeter>();
  // The lambda shares ownership of the greeter, so the target lives as long as the hook holds it.
  // The replaced hook is kept to be restored.
  auto previous = platform::Runtime::exchangeForwardingTargetHook(
      [greeter](const platform::Receiver& receiver,
                std::string_view selector) -> std::optional<platform::Receiver> {
        // Redirects greet: for plain root objects alone, whose class name is "NSObject". The
        // object is tested first because class and nil receivers have none; other messages get
        // nullopt and carry on as if unhooked.
        if (receiver.object && std::string(receiver.object->className()) == "NSObject" &&
            selector == "greet:") {
          return platform::Receiver(greeter);
        }
        return std::nullopt;
      });
  auto answer = platform::Runtime::perform(std::make_shared<platform::Object>(), "greet:", "bo");
  // Restored before the assertion: a failing ASSERT returns from the test at once and would leave
  // the hook in place for later tests.
  platform::Runtime::exchangeForwardingTargetHook(previous);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->as<std::string>(), "hello bo");
}

// Nil is not an unknown receiver: the optional holds a nil Value, whereas a message nobody takes
// gives an empty optional.
TEST(RuntimeTest, MessagesToNilAnswerNil) {
  auto answer = platform::Runtime::perform(platform::ObjectPtr(), "greet:", 1);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->isNil());
}

TEST(RuntimeDeathTest, WrongArgumentTypeIsAProgrammingError) {
  auto object = std::make_shared<RTGreeter>();
  // The method takes a string and gets a number; unboxing does not turn 42 into "42".
  QK_EXPECT_PROGRAMMING_ERROR(platform::Runtime::perform(object, "greet:", 42), "wrong type");
}

// The method-table tests change classes: each has its own.
#define RT_TABLE_CLASSES(Base, Derived)           \
  class Base : public platform::Object {          \
    QK_OBJECT(Base)                               \
   public:                                        \
    std::string name() const { return "base"; }   \
    std::string other() const { return "other"; } \
    static int one() { return 1; }                \
    static int two() { return 2; }                \
  };                                              \
  QK_CLASS(Base, platform::Object)                \
      .method("name", &Base::name)                \
      .method("other", &Base::other)              \
      .classMethod("one", &Base::one)             \
      .classMethod("two", &Base::two);            \
  class Derived : public Base {                   \
    QK_OBJECT(Derived)                            \
  };                                              \
  QK_CLASS(Derived, Base)

// Every expansion defines and registers a separate pair, so changes left behind by one test cannot
// reach another. Within a pair the methods take no arguments, which meets the equal-arity rule for
// exchanging.
RT_TABLE_CLASSES(RTAddBase, RTAddDerived);
RT_TABLE_CLASSES(RTSwapBase, RTSwapDerived);
RT_TABLE_CLASSES(RTBusyBase, RTBusyDerived);

// Flattens the outcome to text so that results of different types compare alike: an int 2 becomes
// "2", and an empty optional becomes "unrecognized". It passes no arguments, so it suits selectors
// of arity 0.
std::string answer(const platform::Receiver& receiver, const char* selector) {
  auto value = platform::Runtime::perform(receiver, selector);
  return value ? value->description() : "unrecognized";
}

// Builds a method that ignores its receiver and answers a fixed text. The lambda copies the text
// because the method stays in a class's table long after this call returns.
platform::Method constant(const char* selector, std::string text) {
  return {selector, 0,
          [text](const platform::Receiver&, platform::Arguments) { return platform::Value(text); }};
}

TEST(RuntimeMethodTableTest, AddingTakesOnlySelectorsTheClassHasNoMethodOfItsOwnFor) {
  platform::Class derived = platform::Runtime::classNamed("RTAddDerived");
  // Inherited: the class gets its own, and only it answers with it.
  EXPECT_TRUE(platform::Runtime::addInstanceMethod(derived, constant("name", "derived")));
  // The class now has its own "name", so the second add is refused and "derived" stays, as the
  // next check confirms.
  EXPECT_FALSE(platform::Runtime::addInstanceMethod(derived, constant("name", "again")));
  EXPECT_EQ(answer(std::make_shared<RTAddDerived>(), "name"), "derived");
  EXPECT_EQ(answer(std::make_shared<RTAddBase>(), "name"), "base");

  platform::Runtime::replaceInstanceMethod(derived, constant("name", "replaced"));
  // Replacing covers two cases: "name" has an own entry that is overwritten, while "fresh" has
  // none and is added. Neither reaches the superclass.
  platform::Runtime::replaceInstanceMethod(derived, constant("fresh", "new"));
  EXPECT_EQ(answer(std::make_shared<RTAddDerived>(), "name"), "replaced");
  EXPECT_EQ(answer(std::make_shared<RTAddDerived>(), "fresh"), "new");
  EXPECT_FALSE(platform::Runtime::respondsTo(std::make_shared<RTAddBase>(), "fresh"));
}

TEST(RuntimeMethodTableTest, ExchangingSwapsImplementationsWhereTheMethodsLive) {
  platform::Class base = platform::Runtime::classNamed("RTSwapBase");
  // The entries keep their selectors and trade implementations, so "name" now runs what "other"
  // ran and the reverse. RTSwapDerived has no entries of its own and sees the swap through
  // inheritance.
  platform::Runtime::exchangeImplementations(base->instanceMethod("name"),
                                             base->instanceMethod("other"));
  EXPECT_EQ(answer(std::make_shared<RTSwapBase>(), "name"), "other");
  EXPECT_EQ(answer(std::make_shared<RTSwapDerived>(), "other"), "base");  // inherited

  platform::Runtime::exchangeImplementations(base->classMethod("one"), base->classMethod("two"));
  EXPECT_EQ(answer(base, "one"), "2");
  EXPECT_EQ(answer(platform::Runtime::classNamed("RTSwapDerived"), "two"), "1");

  // Exchanging again restores both.
  platform::Runtime::exchangeImplementations(base->instanceMethod("name"),
                                             base->instanceMethod("other"));
  EXPECT_EQ(answer(std::make_shared<RTSwapDerived>(), "name"), "base");
}

TEST(RuntimeMethodTableTest, MessagesMayBeSentWhileTablesChange) {
  platform::Class base = platform::Runtime::classNamed("RTBusyBase");
  auto object = std::make_shared<RTBusyDerived>();
  // Holds a shared reference to the object, and both sender threads message that same object
  // through RTBusyDerived's inherited methods.
  auto sender = [object] {
    for (int i = 0; i < 1000; ++i) {
      auto text = answer(object, "name");
      // A send may fall before or after an exchange, so both texts are right. Anything else, such
      // as "unrecognized", means a lookup saw a table in the middle of a change.
      if (text != "base" && text != "other") ADD_FAILURE() << text;
      // Walks every table while they grow.
      if (platform::Runtime::respondsTo(object, "absent")) ADD_FAILURE();
    }
  };
  auto changer = [base] {
    for (int i = 0; i < 1000; ++i) {
      // The pointers are looked up afresh, yet would stay valid anyway: the tables are deques, and
      // adding at the end does not move existing entries.
      platform::Runtime::exchangeImplementations(base->instanceMethod("name"),
                                                 base->instanceMethod("other"));
      // The number makes each selector new, from "extra0" to "extra999", so the table grows on
      // every pass; a repeated selector would be refused.
      platform::Runtime::addInstanceMethod(base,
                                           constant(("extra" + std::to_string(i)).c_str(), ""));
    }
  };
  // The time limit makes a deadlock between senders and changer a test failure instead of a hang.
  EXPECT_TRUE(qktest::finishWithin(std::chrono::seconds(60), {sender, sender, changer}));
}

}  // namespace
