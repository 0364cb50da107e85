/*
 * Resolves the facade, session and preferences an object reads: from its handed context first,
 * else from the process-wide ones. Each fallback first passes through readWithoutContext(), which
 * stays silent until the container has a user's context and from then on reports a programming
 * error.
 */
#include "server/api/QKUserContextClient.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceManager.h"
#include "platform/foundation/Check.h"
#include "server/api/QKNetWork.h"
#include "transport/QKSession.h"

namespace {

std::string readableName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates its result with malloc, so it is freed here, after the name was
  // copied; freeing null does nothing.
  std::free(demangled);
  return name;
}

}  // namespace

std::shared_ptr<const QKUserContext> QKUserContextClient::appsContext() {
  return QKMServiceManager::sharedManager().userContext();
}

void QKUserContextClient::readWithoutContext(const char* what) const {
  // Where no user's context was made, the doors are the only user.
  if (!appsContext()) return;
  // typeid on the polymorphic object gives its most derived class, so the message names the screen
  // or service, not this base.
  platform::programmingError(readableName(typeid(*this)) + " read " + what +
                             " without the user's context: it was to be handed one "
                             "with its making");
}

std::shared_ptr<QKNetWork> QKUserContextClient::userFacade() const {
  // A context that has no facade takes the fallback too, and is reported like a missing one.
  if (userContext_ && userContext_->facade()) return userContext_->facade();
  readWithoutContext("the user's facade");
  return QKNetWork::shardstance();
}

QKSession& QKUserContextClient::userSession() const {
  if (userContext_ && userContext_->session()) return *userContext_->session();
  readWithoutContext("the user's session");
  return QKNetWork::shardstance()->session();
}

QKSettingsStore& QKUserContextClient::userSettings() const {
  if (userContext_) return userContext_->settings();
  readWithoutContext("the user's preferences");
  return QKSettingsStore::shared();
}

// Going through userSession() keeps the record and session of one user together; a read without a
// context is therefore reported as one of the session.
QKLoginModel& QKUserContextClient::userLoginRecord() const { return QKLoginModel::of(userSession()); }
