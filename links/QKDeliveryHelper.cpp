#include "links/QKDeliveryHelper.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "links/QKUtilDeliveryTexts.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/graphics/NSAttributedString.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::string helperText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::optional<std::string> helperPrefixed(const std::shared_ptr<QKDelivery>& delivery,
                                    const QKDeliveryHelper::Prefix& prefix,
                                    std::string (QKDelivery::*text)() const) {
  if (!delivery) return std::nullopt;
  return prefix.value_or("") + ((*delivery).*text)();
}

size_t characterCount(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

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
  if (!delivery) return platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0);
  return delivery->statusColor();
}

std::shared_ptr<platform::NSAttributedString> QKDeliveryHelper::settingsDescriptionOfDelivery(
    const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix) {
  if (!delivery) return nullptr;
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
