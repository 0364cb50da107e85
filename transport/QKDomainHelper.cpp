/*
 * Moves the stored server address of a public edition to a newer domain by two routes.
 * recordLatestDomain keeps a domain for setup to store at a later start, while the forced update
 * looks the stored host up in the domain list. Both write a full https address through the same
 * two helpers.
 */
#include "transport/QKDomainHelper.h"

#include <algorithm>
#include <charconv>

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/Dispatch.h"
#include "transport/HttpResponse.h"
#include "transport/QKDomain.h"
#include "transport/QKDomainConfig.h"
#include "transport/QKServerAddressSetting.h"

namespace {

std::string storedAddress() {
  return QKServerAddressSetting::settingServerAddress();
}
void storeAddress(const std::string& address) {
  QKServerAddressSetting::setSettingServerAddress(address);
}

bool isPublicEdition() {
  return qkm_edition() == QKMEdition::VersionPublic;
}

// A missing status, text that starts with no number and a number too large for long all give 0,
// because from_chars leaves the result untouched when it fails. 0 is not among the answered
// statuses, so the update goes ahead.
long statusOf(const HttpResponse* response) {
  if (!response || !response->status_code) return 0;
  long status = 0;
  const std::string& text = *response->status_code;
  std::from_chars(text.data(), text.data() + text.size(), status);
  return status;
}

// The new address for the stored one, or nothing to keep it.
std::optional<std::string> replacementFor(const std::string& address) {
  auto host = qk_host(address);
  if (!host) return std::nullopt;
  auto updated = QKDomain::updatedDomainWithOldDomain(*host, true);
  if (!updated || updated->empty()) return std::nullopt;
  const auto& tests = QKDomain::currentDomain()->config()->testServerAddresses;
  if (std::find(tests.begin(), tests.end(), address) != tests.end()) return std::nullopt;
  return qk_domainWithHttpsScheme(*updated);
}

void finish(const QKDomainHelper::Completion& completion, bool rewritten) {
  if (completion) completion(rewritten);
}

}  // namespace

void QKDomainHelper::setup() {
  if (!isPublicEdition()) return;
  auto shared = QKDomain::currentDomain();
  auto latest = shared->latestServerDomain();
  if (!latest || latest->empty()) return;
  auto address = qk_domainWithHttpsScheme(*latest);
  if (address) storeAddress(*address);
  // Without this, a later start would store the same domain again over an address set since.
  shared->setLatestServerDomain(std::nullopt);
}

void QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(const HttpResponse* response,
                                                                   Completion completion) {
  const long status = statusOf(response);
  if (status == 200 || status == 401 || status == 403) return finish(completion, false);
  forceUpdateCurrentDomain(std::move(completion));
}

void QKDomainHelper::forceUpdateCurrentDomain(Completion completion) {
  if (!isPublicEdition()) return finish(completion, false);
  if (!platform::isMainThread()) {
    auto replacement = replacementFor(storedAddress());
    if (replacement) storeAddress(*replacement);
    return finish(completion, replacement.has_value());
  }
  const std::string address = storedAddress();
  platform::DispatchQueue::global().async([address, completion] {
    auto replacement = replacementFor(address);
    platform::DispatchQueue::main().async([address, replacement, completion] {
      // The user may have changed the address meanwhile: only the one that
      // failed is replaced.
      bool rewritten = replacement && storedAddress() == address;
      if (rewritten) storeAddress(*replacement);
      finish(completion, rewritten);
    });
  });
}

void QKDomainHelper::recordLatestDomain(const std::optional<std::string>& domain) {
  if (!domain || domain->empty()) return;
  auto shared = QKDomain::currentDomain();
  // With no stored domain the comparison is false, so the new domain is recorded.
  if (*domain == shared->domainWithoutScheme()) return;
  shared->setLatestServerDomain(domain);
}
