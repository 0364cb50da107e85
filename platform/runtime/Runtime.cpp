/*
 * Keeps the process-wide tables of classes and protocols and delivers messages by selector.
 * Superclasses, adopted protocols and parent protocols are held as names and resolved at each
 * lookup, so they may be registered in any order. A send tries the methods along the class chain,
 * then the forwarding target hook, then the receiver's own forwardInvocation, and last the
 * unrecognized selector handler. One lock guards the registry's maps and hooks and another the
 * method tables; send releases both before it calls a method, hook, forwarder or handler.
 */
#include "platform/runtime/Runtime.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

namespace {

// Entries are added but not erased, and map nodes do not move, so the Class and Protocol pointers
// handed out stay valid. The transparent comparator allows lookup by string_view without building
// a string.
struct Registry {
  std::shared_mutex mutex;
  std::map<std::string, ClassInfo, std::less<>> classes;
  std::map<std::string, ProtocolInfo, std::less<>> protocols;
  Runtime::ForwardingTargetHook forwardingTargetHook;
  Runtime::UnrecognizedSelectorHandler unrecognizedSelectorHandler;
};

// Made on first use, so registrations of any translation unit find it ready.
Registry& registry() {
  static Registry* r = [] {
    auto* made = new Registry();
    // The root class is put in directly because registerClass calls registry(), which is still
    // being initialised here. Its empty superclass name ends every walk that reaches it.
    made->classes.emplace(Object::kClassName,
                          ClassInfo(Object::kClassName, "", {}, [](const std::any&) -> ObjectPtr {
                            return std::make_shared<Object>();
                          }));
    return made;
  }();
  return *r;
}

// For an instance of a class Note and the selector save, the message is "-[Note save]:
// unrecognized selector sent to instance"; a class receiver gives "+[" and "class".
void defaultUnrecognizedSelector(const Receiver& receiver, std::string_view selector) {
  programmingError(std::string(receiver.isClass() ? "+[" : "-[") +
                   (receiver.isNil() ? "nil" : receiver.classForLookup()->name()) + " " +
                   std::string(selector) + "]: unrecognized selector sent to " +
                   (receiver.isClass() ? "class" : "instance"));
}

// Guards every class's method tables. Taken before the registry's mutex,
// never after it.
std::shared_mutex& methodTablesMutex() {
  // The order matters because walking a class chain under this lock calls superclass(), which
  // takes the registry's lock. Taking them the other way round elsewhere could deadlock.
  static auto* mutex = new std::shared_mutex();
  return *mutex;
}

}  // namespace

// The object's class wins when there is an object; otherwise cls is used, which is null for a nil
// receiver.
Class Receiver::classForLookup() const {
  if (object) return Runtime::classOf(*object);
  return cls;
}

std::string Receiver::description() const {
  if (object) return object->description();
  if (cls) return cls->name();
  return "nil";
}

// Starts a complete new send with the current target and selector. A forwarder should change one
// of them first, or the message comes back to the same forwardInvocation. When nobody recognises
// the selector, result keeps its earlier value.
bool Invocation::invoke() {
  auto answer = Runtime::send(target, selector, arguments);
  if (!answer) return false;
  result = std::move(*answer);
  return true;
}

// A protocol extends itself. Parents that are not registered are skipped.
bool ProtocolInfo::extends(Protocol other) const {
  if (!other) return false;
  if (this == other || name_ == other->name()) return true;
  for (const auto& parent : parents_) {
    Protocol p = Runtime::protocolNamed(parent);
    if (p && p->extends(other)) return true;
  }
  return false;
}

ClassInfo::ClassInfo(std::string name,
                     std::string superclassName,
                     std::vector<std::string> protocols,
                     Factory factory)
    : name_(std::move(name)),
      superclassName_(std::move(superclassName)),
      protocols_(std::move(protocols)),
      factory_(factory) {}

// Null for the root, and also when the named superclass is not registered, in which case chain
// walks stop at this class.
Class ClassInfo::superclass() const {
  return superclassName_.empty() ? nullptr : Runtime::classNamed(superclassName_);
}

bool ClassInfo::conformsTo(Protocol protocol) const {
  if (!protocol) return false;
  for (Class c = this; c; c = c->superclass()) {
    for (const auto& name : c->protocols_) {
      Protocol adopted = Runtime::protocolNamed(name);
      // An adopted protocol that is not registered can match only by its own name, as its parents
      // are unknown.
      if (adopted ? adopted->extends(protocol) : name == protocol->name()) return true;
    }
  }
  return false;
}

// A class counts as a subclass of itself.
bool ClassInfo::isSubclassOf(Class other) const {
  for (Class c = this; c; c = c->superclass()) {
    if (c == other) return true;
  }
  return false;
}

