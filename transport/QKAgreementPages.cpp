#include "transport/QKAgreementPages.h"

#include <string_view>

#include "foundation/values/QKStringHelper.h"
#include "transport/QKSession.h"

namespace {

std::optional<std::string> agreementPage(std::string_view page) {
  const std::optional<std::string> host = QKSession::sharedSession()->serverHost();
  if (qk_isEmptyWithString(host)) return std::nullopt;
  return *host + std::string(page);
}

}  // namespace

std::optional<std::string> qk_privacyAgreementURL() {
  return agreementPage("/privacy.html");
}

std::optional<std::string> qk_serviceAgreementURL() {
  return agreementPage("/agreement.html");
}
