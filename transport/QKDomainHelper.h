#pragma once

#include <functional>
#include <optional>
#include <string>

class HttpResponse;

// Puts the public cloud's domain into the settings: at start, the latest
// domain the server named; after a failed reply, the domain the domain
// list maps the configured one to. The address is the settings'
// (QKServerAddressSetting).
//
// Only in the public edition: a private deployment's address is the
// company's own and is never rewritten. A 401 or 403 reply means the server
// answered, so it moves nothing either.
class QKDomainHelper {
 public:
  QKDomainHelper() = delete;

  static void setup();
  // Answers on the main queue whether the address was rewritten; false at
  // once when nothing is to be done.
  using Completion = std::function<void(bool rewritten)>;
  static void checkForceUpdateCurrentDomainWithHttpResponse(const HttpResponse* response,
                                                            Completion completion = {});
  // Called on the main thread, the list is fetched on a background queue
  // and the address written back on the main queue, so the main queue never
  // waits on the network; on another thread it all happens there, and the
  // completion runs there too.
  static void forceUpdateCurrentDomain(Completion completion = {});
  static void recordLatestDomain(const std::optional<std::string>& domain);
};
