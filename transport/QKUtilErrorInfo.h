#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

class ErrorInfo;

namespace QKUtil {

// The error of a finished request: with a reply text, the server's error
// when the text is a JSON object whose "type" is "error", else the empty
// error; without one, an error of type "networkeError" with the transport
// error's code and message when there is one, else the empty error.
[[nodiscard]] std::shared_ptr<ErrorInfo> getErrorInfo(
    const std::optional<std::string>& responseText,
    const std::optional<platform::Error>& error);

}  // namespace QKUtil
