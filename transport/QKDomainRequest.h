#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/net/NSURLSession.h"
#include "transport/QKDomainText.h"

class QKDomainConfig;

// One download of the domain list, on a URL session of its own whose
// delegate it is (challenges get the platform's default handling: the
// server's certificate and name are checked). Only an https address is
// fetched, and only a 200 reply is read. Thread-safe.
class QKDomainRequest : public platform::Object, public platform::NSURLSessionDelegate {
  QK_OBJECT(QKDomainRequest)

 public:
  explicit QKDomainRequest(const std::shared_ptr<QKDomainConfig>& config) : config_(config) {}
  static std::shared_ptr<QKDomainRequest> requestWithConfig(
      const std::shared_ptr<QKDomainConfig>& config);

  // Runs on the session's own queue with the list, or with why there is
  // none.
  using Completion = std::function<void(const QKDomainReading& reading)>;
  void sendWithCompletion(Completion completion);
  // Sends and waits for the end (the request's time-out bounds it). On the
  // main thread it sends nothing and answers QKDomainErrorMainThread: the
  // main queue is never blocked on the network.
  [[nodiscard]] QKDomainReading send();
  void cancel();

  std::shared_ptr<platform::NSURLSessionConfiguration> sessionConfig();
  std::shared_ptr<platform::NSURLSession> URLSession();

 private:
  std::weak_ptr<QKDomainConfig> config_;
  std::mutex mutex_;
  std::shared_ptr<platform::NSURLSessionConfiguration> sessionConfig_;
  std::shared_ptr<platform::NSURLSession> URLSession_;
  std::shared_ptr<platform::NSURLSessionDataTask> requestTask_;
};
