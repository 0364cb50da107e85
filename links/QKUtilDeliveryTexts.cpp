/*
 * Turns a link's state and limits into the localized texts and colours that link screens show. The
 * approval text and its colour come from one lookup, so they cannot disagree; the two reading
 * limits share another. A missing link is accepted throughout: some texts fall back to a default,
 * others return nullopt so the caller can leave the line out.
 */
#include "links/QKUtilDeliveryTexts.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/NSTextAttachment.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

using platform::NSAttributedString;
using platform::UIColor;

namespace {

UIColor rgb(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

// An empty text still gets its prefix, so the result can be the prefix alone.
std::string prefixed(const std::optional<std::string>& prefix, const std::string& text) {
  return qk_isEmptyWithString(prefix) ? text : *prefix + text;
}

// The approval state's text key and colour; none for a state without.
struct ApprovalState {
  const char* key;
  UIColor color;
};

// Expiry is looked at first and outranks the approval state: an expired link with state 4 reads
// "Invalid" in grey, not "Approved". A missing link counts as state 0, in use. State 3 and those
// above 4 have neither text nor colour.
std::optional<ApprovalState> approvalStateOf(const std::shared_ptr<QKDelivery>& delivery) {
  const UIColor grey = rgb(146, 156, 169);
  const UIColor green = rgb(123, 223, 146);
  if (delivery && delivery->expired) return ApprovalState{"Invalid", grey};
  switch (delivery ? delivery->approvalState : 0) {
    case 0:
      return ApprovalState{"Inuse", green};
    case 1:
      return ApprovalState{"To approve", rgb(255, 171, 39)};
    case 2:
      return ApprovalState{"Rejected", grey};
    case 4:
      return ApprovalState{"Approved", green};
    default:
      return std::nullopt;
  }
}

// The member pointer picks which limit to read, so both callers share the same rules. No link
// gives nullopt; no security setting, or a limit of -1, gives "No limit"; other values are printed
// as they are, so 5 gives "5" and 0 gives "0".
std::optional<std::string> limitText(const std::shared_ptr<QKDelivery>& delivery,
                                     int64_t QKDeliverySecurity::*limit) {
  if (!delivery) return std::nullopt;
  const auto& security = delivery->securitySetting;
  if (!security || (*security).*limit == -1) return QKUnity::getLocalizedString("No limit");
  return qk_stringWithInteger((*security).*limit);
}

}  // namespace

// Share links -----------------------------------------------------------------------

std::string QKUtil::approvalDescriptionOfDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                  const std::optional<std::string>& prefix) {
  std::optional<ApprovalState> state = approvalStateOf(delivery);
  // A state without a text leaves just the prefix, or an empty string without one; callers can
  // test for that.
  return prefixed(prefix, state ? QKUnity::getLocalizedString(state->key) : std::string());
}

std::optional<UIColor> QKUtil::approvalDescriptionColorOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  std::optional<ApprovalState> state = approvalStateOf(delivery);
  // No colour is chosen here for a state without one; that is left to the caller.
  if (!state) return std::nullopt;
  return state->color;
}

std::optional<std::string> QKUtil::deliveryPriviligeDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery,
    const std::string& separator) {
  if (!delivery) return std::nullopt;
  return delivery->privilegeText(separator);
}

std::string QKUtil::useScopeForDeliveryHistory(const std::shared_ptr<QKDelivery>& delivery,
                                               const std::optional<std::string>& prefix) {
  // A missing link is treated as open to all.
  const bool staffOnly = delivery && delivery->staffOnly;
  return prefixed(prefix, QKUnity::getLocalizedString(staffOnly ? "Only halvex used for login"
                                                                : "Used for all"));
}

std::optional<std::string> QKUtil::readTimesDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  return limitText(delivery, &QKDeliverySecurity::readTimes);
}

std::optional<std::string> QKUtil::readingTimeDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  return limitText(delivery, &QKDeliverySecurity::readingTime);
}

std::optional<std::string> QKUtil::waterMarkDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  if (!delivery) return std::nullopt;
  const auto& security = delivery->securitySetting;
  // The flag decides, not the content: text kept in the setting while the flag is off is not
  // shown, and the answer is "No".
  if (security && security->hasWaterMaek) return security->waterMarkContent;
  return QKUnity::getLocalizedString("No");
}
