/*
 * Turns server replies about share links into link records and back, and answers questions about
 * rights, validity, approval state and display texts. One table pairs each plain field with a key
 * per edition; reading and writing both walk it, then handle nested records and dates in separate
 * steps that the table does not cover. Most questions then branch on the running edition: public
 * values are mostly taken as stored, while private ones are derived from the expiration date, the
 * remaining seconds and the approval status. The text builders sit on top of those answers, so a
 * change to a validity method shows up in several texts.
 */
#include "links/model/QKDelivery.h"

#include <cmath>

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliverySettings.h"
#include "links/model/QKLinkModelMapping.h"
#include "platform/graphics/NSAttributedString.h"

using platform::UIColor;
namespace mapping = qk_link_mapping;

namespace {

using F = QKDeliveryFields;
using Field = mapping::Field<F>;

// One field with its public and private key ("" for its own name).
struct EditionField {
  const char* name;
  const char* publicKey;
  const char* privateKey;
  Field::Member member;
};

// The same server key can feed different fields by edition: "counter_download" fills
// downloadedTimes in the public edition and downloadTimes in the private one, and "id" fills
// historyId or deliveryId. Dates, nested records, hasExpiration and hasApprovalStatus are left out
// because the transform steps set them; a field added here is picked up by reading, writing and
// the key maps alike.
const std::vector<EditionField>& editionFields() {
  static const std::vector<EditionField> table = {
      {"accessMode", "access_mode", "access_mode", &F::accessMode},
      {"mode", "mode", "mode", &F::mode},
      {"password", "password", "password", &F::password},
      {"hasPassword", "has_password", "has_password", &F::hasPassword},
      {"nsid", "nsid", "nsid", &F::nsid},
      {"neid", "neid", "neid", &F::neid},
      {"url", "url", "url", &F::url},
      {"mimeType", "mime_type", "mime_type", &F::mimeType},
      {"descriptionString", "description", "description", &F::descriptionString},
      {"filePath", "path", "path", &F::filePath},
      {"fileType", "type", "type", &F::fileType},
      {"code", "devivery_code", "code", &F::code},
      {"name", "name", "creator_remark", &F::name},
      {"secure", "security", "", &F::secure},
      {"daysRemaining", "time_util", "", &F::daysRemaining},
      {"hoursRemaining", "remainHour", "", &F::hoursRemaining},
      {"minutesRemaining", "remainMinute", "", &F::minutesRemaining},
      {"downloadTimesRemaining", "rest_dl", "", &F::downloadTimesRemaining},
      {"mirrorVersion", "mirror_ver", "", &F::mirrorVersion},
      {"staffOnly", "staff_only", "", &F::staffOnly},
      {"userId", "uid", "", &F::userId},
      {"redazEvude", "is_redazevude", "", &F::redazEvude},
      {"historyId", "id", "", &F::historyId},
      {"downloadedTimes", "counter_download", "", &F::downloadedTimes},
      {"previewedTimes", "counter_preview", "", &F::previewedTimes},
      {"uploadedTimes", "counter_upload", "", &F::uploadedTimes},
      {"approvalState", "approval", "", &F::approvalState},
      {"expired", "delivery_expired", "", &F::expired},
      {"receiverSetting", "receiver_setting", "", &F::receiverSetting},
      {"downloadNum", "downloadNum", "", &F::downloadNum},
      {"visitNum", "visitNum", "", &F::visitNum},
      {"visitPeopleNum", "visitPeopleNum", "", &F::visitPeopleNum},
      {"visitTime", "visitTime", "", &F::visitTime},
      {"comment", "", "", &F::comment},
      {"milestone_desc", "", "", &F::milestone_desc},
      {"reasonOfApplication", "", "", &F::reasonOfApplication},
      {"approved", "", "", &F::approved},
      {"deliverySelectType", "", "", &F::deliverySelectType},
      {"deliveryId", "", "id", &F::deliveryId},
      {"needLoginVerify", "", "is_login_verify", &F::needLoginVerify},
      {"snapshotEnable", "", "is_snapshot", &F::snapshotEnable},
      {"waterMarkEnable", "", "is_checked_watermark", &F::waterMarkEnable},
      {"waterMarkServerOpen", "", "waterMarkServerOpen", &F::waterMarkServerOpen},
      {"downloadTimesLimit", "", "limited_download", &F::downloadTimesLimit},
      {"downloadTimes", "", "counter_download", &F::downloadTimes},
      {"uploadTimes", "", "counter_upload", &F::uploadTimes},
      {"previewTimes", "", "counter_preview", &F::previewTimes},
      {"status", "", "delivery_status", &F::status},
      {"approveStatus", "", "approve_status", &F::approveStatus},
      {"EODId", "", "eod_id", &F::EODId},
      {"secondsRemaining", "", "remain_second", &F::secondsRemaining},
      {"pathType", "", "path_type", &F::pathType},
      {"needApproval", "", "", &F::needApproval},
      {"approvalDescription", "", "", &F::approvalDescription},
      {"expirationIsLaterThanApprovalPolicy", "", "", &F::expirationIsLaterThanApprovalPolicy},
      {"lastDaysUntilApprovalPolicy", "", "", &F::lastDaysUntilApprovalPolicy},
  };
  return table;
}

// The dates and nested records are read and written by the steps below.
struct Nested {
  const char* securityKey;
  const char* eodKey;
};
constexpr Nested kPublicNested{"security_setting", "EODSetting"};
constexpr Nested kPrivateNested{"securitySetting", "eod"};

// Builds one field list per edition on first use and hands out references that stay valid for the
// rest of the run, so callers need not copy them.
const std::vector<Field>& fieldsOf(bool isPrivate) {
  // Has to be declared ahead of the two lists, since their initializers call it.
  static const auto make = [](bool privateKeys) {
    std::vector<Field> fields;
    for (const EditionField& field : editionFields()) {
      fields.push_back({field.name, privateKeys ? field.privateKey : field.publicKey, field.member});
    }
    return fields;
  };
  static const std::vector<Field> publicFields = make(false);
  static const std::vector<Field> privateFields = make(true);
  return isPrivate ? privateFields : publicFields;
}

// The edition comes in as an argument instead of being looked up, so the Version methods can parse
// either format whatever edition is running.
std::shared_ptr<QKDelivery> read(const Json& dictionary, bool isPrivate) {
  if (!dictionary.is_object()) return nullptr;
  auto delivery = std::make_shared<QKDelivery>();
  // Must run before the transform at the end, which overrides some of what the table sets, such as
  // code and mirrorVersion in the public edition.
  mapping::read<F>(*delivery, fieldsOf(isPrivate), dictionary);
  const Nested& nested = isPrivate ? kPrivateNested : kPublicNested;
  // A null pointer means the reply has no such record; the setting then stays null, and later code
  // tests for that before using it.
  if (const Json* security = qk_dictionaryValueForKey(dictionary, nested.securityKey)) {
    delivery->securitySetting = QKDeliverySecurity::modelWithDictionary(*security);
  }
  if (const Json* eod = qk_dictionaryValueForKey(dictionary, nested.eodKey)) {
    delivery->EODSetting = QKDeliveryEOD::modelWithDictionary(*eod);
  }
  // Calls the edition's own transform directly, not modelCustomTransformFromDictionary, which
  // would follow the running edition and could disagree with the keys used above.
  if (isPrivate) {
    delivery->modelCustomTransformFromDictionaryVersionPrivate(dictionary);
  } else {
    delivery->modelCustomTransformFromDictionaryVersionPublic(dictionary);
  }
  return delivery;
}

// False for QKMEdition::None as well, so methods that branch on this treat None like the public
// edition, whereas those that switch on qkm_edition() handle None separately.
bool isPrivateEdition() {
  return qkm_edition() == QKMEdition::VersionPrivate;
}

// Matches whole numbers, not bits: 2 gives "r", but a combined value such as 3 gives an empty
// text, which callers take as "unknown mode".
const char* letterOf(unsigned modeNumber) {
  switch (modeNumber) {
    case QKDelivery::kUploadMode:
      return "w";
    case QKDelivery::kDownloadMode:
      return "r";
    case QKDelivery::kPreviewMode:
      return "p";
    default:
      return "";
  }
}

// An absent text holds no letter, so callers can pass mode without checking it first.
bool holds(const std::optional<std::string>& text, char letter) {
  return text && text->find(letter) != std::string::npos;
}

UIColor rgb(int red, int green, int blue) {
  // The divisor is floating point on purpose: 123 / 255.0 is about 0.48, while integer division
  // would turn every component below 255 into 0.
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

std::string localized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The translation is looked up first and the argument put in afterwards, so the key must be the
// untouched format text, placeholder included.
std::string filled(const char* key, const std::string& argument) {
  return QKUnity::stringWithObjectFormat(localized(key), argument);
}

// s / unit rounded up, the quotient narrowed to single precision first; 0
// up to one unit.
uint64_t roundedUp(int64_t seconds, double unit) {
  // Also catches zero and negative seconds, so the conversion to an unsigned result below does not
  // see a negative value.
  if (static_cast<double>(seconds) <= unit) return 0;
  // Single precision can swallow a tiny remainder. 25920001 seconds is 300 days and one second;
  // the quotient narrows to exactly 300 and gives 300 days, where double precision would round up
  // to 301.
  const float quotient = static_cast<float>(static_cast<double>(seconds) / unit);
  return static_cast<uint64_t>(std::ceil(quotient));
}

// Expiration, creation and change times, both editions.
void readCommonDates(QKDelivery& delivery, const Json& dictionary, const std::string& never) {
  const std::string expiration = mapping::textValue(dictionary, "expiration");
  // The text given as "never" marks a link without an end. The flag and the date are set together
  // here because the public edition later asks the flag and the private edition asks the date.
  if (expiration == never) {
    delivery.hasExpiration = false;
    delivery.expiration.reset();
  } else {
    delivery.hasExpiration = true;
    delivery.expiration = qk_dateWithISOFormatString(expiration);
  }
  // The times are touched only when their key is present, so a dictionary without them leaves
  // earlier values in place.
  if (qk_containsObjectForKey(dictionary, "ctime")) {
    delivery.createTime = mapping::isoDate(dictionary, "ctime");
  }
  if (qk_containsObjectForKey(dictionary, "mtime")) {
    delivery.modifyTime = mapping::isoDate(dictionary, "mtime");
  }
}

// The reverse of readCommonDates: a link without an end is written as "-1", the same mark the
// reader looks for. Whether it has an end is decided by hasExpirationDate, and so by the running
// edition.
void writeCommonDates(const QKDelivery& delivery, Json& dictionary) {
  if (delivery.hasExpirationDate()) {
    // In the public edition the flag can be set while the date is absent; the key is then left
    // out, as there is nothing to format.
    if (delivery.expiration) dictionary["expiration"] = qk_stringWithISOFormat(*delivery.expiration);
  } else {
    dictionary["expiration"] = "-1";
  }
  if (delivery.createTime) dictionary["ctime"] = qk_stringWithISOFormat(*delivery.createTime);
  if (delivery.modifyTime) dictionary["mtime"] = qk_stringWithISOFormat(*delivery.modifyTime);
}

}  // namespace

std::shared_ptr<QKDelivery> QKDelivery::modelWithDictionary(const Json& dictionary) {
  // The private function goes first and the public one second. If the edition call yields no
  // value, the result is a null record.
  return qkm_callEdition(&modelWithDictionaryVersionPrivate, &modelWithDictionaryVersionPublic,
                         dictionary)
      .value_or(nullptr);
}

std::shared_ptr<QKDelivery> QKDelivery::modelWithDictionaryVersionPrivate(const Json& dictionary) {
  return read(dictionary, true);
}

std::shared_ptr<QKDelivery> QKDelivery::modelWithDictionaryVersionPublic(const Json& dictionary) {
  return read(dictionary, false);
}

std::vector<QKDelivery::MappedKey> QKDelivery::modelCustomPropertyMapper() {
  return qkm_callEdition(&modelCustomPropertyMapperVersionPrivate,
                         &modelCustomPropertyMapperVersionPublic)
      .value_or(std::vector<MappedKey>());
}

std::vector<QKDelivery::MappedKey> QKDelivery::modelCustomPropertyMapperVersionPrivate() {
  // The table supplies the plain fields; the entries appended below are those handled outside it.
  // A new date needs an entry here as well as a line in the read and write steps.
  auto map = mapping::keyMap(fieldsOf(true));
  map.emplace_back("expiration", "expiration");
  map.emplace_back("createTime", "ctime");
  map.emplace_back("modifyTime", "mtime");
  map.emplace_back("EODSetting", "eod");
  return map;
}

std::vector<QKDelivery::MappedKey> QKDelivery::modelCustomPropertyMapperVersionPublic() {
  auto map = mapping::keyMap(fieldsOf(false));
  map.emplace_back("expiration", "expiration");
  map.emplace_back("createTime", "ctime");
  map.emplace_back("modifyTime", "mtime");
  map.emplace_back("startTime", "start_time");
  map.emplace_back("securitySetting", "security_setting");
  return map;
}

// Applies the running edition's completion step to an existing record. With no edition it changes
// nothing and still reports success.
bool QKDelivery::modelCustomTransformFromDictionary(const Json& dictionary) {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return modelCustomTransformFromDictionaryVersionPrivate(dictionary);
    case QKMEdition::VersionPublic:
      return modelCustomTransformFromDictionaryVersionPublic(dictionary);
    case QKMEdition::None:
      break;
  }
  return true;
}

