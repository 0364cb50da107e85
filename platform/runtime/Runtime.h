#pragma once

#include <any>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class ClassInfo;
class ProtocolInfo;
using Class = const ClassInfo*;
using Protocol = const ProtocolInfo*;

// The receiver of a message sent by name: an object, or a class for its class
// methods.
struct Receiver {
  Receiver(ObjectPtr o) : object(std::move(o)) {}  // NOLINT: implicit on purpose
  template <class T>
  Receiver(const std::shared_ptr<T>& o) : object(std::dynamic_pointer_cast<Object>(o)) {}  // NOLINT
  Receiver(Class c) : cls(c) {}                                                            // NOLINT

  bool isClass() const { return !object && cls; }
  bool isNil() const { return !object && !cls; }
  // The class whose method tables answer: the object's class, or the class.
  Class classForLookup() const;
  std::string description() const;

  bool operator==(const Receiver& other) const {
    return object == other.object && cls == other.cls;
  }

  ObjectPtr object;
  Class cls = nullptr;
};

using Arguments = std::span<const Value>;
using Implementation = std::function<Value(const Receiver& self, Arguments args)>;

struct Method {
  std::string selector;
  size_t arity = 0;
  Implementation imp;
};

// A message captured for forwarding: its receiver, selector and arguments,
// and the result once invoked.
struct Invocation {
  Receiver target;
  std::string selector;
  std::vector<Value> arguments;
  Value result;

  // Sends the message as it now stands; answers false when nobody took it.
  bool invoke();
};

// Objects that take messages they have no method for (the platform's
// forwardInvocation:).
class ForwardingObject {
 public:
  virtual ~ForwardingObject() = default;
  virtual void forwardInvocation(Invocation& invocation) = 0;
};

class ProtocolInfo {
 public:
  ProtocolInfo(std::string name, std::vector<std::string> parents)
      : name_(std::move(name)), parents_(std::move(parents)) {}

  const std::string& name() const { return name_; }
  const std::vector<std::string>& parents() const { return parents_; }
  // Whether this protocol is `other` or extends it, directly or further up.
  bool extends(Protocol other) const;

 private:
  std::string name_;
  std::vector<std::string> parents_;
};

class ClassInfo {
 public:
  // Makes an object from what its maker hands it: nothing for a class made
  // with the plain initialiser, else the one argument its constructor takes
  // (the type the class names as MadeWith).
  using Factory = ObjectPtr (*)(const std::any& madeWith);

  ClassInfo(std::string name,
            std::string superclassName,
            std::vector<std::string> protocols,
            Factory factory);

  const std::string& name() const { return name_; }
  Class superclass() const;
  const std::vector<std::string>& adoptedProtocols() const { return protocols_; }

  // Own or inherited adoption, directly or through a protocol that extends it.
  bool conformsTo(Protocol protocol) const;
  // Whether this class is `other` or derives from it.
  bool isSubclassOf(Class other) const;

  const Method* instanceMethod(std::string_view selector) const;
  const Method* classMethod(std::string_view selector) const;
  bool instancesRespondTo(std::string_view selector) const { return instanceMethod(selector); }
  bool respondsTo(std::string_view selector) const { return classMethod(selector); }
  // The selectors of the class's own methods (not inherited ones), in the
  // order they were added: for checks of what a class answers by name.
  std::vector<std::string> ownSelectors(bool classSide) const;

  // A new object; none for abstract classes. A class whose constructor takes
  // an argument (it names its type MadeWith) is given `madeWith`: one made
  // without it, or with another type, is a programming error and none.
  ObjectPtr instantiate(const std::any& madeWith = {}) const {
    return factory_ ? factory_(madeWith) : nullptr;
  }

  // For describing a class before it is registered; a registered class
  // changes through Runtime's method-table operations.
  void addInstanceMethod(Method method);
  void addClassMethod(Method method);

 private:
  friend class Runtime;

  const Method* findInstanceMethod(std::string_view selector) const;
  const Method* findClassMethod(std::string_view selector) const;
  Method* ownMethod(std::string_view selector, bool classSide);
  bool addOwnMethod(Method method, bool classSide);
  void replaceOwnMethod(Method method, bool classSide);

  std::string name_;
  std::string superclassName_;
  std::vector<std::string> protocols_;
  Factory factory_;
  // Deques: methods found by address stay in place while others are added.
  std::deque<Method> instanceMethods_;
  std::deque<Method> classMethods_;
};

// The class and protocol registry, and sending messages by name.
class Runtime {
 public:
  static Class classNamed(std::string_view name);
  static Protocol protocolNamed(std::string_view name);
  // The runtime class of an object (the root class when it names none).
  static Class classOf(const Object& object);
  static Class rootClass();

  static bool respondsTo(const Receiver& receiver, std::string_view selector);
  static bool conformsTo(const Receiver& receiver, std::string_view protocol);

  // Sends a message. Without a method the forwarding-target hook, then the
  // receiver's forwardInvocation get it; answers nothing when nobody took it,
  // after the unrecognised-selector handler ran.
  static std::optional<Value> send(const Receiver& receiver,
                                   std::string_view selector,
                                   Arguments arguments = {});

  template <class... A>
  static std::optional<Value> perform(const Receiver& receiver,
                                      std::string_view selector,
                                      A&&... arguments) {
    const Value boxed[sizeof...(A) + 1] = {Value(std::forward<A>(arguments))..., Value()};
    return send(receiver, selector, Arguments(boxed, sizeof...(A)));
  }

  // The platform's forwarding-target hook: asked for another receiver of a
  // message that has no method. Exchanging answers the hook it replaced, for
  // the new one to fall back on.
  using ForwardingTargetHook =
      std::function<std::optional<Receiver>(const Receiver&, std::string_view selector)>;
  static ForwardingTargetHook exchangeForwardingTargetHook(ForwardingTargetHook hook);

  // What happens to a message nobody takes; by default a programming error.
  using UnrecognizedSelectorHandler = std::function<void(const Receiver&, std::string_view)>;
  static UnrecognizedSelectorHandler setUnrecognizedSelectorHandler(
      UnrecognizedSelectorHandler handler);
  // Reports a message nobody takes to the handler.
  static void doesNotRecognizeSelector(const Receiver& receiver, std::string_view selector);

  // Method tables of registered classes, as the platform changes them at
  // load time. Guarded, so messages may be sent meanwhile.
  //
  // Adds a method to the class itself; answers false, changing nothing, when
  // the class has its own method of that selector (an inherited one does not
  // count).
  static bool addInstanceMethod(Class cls, Method method);
  static bool addClassMethod(Class cls, Method method);
  // Gives the class's own method of the selector the implementation and
  // arity, adding the method when the class has none of its own.
  static void replaceInstanceMethod(Class cls, Method method);
  static void replaceClassMethod(Class cls, Method method);
  // Exchanges the implementations of two methods that instanceMethod() or
  // classMethod() found, of one class or of two. Their arities must agree.
  static void exchangeImplementations(const Method* a, const Method* b);

  static void registerClass(ClassInfo info);
  static void registerProtocol(ProtocolInfo info);
};

}  // namespace platform
