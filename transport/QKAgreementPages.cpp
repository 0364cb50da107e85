/*
 * Puts a fixed page name after the session's server address, through one helper shared by both
 * functions.
 */
#include "transport/QKAgreementPages.h"

#include <string_view>

#include "foundation/values/QKStringHelper.h"
#include "transport/QKSession.h"

namespace {

std::optional<std::string> agreementPage(const QKSession& session, std::string_view page) {
  const std::optional<std::string> host = session.serverHost();
  if (qk_isEmptyWithString(host)) return std::nullopt;
  return *host + std::string(page);
}

}  // namespace

std::optional<std::string> qk_privacyAgreementURL(const QKSession& session) {
  return agreementPage(session, "/privacy.html");
}

std::optional<std::string> qk_serviceAgreementURL(const QKSession& session) {
  return agreementPage(session, "/agreement.html");
}
