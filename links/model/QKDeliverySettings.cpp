/*
 * Builds the records that describe or bound a share link from server JSON, and writes them back to
 * JSON. Reading starts in modelWithDictionary, which fills the plain fields and then, where the
 * record has one, runs modelCustomTransformFromDictionary for dates, lists and values derived from
 * other keys. dictionary() goes the other way: plain fields first, then the matching custom step
 * on the same object. Larger records keep one static table of keys and member pointers that both
 * directions use, so a plain field is added in one place. A field outside the table needs its own
 * line in both directions.
 */
#include "links/model/QKDeliverySettings.h"

#include <cmath>

#include "approvals/model/QKApproval.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "links/model/QKLinkModelMapping.h"

namespace mapping = qk_link_mapping;

namespace {

// Assigns only the Fields part of the record, so the copy gets its own platform::Object base and a
// member declared outside Fields would not be carried over. Shared pointers inside Fields are
// copied as pointers: the copy and the source then hold the same nested record. Fields cannot be
// deduced from the argument, so callers name both types.
template <class Record, class Fields>
std::shared_ptr<Record> copyOf(const Record& record) {
  auto copied = std::make_shared<Record>();
  static_cast<Fields&>(*copied) = record;
  return copied;
}

// An absent date leaves the key alone rather than writing null or an empty text, so in a freshly
// built dictionary the key is simply missing.
void writeISO(const std::optional<platform::NSDate>& date, Json& dictionary, const char* key) {
  if (date) dictionary[key] = qk_stringWithISOFormat(*date);
}

// No date becomes 0, which is also what the first instant of 1970 gives; the two can't be told
// apart once written.
double secondsOf(const std::optional<platform::NSDate>& date) {
  return date ? platform::timeIntervalSince1970(*date) : 0;
}

// A nested JSON array of objects as records; elements of another shape are
// left out.
template <class Record>
std::vector<std::shared_ptr<Record>> recordsOf(const Json& list) {
  std::vector<std::shared_ptr<Record>> records;
  // Another shape gives an empty list, not none. Callers that must tell a missing list from an
  // empty one check for the array before they call.
  if (!list.is_array()) return records;
  for (const Json& element : list) {
    // A null record is dropped, so the result may be shorter than the input and positions need not
    // match: for QKDeliveryApprover, [{}, 5, {}] gives two records.
    if (auto record = Record::modelWithDictionary(element)) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

// Safe-link settings ----------------------------------------------------------------

namespace {
using SecurityField = mapping::Field<QKDeliverySecurityFields>;
// The start and end dates have no row here because they travel as seconds; the two custom steps
// carry them. The table is built on the first call and lives as long as the program, so the
// reference stays valid.
const std::vector<SecurityField>& securityFields() {
  using S = QKDeliverySecurityFields;
  static const std::vector<SecurityField> fields = {
      {"waterMark", "water_mark", &S::hasWaterMaek},
      {"readOnly", "only_read", &S::readOnly},
      {"waterMarkContent", "water_mark_txt", &S::waterMarkContent},
      {"readingTime", "reading_time", &S::readingTime},
      {"readTimes", "reading_num", &S::readTimes},
      {"password", "password", &S::password},
      {"diliveryCode", "delivery_code", &S::diliveryCode},
      {"autoDelete", "auto_delete", &S::autoDelete},
      {"printable", "printable", &S::printable},
  };
  return fields;
}
}  // namespace

std::shared_ptr<QKDeliverySecurity> QKDeliverySecurity::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto security = std::make_shared<QKDeliverySecurity>();
  mapping::read<QKDeliverySecurityFields>(*security, securityFields(), dictionary);
  security->modelCustomTransformFromDictionary(dictionary);
  return security;
}

// Overwrites both dates whatever they held, so running it again on a used record leaves no date
// from an earlier reply.
bool QKDeliverySecurity::modelCustomTransformFromDictionary(const Json& dictionary) {
  startTime = mapping::dateWithSeconds(qk_doubleValueForKey(dictionary, "start_time"));
  expiration = mapping::dateWithSeconds(qk_doubleValueForKey(dictionary, "end_time"));
  return true;
}

// Both keys are written even when the record has no dates, each then as 0. The EOD and
// precondition records differ here: they leave out the key of a missing date.
bool QKDeliverySecurity::modelCustomTransformToDictionary(Json& dictionary) const {
  dictionary["start_time"] = secondsOf(startTime);
  dictionary["end_time"] = secondsOf(expiration);
  return true;
}

Json QKDeliverySecurity::dictionary() const {
  Json out = Json::object();
  mapping::write<QKDeliverySecurityFields>(*this, securityFields(), out);
  modelCustomTransformToDictionary(out);
  return out;
}

std::shared_ptr<QKDeliverySecurity> QKDeliverySecurity::copy() const {
  return copyOf<QKDeliverySecurity, QKDeliverySecurityFields>(*this);
}

// EOD settings ------------------------------------------------------------------------

namespace {
using EODField = mapping::Field<QKDeliveryEODFields>;
// "id" and the dates are the steps'.
const std::vector<EODField>& eodFields() {
  using E = QKDeliveryEODFields;
  static const std::vector<EODField> fields = {
      {"password", "eod_password", &E::password},
      {"maxExpirationDays", "max_expiration", &E::maxExpirationDays},
      {"readTimes", "max_read_times", &E::readTimes},
      {"readingTime", "max_read_duration", &E::readingTime},
      {"readOnly", "is_read_only", &E::readOnly},
      {"printable", "is_print", &E::printable},
      {"autoDelete", "is_expired_delete", &E::autoDelete},
      {"restoreable", "is_file_recovery", &E::restoreable},
      {"watermark", "watermark_content", &E::watermark},
      {"enable", "", &E::enable},
  };
  return fields;
}
}  // namespace

std::shared_ptr<QKDeliveryEOD> QKDeliveryEOD::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto eod = std::make_shared<QKDeliveryEOD>();
  mapping::read<QKDeliveryEODFields>(*eod, eodFields(), dictionary);
  // The id is read as a number but written back as text: 42 comes out as "42". That is why it is
  // handled outside the table.
  eod->eodId = qk_longlongValueForKey(dictionary, "id");
  // Has to follow the table read, which also has a row for enable: the step's true must be the
  // last value written.
  eod->modelCustomTransformFromDictionary(dictionary);
  return eod;
}

bool QKDeliveryEOD::modelCustomTransformFromDictionary(const Json& dictionary) {
  // Receiving a dictionary at all is what puts the settings in force, so even {} gives an enabled
  // record, while one made with the plain constructor starts disabled. Called directly with
  // another shape, this leaves enable as it was.
  if (dictionary.is_object()) enable = true;
  readStartDate = mapping::millisecondsOrISODate(dictionary, "read_start_time");
  readEndDate = mapping::millisecondsOrISODate(dictionary, "read_end_time");
  createTime = mapping::millisecondsOrISODate(dictionary, "ctime");
  modifyTime = mapping::millisecondsOrISODate(dictionary, "mtime");
  return true;
}

bool QKDeliveryEOD::modelCustomTransformToDictionary(Json& dictionary) const {
  writeISO(readStartDate, dictionary, "read_start_time");
  writeISO(readEndDate, dictionary, "read_end_time");
  writeISO(createTime, dictionary, "ctime");
  writeISO(modifyTime, dictionary, "mtime");
  // A new setting has no id yet: the server makes one.
  if (eodId != 0) {
    dictionary["id"] = std::to_string(eodId);
  } else {
    // Matters when a caller passes a dictionary that already holds an id, which would otherwise go
    // out with a new setting. From dictionary() there is nothing to erase, as the table has no id
    // row.
    dictionary.erase("id");
  }
  return true;
}

Json QKDeliveryEOD::dictionary() const {
  Json out = Json::object();
  mapping::write<QKDeliveryEODFields>(*this, eodFields(), out);
  modelCustomTransformToDictionary(out);
  return out;
}

std::shared_ptr<QKDeliveryEOD> QKDeliveryEOD::copy() const {
  return copyOf<QKDeliveryEOD, QKDeliveryEODFields>(*this);
}

bool QKDeliveryEOD::isWaterMarkEnable() const {
  return !mapping::isEmptyText(watermark);
}

// Precondition ----------------------------------------------------------------------

namespace {
using PreconditionField = mapping::Field<QKDeliveryPreconditionFields>;
// The nested EOD settings, the approvers, the two dates and mustUseEOD have no rows:
// modelWithDictionary and the custom step fill them.
const std::vector<PreconditionField>& preconditionFields() {
  using P = QKDeliveryPreconditionFields;
  static const std::vector<PreconditionField> fields = {
      {"preconditionId", "id", &P::preconditionId},
      {"path", "path", &P::path},
      {"mode", "mode", &P::mode},
      {"needLoginVerify", "is_login_verify", &P::needLoginVerify},
      {"snapshotEnable", "is_snapshot", &P::snapshotEnable},
      {"isProtected", "is_protected", &P::isProtected},
      {"controlAllUser", "is_control_all_user", &P::controlAllUser},
      {"needApproval", "is_approval", &P::needApproval},
      {"waterMarkEnable", "is_checked_watermark", &P::waterMarkEnable},
      {"maxExpirationDays", "max_expiration", &P::maxExpirationDays},
      {"maximumDownloadTimes", "max_download_count", &P::maximumDownloadTimes},
      {"userId", "uid", &P::userId},
      {"waterMarkServerOpened", "", &P::waterMarkServerOpened},
      {"downloadWaterMarkOpened", "", &P::downloadWaterMarkOpened},
      {"waterMarkContent", "", &P::waterMarkContent},
      {"EODServerOpened", "", &P::EODServerOpened},
  };
  return fields;
}
}  // namespace

std::shared_ptr<QKDeliveryPrecondition> QKDeliveryPrecondition::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto precondition = std::make_shared<QKDeliveryPrecondition>();
  mapping::read<QKDeliveryPreconditionFields>(*precondition, preconditionFields(), dictionary);
  // Without a nested dictionary EODSetting stays null. With one, the record comes back enabled,
  // since QKDeliveryEOD turns enable on for any dictionary.
  if (const Json* eod = qk_dictionaryValueForKey(dictionary, "eod")) {
    precondition->EODSetting = QKDeliveryEOD::modelWithDictionary(*eod);
  }
  // The check for an array keeps two cases apart: a missing list stays none and is not written
  // back, while [] becomes an empty list and is written as [].
  if (const Json* approvers = qk_arrayValueForKey(dictionary, "approvers")) {
    precondition->approvers = recordsOf<QKApprover>(*approvers);
  }
  precondition->modelCustomTransformFromDictionary(dictionary);
  return precondition;
}

