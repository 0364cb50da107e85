#include "app/config/QKCustomManager.h"

#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/NSNotificationCenter.h"

QKCustomManager& QKCustomManager::manager() {
  static const std::shared_ptr<QKCustomManager> manager =
      std::make_shared<QKCustomManager>(Passkey());
  return *manager;
}

void QKCustomManager::setup() {
  setupWithConfigPlistFileName(std::string(kCustomConfigPlistName));
}

void QKCustomManager::setupWithConfigPlistFileName(const std::optional<std::string>& name) {
  std::shared_ptr<QKCustomConfig> saved = savedCustomConfig();
  if (saved && !forceUpdate_) {
    customConfig_ = std::move(saved);
  } else {
    customConfig_ = QKCustomConfig::customConfigWithPlistName(name);
  }
}

void QKCustomManager::setCustomConfig(std::shared_ptr<QKCustomConfig> config) {
  if (!config) return;
  customConfig_ = std::move(config);
  saveCustomConfig(*customConfig_);
  reloadData();
}

void QKCustomManager::reloadData() {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kCustomTypeChangingNotification);
}

std::shared_ptr<QKCustomConfig> QKCustomManager::savedCustomConfig() {
  auto data = QKUserDefaults::qk_dataForKey(kCustomConfigDefaultsKey);
  if (!data) return nullptr;
  return QKCustomConfig::configWithArchivedData(*data);
}

void QKCustomManager::saveCustomConfig(const QKCustomConfig& config) {
  // No archive clears the key.
  QKUserDefaults::qk_setData(config.archivedData(), kCustomConfigDefaultsKey);
}
