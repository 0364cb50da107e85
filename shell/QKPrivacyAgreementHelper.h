#pragma once

#include "app/config/settings/QKSettingsStore.h"
// Which version of the service agreement and privacy policy the user
// accepted, and whether the first-run dialog is due. Main thread.
class QKPrivacyAgreementHelper {
 public:
  static constexpr const char* kVersionKey = QKSettingsStore::kPrivacyAgreementVersionKey;
  static constexpr long kCurrentVersion = 3;

  QKPrivacyAgreementHelper() = delete;

  // The accepted version in the store (none reads as 0) is below the
  // current one.
  static bool needAlert(QKSettingsStore& settings);
  // Stores the current version, also over a later one.
  static void agree(QKSettingsStore& settings);
  // The user will not use the app: it ends at once with status 0.
  [[noreturn]] static void refuse();
};
