#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

class QKApprover;
class QKDelivery;
class QKFileListModel;

// The records that bound or describe a share link. Plain values of their
// owner: no locking. Each modelWithDictionary answers none for anything but
// a dictionary; dictionary() writes the server's keys back; copy() copies
// every field and shares the nested records. -1 in a limit is no limit.

struct QKDeliveryEODFields {
  int64_t eodId = 0;
  std::optional<std::string> password;
  int64_t maxExpirationDays = 0;
  int64_t readTimes = 0;
  // Hours.
  int64_t readingTime = 0;
  bool readOnly = false;
  bool printable = false;
  bool autoDelete = false;
  bool restoreable = false;
  std::optional<platform::NSDate> readStartDate;
  std::optional<platform::NSDate> readEndDate;
  // Empty for none.
  std::optional<std::string> watermark;
  std::optional<platform::NSDate> createTime;
  std::optional<platform::NSDate> modifyTime;
  // The settings are in force.
  bool enable = false;
};

// The local-security (EOD) settings of a private link or precondition.
class QKDeliveryEOD : public platform::Object, public QKDeliveryEODFields {
  QK_OBJECT(QKDeliveryEOD)

 public:
  static std::shared_ptr<QKDeliveryEOD> modelWithDictionary(const Json& dictionary);
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  Json dictionary() const;
  std::shared_ptr<QKDeliveryEOD> copy() const;

  bool isReadOnly() const { return readOnly; }
  bool isPrintable() const { return printable; }
  bool isRestoreable() const { return restoreable; }
  bool isEnable() const { return enable; }
  // A watermark text that is not empty ("(null)" counts as empty).
  bool isWaterMarkEnable() const;
};

struct QKDeliveryPreconditionFields {
  int64_t preconditionId = 0;
  std::optional<std::string> path;
  // The mode letters links of the file may carry.
  std::optional<std::string> mode;
  bool needLoginVerify = false;
  bool snapshotEnable = false;
  // Links must have a password.
  bool isProtected = false;
  bool controlAllUser = false;
  bool needApproval = false;
  bool waterMarkEnable = false;
  int64_t maxExpirationDays = 0;
  int64_t maximumDownloadTimes = 0;
  std::optional<std::string> userId;
  std::optional<platform::NSDate> createTime;
  std::optional<platform::NSDate> modifyTime;
  std::shared_ptr<QKDeliveryEOD> EODSetting;
  // The reply named EOD settings ("eod_id" not -1).
  bool mustUseEOD = false;
  std::optional<std::vector<std::shared_ptr<QKApprover>>> approvers;
  // Set by the settings screen from the server configuration.
  bool waterMarkServerOpened = false;
  bool downloadWaterMarkOpened = false;
  std::optional<std::string> waterMarkContent;
  bool EODServerOpened = false;
};

// What the private edition allows for new links of one file.
class QKDeliveryPrecondition : public platform::Object, public QKDeliveryPreconditionFields {
  QK_OBJECT(QKDeliveryPrecondition)

 public:
  static std::shared_ptr<QKDeliveryPrecondition> modelWithDictionary(const Json& dictionary);
  // The element class of each list field, by field name: "approvers" holds
  // QKApprover records.
  static std::map<std::string, std::string> modelContainerPropertyGenericClass();
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  Json dictionary() const;
  std::shared_ptr<QKDeliveryPrecondition> copy() const;

  bool isSnapshotEnable() const { return snapshotEnable; }
  bool isControlAllUser() const { return controlAllUser; }
  bool isWaterMarkEnable() const { return waterMarkEnable; }
  bool isWaterMarkServerOpened() const { return waterMarkServerOpened; }
  bool isDownloadWaterMarkOpened() const { return downloadWaterMarkOpened; }
  bool isEODServerOpened() const { return EODServerOpened; }
};

