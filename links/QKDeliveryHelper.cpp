/*
 * Builds new share links with their default settings, and the texts and checks that go with them.
 * Two families stand side by side: one draws its limits from a server precondition, the other from
 * a company rule together with the user's settings and configuration. In both, the default link is
 * filled in step by step, and later steps read fields that earlier ones set, so their order
 * matters. The class keeps no state of its own; the public path reads the shared settings store,
 * the login manager and the share table. createNewDelivery is the step that sends a link to the
 * server.
 */
#include "links/QKDeliveryHelper.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "account/manager/QKLoginUserManager.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "platform/foundation/NSCalendar.h"
#include "server/api/QKNetWork.h"
#include "storage/QKDBShareInfo.h"
#include "transport/ErrorInfo.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "links/QKUtilDeliveryTexts.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/NSAttributedString.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::string helperText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Shared body of the prefixed texts: the caller passes the QKDelivery method that yields the text.
// A missing prefix counts as empty, but a missing link gives no text at all, not even the prefix.
std::optional<std::string> helperPrefixed(const std::shared_ptr<QKDelivery>& delivery,
                                    const QKDeliveryHelper::Prefix& prefix,
                                    std::string (QKDelivery::*text)() const) {
  if (!delivery) return std::nullopt;
  return prefix.value_or("") + ((*delivery).*text)();
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes, whose top two bits are
// 10. "é" is stored as C3 A9 and counts as one, because A9 & C0 is 80.
size_t characterCount(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// Length is tested before content, so a password that breaks both rules reports only the length
// error. On success the error object is left untouched; callers should go by the return value.
bool QKDeliveryHelper::validateDeliveryPassword(const std::string& password,
                                                size_t maxPasswordLength,
                                                bool showDefaultToast,
                                                platform::Error* error) {
  if (characterCount(password) > maxPasswordLength) {
    if (error) *error = platform::Error{kValidationErrorDomain, kPasswordLengthError, ""};
    if (showDefaultToast) {
      QKHUDHelper::showToastWithMessage(QKUnity::stringWithObjectFormat(
          helperText("Can only input up to %@ characters, limited to letters, numbers, symbols"),
          std::to_string(maxPasswordLength)));
    }
    return false;
  }
  // all_of is true for an empty range, so emptiness needs its own test. An empty password
  // therefore ends in the characters error. The explicit ranges accept ASCII only and do not
  // depend on the locale, as isalnum would.
  const bool plain = !password.empty() && std::all_of(password.begin(), password.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  if (plain) return true;
  if (error) *error = platform::Error{kValidationErrorDomain, kPasswordCharactersError, ""};
  if (showDefaultToast) {
    QKHUDHelper::showToastWithMessage(helperText("Passwords can only contain letters or numbers"));
  }
  return false;
}

std::optional<std::string> QKDeliveryHelper::statusDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  return helperPrefixed(delivery, prefix, &QKDelivery::statusDescription);
}

std::optional<platform::UIColor> QKDeliveryHelper::statusDescriptionColorOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  // The .0 matters: 146 / 255 in integers would be 0 and turn the grey black.
  if (!delivery) return platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
  return delivery->statusColor();
}

std::shared_ptr<platform::NSAttributedString> QKDeliveryHelper::settingsDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  if (!delivery) return nullptr;
  // The prefix goes into a fresh mutable string, so the description that the link returns is
  // appended to it and not altered.
  auto text = std::make_shared<platform::NSMutableAttributedString>(prefix.value_or(""));
  text->appendAttributedString(*delivery->settingsDescription());
  return text;
}

std::optional<std::string> QKDeliveryHelper::useScopeForDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  return helperPrefixed(delivery, prefix, &QKDelivery::useScopeDescription);
}

std::optional<std::string> QKDeliveryHelper::downloadTimesDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  return helperPrefixed(delivery, prefix, &QKDelivery::downloadTimesDescription);
}

std::optional<std::string> QKDeliveryHelper::expirationDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  return helperPrefixed(delivery, prefix, &QKDelivery::expirationDescription);
}

std::optional<std::string> QKDeliveryHelper::waterMarkDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  if (!delivery) return std::nullopt;
  const auto& eod = delivery->EODSetting;
  // With the settings in force but no watermark text stored, the result is an empty text and not
  // "No".
  if (eod && eod->enable && delivery->isWaterMarkEnable()) return eod->watermark.value_or("");
  return helperText("No");
}

