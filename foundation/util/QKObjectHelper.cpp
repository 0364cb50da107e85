#include "foundation/util/QKObjectHelper.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/runtime/ModelMapper.h"
#include "platform/runtime/NSNull.h"

namespace {

// Observes one key path of one object for one block.
class QKNSObjectKVOBlockTarget : public platform::Object, public platform::KeyValueObserver {
  QK_OBJECT(QKNSObjectKVOBlockTarget)

 public:
  explicit QKNSObjectKVOBlockTarget(QKObserverBlock block) : block_(std::move(block)) {}

  void observeValueForKeyPath(const std::string& /*keyPath*/,
                              platform::Object& object,
                              const platform::KeyValueChange& change,
                              void* /*context*/) override {
    if (!block_ || change.isPrior) return;
    // Insertions, removals and replacements of to-many properties are not
    // passed on.
    if (change.kind != platform::KeyValueChangeKind::Setting) return;
    block_(object, withoutNull(change.oldValue), withoutNull(change.newValue));
  }

 private:
  static platform::Value withoutNull(const platform::Value& value) {
    return platform::NSNull::isNull(value) ? platform::Value() : value;
  }

  QKObserverBlock block_;
};

// The block targets of one object by key path, in the order of registration.
class QKObserverTable : public platform::Object {
  QK_OBJECT(QKObserverTable)

 public:
  std::map<std::string, std::vector<std::shared_ptr<QKNSObjectKVOBlockTarget>>> targets;
};

char kObserverTableKey;
char kHeightOfCellKey;

std::shared_ptr<QKObserverTable> observerTable(const platform::Object& object) {
  return platform::getAssociatedObject(object, &kObserverTableKey)
      .as<std::shared_ptr<QKObserverTable>>();
}

void unregister(platform::Object& object,
                const std::string& keyPath,
                const std::vector<std::shared_ptr<QKNSObjectKVOBlockTarget>>& targets) {
  for (const auto& target : targets) platform::removeObserver(object, *target, keyPath);
}

platform::Clock::duration seconds(double delay) {
  return std::chrono::duration_cast<platform::Clock::duration>(
      std::chrono::duration<double>(std::max(delay, 0.0)));
}

}  // namespace

void qk_addObserverBlockForKeyPath(platform::Object& object,
                                   const std::string& keyPath,
                                   QKObserverBlock block) {
  if (keyPath.empty() || !block) return;
  auto table = observerTable(object);
  if (!table) {
    table = std::make_shared<QKObserverTable>();
    platform::setAssociatedObject(object, &kObserverTableKey, table);
  }
  auto target = std::make_shared<QKNSObjectKVOBlockTarget>(std::move(block));
  table->targets[keyPath].push_back(target);
  platform::addObserver(
      object, target, keyPath,
      platform::KeyValueObservingOptions::New | platform::KeyValueObservingOptions::Old);
}

void qk_removeObserverBlocksForKeyPath(platform::Object& object, const std::string& keyPath) {
  if (keyPath.empty()) return;
  auto table = observerTable(object);
  if (!table) return;
  auto it = table->targets.find(keyPath);
  if (it == table->targets.end()) return;
  auto targets = std::move(it->second);
  table->targets.erase(it);
  unregister(object, keyPath, targets);
}

void qk_removeObserverBlocks(platform::Object& object) {
  auto table = observerTable(object);
  if (!table) return;
  auto all = std::move(table->targets);
  table->targets.clear();
  for (const auto& [keyPath, targets] : all) unregister(object, keyPath, targets);
}

namespace qk_detail {

platform::Invocation makeInvocation(const platform::Receiver& receiver,
                                    std::string_view selector,
                                    std::vector<platform::Value> arguments) {
  return platform::Invocation{receiver, std::string(selector), std::move(arguments), {}};
}

platform::Value sendNow(platform::Invocation& invocation) {
  return invocation.invoke() ? invocation.result : platform::Value();
}

void sendAfterDelay(platform::Invocation invocation, double delay) {
  auto thread = platform::NSThread::currentThread();
  if (!thread) return;  // no run loop here, as on the platform
  thread->performAfter(seconds(delay),
                       [invocation = std::move(invocation)]() mutable { invocation.invoke(); });
}

platform::Value sendOnThread(platform::Invocation invocation,
                             const std::shared_ptr<platform::NSThread>& thread,
                             bool wait) {
  if (!thread) return platform::Value();
  if (wait) {
    platform::Value result;
    thread->performAndWait([&] { result = sendNow(invocation); });
    return result;
  }
  thread->perform([invocation = std::move(invocation)]() mutable { invocation.invoke(); });
  return platform::Value();
}

void sendInBackground(platform::Invocation invocation) {
  platform::NSThread::detachNewThreadWithBlock(
      [invocation = std::move(invocation)]() mutable { invocation.invoke(); });
}

}  // namespace qk_detail

void qk_performSelector(const platform::Receiver& receiver,
                        std::string_view selector,
                        double delay) {
  qk_detail::sendAfterDelay(qk_detail::makeInvocation(receiver, selector, {}), delay);
}

bool qk_swizzleInstanceMethod(platform::Class cls,
                              std::string_view originalSel,
                              std::string_view newSel) {
  if (!cls) return false;
  const platform::Method* original = cls->instanceMethod(originalSel);
  const platform::Method* replacement = cls->instanceMethod(newSel);
  if (!original || !replacement) return false;
  // The class's own copies (no-ops where it has them already), so that the
  // exchange leaves its ancestors alone.
  platform::Runtime::addInstanceMethod(cls, *original);
  platform::Runtime::addInstanceMethod(cls, *replacement);
  platform::Runtime::exchangeImplementations(cls->instanceMethod(originalSel),
                                             cls->instanceMethod(newSel));
  return true;
}

bool qk_swizzleClassMethod(platform::Class cls,
                           std::string_view originalSel,
                           std::string_view newSel) {
  if (!cls) return false;
  const platform::Method* original = cls->classMethod(originalSel);
  const platform::Method* replacement = cls->classMethod(newSel);
  if (!original || !replacement) return false;
  platform::Runtime::exchangeImplementations(original, replacement);
  return true;
}

void qk_setAssociateValue(platform::Object& object, platform::Value value, const void* key) {
  platform::setAssociatedObject(object, key, std::move(value), platform::AssociationPolicy::Strong);
}

void qk_setAssociateWeakValue(platform::Object& object,
                              const platform::ObjectPtr& value,
                              const void* key) {
  platform::setAssociatedObject(object, key, value, platform::AssociationPolicy::Weak);
}

platform::Value qk_getAssociatedValueForKey(const platform::Object& object, const void* key) {
  return platform::getAssociatedObject(object, key);
}

void qk_removeAssociatedValues(platform::Object& object) {
  platform::removeAssociatedObjects(object);
}

platform::ObjectPtr qk_copy(const platform::Object& object) {
  return platform::ModelMapper::modelCopy(object);
}

size_t qk_hash(const platform::Object& object) {
  return platform::ModelMapper::modelHash(object);
}

bool qk_isEqual(const platform::Object& object, const platform::Object* other) {
  return platform::ModelMapper::modelIsEqual(object, other);
}

std::string qk_description(const platform::Object& object) {
  return platform::ModelMapper::modelDescription(object);
}

double qk_heightOfCell(const platform::Object& object) {
  auto height = platform::getAssociatedObject(object, &kHeightOfCellKey);
  if (!height.number()) return -1;
  return height.number()->to<float>();
}

void qk_setHeightOfCell(platform::Object& object, double height) {
  platform::setAssociatedObject(object, &kHeightOfCellKey, height);
}
