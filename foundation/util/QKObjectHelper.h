#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NSThread.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// Operations every object gets: observation with callbacks, sending messages
// by name with arguments of any type, method exchange, attached values,
// model helpers and a cached cell height. Not thread-safe per object: an
// object's observations and attached values are set up on one thread.

// --- Observation with callbacks ---

// Gets the observed object, the old and the new value (nil where the value
// was nil).
using QKObserverBlock = std::function<void(platform::Object& object,
                                           const platform::Value& oldValue,
                                           const platform::Value& newValue)>;

// Calls the block on every setting of the key path's property, on the thread
// that set it; changes of to-many properties are not passed on. The object
// owns the block. With no key path or no block: nothing.
void qk_addObserverBlockForKeyPath(platform::Object& object,
                                   const std::string& keyPath,
                                   QKObserverBlock block);
// Stops and drops the blocks of the key path, or of every key path. The
// object must not be destroyed while blocks are registered on it: its owner
// removes them, at the latest in its own destructor.
void qk_removeObserverBlocksForKeyPath(platform::Object& object, const std::string& keyPath);
void qk_removeObserverBlocks(platform::Object& object);

// --- Sending by name with arguments ---
//
// Each argument is boxed as it is (a float stays a float, a CGRect is a value
// holding the CGRect, an object is held by the send). The result is the
// method's boxed return, nil for a void method. A message the receiver does
// not take goes to the runtime's unrecognised-selector handler, for the
// deferred forms when it is due, and nothing is sent. The deferred forms own
// the receiver and the arguments until the send.

namespace qk_detail {

platform::Invocation makeInvocation(const platform::Receiver& receiver,
                                    std::string_view selector,
                                    std::vector<platform::Value> arguments);
platform::Value sendNow(platform::Invocation& invocation);
void sendAfterDelay(platform::Invocation invocation, double delay);
platform::Value sendOnThread(platform::Invocation invocation,
                             const std::shared_ptr<platform::NSThread>& thread,
                             bool wait);
void sendInBackground(platform::Invocation invocation);

template <class... A>
std::vector<platform::Value> box(A&&... arguments) {
  std::vector<platform::Value> boxed;
  boxed.reserve(sizeof...(A));
  (boxed.emplace_back(std::forward<A>(arguments)), ...);
  return boxed;
}

}  // namespace qk_detail

// Sends now, on the calling thread.
template <class... A>
platform::Value qk_performSelectorWithArgs(const platform::Receiver& receiver,
                                           std::string_view selector,
                                           A&&... arguments) {
  auto invocation =
      qk_detail::makeInvocation(receiver, selector, qk_detail::box(std::forward<A>(arguments)...));
  return qk_detail::sendNow(invocation);
}

// Sends after the delay, in seconds, on the calling thread's run loop (the
// main queue on the main thread). A thread without a run loop never sends.
template <class... A>
void qk_performSelectorWithArgsAfterDelay(const platform::Receiver& receiver,
                                          std::string_view selector,
                                          double delay,
                                          A&&... arguments) {
  qk_detail::sendAfterDelay(
      qk_detail::makeInvocation(receiver, selector, qk_detail::box(std::forward<A>(arguments)...)),
      delay);
}

// Sends on the main thread. Waiting: blocks until it was sent (sends at once
// on the main thread) and answers the result; else answers nil at once.
template <class... A>
platform::Value qk_performSelectorWithArgsOnMainThread(const platform::Receiver& receiver,
                                                       std::string_view selector,
                                                       bool waitUntilDone,
                                                       A&&... arguments) {
  return qk_detail::sendOnThread(
      qk_detail::makeInvocation(receiver, selector, qk_detail::box(std::forward<A>(arguments)...)),
      platform::NSThread::mainThread(), waitUntilDone);
}

// The same on the given thread's run loop; a thread that is not executing
// sends nothing and answers nil.
template <class... A>
platform::Value qk_performSelectorWithArgsOnThread(
    const platform::Receiver& receiver,
    std::string_view selector,
    const std::shared_ptr<platform::NSThread>& thread,
    bool waitUntilDone,
    A&&... arguments) {
  return qk_detail::sendOnThread(
      qk_detail::makeInvocation(receiver, selector, qk_detail::box(std::forward<A>(arguments)...)),
      thread, waitUntilDone);
}

// Sends on a new background thread.
template <class... A>
void qk_performSelectorWithArgsInBackground(const platform::Receiver& receiver,
                                            std::string_view selector,
                                            A&&... arguments) {
  qk_detail::sendInBackground(
      qk_detail::makeInvocation(receiver, selector, qk_detail::box(std::forward<A>(arguments)...)));
}

// Sends the message without arguments after the delay, in seconds, on the
// calling thread's run loop.
void qk_performSelector(const platform::Receiver& receiver,
                        std::string_view selector,
                        double delay);

// --- Method exchange ---

// Exchanges two instance methods of the class. Each is first given to the
// class itself with its current implementation, so an ancestor that has it
// keeps its own. Answers false, changing nothing, unless both exist.
bool qk_swizzleInstanceMethod(platform::Class cls,
                              std::string_view originalSel,
                              std::string_view newSel);
// Exchanges two class methods where they are found (an inherited one
// changes in the ancestor). Answers false, changing nothing, unless both exist.
bool qk_swizzleClassMethod(platform::Class cls,
                           std::string_view originalSel,
                           std::string_view newSel);

// --- Attached values ---
//
// Keys are addresses (of a static variable of the caller).

// Attaches the value, owned by the object, in place of what the key held; a
// nil value removes it.
void qk_setAssociateValue(platform::Object& object, platform::Value value, const void* key);
// Attaches the object without owning it: the key reads nil once it is gone.
void qk_setAssociateWeakValue(platform::Object& object,
                              const platform::ObjectPtr& value,
                              const void* key);
platform::Value qk_getAssociatedValueForKey(const platform::Object& object, const void* key);
// Removes everything attached, by any helper: observation blocks stop
// hearing and deallocation callbacks run now.
void qk_removeAssociatedValues(platform::Object& object);

// --- Model helpers (through the model mapper) ---

// A new object of the same runtime class with the mapped properties.
platform::ObjectPtr qk_copy(const platform::Object& object);
size_t qk_hash(const platform::Object& object);
bool qk_isEqual(const platform::Object& object, const platform::Object* other);
std::string qk_description(const platform::Object& object);

// --- Cached cell height ---

// The attached height, read back in single precision; -1 when none is.
double qk_heightOfCell(const platform::Object& object);
void qk_setHeightOfCell(platform::Object& object, double height);
