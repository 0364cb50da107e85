/*
 * Keeps the server domain in the user defaults and the downloaded domain lists in memory, and
 * answers which domain replaces an old one. A reload swaps in a new request, sends it and merges
 * what arrives into allDomainsDictionary_, from which productionDomain() and
 * updatedDomainWithOldDomain() read. One mutex guards the configuration pointer, the lists and the
 * current request; it is not recursive, so methods that hold it use the members directly, and it
 * is released before a request is sent.
 */
#include "transport/QKDomain.h"

#include "foundation/util/QKUserDefaults.h"
#include "transport/QKDomainConfig.h"
#include "transport/QKDomainRequest.h"
#include "transport/QKHostAvailableRequest.h"

namespace {

constexpr const char* kProductionKey = "Production";
constexpr const char* kNameKey = "_name";

std::optional<std::string> storedText(const std::string& key) {
  auto text = QKUserDefaults::qk_stringForKey(key);
  if (!text) return std::nullopt;
  return text;
}

}  // namespace

std::shared_ptr<QKDomain> QKDomain::currentDomain() {
  // Held by a shared pointer, which reloadWithCompletion() needs for its weak reference; the
  // language runs this initialisation once even when first calls coincide.
  static const std::shared_ptr<QKDomain> shared = std::make_shared<QKDomain>();
  return shared;
}

void QKDomain::initialize() {
  std::lock_guard lock(mutex_);
  if (!config_) config_ = QKDomainConfig::defaultConfig();
}

void QKDomain::initializeWithConfigUsingBlock(const std::function<void(QKDomainConfig&)>& block) {
  // initialize() has released the mutex before config() takes it, and the block runs without it,
  // so the block may call back into this object.
  initialize();
  if (block) block(*config());
}

std::shared_ptr<QKDomainConfig> QKDomain::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

void QKDomain::setConfig(std::shared_ptr<QKDomainConfig> config) {
  std::lock_guard lock(mutex_);
  config_ = std::move(config);
}

std::optional<std::string> QKDomain::domain() const {
  // The key comes from the current configuration on each call, so replacing the configuration can
  // also switch which stored domain is read.
  return storedText(config()->serverURLUserDefaultKey);
}

void QKDomain::setDomain(const std::optional<std::string>& domain) {
  QKUserDefaults::qk_setString(domain, config()->serverURLUserDefaultKey);
}

std::optional<std::string> QKDomain::domainWithoutScheme() const {
  auto stored = domain();
  if (!stored) return std::nullopt;
  return qkd_domainWithoutScheme(*stored);
}

std::optional<std::string> QKDomain::domainWithHttp() const {
  auto stored = domain();
  if (!stored) return std::nullopt;
  return qkd_domainWithHttp(*stored);
}

std::optional<std::string> QKDomain::domainWithHttps() const {
  auto stored = domain();
  if (!stored) return std::nullopt;
  return qkd_domainWithHttps(*stored);
}

std::string QKDomain::productionDomain() const {
  std::lock_guard lock(mutex_);
  auto found = allDomainsDictionary_.find(kProductionKey);
  // Reads config_ directly: config() would lock the mutex already held here and could deadlock.
  return found != allDomainsDictionary_.end() ? found->second : config_->productionDefaultDomain;
}

std::string QKDomain::productionDomainWithHttp() const {
  return qkd_domainWithHttp(productionDomain());
}

std::string QKDomain::productionDomainWithHttps() const {
  return qkd_domainWithHttps(productionDomain());
}

std::string QKDomain::defaultDomain() {
  return currentDomain()->config()->productionDefaultDomain;
}

QKDomainDictionary QKDomain::domainsDictionary() const {
  std::lock_guard lock(mutex_);
  return allDomainsDictionary_;
}

std::shared_ptr<QKDomainRequest> QKDomain::request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

void QKDomain::resetForTesting() {
  std::lock_guard lock(mutex_);
  allDomainsDictionary_.clear();
  config_ = QKDomainConfig::defaultConfig();
  request_.reset();
}

