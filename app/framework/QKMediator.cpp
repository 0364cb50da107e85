/*
 * Gives callers one entry point to services, modules and routes, and passes each request to the
 * manager responsible. A service can be asked for by protocol name, by protocol or by URL; all
 * three ways end in the service manager. For a URL, the route manager first finds the protocol and
 * the parameters, and its callback then requests the service.
 */
#include "app/framework/QKMediator.h"

#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorString.h"

QKMediator& QKMediator::sharedInstance() {
  // Allocated once and never destroyed, so the returned reference stays valid even while other
  // static objects are torn down at exit.
  static auto* mediator = new QKMediator();
  return *mediator;
}

QKMediator::QKMediator()
    : context_(QKMContext::sharedInstance()),
      store_(QKMStore::sharedInstance()),
      navigator_(QKMNavigator::sharedInstance()),
      config_(QKMConfig::sharedInstance()) {}

platform::ObjectPtr QKMediator::serviceWithProtocolString(const std::string& protocolName,
                                                          bool shoudCache,
                                                          const platform::Dictionary& params) {
  // The version text is read from the context on each call, so a later change to it affects which
  // protocol the same name leads to.
  platform::Protocol protocol = qkm_toProtocolWithSuffix(protocolName, context_->versionString);
  return QKMServiceManager::sharedManager().serviceInstanceWithProtocol(protocol, shoudCache,
                                                                        params);
}

platform::ObjectPtr QKMediator::serviceWithProtocol(platform::Protocol protocol,
                                                    bool shoudCache,
                                                    const platform::Dictionary& params) {
  return QKMServiceManager::sharedManager().serviceInstanceWithProtocol(protocol, shoudCache,
                                                                        params);
}

void QKMediator::registerServiceWithProtocol(platform::Protocol protocol,
                                             platform::Class implClass) {
  QKMServiceManager::sharedManager().registerServiceWithProtocol(protocol, implClass);
}

void QKMediator::registerModuleWithClass(platform::Class cls, bool shouldTriggerInitEvent) {
  QKMModuleManager::sharedManager().registerModule(cls, shouldTriggerInitEvent);
}

void QKMediator::registerRouteWithPattern(const std::string& pattern,
                                          platform::Protocol serviceProtocol) {
  QKMRouteManager::sharedManager().registerRouteWithURLPattern(pattern, serviceProtocol);
}

QKMRouteResult QKMediator::routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                                        bool shoudCache,
                                        const std::optional<platform::Dictionary>& params) {
  QKMRouteResult result;
  // The callback fills a local by reference, so the route manager has to call it before returning.
  // If it isn't called, or gets a null protocol, the result keeps its initial values.
  QKMRouteManager::sharedManager().routeWithURL(
      url, params, [&](platform::Protocol protocol, const platform::Dictionary& routeParams) {
        if (!protocol) return;
        // Success means that the URL led to a protocol. It is set before the service is requested
        // and doesn't depend on what that request returns.
        result.succed = true;
        // The service receives the parameters reported by the route manager, not the caller's
        // params directly.
        result.serviceInstance = serviceWithProtocol(protocol, shoudCache, routeParams);
        result.params = routeParams;
      });
  return result;
}

bool QKMediator::routeWithURL(const std::shared_ptr<platform::NSURL>& url,
                              bool shoudCache,
                              const std::optional<platform::Dictionary>& params,
                              const RouteCompletion& completion) {
  bool routed = false;
  QKMRouteManager::sharedManager().routeWithURL(
      url, params, [&](platform::Protocol protocol, const platform::Dictionary& routeParams) {
        if (!protocol) return;
        // As in the other overload, this records the match alone; completion gets whatever the
        // service request returned, unchecked.
        routed = true;
        auto service = serviceWithProtocol(protocol, shoudCache, routeParams);
        // Completion is optional, and calling an empty std::function would throw.
        if (completion) completion(service, routeParams);
      });
  return routed;
}