// modelWithDictionary names QKApprover itself when it reads the list and doesn't consult this map,
// so a change of element class has to be made in both places.
std::map<std::string, std::string> QKDeliveryPrecondition::modelContainerPropertyGenericClass() {
  return {{"approvers", QKApprover::kClassName}};
}

bool QKDeliveryPrecondition::modelCustomTransformFromDictionary(const Json& dictionary) {
  createTime = mapping::isoDate(dictionary, "ctime");
  modifyTime = mapping::isoDate(dictionary, "mtime");
  // The default of -1 makes a missing "eod_id" count the same as an explicit -1: both give false.
  // Any other number gives true, 0 included.
  mustUseEOD = qk_longlongValueForKey(dictionary, "eod_id", -1) != -1;
  return true;
}

bool QKDeliveryPrecondition::modelCustomTransformToDictionary(Json& dictionary) const {
  writeISO(createTime, dictionary, "ctime");
  writeISO(modifyTime, dictionary, "mtime");
  return true;
}

Json QKDeliveryPrecondition::dictionary() const {
  Json out = Json::object();
  mapping::write<QKDeliveryPreconditionFields>(*this, preconditionFields(), out);
  if (EODSetting) out["eod"] = EODSetting->dictionary();
  if (approvers) {
    Json list = Json::array();
    // Entries are built by hand with three keys at most, each left out when the approver lacks the
    // value. Null entries are skipped, and an approver with none of the three still goes out as
    // {}.
    for (const auto& approver : *approvers) {
      if (!approver) continue;
      Json entry = Json::object();
      if (approver->userId) entry["userid"] = *approver->userId;
      if (approver->name) entry["name"] = *approver->name;
      if (approver->email) entry["email"] = *approver->email;
      list.push_back(std::move(entry));
    }
    out["approvers"] = std::move(list);
  }
  modelCustomTransformToDictionary(out);
  return out;
}