struct QKDeliveryRuleFields {
  bool forbidUpload = false;
  bool forbidDownload = false;
  bool forbidPreview = false;
  bool staffOnly = false;
  int64_t maxDownloadTimes = 0;
  bool needPassword = false;
  int64_t maxValidDays = 0;
  int64_t maxReadTimes = 0;
  int64_t maxReadingTime = 0;
  bool forbidPrinting = false;
  bool readOnly = false;
  bool autoDelete = false;
  bool needWaterMark = false;
  std::optional<std::string> waterMarkText;
};

// The company's link rule (public edition).
class QKDeliveryRule : public platform::Object, public QKDeliveryRuleFields {
  QK_OBJECT(QKDeliveryRule)

 public:
  static std::shared_ptr<QKDeliveryRule> modelWithDictionary(const Json& dictionary);
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  Json dictionary() const;
  std::shared_ptr<QKDeliveryRule> copy() const;

  bool isForbidUpload() const { return forbidUpload; }
  bool isForbidDownload() const { return forbidDownload; }
  bool isForbidPreview() const { return forbidPreview; }
  bool isStaffOnly() const { return staffOnly; }
  bool isNeedPassword() const { return needPassword; }
  bool isForbidPrinting() const { return forbidPrinting; }
  bool isReadOnly() const { return readOnly; }
  bool isAutoDelete() const { return autoDelete; }
  bool isNeedWaterMark() const { return needWaterMark; }
};

struct QKDeliveryApproverFields {
  std::optional<std::string> name;
  std::optional<platform::UIColor> profileColor;
  std::optional<std::string> userId;
  std::optional<std::string> slug;
};

// One approver of a link status.
class QKDeliveryApprover : public platform::Object, public QKDeliveryApproverFields {
  QK_OBJECT(QKDeliveryApprover)

 public:
  static std::shared_ptr<QKDeliveryApprover> modelWithDictionary(const Json& dictionary);
  Json dictionary() const;
  std::shared_ptr<QKDeliveryApprover> copy() const;
};

struct QKDeliveryStatusFields {
  std::optional<std::string> neid;
  std::optional<std::string> filePath;
  bool hasDelivery = false;
  bool mustApproval = false;
  // None when the reply named none.
  std::optional<std::vector<std::shared_ptr<QKDeliveryApprover>>> approvers;
};

// The link status of one file.
class QKDeliveryStatus : public platform::Object, public QKDeliveryStatusFields {
  QK_OBJECT(QKDeliveryStatus)

 public:
  static std::shared_ptr<QKDeliveryStatus> modelWithDictionary(const Json& dictionary);
  // "approvers" comes as JSON text; a JSON array is read the same way.
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  Json dictionary() const;
  std::shared_ptr<QKDeliveryStatus> copy() const;
};

struct QKDeliveryDownloadFileFields {
  std::optional<std::string> fileHash;
  std::optional<std::string> path;
  bool dir = false;
  int64_t fileSize = 0;
  std::optional<std::string> downloadURL;
  std::optional<std::string> metadataHost;
  std::optional<std::string> metadataDel;
  std::optional<std::string> metadataURL;
};

// One file listed on the web page of a received link.
class QKDeliveryDownloadFile : public platform::Object, public QKDeliveryDownloadFileFields {
  QK_OBJECT(QKDeliveryDownloadFile)

 public:
  static std::shared_ptr<QKDeliveryDownloadFile> modelWithDictionary(const Json& dictionary);
  Json dictionary() const;
  std::shared_ptr<QKDeliveryDownloadFile> copy() const;

  bool isDir() const { return dir; }
  // The file record the download list takes: path type "delivery".
  std::shared_ptr<QKFileListModel> toFileModel() const;
};

// One entry of a link history: one flat object holding the link's keys.
class QKDeliveryHistory : public platform::Object {
  QK_OBJECT(QKDeliveryHistory)

 public:
  static std::shared_ptr<QKDeliveryHistory> modelWithDictionary(const Json& dictionary);
  bool modelCustomTransformFromDictionary(const Json& dictionary);
  bool modelCustomTransformToDictionary(Json& dictionary) const;
  Json dictionary() const;
  std::shared_ptr<QKDeliveryHistory> copy() const;

  std::optional<std::string> historyId;
  std::shared_ptr<QKDelivery> delivery;
};