bool QKDelivery::modelCustomTransformFromDictionaryVersionPublic(const Json& dictionary) {
  readCommonDates(*this, dictionary, "-1");
  // Start time exists in the public format alone, which is why it is not part of readCommonDates.
  if (qk_containsObjectForKey(dictionary, "start_time")) {
    startTime = mapping::isoDate(dictionary, "start_time");
  }
  // "devivery_code" wins over "code", "mirror_ver" over "mirror_version".
  if (qk_containsObjectForKey(dictionary, "code")) code = mapping::textValue(dictionary, "code");
  if (qk_containsObjectForKey(dictionary, "devivery_code")) {
    code = mapping::textValue(dictionary, "devivery_code");
  }
  if (qk_containsObjectForKey(dictionary, "mirror_version")) {
    mirrorVersion = qk_boolValueForKey(dictionary, "mirror_version");
  }
  if (qk_containsObjectForKey(dictionary, "mirror_ver")) {
    mirrorVersion = qk_boolValueForKey(dictionary, "mirror_ver");
  }
  return true;
}

bool QKDelivery::modelCustomTransformFromDictionaryVersionPrivate(const Json& dictionary) {
  // std::to_string(-1) yields "-1", the same mark the public edition uses.
  readCommonDates(*this, dictionary, std::to_string(-1));
  // approveStatus defaults to 0, which is also a real state (waiting to be submitted). This flag
  // tells a reply that carried a status from one that had none, so approveStatus means nothing
  // until it is checked.
  hasApprovalStatus = !mapping::isEmptyText(mapping::optionalText(dictionary, "approve_status"));
  return true;
}

