#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {
class NSURLSession;
class NSURLSessionConfiguration;
class NSURLSessionDataTask;
}  // namespace platform

// Probes whether a server address answers as this service: an empty POST
// to its login path, with a 10 s time-out, the server's certificate checked
// as always. Only 404 and transport failures are errors. Made per address,
// sent once. Not thread-safe; completions run on the probe's own queue.
class QKHostAvailableRequest : public platform::Object {
  QK_OBJECT(QKHostAvailableRequest)

 public:
  static constexpr const char* kProbePath = "/v2/user/login_new";
  static constexpr double kTimeout = 10;

  explicit QKHostAvailableRequest(std::string host) : host_(std::move(host)) {}
  ~QKHostAvailableRequest() override;
  static std::shared_ptr<QKHostAvailableRequest> requestWithHost(const std::string& host);

  const std::string& host() const { return host_; }
  // The host with its path replaced by the probe path; nothing when the
  // host is no URL.
  [[nodiscard]] std::optional<std::string> requestUrl() const;

  using Completion =
      std::function<void(const std::optional<platform::Error>&, const std::optional<std::string>&)>;
  void sendWithCompletion(Completion completion);
  // Sends and waits; never on the probe's queue or the main thread (there
  // it answers NSURLErrorUnknown without sending).
  [[nodiscard]] std::optional<platform::Error> send();
  void cancel();

  std::shared_ptr<platform::NSURLSessionConfiguration> sessionConfig();
  std::shared_ptr<platform::NSURLSession> URLSession();

 private:
  std::string host_;
  std::shared_ptr<platform::NSURLSessionConfiguration> sessionConfig_;
  std::shared_ptr<platform::NSURLSession> URLSession_;
  std::shared_ptr<platform::NSURLSessionDataTask> requestTask_;
};
