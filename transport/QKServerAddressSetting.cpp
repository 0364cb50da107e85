/*
 * Routes reads and writes of one address through qkm_callEdition, which is handed a private and a
 * public twin for each direction. The private pair works on the user defaults and the public pair
 * on the current QKDomain, so the two never share a stored value here. A missing argument or
 * result becomes an empty string on the way through.
 */
#include "transport/QKServerAddressSetting.h"

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKStringHelper.h"
#include "transport/QKDomain.h"

std::string QKServerAddressSetting::settingServerAddress() {
  return qkm_callEdition(&settingServerAddressVersionPrivate, &settingServerAddressVersionPublic)
      .value_or("");
}

void QKServerAddressSetting::setSettingServerAddress(const std::optional<std::string>& address) {
  qkm_callEdition(&setSettingServerAddressVersionPrivate, &setSettingServerAddressVersionPublic,
                  address.value_or(""));
}

std::string QKServerAddressSetting::settingServerAddressVersionPrivate() {
  std::optional<std::string> stored = QKUserDefaults::qk_stringForKey(kServerAddressKey);
  if (!qk_isEmptyWithString(stored)) return *stored;
  std::optional<std::string> proposed = QKUnity::getHost(std::nullopt);
  // Once stored, the proposal wins over getHost on later reads, until the key is emptied again.
  if (!qk_isEmptyWithString(proposed)) QKUserDefaults::qk_setString(proposed, kServerAddressKey);
  return proposed.value_or("");
}

void QKServerAddressSetting::setSettingServerAddressVersionPrivate(const std::string& address) {
  QKUserDefaults::qk_setString(address, kServerAddressKey);
}

std::string QKServerAddressSetting::settingServerAddressVersionPublic() {
  return QKDomain::currentDomain()->domain().value_or("");
}

void QKServerAddressSetting::setSettingServerAddressVersionPublic(const std::string& address) {
  QKDomain::currentDomain()->setDomain(address);
}
