#include "transport/ErrorInfo.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"

// Registered so that an error kept with a record archives and unarchives by name.
QK_CLASS(ErrorInfo, QKBaseModelObject);

namespace {

std::shared_ptr<ErrorInfo> fromServer(const Json& attributes) {
  auto info = std::make_shared<ErrorInfo>();
  if (!attributes.is_object()) return info;
  info->type = qk_stringValueForKey(attributes, "type");
  info->state = qk_stringValueForKey(attributes, "state");
  info->code = qk_stringValueForKey(attributes, "code");
  info->message = qk_stringValueForKey(attributes, "message");
  info->requestId = qk_stringValueForKey(attributes, "request_id");
  return info;
}

std::string printed(const std::optional<std::string>& text) { return text.value_or("(null)"); }

}  // namespace

std::shared_ptr<ErrorInfo> ErrorInfo::initWithAttributes(const Json& attributes) {
  auto info = qkm_callEdition(&ErrorInfo::initWithAttributesVersionPrivate,
                              &ErrorInfo::initWithAttributesVersionPublic, attributes);
  return info ? *info : fromServer(attributes);
}

std::shared_ptr<ErrorInfo> ErrorInfo::initWithAttributesVersionPrivate(const Json& attributes) {
  return fromServer(attributes);
}

std::shared_ptr<ErrorInfo> ErrorInfo::initWithAttributesVersionPublic(const Json& attributes) {
  auto info = fromServer(attributes);
  if (attributes.is_object() && attributes.contains("extra_info")) {
    info->extraInfo = qk_jsonObject(qk_stringValueForKey(attributes, "extra_info"));
  }
  return info;
}

std::shared_ptr<ErrorInfo> ErrorInfo::errorInfoWithType(std::optional<std::string> type,
                                                        std::optional<std::string> code,
                                                        std::optional<std::string> message) {
  auto info = std::make_shared<ErrorInfo>();
  info->type = std::move(type);
  info->code = std::move(code);
  info->message = std::move(message);
  return info;
}

bool ErrorInfo::isErrorReply(const Json& reply) {
  if (!reply.is_object()) return false;
  auto type = reply.find("type");
  return type != reply.end() && type->is_string() && *type == "error";
}

std::optional<QKModelBase::AttributeMap> ErrorInfo::attributeMapDictionary() const {
  return AttributeMap{{"type", "type"},
                      {"state", "state"},
                      {"code", "code"},
                      {"message", "message"},
                      {"requestId", "request_id"}};
}

std::string ErrorInfo::description() const {
  return "errorInfo : type = " + printed(type) + ",code = " + printed(code) +
         ", message = " + printed(message);
}

std::vector<QKModelProperty> ErrorInfo::properties() {
  return {qk_textProperty("type", type), qk_textProperty("state", state),
          qk_textProperty("code", code), qk_textProperty("message", message),
          qk_textProperty("requestId", requestId)};
}