// Locks and leaves the search to findInstanceMethod, which takes no lock on the tables. Code that
// already holds the lock, such as send, must call the find form, since one thread may not lock a
// shared_mutex twice.
const Method* ClassInfo::instanceMethod(std::string_view selector) const {
  std::shared_lock lock(methodTablesMutex());
  return findInstanceMethod(selector);
}

const Method* ClassInfo::classMethod(std::string_view selector) const {
  std::shared_lock lock(methodTablesMutex());
  return findClassMethod(selector);
}

std::vector<std::string> ClassInfo::ownSelectors(bool classSide) const {
  std::shared_lock lock(methodTablesMutex());
  std::vector<std::string> selectors;
  for (const auto& m : classSide ? classMethods_ : instanceMethods_)
    selectors.push_back(m.selector);
  return selectors;
}

// The nearest class wins, so a subclass's method hides an inherited one with the same selector.
const Method* ClassInfo::findInstanceMethod(std::string_view selector) const {
  for (Class c = this; c; c = c->superclass()) {
    for (const auto& m : c->instanceMethods_) {
      if (m.selector == selector) return &m;
    }
  }
  return nullptr;
}

const Method* ClassInfo::findClassMethod(std::string_view selector) const {
  for (Class c = this; c; c = c->superclass()) {
    for (const auto& m : c->classMethods_) {
      if (m.selector == selector) return &m;
    }
  }
  return nullptr;
}

// Looks in this class alone. Adding or replacing depends on that: an inherited method is then
// overridden here and left untouched in the superclass.
Method* ClassInfo::ownMethod(std::string_view selector, bool classSide) {
  for (auto& m : classSide ? classMethods_ : instanceMethods_) {
    if (m.selector == selector) return &m;
  }
  return nullptr;
}

// Takes no lock and does not look for duplicates, so it suits a ClassInfo that is not yet
// registered. If a selector is added twice, lookups find the first.
void ClassInfo::addInstanceMethod(Method method) {
  instanceMethods_.push_back(std::move(method));
}

void ClassInfo::addClassMethod(Method method) {
  classMethods_.push_back(std::move(method));
}

Class Runtime::classNamed(std::string_view name) {
  auto& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.classes.find(name);
  return it == r.classes.end() ? nullptr : &it->second;
}

Protocol Runtime::protocolNamed(std::string_view name) {
  auto& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.protocols.find(name);
  return it == r.protocols.end() ? nullptr : &it->second;
}

Class Runtime::rootClass() {
  return classNamed(Object::kClassName);
}

// An object whose class is not registered is treated as one of the root class, which registry()
// puts in at the start, so the answer is not null.
Class Runtime::classOf(const Object& object) {
  Class c = classNamed(object.className());
  return c ? c : rootClass();
}

// Nil responds to nothing, although sending to nil succeeds with a nil answer.
bool Runtime::respondsTo(const Receiver& receiver, std::string_view selector) {
  Class c = receiver.classForLookup();
  if (!c) return false;
  return receiver.isClass() ? c->respondsTo(selector) : c->instancesRespondTo(selector);
}

// The protocol must be registered: an unknown name gives false even if the class lists it.
bool Runtime::conformsTo(const Receiver& receiver, std::string_view protocol) {
  Class c = receiver.classForLookup();
  return c && c->conformsTo(protocolNamed(protocol));
}

// Nothing is returned only when the selector went unrecognised, here or at a forwarding target. A
// method that answers nil returns a nil Value, and Invocation::invoke relies on the difference.
std::optional<Value> Runtime::send(const Receiver& receiver,
                                   std::string_view selector,
                                   Arguments arguments) {
  if (receiver.isNil()) return Value();  // messages to nil answer nil
  Class c = receiver.classForLookup();
  // A copy, called outside the lock: the method may change the tables.
  std::optional<Method> method;
  {
    std::shared_lock lock(methodTablesMutex());
    const Method* found =
        receiver.isClass() ? c->findClassMethod(selector) : c->findInstanceMethod(selector);
    if (found) method = *found;
  }
  if (method) {
    // A wrong argument count ends the send with nil, so it counts as answered and is not
    // forwarded.
    if (method->arity != arguments.size()) {
      programmingError(std::string(selector) + " takes " + std::to_string(method->arity) +
                       " arguments, given " + std::to_string(arguments.size()));
      return Value();
    }
    return method->imp(receiver, arguments);
  }

  ForwardingTargetHook hook;
  {
    auto& r = registry();
    std::shared_lock lock(r.mutex);
    // The hook is copied so that it runs without the lock and may itself send messages or exchange
    // the hook.
    hook = r.forwardingTargetHook;
  }
  if (hook) {
    // A nil target counts as none, and the receiver itself is turned down because sending to it
    // again would recurse without end.
    if (auto target = hook(receiver, selector);
        target && !target->isNil() && !(*target == receiver)) {
      return send(*target, selector, arguments);
    }
  }

  // A class receiver has no object, so the cast gives null and only instances can forward this
  // way. A forwarder that sets no result answers nil, and the message still counts as handled.
  if (auto* forwarding = dynamic_cast<ForwardingObject*>(receiver.object.get())) {
    Invocation invocation{receiver,
                          std::string(selector),
                          std::vector<Value>(arguments.begin(), arguments.end()),
                          {}};
    forwarding->forwardInvocation(invocation);
    return invocation.result;
  }

  doesNotRecognizeSelector(receiver, selector);
  return std::nullopt;
}

