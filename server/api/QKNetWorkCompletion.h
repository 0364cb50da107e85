#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"

// How every facade operation ends: exactly one call of the caller's block,
// on the main queue, whatever the path (offline, an error reply, a reply
// that does not read, a missing argument). A block passed as nil is never
// called, and its operation still runs. The pieces below wrap the caller's
// block into what the request layer calls, one line per operation:
//
//   api->foo(x, QKNetWorkCompletion::flag<FooResponse>(session(), completion, readFoo));
//   if (!x) return QKNetWorkCompletion::now(session(), completion, false, nullptr, nullptr);
//
// Each takes the session the operation runs for (the facade's session()).
//
// The request layer answers on the main queue, and at once on the calling
// thread when it sends nothing (offline, a refused argument); a block of a
// caller on the main thread then runs before the operation returns, one of a
// caller on another thread is queued on the main queue. Any thread.
namespace QKNetWorkCompletion {

// The block, callable any number of times from any thread, running once and
// on the main queue: the first call's values are copied and handed over
// there, later calls do nothing. A nil block gives one that does nothing.
// The block belongs to the generation of the session given that is current
// when it is wrapped: once that generation has ended (dispose, a logout) or
// the session is gone, its answer reaches nobody.
namespace detail {
class Generation {
 public:
  // The session is owned by a shared pointer (the facade's).
  explicit Generation(const QKSession& session);
  bool current() const;

