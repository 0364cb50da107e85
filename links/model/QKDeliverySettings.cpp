#include "links/model/QKDeliverySettings.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "links/model/QKDeliverySecurity.h"

namespace {

std::optional<std::string> textOf(const Json& dictionary, const char* key) {
  return qk_stringValueForKey(dictionary, key, std::nullopt);
}

}  // namespace

std::shared_ptr<QKDeliverySecurity> QKDeliverySecurity::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto security = std::make_shared<QKDeliverySecurity>();
  security->readTimes = qk_integerValueForKey(dictionary, "reading_num", -1);
  security->readingTime = qk_integerValueForKey(dictionary, "reading_time", -1);
  security->hasWaterMaek = qk_boolValueForKey(dictionary, "water_mark");
  security->waterMarkContent = textOf(dictionary, "water_mark_txt");
  security->readOnly = qk_boolValueForKey(dictionary, "only_read");
  security->printable = qk_boolValueForKey(dictionary, "printable");
  security->autoDelete = qk_boolValueForKey(dictionary, "auto_delete");
  return security;
}

Json QKDeliverySecurity::dictionary() const {
  Json out = {{"reading_num", readTimes},   {"reading_time", readingTime},
              {"water_mark", hasWaterMaek}, {"only_read", readOnly},
              {"printable", printable},     {"auto_delete", autoDelete}};
  if (waterMarkContent) out["water_mark_txt"] = *waterMarkContent;
  return out;
}

std::shared_ptr<QKDeliveryEOD> QKDeliveryEOD::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto eod = std::make_shared<QKDeliveryEOD>();
  eod->eodId = qk_integerValueForKey(dictionary, "id");
  eod->password = textOf(dictionary, "eod_password");
  eod->maxExpirationDays = qk_integerValueForKey(dictionary, "max_expiration");
  eod->readTimes = qk_integerValueForKey(dictionary, "max_read_times");
  eod->readingTime = qk_integerValueForKey(dictionary, "max_read_duration");
  eod->readOnly = qk_boolValueForKey(dictionary, "is_read_only");
  eod->printable = qk_boolValueForKey(dictionary, "is_print");
  eod->autoDelete = qk_boolValueForKey(dictionary, "is_expired_delete");
  eod->restoreable = qk_boolValueForKey(dictionary, "is_file_recovery");
  eod->watermark = textOf(dictionary, "watermark_content");
  return eod;
}

Json QKDeliveryEOD::dictionary() const {
  Json out = {{"id", eodId},
              {"max_expiration", maxExpirationDays},
              {"max_read_times", readTimes},
              {"max_read_duration", readingTime},
              {"is_read_only", readOnly},
              {"is_print", printable},
              {"is_expired_delete", autoDelete},
              {"is_file_recovery", restoreable}};
  if (password) out["eod_password"] = *password;
  if (watermark) out["watermark_content"] = *watermark;
  return out;
}

std::shared_ptr<QKDeliveryPrecondition> QKDeliveryPrecondition::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto precondition = std::make_shared<QKDeliveryPrecondition>();
  precondition->preconditionId = qk_integerValueForKey(dictionary, "id");
  precondition->path = textOf(dictionary, "path");
  precondition->mode = textOf(dictionary, "mode");
  precondition->needLoginVerify = qk_boolValueForKey(dictionary, "is_login_verify");
  precondition->snapshotEnable = qk_boolValueForKey(dictionary, "is_snapshot");
  precondition->isProtected = qk_boolValueForKey(dictionary, "is_protected");
  precondition->needApproval = qk_boolValueForKey(dictionary, "is_approval");
  precondition->waterMarkEnable = qk_boolValueForKey(dictionary, "is_checked_watermark");
  precondition->maxExpirationDays = qk_integerValueForKey(dictionary, "max_expiration");
  precondition->maximumDownloadTimes = qk_integerValueForKey(dictionary, "max_download_count");
  if (const Json* eod = qk_dictionaryValueForKey(dictionary, "eod")) {
    precondition->EODSetting = QKDeliveryEOD::modelWithDictionary(*eod);
  }
  return precondition;
}

std::shared_ptr<QKDeliveryRule> QKDeliveryRule::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto rule = std::make_shared<QKDeliveryRule>();
  rule->forbidUpload = qk_boolValueForKey(dictionary, "forbiddenUpload");
  rule->forbidDownload = qk_boolValueForKey(dictionary, "forbiddenDownload");
  rule->forbidPreview = qk_boolValueForKey(dictionary, "forbiddenPreview");
  rule->staffOnly = qk_boolValueForKey(dictionary, "staffOnly");
  rule->maxDownloadTimes = qk_integerValueForKey(dictionary, "maxDownloadTimes");
  rule->needPassword = qk_boolValueForKey(dictionary, "needPassword");
  rule->maxValidDays = qk_integerValueForKey(dictionary, "maxValid");
  rule->maxReadTimes = qk_integerValueForKey(dictionary, "maxReadingNum");
  rule->maxReadingTime = qk_integerValueForKey(dictionary, "maxReadingTime");
  rule->needWaterMark = qk_boolValueForKey(dictionary, "needWaterMark");
  rule->waterMarkText = textOf(dictionary, "waterMarkText");
  return rule;
}

std::shared_ptr<QKDeliveryStatus> QKDeliveryStatus::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto status = std::make_shared<QKDeliveryStatus>();
  status->attributes = dictionary;
  return status;
}
