#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The smaller records of the share-link requests. Plain values of their
// owner: no locking. Each modelWithDictionary answers none for anything but
// a dictionary.

// The local-security (EOD) settings of a private link.
class QKDeliveryEOD : public platform::Object {
  QK_OBJECT(QKDeliveryEOD)

 public:
  static std::shared_ptr<QKDeliveryEOD> modelWithDictionary(const Json& dictionary);
  // The server's keys, as a save sends the settings.
  Json dictionary() const;

  int64_t eodId = 0;
  std::optional<std::string> password;
  int64_t maxExpirationDays = 0;
  int64_t readTimes = 0;
  int64_t readingTime = 0;
  bool readOnly = false;
  bool printable = false;
  bool autoDelete = false;
  bool restoreable = false;
  // Empty for none.
  std::optional<std::string> watermark;
};

// What the private edition fixes before a link of a file is made.
class QKDeliveryPrecondition : public platform::Object {
  QK_OBJECT(QKDeliveryPrecondition)

 public:
  static std::shared_ptr<QKDeliveryPrecondition> modelWithDictionary(const Json& dictionary);

  int64_t preconditionId = 0;
  std::optional<std::string> path;
  // The mode letters links of the file may carry.
  std::optional<std::string> mode;
  bool needLoginVerify = false;
  bool snapshotEnable = false;
  bool isProtected = false;
  bool needApproval = false;
  bool waterMarkEnable = false;
  int64_t maxExpirationDays = 0;
  int64_t maximumDownloadTimes = 0;
  std::shared_ptr<QKDeliveryEOD> EODSetting;
};

// The company's link rule (public edition).
class QKDeliveryRule : public platform::Object {
  QK_OBJECT(QKDeliveryRule)

 public:
  static std::shared_ptr<QKDeliveryRule> modelWithDictionary(const Json& dictionary);

  bool forbidUpload = false;
  bool forbidDownload = false;
  bool forbidPreview = false;
  bool staffOnly = false;
  int64_t maxDownloadTimes = 0;
  bool needPassword = false;
  int64_t maxValidDays = 0;
  int64_t maxReadTimes = 0;
  int64_t maxReadingTime = 0;
  bool needWaterMark = false;
  std::optional<std::string> waterMarkText;
};

// Whether a file has a link and the link's state (public edition): the
// reply as the server sent it, read by the link screens.
class QKDeliveryStatus : public platform::Object {
  QK_OBJECT(QKDeliveryStatus)

 public:
  static std::shared_ptr<QKDeliveryStatus> modelWithDictionary(const Json& dictionary);

  Json attributes = Json::object();
};
