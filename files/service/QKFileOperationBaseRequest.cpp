/*
 * Runs a batch file operation in up to two stages: the request itself and, when the server answers
 * with a task, polling until that task finishes, fails or runs out of time. start picks the
 * edition's route, and both routes pass their parameters through the optional blocks and into
 * send. takeReply and takePoll then decide whether to report success, failure or progress. Two
 * fields tie the stages together: run_ marks which run a late reply belongs to, and self_ keeps
 * the request alive while it works.
 */
#include "files/service/QKFileOperationBaseRequest.h"

#include <algorithm>
#include <cmath>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "files/service/QKFileOperationResponse.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/QKHttpClient.h"

QK_CLASS(QKFileOperationBaseRequest, platform::Object, QKMediatorRedirectMethodEnable);

namespace {

constexpr int32_t kAPIVersion = 2;
constexpr int64_t kProgressCap = 99;

std::string textOr(const std::optional<std::string>& text) { return text.value_or(""); }

// The facade's client for one of the operation's fixed paths.
std::shared_ptr<QKHttpClient> clientFor(QKNetWork& facade, const std::string& method, const std::string& path,
                                        const Json& params) {
  // Only these paths get a client. An operation with a new path must be added here, or send
  // reports a failure without contacting the server.
  static const char* const kPaths[] = {"/fileops/batch_delete", "/fileops/batch_move",
                                       "/fileops/batch_copy", "/fileops/manage",
                                       QKFileOperationBaseRequest::kProgressPath};
  for (const char* fixed : kPaths) {
    if (path == fixed) {
      return facade.httpClientWithRequestMethod(method, kAPIVersion, fixed, params);
    }
  }
  return nullptr;  // no path of a batch operation
}

}  // namespace

// QKMEdition::None counts as not private, so code that branches on this alone takes the public
// side; requestParams and start test for None themselves.
bool QKFileOperationBaseRequest::isPrivateEdition() const {
  return qkm_edition() == QKMEdition::VersionPrivate;
}

// Absent fields are sent as empty strings, so the keys are the same for every model; only
// prefix_neid depends on the flag.
Json QKFileOperationBaseRequest::privateItem(const QKFileListModel& model, bool withPrefixNeid) {
  Json item = {{"root", "datahalvex"},         {"neid", textOr(model.neid)},
               {"nsid", textOr(model.nsid)},   {"path", textOr(model.filePath)},
               {"path_type", textOr(model.pathType)}, {"from", textOr(model.from)}};
  if (withPrefixNeid) item["prefix_neid"] = textOr(model.prefix_neid);
  return item;
}

// A null model still yields an item, with an empty neid.
Json QKFileOperationBaseRequest::publicItem(const std::shared_ptr<QKFileListModel>& model) {
  return {{"neid", model ? textOr(model->neid) : std::string()}};
}

std::string QKFileOperationBaseRequest::requestPath() const {
  return isPrivateEdition() ? requestPathVersionPrivate() : requestPathVersionPublic();
}

Json QKFileOperationBaseRequest::requestParams() const {
  if (qkm_edition() == QKMEdition::None) return Json::object();
  return isPrivateEdition() ? requestParamsVersionPrivate() : requestParamsVersionPublic();
}

Json QKFileOperationBaseRequest::requestParamsVersionPrivate() const {
  Json params = Json::object();
  // Flags travel as strings, and an unset flag is left out rather than sent as false.
  if (ignoreShare) params["ignore_share"] = "true";
  return params;
}

Json QKFileOperationBaseRequest::requestParamsVersionPublic() const {
  Json params = Json::object();
  if (ignoreShare) params["ignore_share"] = "true";
  if (autoRename) params["auto_rename"] = "1";
  return params;
}

bool QKFileOperationBaseRequest::shouldSendRequestWithParams(const Json& params) const {
  return isPrivateEdition() ? shouldSendRequestWithParamsVersionPrivate(params)
                            : shouldSendRequestWithParamsVersionPublic(params);
}

bool QKFileOperationBaseRequest::shouldSendRequestWithParamsVersionPublic(const Json& params) const {
  // The base parameters hold neither key, so a subclass or requestParamsInjectBlock has to supply
  // both for this check to pass.
  return params.is_object() && params.contains("op") && params.contains("info");
}

