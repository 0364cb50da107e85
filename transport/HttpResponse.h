#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "transport/ErrorInfo.h"

namespace platform {
class NSHTTPURLResponse;
class NSURLRequest;
}  // namespace platform

// The result of every request: the reply's text, status and parsed body, and
// the error (none on success). Typed responses derive from it. A plain value
// of its owner: no locking.
class HttpResponse : public platform::Object {
  QK_OBJECT(HttpResponse)

 public:
  // The message key of the offline error.
  static constexpr const char* kNotReachableMessageKey =
      "The current network environment is not available, check the network connection!";
  static constexpr const char* kOriginalServerErrorKey = "Original Server Error";

  // A new response with the seven fields of the given one.
  static std::shared_ptr<HttpResponse> responseWithHttpResponse(const HttpResponse& response);
  // The offline answer: only errorInfo, type "error", code "1006".
  static std::shared_ptr<HttpResponse> responseWithNotReachable();

  // Takes the seven fields of the given one.
  void setHttpResponse(const HttpResponse& response);
  // The same, moving them out of a reply that is no longer needed: a big
  // parsed body is not copied.
  void setHttpResponse(HttpResponse&& response);

  // {"response": "response", "status_code": "status_code"}.
  static std::vector<std::pair<std::string, std::string>> attributeMapDictionary();

  std::optional<std::string> response;
  std::optional<std::string> status_code;
  std::shared_ptr<ErrorInfo> errorInfo;
  std::optional<Json> responseObject;
  std::optional<std::vector<uint8_t>> responseData;
  std::shared_ptr<platform::NSURLRequest> request;
  std::shared_ptr<const platform::NSHTTPURLResponse> httpURLResponse;
};
