#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "links/model/QKDeliverySecurity.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

class QKDeliveryEOD;
namespace platform {
class NSAttributedString;
}  // namespace platform

// The stored fields of a share link of either edition: a plain copyable
// value, so that a copy of a link takes every one of them.
struct QKDeliveryFields {
  // Both editions.
  std::optional<std::string> accessMode;
  // The letters r (download), w (upload) and p (preview) as stored.
  std::optional<std::string> mode;
  std::optional<std::string> password;
  bool hasPassword = false;
  // Absent when the link never expires.
  std::optional<platform::NSDate> expiration;
  // The public edition's flag; the private edition asks for `expiration`.
  bool hasExpiration = false;
  std::optional<platform::NSDate> createTime;
  std::optional<platform::NSDate> modifyTime;
  std::optional<std::string> nsid;
  std::optional<std::string> neid;
  std::optional<std::string> url;
  std::optional<std::string> mimeType;
  std::optional<std::string> descriptionString;
  std::optional<std::string> filePath;
  std::optional<std::string> fileType;
  // The last part of the link's address.
  std::optional<std::string> code;
  // The private edition's creator remark.
  std::optional<std::string> name;
  // A safe link (public) or one under local security (private).
  bool secure = false;
  // As the public server sends them; the private edition derives them.
  uint64_t daysRemaining = 0;
  uint64_t hoursRemaining = 0;
  uint64_t minutesRemaining = 0;
  // Below 1: no limit; a new link has none.
  int64_t downloadTimesRemaining = -1;

  // Public edition.
  std::optional<platform::NSDate> startTime;
  bool mirrorVersion = false;
  bool staffOnly = false;
  std::shared_ptr<QKDeliverySecurity> securitySetting;
  std::optional<std::string> userId;
  bool redazEvude = false;
  std::optional<std::string> historyId;
  uint64_t downloadedTimes = 0;
  uint64_t previewedTimes = 0;
  uint64_t uploadedTimes = 0;
  // 0 in use, 1 awaiting approval, 2 rejected, 4 approved.
  uint64_t approvalState = 0;
  bool expired = false;
  int64_t receiverSetting = 0;
  std::optional<std::string> downloadNum;
  std::optional<std::string> visitNum;
  std::optional<std::string> visitPeopleNum;
  std::optional<std::string> visitTime;
  std::optional<std::string> comment;
  std::optional<std::string> milestone_desc;
  std::optional<std::string> reasonOfApplication;
  // The creator asks for approval.
  bool approved = false;
  // 0 normal, 1 safe, 2 RedazEvude, 3 link history.
  int64_t deliverySelectType = 0;

  // Private edition.
  std::optional<std::string> deliveryId;
  bool needLoginVerify = false;
  bool snapshotEnable = false;
  bool waterMarkEnable = false;
  bool waterMarkServerOpen = false;
  // -1: no limit; a new link has none.
  int64_t downloadTimesLimit = -1;
  int64_t downloadTimes = 0;
  int64_t uploadTimes = 0;
  int64_t previewTimes = 0;
  // 1 in use, 2 invalid.
  int64_t status = 0;
  // -1 invalid, 0 waiting to be submitted, 1 waiting for approval,
  // 2 approved, 3 rejected, 4 expired; read only with hasApprovalStatus.
  int64_t approveStatus = 0;
  bool hasApprovalStatus = false;
  std::shared_ptr<QKDeliveryEOD> EODSetting;
  int64_t EODId = 0;
  int64_t secondsRemaining = 0;
  std::optional<std::string> pathType;
  bool needApproval = false;
  std::optional<std::string> approvalDescription;
  bool expirationIsLaterThanApprovalPolicy = false;
  int64_t lastDaysUntilApprovalPolicy = 0;
};

// A share link of either edition, read from a reply dictionary under the
// running edition's key map. A plain value of its owner: no locking.
class QKDelivery : public platform::Object, public QKDeliveryFields {
  QK_OBJECT(QKDelivery)

 public:
  // The kinds a settings screen makes.
  static constexpr int64_t kNormalKind = 0;
  static constexpr int64_t kSafeKind = 1;
  static constexpr int64_t kRedazEvudeKind = 2;
  static constexpr int64_t kHistoryKind = 3;
  // Mode numbers.
  static constexpr unsigned kUploadMode = 1;
  static constexpr unsigned kDownloadMode = 2;
  static constexpr unsigned kPreviewMode = 4;

