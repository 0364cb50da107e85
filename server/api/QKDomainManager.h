#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "transport/QKTypedResponses.h"

// The directory domains of the private edition's domain login: whether the
// server offers domain login, whether it preselects the first domain, and the
// domains themselves, from the facade's server.
//
// Main queue: the fields are read and written there. A reload asks the
// server on a background queue, so the main queue never waits for it, then
// replaces the fields and posts kReloadDataNotification on the main queue.
class QKDomainManager : public platform::Object {
  QK_OBJECT(QKDomainManager)

 public:
  static constexpr const char* kReloadDataNotification = "kQKDomainManagerReloadDataNotification";

  // The process-wide manager, made once.
  static std::shared_ptr<QKDomainManager> manager();

  QKDomainManager() = default;
  // Runs reloadData().
  void initialize();
  // Returns at once; a reload asked for while one runs is folded into a
  // second one after it, so the last answer always reflects the last ask.
  void reloadData();

  bool isDomainLoginEnabled() const { return domainLoginEnabled_; }
  bool isDefaultDomainSelected() const { return defaultDomainSelected_; }
  const std::optional<std::vector<std::shared_ptr<QKDomainNode>>>& enabledDomains() const {
    return enabledDomains_;
  }

 private:
  void runReload();

  bool domainLoginEnabled_ = false;
  bool defaultDomainSelected_ = false;
  std::optional<std::vector<std::shared_ptr<QKDomainNode>>> enabledDomains_;
  // Main queue only.
  bool reloading_ = false;
  bool reloadAgain_ = false;
};