bool QKDelivery::modelCustomTransformToDictionary(Json& dictionary) const {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return modelCustomTransformToDictionaryVersionPrivate(dictionary);
    case QKMEdition::VersionPublic:
      return modelCustomTransformToDictionaryVersionPublic(dictionary);
    case QKMEdition::None:
      break;
  }
  return true;
}

bool QKDelivery::modelCustomTransformToDictionaryVersionPrivate(Json& dictionary) const {
  writeCommonDates(*this, dictionary);
  return true;
}

bool QKDelivery::modelCustomTransformToDictionaryVersionPublic(Json& dictionary) const {
  writeCommonDates(*this, dictionary);
  if (startTime) dictionary["start_time"] = qk_stringWithISOFormat(*startTime);
  return true;
}

// Keys and nested names follow the running edition, not the one the record was read under. With
// QKMEdition::None the public keys are used but the output step adds no dates.
Json QKDelivery::dictionary() const {
  const bool isPrivate = isPrivateEdition();
  Json out = Json::object();
  mapping::write<F>(*this, fieldsOf(isPrivate), out);
  const Nested& nested = isPrivate ? kPrivateNested : kPublicNested;
  // Null nested records are left out of the result instead of being written as empty ones.
  if (securitySetting) out[nested.securityKey] = securitySetting->dictionary();
  if (EODSetting) out[nested.eodKey] = EODSetting->dictionary();
  modelCustomTransformToDictionary(out);
  return out;
}

