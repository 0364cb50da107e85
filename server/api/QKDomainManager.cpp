/*
 * Loads the domain login settings with two blocking requests on a global queue and hands the
 * results to the main queue. reloadData() either starts runReload() or, when one is under way,
 * marks a repeat. runReload() fetches, stores, posts the notification and then starts the marked
 * repeat. The two flags are touched on the main queue alone, so they need no lock.
 */
#include "server/api/QKDomainManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"

std::shared_ptr<QKDomainManager> QKDomainManager::manager() {
  static const std::shared_ptr<QKDomainManager> shared = std::make_shared<QKDomainManager>();
  return shared;
}

void QKDomainManager::initialize() { reloadData(); }

void QKDomainManager::reloadData() {
  platform::runOnMain([self = sharedAs<QKDomainManager>()] {
    if (self->reloading_) {
      self->reloadAgain_ = true;
      return;
    }
    self->reloading_ = true;
    self->runReload();
  });
}

void QKDomainManager::runReload() {
  auto facade = QKNetWork::shardstance();
  // Built anew for each run from the facade's current values, so a repeat picks up a host or
  // session changed meanwhile.
  auto api = QKNewSeverApi::initWithServer(facade->hostUrl(), facade->fileHostUrl(), std::nullopt,
                                           facade->signedIn(), facade->transportEnvironment());
  api->setReplyMakers(facade->replyMakers());
  platform::DispatchQueue::global().async([self = sharedAs<QKDomainManager>(), api] {
    // Each request waits up to its 6 s here, off the main queue.
    auto config = api->syncRequestDomainConfig();
    auto list = api->syncRequestDomainList();
    platform::DispatchQueue::main().async([self, config, list] {
      self->defaultDomainSelected_ = !config->errorInfo && config->isDomainLoginEnabled();
      // A failed list request leaves nullopt rather than an empty list; either one turns the login
      // switch off below.
      self->enabledDomains_ = list->errorInfo ? std::nullopt : list->domainList;
      self->domainLoginEnabled_ = self->enabledDomains_ && !self->enabledDomains_->empty();
      platform::NSNotificationCenter::defaultCenter().postNotificationName(kReloadDataNotification);
      // Cleared after the post, so a request that lands during it marks a repeat instead of
      // starting a second run.
      self->reloading_ = false;
      if (self->reloadAgain_) {
        self->reloadAgain_ = false;
        self->reloading_ = true;
        self->runReload();
      }
    });
  });
}
