#pragma once

// What the facade's operation files share: calling a completion that may be
// empty, the text forms of request values, the refusal of a list the server
// would split, and the flag form of a reply.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKNewSeverApi.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"

namespace qk_common_use_ops {

// The completion's one call, on the main queue (at once on the main
// thread); an empty completion is not called.
template <class... A, class... V>
void completeOnce(const QKSession& session,
                  const std::function<void(A...)>& completion,
                  V&&... values) {
  QKNetWorkCompletion::now(session, completion, std::forward<V>(values)...);
}

inline bool isBlankText(const std::optional<std::string>& text) {
  return !text || text->empty();
}

inline std::optional<std::string> sentText(const std::optional<std::string>& text) {
  return text.value_or("");
}

// A page's first item for pages counted from 0; a page below 0 is the first.
inline int64_t zeroBasedOffset(int64_t pageIndex, int64_t pageSize) {
  return std::max<int64_t>(pageIndex, 0) * pageSize;
}

// Joined by "," into one field, an item holding a "," would come apart
// into two on the server.
inline bool splitSafe(const std::vector<std::string>& items) {
  return std::none_of(items.begin(), items.end(),
                      [](const std::string& item) { return item.find(',') != std::string::npos; });
}

// What a refused argument answers: nothing is sent.
inline std::shared_ptr<ErrorInfo> refusedParameter(const std::string& name) {
  return QKNewSeverApi::invalidParameterError(name);
}

// Success exactly when a reply came without error information.
template <class FlagCompletion>
QKHttpClient::Completion flagOfReply(std::shared_ptr<const QKSession> session,
                                     FlagCompletion completion) {
  return [session, completion](const std::shared_ptr<HttpResponse>& response) {
    if (!response) return completeOnce(*session, completion, false, std::shared_ptr<ErrorInfo>());
    const bool success = !response->errorInfo;
    completeOnce(*session, completion, success,
                 success ? std::shared_ptr<ErrorInfo>() : response->errorInfo);
  };
}

}  // namespace qk_common_use_ops
