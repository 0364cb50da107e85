#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMThreadSafeDictionary.h"
#include "app/framework/QKUserContext.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// The bindings of service protocols to the classes that serve them, and the
// objects made from them. Safe to use from any thread: both maps are
// lock-guarded; the objects are made on the calling thread.
class QKMServiceManager {
 public:
  static QKMServiceManager& sharedManager();
  QKMServiceManager() = default;  // the shared one, or a fresh one in tests

  // Binds the protocol to the class after checking that both are present, the
  // class adopts the protocol and the protocol is not bound yet; the first
  // binding stays.
  void registerServiceWithProtocol(platform::Protocol protocol, platform::Class implClass);

  // A service for the protocol: the cached one when caching is asked for and
  // there is one, the class's shared object when it is a singleton, else a new
  // object (initialised with the parameters when it takes them). None when the
  // protocol is missing or not bound.
  platform::ObjectPtr serviceInstanceWithProtocol(platform::Protocol protocol,
                                                  bool shouldCache = false,
                                                  const platform::Dictionary& params = {});

  void removeCachedInstanceWithProtocol(platform::Protocol protocol);
  void removeAllCachedInstances();

  // Tests put a stand-in in place of the class the app's sections bound
  // (also under an edition's protocol the stand-in does not adopt). Cached
  // instances are dropped.
  void rebindServiceForTesting(platform::Protocol protocol, platform::Class implClass);
  // Leaves the protocol unbound again, as it was before a test bound it.
  void unbindServiceForTesting(platform::Protocol protocol);

  // The class name bound to a protocol name, as registered.
  std::optional<std::string> implClassNameForProtocolName(const std::string& protocolName) const;

  // The screens and services reached by name are made here, so this is
  // where the app's root hands them the hooks they call: each object made
  // from now on (not a singleton's shared one) goes to every preparation,
  // in the order added, once initialised. They stay for the process.
  using Preparation = std::function<void(const platform::ObjectPtr& made)>;
  void addPreparation(Preparation prepare);

  // A new object of the class, initialised and prepared as a service is; a
  // singleton's shared object.
  platform::ObjectPtr makeInstance(platform::Class implClass, const platform::Dictionary& params = {});

  // The signed-in user's context, which the app's root makes: each object
  // made from then on whose class takes one (MadeWith) is given it to its
  // constructor. Answers the one it replaced; none until the root sets one.
  std::shared_ptr<const QKUserContext> setUserContext(std::shared_ptr<const QKUserContext> context);
  std::shared_ptr<const QKUserContext> userContext() const;

 private:
  mutable std::mutex userContextMutex_;
  std::shared_ptr<const QKUserContext> userContext_;
  std::mutex preparationsMutex_;
  std::vector<Preparation> preparations_;
  QKMThreadSafeDictionary<std::string, std::string> implClassForServiceDictionary_;
  QKMThreadSafeDictionary<std::string, platform::ObjectPtr> implInstanceForServiceDictionary_;
};
