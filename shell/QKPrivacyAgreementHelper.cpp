#include "shell/QKPrivacyAgreementHelper.h"

#include <cstdlib>

bool QKPrivacyAgreementHelper::needAlert() {
  return QKSettingsStore::shared().privacyAgreementVersion() < kCurrentVersion;
}

void QKPrivacyAgreementHelper::agree() {
  QKSettingsStore::shared().setPrivacyAgreementVersion(kCurrentVersion);
}

void QKPrivacyAgreementHelper::refuse() { std::_Exit(0); }

#include "app/config/settings/QKSettingsStore.h"