std::shared_ptr<QKDelivery> QKDelivery::copy() const {
  auto copied = std::make_shared<QKDelivery>();
  // Assigns just the fields base, so the new object keeps its own platform::Object part and a
  // field added to QKDeliveryFields is copied without a change here. Nested records are shared
  // pointers: changing one through the copy, as setSecure does with EODSetting in the private
  // edition, also changes the source.
  static_cast<QKDeliveryFields&>(*copied) = *this;
  return copied;
}

// Rights ---------------------------------------------------------------------------

void QKDelivery::addOneMode(unsigned modeNumber) {
  const std::string letter = letterOf(modeNumber);
  // Leaves the text alone for an unknown number; a known letter is added once at most. With mode
  // "r", kUploadMode gives "rw", and a second call changes nothing.
  if (letter.empty()) return;
  if (!mode) {
    mode = letter;
  } else if (mode->find(letter) == std::string::npos) {
    *mode += letter;
  }
}

void QKDelivery::removeOneMode(unsigned modeNumber) {
  const std::string letter = letterOf(modeNumber);
  if (letter.empty() || !mode) return;
  // Removes every occurrence of the letter. Taking away the last right leaves an empty text, not
  // an absent one, so code reading mode has to allow for both.
  std::erase(*mode, letter.front());
}

