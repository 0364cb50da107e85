/*
 * Supplies fresh settings objects and their chainable setters: a setter gives back a function,
 * which stores its argument in the config and returns the config's raw pointer, so the next setter
 * can be called on it.
 */
#include "transport/QKDomainConfig.h"

std::shared_ptr<QKDomainConfig> QKDomainConfig::defaultConfig() {
  return std::make_shared<QKDomainConfig>();
}

std::function<QKDomainConfig*(std::string)> QKDomainConfig::setServerConfigXMLURL() {
  // Captures a plain this, so the function must not outlive the config.
  return [this](std::string value) {
    serverConfigXMLURL = std::move(value);
    return this;
  };
}

std::function<QKDomainConfig*(std::string)> QKDomainConfig::setServerURLUserDefaultKey() {
  return [this](std::string value) {
    serverURLUserDefaultKey = std::move(value);
    return this;
  };
}

std::function<QKDomainConfig*(std::string)> QKDomainConfig::setProductionDefaultDomain() {
  return [this](std::string value) {
    productionDefaultDomain = std::move(value);
    return this;
  };
}

std::function<QKDomainConfig*(double)> QKDomainConfig::setReloadTimeoutSeconds() {
  return [this](double value) {
    reloadTimeoutSeconds = value;
    return this;
  };
}
