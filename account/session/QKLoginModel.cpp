/*
 * Resolves the login name with its fallback and clears the login record in the way the configured
 * edition requires.
 */
#include "account/session/QKLoginModel.h"

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUserDefaults.h"

std::optional<std::string> QKLoginUserName::get() const {
  if (stored_) return stored_;
  return QKUserDefaults::qk_stringForKey(kUserNameDefaultsKey);
}

void QKLoginModel::dispose() {
  qkm_callEdition(&QKLoginModel::disposeVersionPrivate, &QKLoginModel::disposeVersionPublic, *this);
}

void QKLoginModel::disposeVersionPublic(QKLoginModel& record) {
  record.sessionId.reset();
  // This drops only the stored name; a later read falls back to the one in the user defaults.
  record.userName.reset();
  record.passWord.reset();
  record.userId.reset();
  record.createrName.reset();
  record.size.reset();
  record.quota.reset();
  record.role.reset();
  record.photoColor.reset();
  record.accountId.reset();
  record.second_auth.reset();
  record.second_auth_type.reset();
  record.isLogin = "0";
  // Assigning 0 differs from resetting: the field then reads as a known "no". Observers of this
  // assignment already find the session id gone and isLogin at "0".
  record.from_domain_account = 0;
  record.disable_personal_space = false;
  record.openFTS = false;
  record.canPreviewVideoOnline = false;
  record.canPreviewCADView = false;
  record.openAV = false;
  record.openDLPAi = false;
  record.extractPkg = false;
  record.adfs = false;
}

void QKLoginModel::disposeVersionPrivate(QKLoginModel&) {}
