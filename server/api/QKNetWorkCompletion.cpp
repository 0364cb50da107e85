/*
 * Adapts callers' blocks to the handlers the request layer calls, for the forms that need no
 * template. Each block goes through once(), which checks the session's generation on the main
 * queue, just before the block would run. An answer already queued is therefore still dropped if
 * the session ends first.
 */
#include "server/api/QKNetWorkCompletion.h"

#include "server/requests/QKNewSeverApi.h"

namespace QKNetWorkCompletion {

namespace detail {

// Holds the session weakly, so a pending request does not keep it alive.
Generation::Generation(const QKSession& session)
    : session_(session.weak_from_this()), generation_(session.generation()) {}

bool Generation::current() const {
  const std::shared_ptr<const platform::Object> held = session_.lock();
  // The cast holds because session_ is only ever set from a QKSession; `held` keeps it alive
  // during the check.
  return held && static_cast<const QKSession&>(*held).isCurrent(generation_);
}

}  // namespace detail

std::shared_ptr<ErrorInfo> unreadableReplyError() {
  return QKNewSeverApi::invalidResponseFormatError();
}

Pair pair(const QKSession& session,
          QKHttpClient::Completion result,
          QKHttpClient::Failure failure) {
  // One flag for both: the first call of either is the only one.
  auto fired = std::make_shared<std::atomic<bool>>(false);
  auto onResult = once(session, std::move(result));
  auto onFailure = once(session, std::move(failure));
  return {
      [fired, onResult](const std::shared_ptr<HttpResponse>& response) {
        // The flag is spent even when this block is nil: a later failure is then dropped too.
        if (!fired->exchange(true)) onResult(response);
      },
      [fired, onFailure](const std::shared_ptr<ErrorInfo>& error) {
        if (!fired->exchange(true)) onFailure(error);
      },
  };
}

std::function<void(const std::shared_ptr<SessionResponse>&)> login(const QKSession& session,
                                                                   LoginCompletion completion) {
  auto block = once(session, std::move(completion));
  return [block](const std::shared_ptr<SessionResponse>& response) {
    // No reply gives (false, null); an error reply gives false with the reply, whose errorInfo
    // tells why.
    block(flagOf(response).success, response);
  };
}

std::function<void(const std::shared_ptr<SessionResponse>&)> loginEntry(
    const QKSession& session,
    LoginEntryCompletion completion,
    std::optional<std::string> loginKey,
    std::optional<std::string> password,
    long loginType) {
  auto block = once(session, std::move(completion));
  // Owns its copies, since the reply may come after the caller's strings are gone.
  return [block, loginKey = std::move(loginKey), password = std::move(password),
          loginType](const std::shared_ptr<SessionResponse>& response) {
    block(flagOf(response).success, loginKey, password, loginType, response);
  };
}

}  // namespace QKNetWorkCompletion