void Runtime::doesNotRecognizeSelector(const Receiver& receiver, std::string_view selector) {
  UnrecognizedSelectorHandler handler;
  {
    auto& r = registry();
    std::shared_lock lock(r.mutex);
    handler = r.unrecognizedSelectorHandler;
  }
  (handler ? handler : defaultUnrecognizedSelector)(receiver, selector);
}

// Returns the previous hook, so a caller can put it back or call it from the new one.
Runtime::ForwardingTargetHook Runtime::exchangeForwardingTargetHook(ForwardingTargetHook hook) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  std::swap(r.forwardingTargetHook, hook);
  return hook;
}

Runtime::UnrecognizedSelectorHandler Runtime::setUnrecognizedSelectorHandler(
    UnrecognizedSelectorHandler handler) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  std::swap(r.unrecognizedSelectorHandler, handler);
  return handler;
}

bool ClassInfo::addOwnMethod(Method method, bool classSide) {
  if (ownMethod(method.selector, classSide)) return false;
  (classSide ? classMethods_ : instanceMethods_).push_back(std::move(method));
  return true;
}

void ClassInfo::replaceOwnMethod(Method method, bool classSide) {
  // An existing entry is changed in place, so a Method pointer obtained earlier sees the new
  // implementation.
  if (Method* own = ownMethod(method.selector, classSide)) {
    own->imp = std::move(method.imp);
    own->arity = method.arity;
  } else {
    (classSide ? classMethods_ : instanceMethods_).push_back(std::move(method));
  }
}

// Registered classes live in the registry, which hands them out as const;
// their method tables change only under the tables' lock.
bool Runtime::addInstanceMethod(Class cls, Method method) {
  if (!cls) return false;
  std::unique_lock lock(methodTablesMutex());
  return const_cast<ClassInfo*>(cls)->addOwnMethod(std::move(method), false);
}

bool Runtime::addClassMethod(Class cls, Method method) {
  if (!cls) return false;
  std::unique_lock lock(methodTablesMutex());
  return const_cast<ClassInfo*>(cls)->addOwnMethod(std::move(method), true);
}

void Runtime::replaceInstanceMethod(Class cls, Method method) {
  if (!cls) return;
  std::unique_lock lock(methodTablesMutex());
  const_cast<ClassInfo*>(cls)->replaceOwnMethod(std::move(method), false);
}

void Runtime::replaceClassMethod(Class cls, Method method) {
  if (!cls) return;
  std::unique_lock lock(methodTablesMutex());
  const_cast<ClassInfo*>(cls)->replaceOwnMethod(std::move(method), true);
}

// The selectors stay and only the implementations change places, which is why the argument counts
// must agree. A Method found by inheritance belongs to the superclass, so exchanging it affects
// that class and its other subclasses too.
void Runtime::exchangeImplementations(const Method* a, const Method* b) {
  if (!a || !b || a == b) return;
  if (a->arity != b->arity) {
    programmingError("cannot exchange " + a->selector + " and " + b->selector +
                     ": they take different arguments");
    return;
  }
  std::unique_lock lock(methodTablesMutex());
  // Both live in the registry's tables (see instanceMethod()).
  std::swap(const_cast<Method*>(a)->imp, const_cast<Method*>(b)->imp);
}

void Runtime::registerClass(ClassInfo info) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  // The name is copied before info is moved from, because the message below still needs it. On a
  // duplicate the first registration stays, and the lock is released before the report.
  std::string name = info.name();
  if (!r.classes.emplace(name, std::move(info)).second) {
    lock.unlock();
    programmingError("class " + name + " is registered twice");
  }
}

void Runtime::registerProtocol(ProtocolInfo info) {
  auto& r = registry();
  std::unique_lock lock(r.mutex);
  std::string name = info.name();
  if (!r.protocols.emplace(name, std::move(info)).second) {
    lock.unlock();
    programmingError("protocol " + name + " is registered twice");
  }
}

}  // namespace platform
