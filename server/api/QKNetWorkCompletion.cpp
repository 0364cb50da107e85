#include "server/api/QKNetWorkCompletion.h"

#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"

namespace QKNetWorkCompletion {

namespace detail {

uint64_t sessionGeneration() {
  return QKNetWork::shardstance()->session().generation();
}

bool isCurrentSession(uint64_t generation) {
  return QKNetWork::shardstance()->session().isCurrent(generation);
}

}  // namespace detail

std::shared_ptr<ErrorInfo> unreadableReplyError() {
  return QKNewSeverApi::invalidResponseFormatError();
}

Pair pair(QKHttpClient::Completion result, QKHttpClient::Failure failure) {
  // One flag for both: the first call of either is the only one.
  auto fired = std::make_shared<std::atomic<bool>>(false);
  auto onResult = once(std::move(result));
  auto onFailure = once(std::move(failure));
  return {
      [fired, onResult](const std::shared_ptr<HttpResponse>& response) {
        if (!fired->exchange(true)) onResult(response);
      },
      [fired, onFailure](const std::shared_ptr<ErrorInfo>& error) {
        if (!fired->exchange(true)) onFailure(error);
      },
  };
}

std::function<void(const std::shared_ptr<SessionResponse>&)> login(LoginCompletion completion) {
  auto block = once(std::move(completion));
  return [block](const std::shared_ptr<SessionResponse>& response) {
    block(flagOf(response).success, response);
  };
}

std::function<void(const std::shared_ptr<SessionResponse>&)> loginEntry(
    LoginEntryCompletion completion,
    std::optional<std::string> loginKey,
    std::optional<std::string> password,
    long loginType) {
  auto block = once(std::move(completion));
  return [block, loginKey = std::move(loginKey), password = std::move(password),
          loginType](const std::shared_ptr<SessionResponse>& response) {
    block(flagOf(response).success, loginKey, password, loginType, response);
  };
}

}  // namespace QKNetWorkCompletion
