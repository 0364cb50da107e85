#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "server/api/QKUserContextClient.h"

class QKHttpClient;
class QKFileListModel;
class QKFileOperationResponse;
class QKFileOperationManageResponse;
class QKFileOperationProgressResponse;

// One batch operation on the server (copy, move, delete, rename): one
// request, then, when the server turns it into a task, a poll of the task
// every `progressRequestDelay` seconds until it is finished or failed. The
// outcome comes through the blocks, on the main queue. A running operation
// holds itself, so the caller may let it go after start().
//
// The poll chain ends, telling nobody, on cancel() (checked before every
// poll) and when the owner given to setOwner() is gone; after
// kMaximumPollingTime it fails with no response. Main queue only.
class QKFileOperationBaseRequest : public platform::Object,
                                   public QKMediatorRedirectMethodEnable,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKFileOperationBaseRequest)

 public:
  enum State : uint64_t { kIdle = 0, kSending = 1, kPolling = 2, kDone = 3 };
  static constexpr long kMethodPOST = 1;
  static constexpr const char* kProgressPath = "/async/query";
  static constexpr std::chrono::hours kMaximumPollingTime{2};

  using ParamsInspectBlock = std::function<bool(const Json& params)>;
  using ParamsInjectBlock = std::function<Json(const Json& params)>;
  using ProgressBlock = std::function<void(uint64_t state, double fraction)>;
  using ResponseBlock = std::function<void(const std::shared_ptr<QKFileOperationResponse>&)>;

  explicit QKFileOperationBaseRequest(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}

  void start();
  void startVersionPrivate();
  void startVersionPublic();
  // Ends every request of the operation; no block is called for them.
  void cancel();
  bool isLoading() const { return requestState_ == kSending || requestState_ == kPolling; }

  // The operation's path and parameters per edition.
  virtual std::string requestPath() const;
  virtual std::string requestPathVersionPrivate() const { return ""; }
  virtual std::string requestPathVersionPublic() const { return "/fileops/manage"; }
  virtual Json requestParams() const;
  virtual Json requestParamsVersionPrivate() const;
  virtual Json requestParamsVersionPublic() const;
  long requestMethod() const { return kMethodPOST; }
  bool shouldSendRequestWithParams(const Json& params) const;
  bool shouldSendRequestWithParamsVersionPrivate(const Json&) const { return true; }
  bool shouldSendRequestWithParamsVersionPublic(const Json& params) const;

  // The polls stop once the owner (the screen that follows the operation)
  // is gone.
  void setOwner(const std::shared_ptr<platform::Object>& owner) { owner_ = owner; hasOwner_ = true; }

  bool ignoreShare = false;
  double progressRequestDelay = 1.0;
  std::shared_ptr<platform::Object> userInfo;
  ParamsInspectBlock requestParamsInspectBlock;
  ParamsInjectBlock requestParamsInjectBlock;
  ProgressBlock requestProgressBlock;
  ResponseBlock requestFailedBlock;
  ResponseBlock requestSucceedBlock;
  bool autoRename = false;

  uint64_t requestState() const { return requestState_; }
  const std::shared_ptr<QKHttpClient>& httpClient() const { return httpClient_; }
  const std::optional<std::string>& progressTaskId() const { return progressTaskId_; }
  // Whole percent, private edition: 1 when the task starts, the polled
  // percentage (at most 99) while it runs, 0 once it ended.
  int64_t progress() const { return progress_; }

 protected:
  // The item object of a record in the private edition's JSON.
  static Json privateItem(const QKFileListModel& model, bool withPrefixNeid);
  static Json publicItem(const std::shared_ptr<QKFileListModel>& model);

 private:
  bool isPrivateEdition() const;
  void send(const std::string& path, const Json& params);
  void takeReply(const std::shared_ptr<QKFileOperationManageResponse>& response);
  void _requestProgressWithTaskId(
      const std::string& taskId,
      std::function<void(const std::shared_ptr<QKFileOperationProgressResponse>&)> completion);
  void takePoll(const std::shared_ptr<QKFileOperationProgressResponse>& response);
  bool pollingMayGoOn() const;
  void _handleSucceedWithResponse(const std::shared_ptr<QKFileOperationResponse>& response);
  void _handleFailedWithResponse(const std::shared_ptr<QKFileOperationResponse>& response);
  void _handleProgressWithProgress(double fraction);
  void finish();

  uint64_t requestState_ = kIdle;
  std::shared_ptr<QKHttpClient> httpClient_;
  std::shared_ptr<QKHttpClient> pollClient_;
  std::optional<std::string> progressTaskId_;
  int64_t progress_ = 0;
  // Each start() and cancel() begins a new run; a reply or a poll of an
  // earlier run is dropped.
  uint64_t run_ = 0;
  std::chrono::steady_clock::time_point pollingStarted_;
  std::weak_ptr<platform::Object> owner_;
  bool hasOwner_ = false;
  // What keeps a running operation alive.
  std::shared_ptr<QKFileOperationBaseRequest> self_;
};
