#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"

namespace platform {
class NSHTTPURLResponse;
class NSURLRequest;
}  // namespace platform

// What a finished request carries to the reply mapping: the request, the
// reply's status and fields (none when no reply came), its body as bytes,
// as text and parsed as JSON whatever the status (none when empty or not
// JSON), and the error (a transport error, or a status outside 200 to 299 or
// a body that is not JSON). A plain value.
struct QKHttpOperation {
  std::shared_ptr<platform::NSURLRequest> request;
  std::shared_ptr<const platform::NSHTTPURLResponse> response;
  std::vector<uint8_t> responseData;
  std::optional<std::string> responseString;
  std::optional<Json> responseObject;
  std::optional<platform::Error> error;
  // The body is a file endpoint's bytes: its answer, never parsed.
  bool fileBytes = false;
};