// The copy has its own approver list, but the approvers in it and EODSetting are the same objects
// as in the source. To change the copy's EOD settings alone, first replace EODSetting with its own
// copy().
std::shared_ptr<QKDeliveryPrecondition> QKDeliveryPrecondition::copy() const {
  return copyOf<QKDeliveryPrecondition, QKDeliveryPreconditionFields>(*this);
}

// Rule ------------------------------------------------------------------------------

namespace {
using RuleField = mapping::Field<QKDeliveryRuleFields>;
const std::vector<RuleField>& ruleFields() {
  using R = QKDeliveryRuleFields;
  static const std::vector<RuleField> fields = {
      {"forbidUpload", "forbiddenUpload", &R::forbidUpload},
      {"forbidDownload", "forbiddenDownload", &R::forbidDownload},
      {"forbidPreview", "forbiddenPreview", &R::forbidPreview},
      {"staffOnly", "staffOnly", &R::staffOnly},
      {"maxDownloadTimes", "maxDownloadTimes", &R::maxDownloadTimes},
      {"needPassword", "needPassword", &R::needPassword},
      {"maxValidDays", "maxValid", &R::maxValidDays},
      {"maxReadTimes", "maxReadingNum", &R::maxReadTimes},
      {"maxReadingTime", "maxReadingTime", &R::maxReadingTime},
      {"forbidPrinting", "forbiddenPrinting", &R::forbidPrinting},
      {"readOnly", "onlyRead", &R::readOnly},
      {"autoDelete", "autoDelete", &R::autoDelete},
      {"needWaterMark", "needWaterMark", &R::needWaterMark},
      {"waterMarkText", "waterMarkText", &R::waterMarkText},
  };
  return fields;
}
}  // namespace

