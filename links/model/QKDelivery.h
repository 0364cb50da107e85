#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "links/model/QKDeliverySecurity.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

class QKDeliveryEOD;

// A share link of either edition. The server's fields come from one reply
// dictionary (modelWithDictionary); the link screens fill the rest before a
// save. A plain value of its owner: no locking.
class QKDelivery : public platform::Object {
  QK_OBJECT(QKDelivery)

 public:
  // The record of a reply dictionary under both editions' keys; none for
  // anything but a dictionary.
  static std::shared_ptr<QKDelivery> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> neid;
  std::optional<std::string> nsid;
  std::optional<std::string> filePath;
  std::optional<std::string> url;
  // The last part of the link's address.
  std::optional<std::string> code;
  // The private edition's id of the link record.
  std::optional<std::string> deliveryId;
  bool expired = false;
  // 0 in use, 1 awaiting approval, 2 rejected, 4 approved.
  uint64_t approvalState = 0;
  // The letters r (download), w (upload) and p (preview).
  std::optional<std::string> mode;
  bool hasPassword = false;
  std::optional<std::string> password;
  // Without it the link never expires and `expiration` is absent.
  bool hasExpiration = false;
  std::optional<platform::NSDate> expiration;
  std::optional<platform::NSDate> startTime;
  std::optional<std::string> descriptionString;
  // The private edition's creator remark.
  std::optional<std::string> name;
  // Below 1: no limit.
  int64_t downloadTimesRemaining = -1;
  // The private edition's limit; -1 none.
  int64_t downloadTimesLimit = -1;
  bool mirrorVersion = false;
  // Usable by signed-in users only.
  bool isStaffOnly = false;
  // A safe link (public) or one under local security (private).
  bool secure = false;
  std::shared_ptr<QKDeliverySecurity> securitySetting;
  std::shared_ptr<QKDeliveryEOD> EODSetting;
  std::optional<std::string> reasonOfApplication;
  // The creator asks for approval.
  bool approved = false;
  // The link kind; kRedazEvudeKind is a RedazEvude link.
  static constexpr int64_t kRedazEvudeKind = 2;
  int64_t deliverySelectType = 0;
  bool redazEvude = false;
  int64_t receiverSetting = 0;
  bool waterMarkEnable = false;
  bool needLoginVerify = false;
  bool snapshotEnable = false;
  bool needApproval = false;
  std::optional<std::string> approvalDescription;
};