std::string QKDeliveryHelper::approvalDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  return QKUtil::approvalDescriptionOfDelivery(delivery, prefix);
}

std::optional<platform::UIColor> QKDeliveryHelper::approvalDescriptionColorOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  return QKUtil::approvalDescriptionColorOfDelivery(delivery);
}

// Default links of the private edition ------------------------------------------------

namespace {

bool holdsLetter(const std::optional<std::string>& text, char letter) {
  return text && text->find(letter) != std::string::npos;
}

// The last second of the day that lies the days after the date.
platform::NSDate endOfDayAfter(platform::NSDate date, int64_t days) {
  return qk_lastSecendDateOfDay(qk_dateByAddingDays(date, days));
}

}  // namespace

// A letter has to pass three filters: the user's right, the link's mode and the precondition's
// mode. Without a link the second filter is skipped, but a missing precondition or mode grants
// nothing. With "rw" allowed and full rights, a plain file gets "r" and a folder "rw".
std::string QKDeliveryHelper::deliveryModeWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                       const FileModel& file,
                                                       const Precondition& precondition) {
  if (!file) return {};
  const std::optional<std::string> allowed =
      precondition ? precondition->mode : std::optional<std::string>();
  const auto grants = [&](char letter, bool right) {
    return right && (!delivery || holdsLetter(delivery->mode, letter)) && holdsLetter(allowed, letter);
  };
  std::string mode;
  if (grants('r', QKPriviligeHelper::canDownloadWithModel(file))) mode += 'r';
  if (grants('p', QKPriviligeHelper::canPreviewWithModel(file))) mode += 'p';
  if (file->isDir && grants('w', QKPriviligeHelper::canUploadWithModel(file))) mode += 'w';
  return mode;
}

std::shared_ptr<QKDeliveryEOD> QKDeliveryHelper::_defaultEODSettingWithPrecondition(
    const Precondition& precondition, const std::shared_ptr<QKDelivery>& delivery,
    platform::NSDate now) {
  if (!precondition) return nullptr;
  const auto& policy = precondition->EODSetting;
  auto eod = std::make_shared<QKDeliveryEOD>();
  // Reads the link's mode, so the caller must have set that before asking for these settings. A
  // missing link leaves them disabled, though the other fields are still filled in.
  eod->enable = precondition->EODServerOpened && delivery &&
                delivery->containsMode(QKDelivery::kDownloadMode) && precondition->mustUseEOD;
  // The policy's password only signals that one is required; its text is not copied. The link's
  // own password is reused when there is one, otherwise a random one is made.
  if (policy && policy->password && !policy->password->empty()) {
    eod->password = delivery && delivery->password && !delivery->password->empty()
                        ? *delivery->password
                        : qk_randomDeliveryPassword();
  }
  eod->maxExpirationDays = policy ? policy->maxExpirationDays : -1;
  eod->readStartDate = policy && policy->readStartDate ? *policy->readStartDate : now;
  // The start day counts as the first day, hence the minus one: a limit of 3 starting on the 10th
  // ends with the last second of the 12th. A limit of 0 is raised to 1 and ends on the start day,
  // as does -1.
  eod->readEndDate = eod->maxExpirationDays != -1
                         ? endOfDayAfter(*eod->readStartDate, std::max<int64_t>(eod->maxExpirationDays, 1) - 1)
                         : qk_lastSecendDateOfDay(*eod->readStartDate);
  // The server's watermark text takes precedence; the policy's is looked at only while the
  // server's watermark is off.
  if (precondition->waterMarkServerOpened) {
    eod->watermark = precondition->waterMarkContent;
  } else if (policy && policy->isWaterMarkEnable()) {
    eod->watermark = policy->watermark;
  }
  eod->readTimes = policy ? policy->readTimes : -1;
  eod->readingTime = policy ? policy->readingTime : -1;
  eod->readOnly = policy && policy->readOnly;
  eod->autoDelete = policy && policy->autoDelete;
  eod->printable = false;
  eod->restoreable = false;
  return eod;
}

