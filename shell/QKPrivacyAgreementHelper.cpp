/*
 * Compares the stored agreement version with the current one, records acceptance, and on refusal
 * leaves through _Exit, which skips atexit handlers and static destructors.
 */
#include "shell/QKPrivacyAgreementHelper.h"

#include <cstdlib>

bool QKPrivacyAgreementHelper::needAlert(QKSettingsStore& settings) {
  return settings.privacyAgreementVersion() < kCurrentVersion;
}

void QKPrivacyAgreementHelper::agree(QKSettingsStore& settings) {
  settings.setPrivacyAgreementVersion(kCurrentVersion);
}

void QKPrivacyAgreementHelper::refuse() { std::_Exit(0); }

#include "app/config/settings/QKSettingsStore.h"
