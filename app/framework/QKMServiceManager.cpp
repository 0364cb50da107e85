/*
 * Binds protocol names to class names and turns a binding into an object on request. A lookup goes
 * from the protocol to the bound class name, then to the class for the current version, and then
 * to makeInstance, which either answers a singleton's shared object or makes, initialises and
 * prepares a new one. Bindings and cached instances are both keyed by protocol name. The user
 * context and the list of preparations each have their own mutex.
 */
#include "app/framework/QKMServiceManager.h"

#include <utility>

#include "app/framework/QKMClassMaker.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMLog.h"
#include "app/framework/QKMediatorString.h"

namespace {

// A null protocol becomes an empty Value, which the log format prints as "(null)", so a failed
// registration can be logged without reading the name of a null handle.
platform::Value nameOf(platform::Protocol protocol) {
  return protocol ? platform::Value(protocol->name()) : platform::Value();
}
platform::Value nameOf(platform::Class cls) {
  return cls ? platform::Value(cls->name()) : platform::Value();
}

}  // namespace

QKMServiceManager& QKMServiceManager::sharedManager() {
  // Never deleted, so the manager can still be used while other static objects are being destroyed
  // at exit.
  static auto* manager = new QKMServiceManager();
  return *manager;
}

void QKMServiceManager::registerServiceWithProtocol(platform::Protocol protocol,
                                                    platform::Class implClass) {
  if (!protocol || !implClass) {
    QKMLog::logWarningWithFormat("注册service失败 = %@, %@", nameOf(protocol), nameOf(implClass));
    return;
  }
  if (!implClass->conformsTo(protocol)) {
    QKMLog::logWarningWithFormat("注册service失败，必须实现Service协议 = %@, %@", protocol->name(),
                                 implClass->name());
    return;
  }
  // Only the protocol counts as a duplicate; one class may serve several protocols.
  if (implClassForServiceDictionary_.objectForKey(protocol->name())) {
    QKMLog::logWarningWithFormat("重复注册service = %@, %@", protocol->name(), implClass->name());
    return;
  }
  QKMLog::logDebugWithFormat("注册service = %@, %@", protocol->name(), implClass->name());
  implClassForServiceDictionary_.setObject(implClass->name(), protocol->name());
}

void QKMServiceManager::rebindServiceForTesting(platform::Protocol protocol,
                                                platform::Class implClass) {
  if (!protocol || !implClass) return;
  // A caching lookup answers the stored instance without comparing its class to the binding, so an
  // old instance left here would hide the new class.
  removeCachedInstanceWithProtocol(protocol);
  implClassForServiceDictionary_.setObject(implClass->name(), protocol->name());
}

void QKMServiceManager::unbindServiceForTesting(platform::Protocol protocol) {
  if (!protocol) return;
  removeCachedInstanceWithProtocol(protocol);
  implClassForServiceDictionary_.removeObjectForKey(protocol->name());
}

platform::ObjectPtr QKMServiceManager::serviceInstanceWithProtocol(
    platform::Protocol protocol,
    bool shouldCache,
    const platform::Dictionary& params) {
  if (!protocol) {
    QKMLog::logErrorWithFormat("service协议为空");
    return nullptr;
  }
  const std::string& name = protocol->name();
  auto className = implClassForServiceDictionary_.objectForKey(name);
  if (!className) {
    QKMLog::logDebugWithFormat("没有对应service = %@", name);
    return nullptr;
  }
  if (shouldCache) {
    if (auto cached = implInstanceForServiceDictionary_.objectForKey(name)) {
      QKMLog::logDebugWithFormat("返回缓存service = %@", *cached);
      return *cached;
    }
  }

  // The maker is created for each lookup, so a changed versionString takes effect on the next one,
  // although the stored binding keeps the name it was registered with.
  auto maker = QKMClassMaker::makerWithVersion(QKMContext::sharedInstance()->versionString);
  platform::ObjectPtr service = makeInstance(maker.classWithClassName(*className), params);
  // A failed creation is not stored, so the next caching lookup tries again. The object is stored
  // before its version is checked, and a cache hit returns earlier, so a mismatch is logged when
  // the object is made and not on later hits.
  if (shouldCache && service) implInstanceForServiceDictionary_.setObject(service, name);
  if (service && !maker.isVersionMatchedWithService(service)) {
    QKMLog::logErrorWithFormat("当前service版本不匹配，请查看 %@", service);
  }
  return service;
}