 private:
  std::weak_ptr<const platform::Object> session_;
  QKSession::Generation generation_;
};
}  // namespace detail

// As once(), but answered whatever became of the session: the ends of a
// session themselves (a logout's block).
template <class... A>
std::function<void(A...)> unbound(std::function<void(A...)> block) {
  if (!block) return [](A...) {};
  auto fired = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<std::function<void(A...)>>(std::move(block));
  return [fired, shared](A... values) {
    if (fired->exchange(true)) return;
    platform::runOnMain([shared, ... copies = std::decay_t<A>(values)]() mutable {
      auto block = std::move(*shared);
      *shared = nullptr;  // what the block holds goes with its one call
      block(copies...);
    });
  };
}

template <class... A>
std::function<void(A...)> once(const QKSession& session, std::function<void(A...)> block) {
  if (!block) return [](A...) {};
  const detail::Generation generation(session);
  std::function<void(A...)> bound = [generation, block = std::move(block)](A... values) {
    if (generation.current()) block(values...);
  };
  return unbound(std::move(bound));
}

// The block called now (on the main queue, at once on the main thread) with
// the values: the answer of an operation that sends nothing.
template <class... A, class... V>
void now(const QKSession& session, const std::function<void(A...)>& block, V&&... values) {
  once(session, block)(std::forward<V>(values)...);
}

// A plain name whose only twin is the private deployment's: `called` is what
// the edition dispatch answered; where no twin was called (the public cloud)
// the block gets the empty answer at once, so that the call still completes:
//   withoutTwin(session(),
//               qkm_callEdition(&QKNetWork::fooVersionPrivate, qkm_noTwin, x, completion),
//               completion, false, nullptr);
template <class... A, class... V>
void withoutTwin(const QKSession& session,
                 bool called,
                 const std::function<void(A...)>& block,
                 V&&... emptyAnswer) {
  if (!called) now(session, block, std::forward<V>(emptyAnswer)...);
}

// What a reply amounts to: success exactly when a reply came and carries no
// error; the error is then none, else the reply's (none when no reply came).
struct Flag {
  bool success = false;
  std::shared_ptr<ErrorInfo> error;
};
template <class Response>
Flag flagOf(const std::shared_ptr<Response>& response) {
  if (!response) return {};
  if (response->errorInfo) return {false, response->errorInfo};
  return {true, nullptr};
}

// Type "QKNewSeverApi", code "-10001": a reply that came without an error but
// whose content does not read as the operation's result.
std::shared_ptr<ErrorInfo> unreadableReplyError();

// The forms below take the reading of the result: a callable from the
// response (const Response&) to std::optional<Model>, none when the reply
// does not read (a field of the wrong kind, a missing part). Such a reply
// is a failure with unreadableReplyError(), never a success without result.
namespace detail {

// The reading of a flag completion; `deliver` takes (success, error, result).
template <class Response, class Model, class Read, class Deliver>
std::function<void(const std::shared_ptr<Response>&)> readingFlag(Read read, Deliver deliver) {
  return [read = std::move(read),
          deliver = std::move(deliver)](const std::shared_ptr<Response>& response) {
    Flag outcome = flagOf(response);
    if (!outcome.success) return deliver(false, outcome.error, Model{});
    std::optional<Model> result = read(*response);
    if (!result) return deliver(false, unreadableReplyError(), Model{});
    deliver(true, nullptr, std::move(*result));
  };
}

}  // namespace detail

// 1. Flag completion (success, error, result).
template <class Response, class M, class Read>
std::function<void(const std::shared_ptr<Response>&)> flag(
    const QKSession& session,
    std::function<void(bool, const std::shared_ptr<ErrorInfo>&, M)> completion,
    Read read) {
  using Model = std::decay_t<M>;
  return detail::readingFlag<Response, Model>(
      std::move(read), [block = once(session, std::move(completion))](
                           bool success, const std::shared_ptr<ErrorInfo>& error, Model result) {
        block(success, error, std::move(result));
      });
}
// The same with the result before the error (success, result, error).
template <class Response, class M, class Read>
std::function<void(const std::shared_ptr<Response>&)> flagResultFirst(
    const QKSession& session,
    std::function<void(bool, M, const std::shared_ptr<ErrorInfo>&)> completion,
    Read read) {
  using Model = std::decay_t<M>;
  return detail::readingFlag<Response, Model>(
      std::move(read), [block = once(session, std::move(completion))](
                           bool success, const std::shared_ptr<ErrorInfo>& error, Model result) {
        block(success, std::move(result), error);
      });
}
// The flag and the error only.
template <class Response>
std::function<void(const std::shared_ptr<Response>&)> flag(
    const QKSession& session,
    std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> completion) {
  auto block = once(session, std::move(completion));
  return [block](const std::shared_ptr<Response>& response) {
    Flag outcome = flagOf(response);
    block(outcome.success, outcome.error);
  };
}

// 2. Pair completion: what the request layer gives each block, passed on;
// only the first of the two calls gets through.
struct Pair {
  QKHttpClient::Completion result;
  QKHttpClient::Failure failure;
};
Pair pair(const QKSession& session, QKHttpClient::Completion result, QKHttpClient::Failure failure);

// 3. Response completion: the typed response unchanged.
template <class Response>
std::function<void(const std::shared_ptr<Response>&)> response(
    const QKSession& session,
    std::function<void(const std::shared_ptr<Response>&)> completion) {
  return once(session, std::move(completion));
}

// 4. Login completions: the flag (as flagOf) and the session reply; the
// login entry's block also gets back what it logged in with.
using LoginCompletion = std::function<void(bool, const std::shared_ptr<SessionResponse>&)>;
using LoginEntryCompletion = std::function<void(bool,
                                                const std::optional<std::string>& loginKey,
                                                const std::optional<std::string>& password,
                                                long loginType,
                                                const std::shared_ptr<SessionResponse>&)>;
std::function<void(const std::shared_ptr<SessionResponse>&)> login(const QKSession& session,
                                                                   LoginCompletion completion);
std::function<void(const std::shared_ptr<SessionResponse>&)> loginEntry(
    const QKSession& session,
    LoginEntryCompletion completion,
    std::optional<std::string> loginKey,
    std::optional<std::string> password,
    long loginType);

// 5. Blocking calls: QKBlockingCall.h.

}  // namespace QKNetWorkCompletion