std::shared_ptr<QKDeliveryRule> QKDeliveryRule::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto rule = std::make_shared<QKDeliveryRule>();
  mapping::read<QKDeliveryRuleFields>(*rule, ruleFields(), dictionary);
  rule->modelCustomTransformFromDictionary(dictionary);
  return rule;
}

bool QKDeliveryRule::modelCustomTransformFromDictionary(const Json& dictionary) {
  // When the text key is present it decides the flag, overriding what the table read from
  // "needWaterMark": a false flag with the text "Draft" ends as true, and a true flag with an
  // empty text ends as false. Without the text key the flag stands as read. This is why the step
  // must run after the table read.
  if (qk_containsObjectForKey(dictionary, "waterMarkText")) {
    needWaterMark = !mapping::textValue(dictionary, "waterMarkText").empty();
  }
  // These keys must be spelled as in ruleFields(): a mismatch would make a limit look missing and
  // replace the value just read with -1.
  const std::pair<const char*, int64_t QKDeliveryRuleFields::*> limits[] = {
      {"maxDownloadTimes", &QKDeliveryRuleFields::maxDownloadTimes},
      {"maxValid", &QKDeliveryRuleFields::maxValidDays},
      {"maxReadingNum", &QKDeliveryRuleFields::maxReadTimes},
      {"maxReadingTime", &QKDeliveryRuleFields::maxReadingTime},
  };
  for (const auto& [key, member] : limits) {
    // A limit the reply leaves out means no limit, not the member's default of 0. From
    // {"maxValid": 7}, maxValidDays is 7 and the other three become -1; a limit sent as 0 stays 0.
    if (!qk_containsObjectForKey(dictionary, key)) this->*member = -1;
  }
  return true;
}

// No custom step follows, because the table covers every field of the rule.
Json QKDeliveryRule::dictionary() const {
  Json out = Json::object();
  mapping::write<QKDeliveryRuleFields>(*this, ruleFields(), out);
  return out;
}