// Reads the link's mode and its secure flag, so both must be set before the call. A link without
// download mode gets no watermark, whatever the precondition says.
bool QKDeliveryHelper::_defaultWaterEnableWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                       const FileModel& file,
                                                       const Precondition& precondition) {
  if (!delivery || !delivery->containsMode(QKDelivery::kDownloadMode)) return false;
  const bool mustUseEOD = precondition && precondition->mustUseEOD;
  if (precondition && precondition->waterMarkServerOpened) {
    // Either of the two flags is enough to go on; with both off the answer is no, even for a
    // secure link.
    if (!precondition->waterMarkEnable && !precondition->downloadWaterMarkOpened) return false;
    auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
    // The preview service may be absent. Then, or when it does not support the file, the answer
    // rests on whether the link is secure and EOD is compulsory.
    if (preview && preview->isOneTypeOfFileSupportWaterMarkWithFileModel(file)) return true;
    return delivery->secure && mustUseEOD;
  }
  const bool eodMark = precondition && precondition->EODSetting &&
                       precondition->EODSetting->isWaterMarkEnable();
  return delivery->secure && eodMark;
}

// The overload is chosen by the type of the last argument. A bare nullptr fits both pointer types
// and does not compile, so callers without a precondition must pass an empty Precondition.
std::shared_ptr<QKDelivery> QKDeliveryHelper::defaultDeliveryWithFileModel(
    const FileModel& file, long deliveryType, const Precondition& given) {
  const platform::NSDate now = std::chrono::system_clock::now();
  // No precondition reads as all zero and false.
  const Precondition precondition = given ? given : std::make_shared<QKDeliveryPrecondition>();
  auto delivery = std::make_shared<QKDelivery>();
  delivery->name = QKUnity::stringWithObjectFormat(
      helperText(deliveryType == QKDelivery::kSafeKind ? "Safe link created by %@"
                                                       : "This link created by %@"),
      qk_stringWithFormat(now, "yyyy-MM-dd HH:mm"));
  // Only -1 means no expiry. Today is the first day, so a limit of 7 ends with the last second of
  // the sixth day after today, and 0 ends today.
  if (precondition->maxExpirationDays != -1) {
    delivery->expiration =
        endOfDayAfter(now, std::max<int64_t>(precondition->maxExpirationDays, 1) - 1);
    delivery->hasExpiration = true;
  } else {
    delivery->expiration.reset();
    delivery->hasExpiration = false;
  }
  delivery->hasPassword = precondition->isProtected;
  delivery->password = delivery->hasPassword ? qk_randomDeliveryPassword() : std::string();
  delivery->downloadTimesLimit = precondition->maximumDownloadTimes;
  delivery->snapshotEnable = precondition->snapshotEnable;
  // No link is passed because this one has no mode yet to filter by; the mode comes from the
  // rights and the precondition alone.
  delivery->mode = deliveryModeWithDelivery(nullptr, file, precondition);
  // A snapshot link loses upload even where the user and the precondition allow it. This has to
  // follow the assignment of the mode, which would otherwise bring the letter back.
  if (delivery->snapshotEnable) delivery->removeOneMode(QKDelivery::kUploadMode);
  delivery->needLoginVerify = precondition->needLoginVerify;
  // Given preconditions only: none means no settings at all.
  delivery->EODSetting = given ? _defaultEODSettingWithPrecondition(precondition, delivery, now) : nullptr;
  // secure follows from the settings just made, and the watermark default after it reads secure;
  // swapping these steps would decide the watermark on a stale flag.
  delivery->secure = delivery->EODSetting && delivery->EODSetting->enable;
  delivery->waterMarkEnable = _defaultWaterEnableWithDelivery(delivery, file, precondition);
  return delivery;
}

// Default links of the public edition -------------------------------------------------

namespace {

// The member pointer names which prohibition to test, so one helper serves download, preview and
// upload. Without a rule nothing is forbidden.
bool ruleAllows(const QKDeliveryHelper::Rule& rule, bool QKDeliveryRuleFields::*forbidden) {
  return !rule || !((*rule).*forbidden);
}

// The validity of a new public link in days.
int64_t publicValidDays(QKSettingsStore& settings,
                        long deliveryType,
                        const QKDeliveryHelper::Rule& rule) {
  // The sources are applied in turn. A negative setting becomes 30, the user configuration can
  // only lower that, and a rule other than -1 replaces the result, even with a larger number. With
  // a setting of -1, a configured maximum of 7 and a rule of 90, the steps give 30, 7 and 90.
  int64_t days = settings.deliveryValidDays();
  if (days < 0) days = 30;
  const auto& config = QKLoginUserManager::manager().userConfig();
  if (config) days = std::min<int64_t>(days, config->deliveryMaxValid);
  if (rule && rule->maxValidDays != -1) days = rule->maxValidDays;
  // This cap comes last so that it also binds a value taken from the rule: 90 becomes 29 for this
  // kind, and so does a negative value.
  if (deliveryType == QKDelivery::kRedazEvudeKind && (days < 0 || days > 29)) days = 29;
  return days;
}

}  // namespace