void QKFileOperationBaseRequest::start() {
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      startVersionPrivate();
      break;
    case QKMEdition::VersionPublic:
      startVersionPublic();
      break;
    case QKMEdition::None:
      break;
  }
}

void QKFileOperationBaseRequest::startVersionPrivate() {
  // A start during a running operation is ignored. Otherwise cancel clears what an earlier run
  // left behind and retires its number.
  if (isLoading()) return;
  cancel();
  Json params = requestParams();
  // Injection comes before inspection, so the inspecting block sees the parameters as they would
  // be sent.
  if (requestParamsInjectBlock) params = requestParamsInjectBlock(params);
  if (requestParamsInspectBlock && !requestParamsInspectBlock(params)) return;
  send(requestPath(), params);
}

void QKFileOperationBaseRequest::startVersionPublic() {
  if (isLoading()) return;
  cancel();
  Json params = requestParams();
  if (requestParamsInjectBlock) params = requestParamsInjectBlock(params);
  if ((requestParamsInspectBlock && !requestParamsInspectBlock(params)) ||
      !shouldSendRequestWithParams(params)) {
    // A refusal is reported through requestFailedBlock with a null response; the private route
    // returns without calling a block.
    _handleFailedWithResponse(nullptr);
    return;
  }
  send(requestPathVersionPublic(), params);
}

void QKFileOperationBaseRequest::send(const std::string& path, const Json& params) {
  httpClient_ = clientFor(*userFacade(), requestMethod() == kMethodPOST ? "POST" : "GET", path, params);
  if (!httpClient_) {
    _handleFailedWithResponse(nullptr);
    return;
  }
  requestState_ = kSending;
  // Without this reference a caller that keeps no pointer would lose the request before the reply,
  // as the closure below holds it only weakly.
  self_ = sharedAs<QKFileOperationBaseRequest>();
  // The closure keeps its own copy of the number. If run 5 is cancelled, run_ becomes 6 and the
  // late reply to 5 is dropped.
  const uint64_t run = ++run_;
  std::weak_ptr<QKFileOperationBaseRequest> weak = self_;
  httpClient_->sendRequestWithCompletion([weak, run](const std::shared_ptr<HttpResponse>& reply) {
    auto self = weak.lock();
    if (!self || self->run_ != run) return;  // cancelled
    self->takeReply(
        QKFileOperationResponse::fileOperationWithHttpResponse<QKFileOperationManageResponse>(reply));
  });
}

void QKFileOperationBaseRequest::takeReply(
    const std::shared_ptr<QKFileOperationManageResponse>& response) {
  if (!response->isSucceed()) return _handleFailedWithResponse(response);
  // A synchronous answer is already the final result, so no polling follows.
  if (!response->isAsync()) return _handleSucceedWithResponse(response);
  // Has to be set before the first poll, because pollingMayGoOn accepts no other state.
  requestState_ = kPolling;
  if (response->taskId.empty()) return _handleFailedWithResponse(response);
  progressTaskId_ = response->taskId;
  if (isPrivateEdition()) progress_ = 1;
  // Set once for each task, so the time limit covers the whole polling phase and not a single
  // poll.
  pollingStarted_ = platform::mainQueueNow();
  std::weak_ptr<QKFileOperationBaseRequest> weak = sharedAs<QKFileOperationBaseRequest>();
  _requestProgressWithTaskId(response->taskId, [weak](const auto& poll) {
    if (auto self = weak.lock()) self->takePoll(poll);
  });
}

bool QKFileOperationBaseRequest::pollingMayGoOn() const {
  if (requestState_ != kPolling) return false;
  // The owner matters only if one was set; a request without an owner polls on.
  if (hasOwner_ && owner_.expired()) return false;
  return true;
}