std::shared_ptr<QKDeliveryRule> QKDeliveryRule::copy() const {
  return copyOf<QKDeliveryRule, QKDeliveryRuleFields>(*this);
}

// Status and approvers -----------------------------------------------------------------

std::shared_ptr<QKDeliveryApprover> QKDeliveryApprover::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto approver = std::make_shared<QKDeliveryApprover>();
  approver->name = mapping::optionalText(dictionary, "name");
  approver->userId = mapping::optionalText(dictionary, "userid");
  approver->slug = mapping::optionalText(dictionary, "slug");
  approver->profileColor = qk_colorWithHexString(mapping::optionalText(dictionary, "profile_color"));
  return approver;
}

Json QKDeliveryApprover::dictionary() const {
  Json out = Json::object();
  if (name) out["name"] = *name;
  if (userId) out["userid"] = *userId;
  if (slug) out["slug"] = *slug;
  // Unlike the three texts above, the colour key is written even without a value, then as an empty
  // text.
  out["profile_color"] = profileColor ? qk_hexString(*profileColor) : std::string();
  return out;
}

std::shared_ptr<QKDeliveryApprover> QKDeliveryApprover::copy() const {
  return copyOf<QKDeliveryApprover, QKDeliveryApproverFields>(*this);
}

std::shared_ptr<QKDeliveryStatus> QKDeliveryStatus::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto status = std::make_shared<QKDeliveryStatus>();
  status->neid = mapping::optionalText(dictionary, "neid");
  status->filePath = mapping::optionalText(dictionary, "path");
  mapping::readInto(status->hasDelivery, dictionary, "has_delivery");
  mapping::readInto(status->mustApproval, dictionary, "must_approval");
  status->modelCustomTransformFromDictionary(dictionary);
  return status;
}

bool QKDeliveryStatus::modelCustomTransformFromDictionary(const Json& dictionary) {
  // Cleared first because the returns below for a missing or unreadable list leave the field
  // untouched; on a reused record the old approvers would otherwise remain.
  approvers.reset();
  const Json* value = qk_arrayValueForKey(dictionary, "approvers");
  // Declared outside the branch because value may point to it until recordsOf has read the list.
  Json parsed;
  if (!value) {
    // The server sends the list as JSON text.
    const std::string text = mapping::textValue(dictionary, "approvers");
    if (text.empty()) return true;
    // With exceptions off, malformed text gives a discarded value that is not an array, so the
    // field stays none and the rest of the status is kept. The text "[]" does parse, and gives an
    // empty list rather than none.
    parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_array()) return true;
    value = &parsed;
  }
  approvers = recordsOf<QKDeliveryApprover>(*value);
  return true;
}

// Writes the list as JSON text, the form the reading step parses, and not as a nested array like
// the precondition's approvers. With no list the key is left out; an empty list goes out as the
// text "[]".
bool QKDeliveryStatus::modelCustomTransformToDictionary(Json& dictionary) const {
  if (!approvers) return true;
  Json list = Json::array();
  for (const auto& approver : *approvers) {
    if (approver) list.push_back(approver->dictionary());
  }
  dictionary["approvers"] = list.dump();
  return true;
}

Json QKDeliveryStatus::dictionary() const {
  Json out = Json::object();
  if (neid) out["neid"] = *neid;
  if (filePath) out["path"] = *filePath;
  out["has_delivery"] = hasDelivery;
  out["must_approval"] = mustApproval;
  modelCustomTransformToDictionary(out);
  return out;
}

std::shared_ptr<QKDeliveryStatus> QKDeliveryStatus::copy() const {
  return copyOf<QKDeliveryStatus, QKDeliveryStatusFields>(*this);
}

// Files of a received link -------------------------------------------------------------