bool QKDelivery::containsMode(unsigned modeNumber) const {
  const std::string letter = letterOf(modeNumber);
  return !letter.empty() && holds(mode, letter.front());
}

std::optional<std::string> QKDelivery::modeText() const {
  return isPrivateEdition() ? modeTextVersionPrivate() : modeTextVersionPublic();
}

std::optional<std::string> QKDelivery::modeTextVersionPublic() const {
  return mode;
}

// Normalizes the stored order: "pw" comes out as "wp". Letters other than r, w and p are dropped,
// so a text made up solely of those yields an empty string, not nullopt.
std::optional<std::string> QKDelivery::modeTextVersionPrivate() const {
  if (!mode || mode->empty()) return std::nullopt;
  std::string ordered;
  for (char letter : {'r', 'w', 'p'}) {
    if (holds(mode, letter)) ordered += letter;
  }
  return ordered;
}

// Validity -------------------------------------------------------------------------

bool QKDelivery::hasExpirationDate() const {
  return isPrivateEdition() ? expiration.has_value() : hasExpiration;
}

// The public edition returns the server's count. The private one rounds up from secondsRemaining
// and gives 0 without an expiration date: 90000 seconds is 2 days, but exactly 86400 is 0 days,
// which lets callers move on to hours and show 24.
uint64_t QKDelivery::daysLeft() const {
  if (!isPrivateEdition()) return daysRemaining;
  return expiration ? roundedUp(secondsRemaining, 86400) : 0;
}

uint64_t QKDelivery::hoursLeft() const {
  if (!isPrivateEdition()) return hoursRemaining;
  return expiration ? roundedUp(secondsRemaining, 3600) : 0;
}

uint64_t QKDelivery::minutesLeft() const {
  if (!isPrivateEdition()) return minutesRemaining;
  return expiration ? roundedUp(secondsRemaining, 60) : 0;
}

// State ----------------------------------------------------------------------------

bool QKDelivery::isEditable() const {
  // With no edition the link counts as not editable.
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      return isEditableVersionPrivate();
    case QKMEdition::VersionPublic:
      return isEditableVersionPublic();
    case QKMEdition::None:
      break;
  }
  return false;
}

bool QKDelivery::isEditableVersionPublic() const {
  // State 1 is awaiting approval; the link is locked for that time.
  return approvalState != 1;
}

bool QKDelivery::isEditableVersionPrivate() const {
  if (!hasApprovalStatus) return true;
  // Locked while waiting to be submitted (0) or approved (1). Settled states, including rejected
  // and expired, can be edited again.
  return approveStatus != 0 && approveStatus != 1;
}

// An invalid link (status 2) cannot be shared whatever its approval says. Otherwise a link without
// an approval status can be, and one with a status can unless it is invalid (-1), rejected (3) or
// expired (4); states 0, 1 and 2 therefore pass.
bool QKDelivery::isShareEnable() const {
  if (status == 2) return false;
  if (!hasApprovalStatus) return true;
  return approveStatus != -1 && approveStatus != 3 && approveStatus != 4;
}

