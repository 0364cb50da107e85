#include "server/requests/QKShareLinkResponses.h"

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

std::shared_ptr<DeliveryResponse> DeliveryResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  return sharelinkreplies::typed<DeliveryResponse>(response, [](DeliveryResponse& r) {
    if (r.errorInfo) return;
    r.deliveries = qk_firstGenerationDeliveries(r.responseObject).value_or(std::vector<Json>{});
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
