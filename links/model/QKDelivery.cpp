#include "links/model/QKDelivery.h"

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "links/model/QKDeliverySettings.h"

namespace {

// The first of the keys that the dictionary holds: the two editions name
// some fields differently.
std::optional<std::string> textOf(const Json& dictionary, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (qk_containsObjectForKey(dictionary, key)) {
      return qk_stringValueForKey(dictionary, key, std::nullopt);
    }
  }
  return std::nullopt;
}

std::optional<platform::NSDate> dateOf(const Json& dictionary, const char* key) {
  std::optional<std::string> text = qk_stringValueForKey(dictionary, key, std::nullopt);
  if (!text) return std::nullopt;
  return qk_dateWithISOFormatString(*text);
}

}  // namespace

std::shared_ptr<QKDelivery> QKDelivery::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto delivery = std::make_shared<QKDelivery>();
  delivery->neid = textOf(dictionary, {"neid"});
  delivery->nsid = textOf(dictionary, {"nsid"});
  delivery->filePath = textOf(dictionary, {"path"});
  delivery->url = textOf(dictionary, {"url"});
  delivery->code = textOf(dictionary, {"delivery_code", "devivery_code", "code"});
  delivery->deliveryId = textOf(dictionary, {"id"});
  delivery->expired = qk_boolValueForKey(dictionary, "delivery_expired");
  delivery->approvalState = qk_unsignedIntegerValueForKey(dictionary, "approval");
  delivery->mode = textOf(dictionary, {"mode"});
  delivery->hasPassword = qk_boolValueForKey(dictionary, "has_password");
  delivery->password = textOf(dictionary, {"password"});
  // "-1" is the server's "never".
  const std::string expiration = qk_stringValueForKey(dictionary, "expiration");
  delivery->hasExpiration = !expiration.empty() && expiration != "-1";
  if (delivery->hasExpiration) delivery->expiration = qk_dateWithISOFormatString(expiration);
  delivery->startTime = dateOf(dictionary, "start_time");
  delivery->descriptionString = textOf(dictionary, {"description"});
  delivery->name = textOf(dictionary, {"name", "creator_remark"});
  delivery->downloadTimesRemaining =
      qk_integerValueForKey(dictionary, "rest_dl", delivery->downloadTimesRemaining);
  delivery->downloadTimesLimit =
      qk_integerValueForKey(dictionary, "limited_download", delivery->downloadTimesLimit);
  delivery->mirrorVersion = qk_boolValueForKey(dictionary, "mirror_ver") ||
                            qk_boolValueForKey(dictionary, "mirror_version");
  delivery->isStaffOnly = qk_boolValueForKey(dictionary, "staff_only");
  delivery->secure =
      qk_boolValueForKey(dictionary, "security") || qk_boolValueForKey(dictionary, "secure");
  if (const Json* security = qk_dictionaryValueForKey(dictionary, "security_setting")) {
    delivery->securitySetting = QKDeliverySecurity::modelWithDictionary(*security);
  }
  if (const Json* eod = qk_dictionaryValueForKey(dictionary, "eod")) {
    delivery->EODSetting = QKDeliveryEOD::modelWithDictionary(*eod);
  }
  delivery->redazEvude = qk_boolValueForKey(dictionary, "is_redazevude");
  delivery->receiverSetting = qk_integerValueForKey(dictionary, "receiver_setting");
  delivery->waterMarkEnable = qk_boolValueForKey(dictionary, "is_checked_watermark");
  delivery->needLoginVerify = qk_boolValueForKey(dictionary, "is_login_verify");
  delivery->snapshotEnable = qk_boolValueForKey(dictionary, "is_snapshot");
  delivery->needApproval = qk_boolValueForKey(dictionary, "is_approval");
  return delivery;
}
