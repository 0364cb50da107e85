#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "transport/QKDomainText.h"

class QKDomainConfig;
class QKDomainRequest;

// The public cloud's server domain: the one stored under the configuration's
// preference key, the domain lists read so far, and the rules that say
// which domain replaces an old one and whether a host still serves.
//
// Thread-safe. The reloads, the replacement with reload and the host check
// wait for the network on the calling thread; on the main thread they send
// nothing and find nothing new.
class QKDomain : public platform::Object {
  QK_OBJECT(QKDomain)

 public:
  QKDomain() { initialize(); }

  // The process-wide object with the default configuration, made once.
  static std::shared_ptr<QKDomain> currentDomain();

  // Sets the default configuration when there is none.
  void initialize();
  // As initialize(), then lets the block change the settings.
  void initializeWithConfigUsingBlock(const std::function<void(QKDomainConfig&)>& block);

  std::shared_ptr<QKDomainConfig> config() const;
  void setConfig(std::shared_ptr<QKDomainConfig> config);

  std::optional<std::string> domain() const;
  // Nothing removes the key.
  void setDomain(const std::optional<std::string>& domain);
  std::optional<std::string> domainWithoutScheme() const;
  std::optional<std::string> domainWithHttp() const;
  std::optional<std::string> domainWithHttps() const;

  // The list's "Production" entry, else the configured default.
  std::string productionDomain() const;
  std::string productionDomainWithHttp() const;
  std::string productionDomainWithHttps() const;
  static std::string defaultDomain();

  // Every entry of every list read so far; later lists win on equal keys.
  QKDomainDictionary domainsDictionary() const;

  // Downloads the list and merges it; the error says why nothing was
  // merged.
  [[nodiscard]] std::optional<platform::Error> syncReload();
  // The same without waiting; the block (optional) runs on the download's
  // queue once the list is merged or has failed.
  void reloadWithCompletion(std::function<void(const std::optional<platform::Error>&)> completion);

  std::optional<std::string> latestServerDomain() const;
  void setLatestServerDomain(const std::optional<std::string>& domain);

  // The domain of the lists that replaces the old one: its mapped value,
  // or the old domain itself when a list names it as a current one.
  // Nothing while no list was read, and nothing for a domain no list
  // knows: an address of the company's own is never taken for an old
  // public domain.
  [[nodiscard]] static std::optional<std::string> updatedDomainWithOldDomain(
      const std::string& oldDomain,
      bool needReload = false);
  // Probes the host; only the unavailability codes count against it.
  [[nodiscard]] static bool availableHost(const std::string& host, bool requestNewDomain);
  static bool isDisabledCode(long code);
  static const std::vector<long>& notAvailableCode();

  std::shared_ptr<QKDomainRequest> request() const;

  // Tests only: the lists read so far are forgotten and the default
  // configuration put back.
  void resetForTesting();

 private:
  void merge(const QKDomainReading& reading);
  // A new download in place of the one in flight, which is cancelled.
  std::shared_ptr<QKDomainRequest> replaceRequest();

  mutable std::mutex mutex_;
  std::shared_ptr<QKDomainConfig> config_;
  QKDomainDictionary allDomainsDictionary_;
  std::shared_ptr<QKDomainRequest> request_;
};
