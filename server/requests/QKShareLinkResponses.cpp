#include "server/requests/QKShareLinkResponses.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "transport/ErrorInfo.h"

namespace sharelinkreplies {
namespace {

std::optional<Json> recordOf(const HttpResponse& reply) {
  if (reply.errorInfo || !ErrorInfo::isNonErrorDictionary(reply.responseObject)) return std::nullopt;
  return reply.responseObject;
}

std::optional<std::vector<Json>> recordsOf(const HttpResponse& reply) {
  if (reply.errorInfo || !reply.responseObject || !reply.responseObject->is_array()) {
    return std::nullopt;
  }
  std::vector<Json> records;
  for (const Json& item : *reply.responseObject) {
    if (item.is_object()) records.push_back(item);
  }
  return records;
}

std::optional<Json> ruleOf(const HttpResponse& reply) {
  auto object = recordOf(reply);
  if (!object || !object->contains("content")) return std::nullopt;
  const Json& content = (*object)["content"];
  if (!content.is_object() || !content.contains("detail") || !content["detail"].is_string()) {
    return std::nullopt;
  }
  Json rule = Json::parse(content["detail"].get<std::string>(), nullptr, false);
  if (!rule.is_object()) return std::nullopt;
  return rule;
}

template <class T, class Read>
std::shared_ptr<T> typed(const HttpResponse& response, Read read) {
  auto reply = std::make_shared<T>();
  reply->setHttpResponse(response);
  read(*reply);
  return reply;
}

}  // namespace
}  // namespace sharelinkreplies

std::optional<std::vector<Json>> qk_firstGenerationDeliveries(const std::optional<Json>& reply) {
  if (!reply) return std::nullopt;
  if (reply->is_object()) {
    if (ErrorInfo::isErrorReply(*reply)) return std::nullopt;
    return std::vector<Json>{*reply};
  }
  if (reply->is_array()) return std::vector<Json>(reply->begin(), reply->end());
  return std::nullopt;
}

namespace sharelinkreplies {
namespace {

std::optional<std::string> textOf(const Json& attributes, const char* key) {
  auto found = attributes.find(key);
  if (found == attributes.end() || found->is_null()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  if (found->is_boolean()) return std::string(found->get<bool>() ? "1" : "0");
  if (found->is_number()) return qk_stringValueForKey(attributes, key);
  return std::nullopt;
}

std::string textOr(const Json& attributes, const char* key, const char* fallback) {
  auto found = attributes.find(key);
  if (found != attributes.end() && (found->is_string() || found->is_number())) {
    return qk_stringValueForKey(attributes, key);
  }
  return fallback;
}

}  // namespace
}  // namespace sharelinkreplies

std::shared_ptr<Delivery> Delivery::initWithAttributes(const Json& attributes) {
  if (auto delivery = qkm_callEdition(&initWithAttributesVersionPrivate,
                                      &initWithAttributesVersionPublic, attributes)) {
    return *delivery;
  }
  return std::make_shared<Delivery>();
}

std::shared_ptr<Delivery> Delivery::initWithAttributesVersionPublic(const Json& attributes) {
  using sharelinkreplies::textOr;
  auto delivery = std::make_shared<Delivery>();
  if (!attributes.is_object()) return delivery;
  delivery->code = textOr(attributes, "code", "");
  delivery->description = textOr(attributes, "description", "");
  delivery->expiration = textOr(attributes, "expiration", "");
  delivery->mode = textOr(attributes, "mode", "");
  delivery->path = textOr(attributes, "path", "");
  delivery->hasPassword = textOr(attributes, "has_password", "0");
  delivery->password = textOr(attributes, "password", "");
  delivery->url = textOr(attributes, "url", "");
  delivery->timeRemain = textOr(attributes, "mtime", "");
  delivery->userSlug = textOr(attributes, "user_slug", "");
  return delivery;
}

std::shared_ptr<Delivery> Delivery::initWithAttributesVersionPrivate(const Json& attributes) {
  using sharelinkreplies::textOf;
  auto delivery = std::make_shared<Delivery>();
  if (!attributes.is_object()) return delivery;
  delivery->code = textOf(attributes, "code");
  delivery->delivery_description = textOf(attributes, "description");
  delivery->expiration = textOf(attributes, "expiration");
  delivery->mode = textOf(attributes, "mode");
  delivery->path = textOf(attributes, "path");
  delivery->hasPassword = textOf(attributes, "has_password");
  delivery->password = textOf(attributes, "password");
  delivery->url = textOf(attributes, "url");
  delivery->timeRemain = textOf(attributes, "mtime");
  delivery->userSlug = textOf(attributes, "user_slug");
  delivery->is_open_watermark = qk_boolValueForKey(attributes, "is_open_watermark");
  delivery->is_checked_watermark = qk_boolValueForKey(attributes, "is_checked_watermark");
  return delivery;
}

std::shared_ptr<DeliveryResponse> DeliveryResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  return sharelinkreplies::typed<DeliveryResponse>(response, [](DeliveryResponse& r) {
    if (r.errorInfo) return;
    auto records = qk_firstGenerationDeliveries(r.responseObject);
    if (!records) return;
    std::vector<std::shared_ptr<Delivery>> deliveries;
    for (const Json& record : *records) deliveries.push_back(Delivery::initWithAttributes(record));
    r.deliveries = std::move(deliveries);
  });
}

std::shared_ptr<QKWaterMarkServerInfoResponse> QKWaterMarkServerInfoResponse::
    responseWithHttpResponse(const HttpResponse& response) {
  return sharelinkreplies::typed<QKWaterMarkServerInfoResponse>(
      response, [](QKWaterMarkServerInfoResponse& r) {
        if (r.errorInfo || !r.responseObject || !r.responseObject->is_object()) return;
        r.serverOpened = qk_boolValueForKey(*r.responseObject, "startWatermark");
        r.waterMarkContent = qk_stringValueForKey(*r.responseObject, "text", std::nullopt);
      });
}

#define QK_DEFINE_REPLY(Name, field, reader)                                                 \
  std::shared_ptr<Name> Name::responseWithHttpResponse(const HttpResponse& response) {       \
    return sharelinkreplies::typed<Name>(response,                                          \
      [](Name& r) { r.field = sharelinkreplies::reader(r); });                               \
  }

QK_DEFINE_REPLY(QKDeliveryResponse, delivery, recordOf)
QK_DEFINE_REPLY(QKCreateDeliveryResponse, delivery, recordOf)
QK_DEFINE_REPLY(QKDeliveryInfoResponse, delivery, recordOf)
QK_DEFINE_REPLY(QKDeliverySecurityInfoResponse, security, recordOf)
QK_DEFINE_REPLY(QKDeliveryStatusResponse, deliveryStatus, recordOf)
QK_DEFINE_REPLY(QKDeliveryPreconditionResponse, deliveryPrecondition, recordOf)
QK_DEFINE_REPLY(QKDeliveryRuleDetailResponse, deliveryRule, ruleOf)
QK_DEFINE_REPLY(QKDeliveryListResponse, deliveries, recordsOf)
QK_DEFINE_REPLY(QKDeliveryHistoryListResponse, deliveryList, recordsOf)

#undef QK_DEFINE_REPLY
