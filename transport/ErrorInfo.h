#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The error of every reply and every failure of the system: one the server
// sent (its error reply has "type" "error"), one of the transport (type
// "networkeError") or one a feature made. A new object is the empty error,
// every field absent. A plain value of its owner: no locking.
class ErrorInfo : public platform::Object {
  QK_OBJECT(ErrorInfo)

 public:
  // The error of a server reply: each field is the text under its key
  // ("type", "state", "code", "message", "request_id"), a number as its
  // decimal text, anything else or nothing as "". A value that is not a
  // dictionary leaves every field absent.
  static std::shared_ptr<ErrorInfo> initWithAttributes(const Json& attributes) {
    auto info = std::make_shared<ErrorInfo>();
    if (!attributes.is_object()) return info;
    info->type = qk_stringValueForKey(attributes, "type");
    info->state = qk_stringValueForKey(attributes, "state");
    info->code = qk_stringValueForKey(attributes, "code");
    info->message = qk_stringValueForKey(attributes, "message");
    info->requestId = qk_stringValueForKey(attributes, "request_id");
    return info;
  }

  // An error made on this side; state and request id stay absent.
  static std::shared_ptr<ErrorInfo> errorInfoWithType(std::optional<std::string> type,
                                                      std::optional<std::string> code,
                                                      std::optional<std::string> message) {
    auto info = std::make_shared<ErrorInfo>();
    info->type = std::move(type);
    info->code = std::move(code);
    info->message = std::move(message);
    return info;
  }

  std::optional<std::string> type;
  std::optional<std::string> state;
  std::optional<std::string> code;
  std::optional<std::string> message;
  std::optional<std::string> requestId;
};
