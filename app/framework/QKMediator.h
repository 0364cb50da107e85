#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/framework/QKMConfig.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMRoute.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMStore.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// The one container through which every screen and service is reached by the
// name of its protocol, in the variant of the configured edition. A service is
// a new object on every lookup (it belongs to the caller) unless its class is a
// singleton or caching is asked for.
class QKMediator {
 public:
  static QKMediator& sharedInstance();

  const std::shared_ptr<QKMContext>& context() const { return context_; }
  void setContext(std::shared_ptr<QKMContext> context) { context_ = std::move(context); }
  const std::shared_ptr<QKMStore>& store() const { return store_; }
  void setStore(std::shared_ptr<QKMStore> store) { store_ = std::move(store); }
  QKMNavigator& navigator() const { return navigator_; }
  QKMConfig& config() const { return config_; }

  platform::ObjectPtr serviceWithProtocolString(const std::string& protocolName,
                                                bool shoudCache = false,
                                                const platform::Dictionary& params = {});
  platform::ObjectPtr serviceWithProtocol(platform::Protocol protocol,
                                          bool shoudCache = false,
                                          const platform::Dictionary& params = {});

  // The service for the interface P, typed.
  template <class P>
  std::shared_ptr<P> service(const platform::Dictionary& params = {}) {
    return std::dynamic_pointer_cast<P>(serviceWithProtocolString(P::kProtocolName, false, params));
  }

  void registerServiceWithProtocol(platform::Protocol protocol, platform::Class implClass);

  // Hands each new object of class T (or a subclass) the container makes to
  // `prepare`: how the app's root sets the hooks of the screens reached by
  // name. For the rest of the process.
  template <class T>
  void prepareEachNew(std::function<void(T&)> prepare) {
    QKMServiceManager::sharedManager().addPreparation(
        [prepare = std::move(prepare)](const platform::ObjectPtr& made) {
          if (auto typed = std::dynamic_pointer_cast<T>(made)) prepare(*typed);
        });
  }

  // URL routes lead to services: the matched route's protocol is looked up
  // like any other, with the route's parameters.
  void registerRouteWithPattern(const std::string& pattern, platform::Protocol serviceProtocol);
  QKMRouteResult routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                              bool shoudCache = false,
                              const std::optional<platform::Dictionary>& params = std::nullopt);
  using RouteCompletion =
      std::function<void(const platform::ObjectPtr& service, const platform::Dictionary& params)>;
  bool routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                    const RouteCompletion& completion) {
    return routeWithURL(url, false, std::nullopt, completion);
  }
  bool routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                    bool shoudCache,
                    const std::optional<platform::Dictionary>& params,
                    const RouteCompletion& completion);
  void registerModuleWithClass(platform::Class cls) { registerModuleWithClass(cls, true); }
  void registerModuleWithClass(platform::Class cls, bool shouldTriggerInitEvent);

 private:
  QKMediator();

  std::shared_ptr<QKMContext> context_;
  std::shared_ptr<QKMStore> store_;
  QKMNavigator& navigator_;
  QKMConfig& config_;
};
