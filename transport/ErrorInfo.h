#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "transport/QKBaseModelObject.h"

// The error of every reply and every failure of the system: one the server
// sent (its error reply has "type" "error"), one of the transport (type
// "networkeError") or one a feature made. A new object is the empty error,
// every field absent. A plain value of its owner: no locking.
class ErrorInfo : public QKBaseModelObject {
  QK_OBJECT(ErrorInfo)

 public:
  // The codes the client makes itself.
  static constexpr const char* kOfflineCode = "1006";
  static constexpr const char* kNoJSONCode = "1001";
  static constexpr const char* kNetworkErrorType = "networkeError";
  static constexpr const char* kInvalidSessionCode = "Invalid session";

  // The error of a server reply in the running edition's way: each field is
  // the text under its key ("type", "state", "code", "message",
  // "request_id"), a number as its decimal text, anything else or nothing as
  // "". A value that is not a dictionary leaves every field absent.
  static std::shared_ptr<ErrorInfo> initWithAttributes(const Json& attributes);
  static std::shared_ptr<ErrorInfo> initWithAttributesVersionPrivate(const Json& attributes);
  // Also reads "extra_info", when the dictionary has it, as JSON text into
  // extraInfo.
  static std::shared_ptr<ErrorInfo> initWithAttributesVersionPublic(const Json& attributes);

  // An error made on this side; state and request id stay absent.
  static std::shared_ptr<ErrorInfo> errorInfoWithType(std::optional<std::string> type,
                                                      std::optional<std::string> code,
                                                      std::optional<std::string> message);

  // Whether the reply is the server's error: a dictionary whose "type" is
  // the text "error".
  static bool isErrorReply(const Json& reply);
  // A dictionary that is not the server's error: a reply to read further.
  static bool isNonErrorDictionary(const std::optional<Json>& reply) {
    return reply && reply->is_object() && !isErrorReply(*reply);
  }

  std::optional<AttributeMap> attributeMapDictionary() const override;
  // "errorInfo : type = <type>,code = <code>, message = <message>".
  std::string description() const override;

  std::optional<std::string> type;
  std::optional<std::string> state;
  std::optional<std::string> code;
  std::optional<std::string> message;
  std::optional<std::string> requestId;
  std::optional<Json> extraInfo;

 protected:
  std::vector<QKModelProperty> properties() override;
};