// Differs from the three-argument overload in its third filter: the rule lists what is forbidden,
// so a missing rule lets letters through, where a missing precondition blocks them.
std::string QKDeliveryHelper::deliveryModeWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                       long deliveryType,
                                                       const FileModel& file,
                                                       const Rule& rule) {
  if (!file) return {};
  const auto grants = [&](char letter, bool right, bool QKDeliveryRuleFields::*forbidden) {
    return right && (!delivery || holdsLetter(delivery->mode, letter)) && ruleAllows(rule, forbidden);
  };
  std::string mode;
  if (grants('r', QKPriviligeHelper::canDownloadWithModel(file), &QKDeliveryRuleFields::forbidDownload))
    mode += 'r';
  if (grants('p', QKPriviligeHelper::canPreviewWithModel(file), &QKDeliveryRuleFields::forbidPreview))
    mode += 'p';
  // Upload needs a folder and a kind other than the safe one, whatever the rights and the rule
  // say.
  if (file->isDir && deliveryType != QKDelivery::kSafeKind &&
      grants('w', QKPriviligeHelper::canUploadWithModel(file), &QKDeliveryRuleFields::forbidUpload))
    mode += 'w';
  return mode;
}

void QKDeliveryHelper::_intervalDisplayDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                platform::NSDate otherDate,
                                                std::optional<platform::NSDate> now) {
  if (!delivery) return;
  // Calendar days of the device, not 86400-second blocks: a day that a
  // clock change shortens still counts as one.
  const auto left = platform::NSCalendar::currentCalendar()->components(
      platform::NSCalendarUnitDay | platform::NSCalendarUnitHour | platform::NSCalendarUnitMinute,
      now.value_or(std::chrono::system_clock::now()), otherDate);
  // The fields are unsigned, so a negative part has to be raised to 0 before the cast; -1 would
  // otherwise become a huge number.
  const auto part = [](const std::optional<int64_t>& value) {
    return static_cast<uint64_t>(std::max<int64_t>(0, value.value_or(0)));
  };
  // One negative part marks the date as past and zeroes all three fields together. A date 2 days,
  // 3 hours and 15 minutes ahead gives 2, 3 and 15.
  const bool past = left.day.value_or(0) < 0 || left.hour.value_or(0) < 0 || left.minute.value_or(0) < 0;
  delivery->daysRemaining = past ? 0 : part(left.day);
  delivery->hoursRemaining = past ? 0 : part(left.hour);
  delivery->minutesRemaining = past ? 0 : part(left.minute);
}

// Looks up by the user id and the file's fileName, the same pair savePasswordAndValidDate writes
// under; the two must change together or remembered passwords are no longer found. Without a
// signed-in user both use an empty id.
std::optional<std::string> QKDeliveryHelper::_passwordFromDataBase(QKSettingsStore& settings,
                                                                   const FileModel& file) {
  auto helper = QKDBHelper::sharedDBHelper();
  if (!file || !helper) return std::nullopt;
  // The table keeps the validity; the password itself stays in the keychain.
  auto stored = QKDBShareInfo::settings(*helper, settings.loginUserId().value_or(""),
                                        file->fileName.value_or(""));
  // An empty password counts as none, so that the caller's fallback makes a random one instead of
  // a link with a blank password.
  if (!stored || !stored->password || stored->password->empty()) return std::nullopt;
  return stored->password;
}

void QKDeliveryHelper::savePasswordAndValidDate(QKSettingsStore& settings,
                                                const FileModel& file,
                                                const std::optional<std::string>& password,
                                                const std::optional<std::string>& validDate) {
  auto helper = QKDBHelper::sharedDBHelper();
  // Without a file or a database this returns quietly, and the result of the save is dropped as
  // well, so callers cannot tell whether anything was stored.
  if (!file || !helper) return;
  (void)QKDBShareInfo::saveSettings(*helper, settings.loginUserId().value_or(""),
                                    file->fileName.value_or(""), password, validDate.value_or(""));
}

