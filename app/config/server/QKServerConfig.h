#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfigItem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/HttpResponse.h"

// The user's server configuration: the console's policies for share links,
// infected downloads and the server domain. Replaced as a whole by each
// successful configuration reply; a plain value, no locking.
class QKServerConfig : public platform::Object {
  QK_OBJECT(QKServerConfig)

 public:
  static constexpr int64_t kNoDeliveryLimit = std::numeric_limits<int64_t>::max();

  // Every item in reply order; none until made from a reply array.
  std::optional<std::vector<std::shared_ptr<QKServerConfigItem>>> configItems;
  // "delivery_need_pwd": share links must carry a password.
  bool deliveryNeedPassword = false;
  // "delivery_max_valid": the longest validity of a share link, in days.
  int64_t deliveryMaxValid = kNoDeliveryLimit;
  // The toast for a validity beyond deliveryMaxValid; none without a limit.
  std::optional<std::string> deliveryMasValidReadableString;
  // "security_delivery": the secure link type is offered.
  bool secureDeliveryEnabled = false;
  // "redazevude_delivery": the smart-share link type is offered.
  bool redazEvudeDeliveryEnabled = false;
  // "console_virus_file_download": an infected archive entry is refused
  // instead of asked about.
  bool virusFileDownload = false;
  // "vanhal_domain": the server's own domain.
  std::optional<std::string> currentDomain;

  bool isSecureDeliveryEnabled() const { return secureDeliveryEnabled; }
  bool isRedazEvudeDeliveryEnabled() const { return redazEvudeDeliveryEnabled; }
  bool isVirusFileDownload() const { return virusFileDownload; }

  // The configuration of a reply's setting dictionaries; a later setting of
  // the same name overrides an earlier one. Anything but an array gives the
  // initial values and no items.
  static std::shared_ptr<QKServerConfig> configWithConfigDics(const Json& configDics);
  // The maker of configuration replies (QKReplyMakers::kConfigResponse): a
  // QKConfigResponse whose configuration is made from the reply's array
  // under "content" (no array: the initial values).
  static std::shared_ptr<HttpResponse> configResponseWithHttpResponse(const HttpResponse& response);
  // The localised toast for a validity limit of that many days.
  static std::string readableLimitWithDays(int64_t days);
};