platform::ObjectPtr QKMServiceManager::makeInstance(platform::Class implClass,
                                                    const platform::Dictionary& params) {
  if (!implClass) return nullptr;
  // Both methods must exist before "singleton" is called, and its answer decides: a class may have
  // the two methods and still answer false, in which case a new object is made below.
  if (implClass->respondsTo("singleton") && implClass->respondsTo("sharedInstance") &&
      platform::Runtime::perform(implClass, "singleton").value_or(false).as<bool>()) {
    auto shared = platform::Runtime::perform(implClass, "sharedInstance")
                      .value_or(platform::Value())
                      .object();
    QKMLog::logDebugWithFormat("返回单例service = %@", shared);
    // Returns ahead of the steps below, so a singleton gets neither the user context nor the
    // params nor the preparations from here.
    return shared;
  }
  // A class that reads the user is made with the user's context.
  platform::ObjectPtr service = implClass->instantiate(userContext());
  if (!service) return nullptr;
  if (implClass->instancesRespondTo("initWithParams:")) {
    platform::Runtime::perform(service, "initWithParams:", params);
  }
  std::vector<Preparation> preparations;
  {
    // Copied under the lock and called outside it, because a preparation may itself make a service
    // or add a preparation, and the mutex is not recursive. One added during the loop applies from
    // the next object on.
    std::lock_guard lock(preparationsMutex_);
    preparations = preparations_;
  }
  for (const auto& prepare : preparations) prepare(service);
  QKMLog::logDebugWithFormat("返回service = %@", service);
  return service;
}

std::shared_ptr<const QKUserContext> QKMServiceManager::setUserContext(
    std::shared_ptr<const QKUserContext> context) {
  std::lock_guard lock(userContextMutex_);
  // The old pointer leaves in the return value, so if it was the last reference, the context is
  // destroyed by the caller after the lock is released.
  return std::exchange(userContext_, std::move(context));
}

std::shared_ptr<const QKUserContext> QKMServiceManager::userContext() const {
  std::lock_guard lock(userContextMutex_);
  // Returns a copy, so the caller's context stays alive even if another thread replaces it
  // straight afterwards.
  return userContext_;
}

void QKMServiceManager::addPreparation(Preparation prepare) {
  // An empty std::function would throw std::bad_function_call when makeInstance calls it.
  if (!prepare) return;
  std::lock_guard lock(preparationsMutex_);
  preparations_.push_back(std::move(prepare));
}

void QKMServiceManager::removeCachedInstanceWithProtocol(platform::Protocol protocol) {
  if (!protocol) return;
  if (implInstanceForServiceDictionary_.objectForKey(protocol->name())) {
    QKMLog::logDebugWithFormat("移除service缓存 = %@", protocol->name());
    implInstanceForServiceDictionary_.removeObjectForKey(protocol->name());
  }
}

void QKMServiceManager::removeAllCachedInstances() {
  // Logged before clearing, since the description is taken from the entries about to go.
  QKMLog::logDebugWithFormat("清空所有service缓存 = %@",
                             implInstanceForServiceDictionary_.description());
  implInstanceForServiceDictionary_.removeAllObjects();
}

std::optional<std::string> QKMServiceManager::implClassNameForProtocolName(
    const std::string& protocolName) const {
  return implClassForServiceDictionary_.objectForKey(protocolName);
}
