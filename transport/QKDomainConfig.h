#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

// The settings of the server-domain logic. A plain value: set it up before
// the domain object uses it, from one thread.
class QKDomainConfig : public platform::Object {
  QK_OBJECT(QKDomainConfig)

 public:
  // Build settings: where the public cloud publishes its domain list, and
  // its console domain.
  static constexpr const char* kDefaultServerConfigXMLURL =
      "https://resources.vantorhalvex.example/config/domain.xml";
  static constexpr const char* kDefaultProductionDomain = "console.vantorhalvex.example";
  static constexpr const char* kServerURLUserDefaultKey = "SEVERURL";
  static constexpr const char* kLatestServerURLKey = "LATESTSERVERURL";

  static std::shared_ptr<QKDomainConfig> defaultConfig();

  std::string serverConfigXMLURL = kDefaultServerConfigXMLURL;
  std::string serverURLUserDefaultKey = kServerURLUserDefaultKey;
  std::string latestServerURLKey = kLatestServerURLKey;
  std::string productionDefaultDomain = kDefaultProductionDomain;
  double reloadTimeoutSeconds = 10.0;
  // Server addresses the forced update never rewrites (a build setting;
  // none in this build).
  std::vector<std::string> testServerAddresses;

  // Chainable setters: config->setServerConfigXMLURL()(url)->setReloadTimeoutSeconds()(5).
  std::function<QKDomainConfig*(std::string)> setServerConfigXMLURL();
  std::function<QKDomainConfig*(std::string)> setServerURLUserDefaultKey();
  std::function<QKDomainConfig*(std::string)> setProductionDefaultDomain();
  std::function<QKDomainConfig*(double)> setReloadTimeoutSeconds();
};