bool QKDelivery::isEODWaterMarkEnable() const {
  return EODSetting && EODSetting->isWaterMarkEnable();
}

void QKDelivery::setSecure(bool flag) {
  if (isPrivateEdition()) {
    setSecureVersionPrivate(flag);
  } else {
    setSecureVersionPublic(flag);
  }
}

void QKDelivery::setSecureVersionPublic(bool flag) {
  secure = flag;
}

void QKDelivery::setSecureVersionPrivate(bool flag) {
  secure = flag;
  // Keeps the nested switch in step with secure, because EODApplies requires both to be on.
  if (EODSetting) EODSetting->enable = flag;
}

// Texts of the public edition -----------------------------------------------------

std::string QKDelivery::privilegeText(const std::string& separator) const {
  std::vector<const char*> keys;
  if (holds(mode, 'w')) keys.push_back("Allow uploading");
  if (holds(mode, 'r')) keys.push_back("Allow downloading");
  if (holds(mode, 'p')) keys.push_back("Allow previewing");
  keys.push_back(hasPassword ? "Encrypt" : "Not encrypt");
  std::string text;
  for (const char* key : keys) {
    if (!text.empty()) text += separator;
    text += localized(key);
  }
  return text;
}

std::string QKDelivery::descriptionOfPrivilige() const {
  return privilegeText(" / ");
}

// The expired flag overrides the counts. After that the largest non-zero unit is shown alone, and
// the result is empty when all three are 0.
std::string QKDelivery::descriptionOfExpired() const {
  if (expired) return localized("Invalid");
  if (daysLeft() != 0) return filled("Exprired after %@ days", std::to_string(daysLeft()));
  if (hoursLeft() != 0) return filled("Exprired after %@ hours", std::to_string(hoursLeft()));
  if (minutesLeft() != 0) return filled("Exprired in %@ nimutes", std::to_string(minutesLeft()));
  return {};
}

// Texts of the private edition ----------------------------------------------------

std::string QKDelivery::statusDescription() const {
  // Shared by links without approval and by approved ones, since in both cases status alone
  // decides: 1 is in use, anything else invalid.
  const char* inUseOrInvalid = status == 1 ? "Inuse" : "Invalid";
  if (!hasApprovalStatus) return localized(inUseOrInvalid);
  switch (approveStatus) {
    case -1:
      return localized("Invalid");
    case 0:
      // A link not yet submitted may already have been made invalid, and status 2 takes precedence
      // then.
      return localized(status == 2 ? "Invalid" : "WaitingCommit");
    case 1:
      return localized("To approve");
    case 2:
      return localized(inUseOrInvalid);
    case 3:
      return localized("Rejected");
    case 4:
      return localized("Expired");
    default:
      return {};
  }
}

std::optional<UIColor> QKDelivery::statusColor() const {
  // Approved links join those without approval here, which is why the switch below has no case 2.
  // An unknown approval status gives no color, just as statusDescription gives an empty text for
  // it.
  if (!hasApprovalStatus || approveStatus == 2) {
    return status == 1 ? rgb(123, 223, 146) : rgb(255, 134, 54);
  }
  switch (approveStatus) {
    case -1:
      return rgb(155, 155, 155);
    case 0:
      return rgb(21, 123, 248);
    case 1:
      return rgb(255, 171, 39);
    case 3:
      return rgb(255, 27, 67);
    case 4:
      return rgb(255, 134, 54);
    default:
      return std::nullopt;
  }
}

std::string QKDelivery::useScopeDescription() const {
  return localized(needLoginVerify ? "Only halvex used for login" : "Used for all");
}