std::shared_ptr<QKDelivery> QKDeliveryHelper::defaultDeliveryWithFileModel(const FileModel& file,
                                                                           long deliveryType,
                                                                           const Rule& rule) {
  const platform::NSDate now = std::chrono::system_clock::now();
  auto delivery = std::make_shared<QKDelivery>();
  const std::string fileName = file && file->filePath ? QKFilePathText::lastComponent(*file->filePath) : "";
  delivery->name = helperText("share it") + "\"" + fileName + "\"" +
                   qk_stringWithFormat(now, "yyyy-MM-dd HH:mm:ss");
  if (deliveryType == QKDelivery::kRedazEvudeKind) delivery->redazEvude = true;
  if (file) delivery->neid = file->neid;
  // A static helper is handed no context: the process's preferences.
  QKSettingsStore& settings = QKSettingsStore::shared();
  // The days are added in full here, without the minus one of the precondition path: 7 ends with
  // the last second of the seventh day after today.
  delivery->expiration = endOfDayAfter(now, publicValidDays(settings, deliveryType, rule));
  delivery->hasExpiration = true;
  // Must follow the line that sets the expiration, which is dereferenced here. The remaining time
  // is a snapshot and does not count down by itself.
  _intervalDisplayDelivery(delivery, *delivery->expiration);
  delivery->hasPassword = true;
  // value_or evaluates its argument first, so a random password is generated even when a
  // remembered one is then used.
  delivery->password = _passwordFromDataBase(settings, file).value_or(qk_randomDeliveryPassword());
  delivery->mirrorVersion = false;
  // The rule's download limit applies to single files only; a folder, a missing file or a missing
  // rule gives -1.
  delivery->downloadTimesRemaining = (!file || file->isDir || !rule) ? -1 : rule->maxDownloadTimes;
  delivery->mode = deliveryType == QKDelivery::kRedazEvudeKind
                       ? std::string("p")
                       : deliveryModeWithDelivery(nullptr, deliveryType, file, rule);
  delivery->staffOnly = rule && rule->staffOnly;
  // Overrides the rule: while the account is not authenticated, the link is for staff only even if
  // the rule leaves it open.
  if (!QKLoginUserManager::manager().isAccountAuthStatus()) delivery->staffOnly = true;
  delivery->url.reset();
  delivery->descriptionString.reset();
  // Safe links alone get security settings here. The block also overrides the mirrorVersion value
  // set above, so it has to stay after it.
  if (deliveryType == QKDelivery::kSafeKind) {
    auto security = std::make_shared<QKDeliverySecurity>();
    if (rule) {
      // A rule of -1 reads becomes 10, the same number used without a rule, whereas the reading
      // time is passed on as it is, -1 included.
      security->readTimes = rule->maxReadTimes == -1 ? 10 : rule->maxReadTimes;
      security->readingTime = rule->maxReadingTime;
      security->hasWaterMaek = rule->needWaterMark;
      security->waterMarkContent = rule->waterMarkText;
      security->readOnly = rule->readOnly;
      security->printable = !rule->forbidPrinting;
      security->autoDelete = rule->autoDelete;
    } else {
      security->readTimes = 10;
      security->readingTime = -1;
      security->hasWaterMaek = false;
      security->waterMarkContent = std::string();
      security->readOnly = true;
      security->printable = true;
      security->autoDelete = true;
    }
    delivery->securitySetting = security;
    delivery->mirrorVersion = true;
    delivery->removeOneMode(QKDelivery::kUploadMode);
    delivery->secure = true;
  }
  delivery->deliverySelectType = deliveryType;
  if (deliveryType == QKDelivery::kRedazEvudeKind) delivery->receiverSetting = 0;
  return delivery;
}

// Two requests run in sequence: the link is created from the reply to the metadata request, even
// if that reply brings no file. The lambdas capture copies, because the reference parameters may
// be gone by the time the replies arrive.
void QKDeliveryHelper::createNewDelivery(const FileModel& file,
                                         const std::shared_ptr<QKDelivery>& delivery,
                                         CreateCompletion completion) {
  auto net = QKNetWork::shardstance();
  net->requestMetaDataForFileModel(file, [net, file, delivery, completion](const FileModel& fresh) {
    net->createAnDelivery(delivery, [file, fresh, completion](bool success,
                                                              std::shared_ptr<QKDelivery> created,
                                                              const QKNetWork::ErrorRef& error) {
      // The completion may be empty. On success the error is replaced by null, so a caller sees
      // one only together with false; the given file stands in when the refresh brought none.
      if (completion) completion(success, created, fresh ? fresh : file, success ? nullptr : error);
    });
  });
}
