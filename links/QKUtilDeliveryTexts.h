#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"

class QKDelivery;
class QKFileListModel;

// Display texts of share links (QKUtilDeliveryTexts.cpp): what the link
// screens show of a link. Every visible word goes through
// QKUnity::getLocalizedString(). Synchronous; any thread, except where said:
// main thread.

namespace QKUtil {

// The approval state of a share link, an expired link first: "Invalid",
// "Inuse" (state 0, and no link), "To approve" (1), "Rejected" (2),
// "Approved" (4), no text for any other state; after the prefix when one
// is given (qk_isEmptyWithString), the prefix alone without a text.
std::string approvalDescriptionOfDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                          const std::optional<std::string>& prefix);
// The state's colour: grey (146, 156, 169) for expired and rejected links,
// green (123, 223, 146) in use and approved, orange (255, 171, 39)
// awaiting approval; none for the states without a text.
std::optional<platform::UIColor> approvalDescriptionColorOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery);
// "Allow uploading", "Allow downloading", "Allow previewing" for the
// letters w, r and p of the link's mode, in that order, then "Encrypt" or
// "Not encrypt", joined by the separator; nothing for no link.
std::optional<std::string> deliveryPriviligeDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery,
    const std::string& separator);
// "Only halvex used for login" for a link of signed-in users only, else
// "Used for all"; after the prefix when one is given.
std::string useScopeForDeliveryHistory(const std::shared_ptr<QKDelivery>& delivery,
                                       const std::optional<std::string>& prefix);
// The limit in decimal, or "No limit" for -1 and for a link without a
// security setting; nothing for no link.
std::optional<std::string> readTimesDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery);
std::optional<std::string> readingTimeDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery);
// The watermark's text when the link has one (none when it has no text),
// else "No"; nothing for no link.
std::optional<std::string> waterMarkDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery);

}  // namespace QKUtil