namespace {
using DownloadField = mapping::Field<QKDeliveryDownloadFileFields>;
const std::vector<DownloadField>& downloadFields() {
  using D = QKDeliveryDownloadFileFields;
  static const std::vector<DownloadField> fields = {
      {"fileHash", "hash", &D::fileHash},
      {"path", "path", &D::path},
      {"dir", "is_dir", &D::dir},
      {"fileSize", "bytes", &D::fileSize},
      {"downloadURL", "download_url", &D::downloadURL},
      {"metadataHost", "metadataHost", &D::metadataHost},
      {"metadataDel", "metadataDel", &D::metadataDel},
      {"metadataURL", "metadataUrl", &D::metadataURL},
  };
  return fields;
}
}  // namespace

std::shared_ptr<QKDeliveryDownloadFile> QKDeliveryDownloadFile::modelWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto file = std::make_shared<QKDeliveryDownloadFile>();
  mapping::read<QKDeliveryDownloadFileFields>(*file, downloadFields(), dictionary);
  return file;
}

Json QKDeliveryDownloadFile::dictionary() const {
  Json out = Json::object();
  mapping::write<QKDeliveryDownloadFileFields>(*this, downloadFields(), out);
  return out;
}

std::shared_ptr<QKDeliveryDownloadFile> QKDeliveryDownloadFile::copy() const {
  return copyOf<QKDeliveryDownloadFile, QKDeliveryDownloadFileFields>(*this);
}

// The new record is independent of this one. Both fileName and filePath take the whole path,
// folders included, and the byte count becomes decimal text: 1536 turns into "1536".
std::shared_ptr<QKFileListModel> QKDeliveryDownloadFile::toFileModel() const {
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = "delivery";
  model->fileName = path;
  model->filePath = path;
  model->isDir = dir;
  model->filehash = fileHash;
  model->fileSize = std::to_string(fileSize);
  model->deliveryDownloadUrl = downloadURL;
  model->deliveryMetaURL = metadataURL;
  model->deliveryMetaHost = metadataHost;
  model->deliveryMetaDel = metadataDel;
  return model;
}

// History ---------------------------------------------------------------------------

std::shared_ptr<QKDeliveryHistory> QKDeliveryHistory::modelWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto history = std::make_shared<QKDeliveryHistory>();
  history->historyId = mapping::optionalText(dictionary, "id");
  history->modelCustomTransformFromDictionary(dictionary);
  return history;
}

bool QKDeliveryHistory::modelCustomTransformFromDictionary(const Json& dictionary) {
  // The entry is flat, so the link is read from the same dictionary as the history's own id.
  // Another shape leaves the current link in place.
  if (dictionary.is_object()) delivery = QKDelivery::modelWithDictionary(dictionary);
  // Repeats the read in modelWithDictionary so that calling this step directly also refreshes the
  // id.
  historyId = mapping::optionalText(dictionary, "id");
  return true;
}

bool QKDeliveryHistory::modelCustomTransformToDictionary(Json& dictionary) const {
  if (!delivery) return true;
  // Three cases: a link that expires on a known date writes that date, a link without expiry
  // writes the text "-1", and a link that expires but has no date leaves the key untouched.
  if (delivery->hasExpirationDate() && delivery->expiration) {
    dictionary["expiration"] = qk_stringWithISOFormat(*delivery->expiration);
  } else if (!delivery->hasExpirationDate()) {
    dictionary["expiration"] = "-1";
  }
  writeISO(delivery->startTime, dictionary, "start_time");
  writeISO(delivery->createTime, dictionary, "ctime");
  writeISO(delivery->modifyTime, dictionary, "mtime");
  return true;
}

Json QKDeliveryHistory::dictionary() const {
  Json out = Json::object();
  if (historyId) out["id"] = *historyId;
  // The link's full dictionary is nested here, and the custom step then puts its dates at the top
  // level beside the id.
  if (delivery) out["delivery"] = delivery->dictionary();
  modelCustomTransformToDictionary(out);
  return out;
}

// Copied by hand because this record keeps its members in the class itself, with no Fields base
// for copyOf; a new member needs a line here. The link is shared with the source, not duplicated.
std::shared_ptr<QKDeliveryHistory> QKDeliveryHistory::copy() const {
  auto copied = std::make_shared<QKDeliveryHistory>();
  copied->historyId = historyId;
  copied->delivery = delivery;
  return copied;
}
