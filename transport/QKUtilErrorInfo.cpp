/*
 * Picks one source for the error, the reply text before the transport error, and falls back to an
 * ErrorInfo without a type.
 */
#include "transport/QKUtilErrorInfo.h"

#include <memory>
#include <optional>
#include <string>

#include "foundation/values/QKStringHelper.h"
#include "transport/ErrorInfo.h"

std::shared_ptr<ErrorInfo> QKUtil::getErrorInfo(const std::optional<std::string>& responseText,
                                                const std::optional<platform::Error>& error) {
  // An empty text is still a reply: "" together with a timeout gives the empty error, not the
  // timeout.
  if (responseText) {
    std::optional<Json> reply = qk_jsonObject(*responseText);
    if (reply && ErrorInfo::isErrorReply(*reply)) return ErrorInfo::initWithAttributes(*reply);
    return std::make_shared<ErrorInfo>();
  }
  if (error) {
    return ErrorInfo::errorInfoWithType("networkeError", std::to_string(error->code),
                                        error->message);
  }
  return std::make_shared<ErrorInfo>();
}
