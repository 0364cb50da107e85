#include "shell/QKPrivacyAgreementHelper.h"

#include <cstdlib>

#include "foundation/util/QKUserDefaults.h"

bool QKPrivacyAgreementHelper::needAlert() {
  return QKUserDefaults::qk_integerForKey(kVersionKey) < kCurrentVersion;
}

void QKPrivacyAgreementHelper::agree() {
  (void)QKUserDefaults::qk_setInteger(kCurrentVersion, kVersionKey);
}

void QKPrivacyAgreementHelper::refuse() { std::_Exit(0); }