  // The record of a reply dictionary under the running edition's key map,
  // then its completion step; none for anything but a dictionary.
  static std::shared_ptr<QKDelivery> modelWithDictionary(const Json& dictionary);
  static std::shared_ptr<QKDelivery> modelWithDictionaryVersionPrivate(const Json& dictionary);
  static std::shared_ptr<QKDelivery> modelWithDictionaryVersionPublic(const Json& dictionary);

  // Each field the edition names and its key; the others go under their
  // own names.
  using MappedKey = std::pair<std::string, std::string>;
  static std::vector<MappedKey> modelCustomPropertyMapper();
  static std::vector<MappedKey> modelCustomPropertyMapperVersionPrivate();
  static std::vector<MappedKey> modelCustomPropertyMapperVersionPublic();
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformFromDictionaryVersionPrivate(const Json& dictionary);
  bool modelCustomTransformFromDictionaryVersionPublic(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  bool modelCustomTransformToDictionaryVersionPrivate(Json& dictionary) const;
  bool modelCustomTransformToDictionaryVersionPublic(Json& dictionary) const;

  // The record under the running edition's keys, then the output step.
  Json dictionary() const;
  // Every field of both editions; the nested records are shared.
  std::shared_ptr<QKDelivery> copy() const;

  // Rights by mode number (kUploadMode, kDownloadMode, kPreviewMode); any
  // other number changes nothing and is never contained.
  void addOneMode(unsigned modeNumber);
  void removeOneMode(unsigned modeNumber);
  bool containsMode(unsigned modeNumber) const;
  // The mode text as the edition shows it: public, as stored; private,
  // none when empty, else the letters held in the order r, w, p.
  std::optional<std::string> modeText() const;
  std::optional<std::string> modeTextVersionPrivate() const;
  std::optional<std::string> modeTextVersionPublic() const;

  // Validity as the edition reads it (the public edition's stored values;
  // the private edition's from `expiration` and `secondsRemaining`).
  bool hasExpirationDate() const;
  uint64_t daysLeft() const;
  uint64_t hoursLeft() const;
  uint64_t minutesLeft() const;

  // Public: approval not pending. Private: by the approval status.
  bool isEditable() const;
  bool isEditableVersionPrivate() const;
  bool isEditableVersionPublic() const;
  void setSecure(bool secure);
  void setSecureVersionPrivate(bool secure);
  void setSecureVersionPublic(bool secure);
  bool isSecure() const { return secure; }
  bool isStaffOnly() const { return staffOnly; }
  bool hasMirrorVersion() const { return mirrorVersion; }
  bool isRedazEvude() const { return redazEvude; }
  bool isApproved() const { return approved; }
  bool isSnapshotEnable() const { return snapshotEnable; }
  bool isWaterMarkEnable() const { return waterMarkEnable; }
  bool isWaterMarkServerOpen() const { return waterMarkServerOpen; }
  // Private edition.
  bool isShareEnable() const;
  bool isEODWaterMarkEnable() const;

  // Texts of the public edition.
  // "Allow uploading", "Allow downloading", "Allow previewing" for w, r
  // and p, then "Encrypt" or "Not encrypt", joined by the separator.
  std::string privilegeText(const std::string& separator) const;
  std::string descriptionOfPrivilige() const;
  std::string descriptionOfExpired() const;

  // Texts of the private edition.
  std::string statusDescription() const;
  std::optional<platform::UIColor> statusColor() const;
  std::string useScopeDescription() const;
  std::string expirationDescription() const;
  std::string downloadTimesDescription() const;
  std::string downloadTimesLimitDescription() const;
  std::string passwordDescription() const;
  // The rights and password run, then the validity run.
  std::shared_ptr<platform::NSAttributedString> settingsDescription() const;
  std::string EODReadExpirationRangeDescription() const;
  std::string EODReadTimesDescription() const;
  std::string EODReadingTimeDescription() const;
  std::string EODPasswordDescription() const;

 private:
  bool EODApplies() const;
};