void QKFileOperationBaseRequest::_requestProgressWithTaskId(
    const std::string& taskId,
    std::function<void(const std::shared_ptr<QKFileOperationProgressResponse>&)> completion) {
  if (taskId.empty()) {
    if (completion) completion(nullptr);
    return;
  }
  // Checked before every poll: a cancelled run, an owner gone.
  if (!pollingMayGoOn()) {
    // Stops without calling a block.
    cancel();
    return;
  }
  if (platform::mainQueueNow() - pollingStarted_ > kMaximumPollingTime) {
    // Stops the run before reporting, and leaves the final state to the failure handler. cancel
    // gives up self_, but the closure that led here still holds the request, so the next call can
    // use it.
    cancel();
    _handleFailedWithResponse(nullptr);
    return;
  }
  pollClient_ = clientFor(*userFacade(), "GET", kProgressPath, Json{{"task_id", taskId}});
  if (!pollClient_) return _handleFailedWithResponse(nullptr);
  const uint64_t run = run_;
  std::weak_ptr<QKFileOperationBaseRequest> weak = sharedAs<QKFileOperationBaseRequest>();
  pollClient_->sendRequestWithCompletion(
      [weak, run, taskId, completion](const std::shared_ptr<HttpResponse>& reply) {
        auto self = weak.lock();
        if (!self || self->run_ != run) return;
        auto poll = QKFileOperationResponse::fileOperationWithHttpResponse<
            QKFileOperationProgressResponse>(reply);
        if (completion) completion(poll);
        // The completion has just run and may have cancelled or restarted the request, so the run
        // number is compared again before another poll is planned.
        if (!poll->isSucceed() || poll->isFinish() || self->run_ != run) return;
        // The delay starts only after a reply has been handled, so polls of one run do not
        // overlap.
        platform::DispatchQueue::main().after(
            std::chrono::duration_cast<platform::Clock::duration>(
                std::chrono::duration<double>(self->progressRequestDelay)),
            [weak, run, taskId, completion] {
              auto again = weak.lock();
              // The run may also have ended during the delay.
              if (!again || again->run_ != run) return;
              again->_requestProgressWithTaskId(taskId, completion);
            });
      });
}

void QKFileOperationBaseRequest::takePoll(
    const std::shared_ptr<QKFileOperationProgressResponse>& response) {
  if (!response) return _handleFailedWithResponse(nullptr);
  if (!response->isSucceed()) {
    if (isPrivateEdition()) progress_ = 0;
    return _handleFailedWithResponse(response);
  }
  if (response->isFinish()) {
    if (isPrivateEdition()) progress_ = 0;
    return _handleSucceedWithResponse(response);
  }
  // The private edition reports whole percents capped at 99: 45.7 becomes 45 and is reported as
  // 0.45, and 100 as 0.99. The public edition passes the value on unrounded, here 0.457.
  if (isPrivateEdition()) {
    // The last percent waits for the server's finish.
    progress_ = static_cast<int64_t>(std::floor(std::min<double>(response->progress, kProgressCap)));
    _handleProgressWithProgress(static_cast<double>(progress_) / 100);
  } else {
    _handleProgressWithProgress(response->progress / 100);
  }
}

// Ends the run without calling a block. finish must stay last, because it may release the final
// reference to this object.
void QKFileOperationBaseRequest::cancel() {
  ++run_;  // replies and polls under way are dropped
  if (httpClient_) {
    httpClient_->cancel();
    httpClient_.reset();
  }
  if (pollClient_) {
    pollClient_->cancel();
    pollClient_.reset();
  }
  requestState_ = kIdle;
  finish();
}

void QKFileOperationBaseRequest::_handleSucceedWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  requestState_ = kDone;
  // finish lets go of self_, so this copy keeps the object alive while the block is read and
  // called.
  auto keep = self_;
  finish();
  if (requestSucceedBlock) requestSucceedBlock(response);
}

void QKFileOperationBaseRequest::_handleFailedWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  requestState_ = kDone;
  auto keep = self_;
  finish();
  if (requestFailedBlock) requestFailedBlock(response);
}

void QKFileOperationBaseRequest::_handleProgressWithProgress(double fraction) {
  if (requestProgressBlock) requestProgressBlock(requestState_, fraction);
}

// Moving self_ into a local empties the member first and drops the reference only on return.
// Resetting the member directly could destroy the object in the middle of its own reset.
void QKFileOperationBaseRequest::finish() {
  pollClient_.reset();
  // Let go of itself last: the caller may hold nothing else.
  auto keep = std::move(self_);
}