// Goes from the largest unit to the smallest, relying on each count being 0 up to and including
// one unit. In the private edition 86400 seconds reads as 24 hours, 3600 as 60 minutes and 60 as
// 60 seconds; anything below 1 is expired.
std::string QKDelivery::expirationDescription() const {
  if (!hasExpirationDate()) return localized("No limit");
  if (status == 2) return localized("Expired");
  if (daysLeft() != 0) return filled("Exprired after %@ days", std::to_string(daysLeft()));
  if (hoursLeft() != 0) return filled("Exprired after %@ hours", std::to_string(hoursLeft()));
  if (minutesLeft() != 0) return filled("Exprired in %@ nimutes", std::to_string(minutesLeft()));
  if (secondsRemaining < 1) return localized("Expired");
  return filled("Exprired in %@ seconds", std::to_string(secondsRemaining));
}

std::string QKDelivery::downloadTimesDescription() const {
  return filled("%@ Times", std::to_string(downloadTimes));
}

std::string QKDelivery::downloadTimesLimitDescription() const {
  // Only -1 stands for no limit; a limit of 0 is shown as "0".
  if (downloadTimesLimit == -1) return localized("No limit");
  return std::to_string(downloadTimesLimit);
}

std::string QKDelivery::passwordDescription() const {
  // The flag and the text are checked separately because a link can be marked as having a password
  // without the text being present.
  if (hasPassword && password && !password->empty()) return *password;
  return localized("no");
}

// Builds two runs, as the validity part may need a color of its own. Each right and the password
// entry end in "/", and the last slash separates them from the validity text, so it must stay.
std::shared_ptr<platform::NSAttributedString> QKDelivery::settingsDescription() const {
  const UIColor grey = rgb(146, 156, 169);
  std::string rights;
  if (mode && !mode->empty()) {
    if (holds(mode, 'w')) rights += localized("Allow Upload") + "/";
    if (holds(mode, 'r')) rights += localized("Allow Download") + "/";
    if (holds(mode, 'p')) rights += localized("Allow Preview") + "/";
  }
  rights += localized(hasPassword ? "Encrypt" : "Not encrypt") + "/";
  platform::NSAttributes rightsStyle;
  rightsStyle.foregroundColor = grey;
  auto text = std::make_shared<platform::NSMutableAttributedString>(rights, rightsStyle);
  platform::NSAttributes validityStyle;
  std::string validity;
  // Status 2 is handled here so that the text reads "Invalid" in orange; expirationDescription
  // would report "Expired" for such a link with an end date.
  if (status != 2) {
    validity = expirationDescription();
    validityStyle.foregroundColor = grey;
  } else {
    validity = localized("Invalid");
    validityStyle.foregroundColor = rgb(255, 134, 54);
  }
  text->appendAttributedString(platform::NSAttributedString(validity, validityStyle));
  return text;
}

// The gate for the EOD texts below. It also proves EODSetting is not null, so it has to come first
// in their conditions, before anything is read through the pointer.
bool QKDelivery::EODApplies() const {
  return secure && EODSetting && EODSetting->enable;
}

std::string QKDelivery::EODReadExpirationRangeDescription() const {
  if (!EODApplies()) return localized("No limit");
  const auto day = [](const std::optional<platform::NSDate>& date) {
    // An absent date becomes an empty text, so an open-ended range still shows its dash and the
    // other date.
    return date ? qk_stringWithFormat(*date, "yyyy-MM-dd") : std::string();
  };
  std::string text = localized("%@ - %@");
  // The format has two placeholders and is filled in two passes, start date first. Swapping the
  // calls would swap the ends of the range.
  text = QKUnity::stringWithObjectFormat(text, day(EODSetting->readStartDate));
  return QKUnity::stringWithObjectFormat(text, day(EODSetting->readEndDate));
}

std::string QKDelivery::EODReadTimesDescription() const {
  // A value of -1 means unlimited, which reads the same as EOD not applying at all.
  if (!EODApplies() || EODSetting->readTimes == -1) return localized("No limit");
  return filled("%@ Times", std::to_string(EODSetting->readTimes));
}

std::string QKDelivery::EODReadingTimeDescription() const {
  if (!EODApplies() || EODSetting->readingTime == -1) return localized("No limit");
  return filled("%@ Hours", std::to_string(EODSetting->readingTime));
}

std::string QKDelivery::EODPasswordDescription() const {
  // An absent password and an empty one are treated alike, so the dereference below is reached
  // only with a text to show.
  if (!EODApplies() || !EODSetting->password || EODSetting->password->empty()) {
    return localized("NO");
  }
  return *EODSetting->password;
}