void QKDomain::merge(const QKDomainReading& reading) {
  if (!reading.dictionary) return;
  std::lock_guard lock(mutex_);
  // Entries are added or overwritten, not removed: {a: b, x: y} followed by {a: c} leaves {a: c,
  // x: y}.
  for (const auto& [key, value] : *reading.dictionary) allDomainsDictionary_[key] = value;
}

std::shared_ptr<QKDomainRequest> QKDomain::replaceRequest() {
  std::shared_ptr<QKDomainRequest> previous;
  std::shared_ptr<QKDomainRequest> request;
  {
    // Reading the old request and storing the new one under one lock ensures that, with two
    // reloads at once, the later one cancels the earlier.
    std::lock_guard lock(mutex_);
    previous = request_;
    request = request_ = QKDomainRequest::requestWithConfig(config_);
  }
  if (previous) previous->cancel();
  return request;
}

std::optional<platform::Error> QKDomain::syncReload() {
  auto request = replaceRequest();
  // Sent without the mutex, so other callers can read the lists while this thread waits.
  QKDomainReading reading = request->send();
  merge(reading);
  return reading.error;
}

void QKDomain::reloadWithCompletion(
    std::function<void(const std::optional<platform::Error>&)> completion) {
  auto request = replaceRequest();
  // The download's block does not keep this object alive; if the object is gone by then, neither
  // the merge nor the completion runs.
  std::weak_ptr<QKDomain> weakSelf = sharedAs<QKDomain>();
  request->sendWithCompletion([weakSelf, completion](const QKDomainReading& reading) {
    auto self = weakSelf.lock();
    if (!self) return;
    self->merge(reading);
    if (completion) completion(reading.error);
  });
}

std::optional<std::string> QKDomain::latestServerDomain() const {
  auto stored = storedText(config()->latestServerURLKey);
  if (!stored) return std::nullopt;
  return qkd_domainWithoutScheme(*stored);
}

void QKDomain::setLatestServerDomain(const std::optional<std::string>& domain) {
  QKUserDefaults::qk_setString(domain, config()->latestServerURLKey);
}

std::optional<std::string> QKDomain::updatedDomainWithOldDomain(const std::string& oldDomain,
                                                                bool needReload) {
  auto shared = currentDomain();
  // A list that fails to come leaves the ones read before to answer.
  if (needReload) (void)shared->syncReload();
  // A copy, so the erasures below leave "Production" in place for productionDomain().
  QKDomainDictionary dictionary = shared->domainsDictionary();
  // The list's own items name no domain.
  dictionary.erase(kProductionKey);
  dictionary.erase(kNameKey);
  if (dictionary.empty()) return std::nullopt;
  const std::string key = qkd_domainWithoutScheme(oldDomain);
  if (key.empty()) return std::nullopt;
  // A mapping wins over being listed as current, and it is followed one step: with {a: b, b: c}, a
  // leads to b and b to c.
  auto found = dictionary.find(key);
  if (found != dictionary.end()) {
    // A mapping to anything but a plain host is not followed.
    std::string replacement = qkd_domainWithoutScheme(found->second);
    if (!qkd_isBareHost(replacement)) return std::nullopt;
    return replacement;
  }
  for (const auto& [old, current] : dictionary) {
    // The old domain is itself a replacement, so it still counts: with {a: b}, b gives b and an
    // unlisted z gives nothing.
    if (qkd_domainWithoutScheme(current) == key) return key;
  }
  return std::nullopt;
}

const std::vector<long>& QKDomain::notAvailableCode() {
  static const std::vector<long> codes = {310, 404, -1000, -1002, -1003, -1004};
  return codes;
}

bool QKDomain::isDisabledCode(long code) {
  for (long disabled : notAvailableCode()) {
    if (disabled == code) return true;
  }
  return false;
}

bool QKDomain::availableHost(const std::string& host, bool requestNewDomain) {
  auto error = QKHostAvailableRequest::requestWithHost(host)->send();
  if (!error) return true;
  // Other errors leave the host available: code 404 goes on to return false, code 500 returns true
  // here.
  if (!isDisabledCode(error->code)) return true;
  // For the next look-up; one that fails keeps the lists read before.
  if (requestNewDomain) (void)currentDomain()->syncReload();
  return false;
}
