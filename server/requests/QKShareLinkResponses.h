#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "transport/HttpResponse.h"

// Typed replies of the share-link requests. The link records and their key
// maps belong to the share-link layer above; each reply keeps the record
// dictionaries of a reply without error information for that layer to map,
// and leaves them empty for an error or a reply of another shape. Plain
// values of their owner: no locking.

// The first generation's link records: a dictionary whose "type" is not
// "error" is one link, a list one link per element (elements as they
// came); anything else is none.
std::optional<std::vector<Json>> qk_firstGenerationDeliveries(const std::optional<Json>& reply);

// A link of the first generation, from one reply dictionary. The public
// edition reads every value as text ("" when missing, "0" for a missing
// "has_password"); the private edition keeps the values as the reply holds
// them (their text; none when missing) and reads the watermark flags.
class Delivery : public platform::Object {
  QK_OBJECT(Delivery)

 public:
  // All fields stay empty for anything but a dictionary.
  static std::shared_ptr<Delivery> initWithAttributes(const Json& attributes);
  static std::shared_ptr<Delivery> initWithAttributesVersionPublic(const Json& attributes);
  static std::shared_ptr<Delivery> initWithAttributesVersionPrivate(const Json& attributes);

  std::optional<std::string> code;
  std::optional<std::string> expiration;
  std::optional<std::string> mode;
  std::optional<std::string> path;
  std::optional<std::string> hasPassword;
  std::optional<std::string> password;
  std::optional<std::string> url;
  // The reply's "mtime".
  std::optional<std::string> timeRemain;
  std::optional<std::string> userSlug;
  // Public edition.
  std::optional<std::string> description;
  // Private edition.
  std::optional<std::string> delivery_description;
  bool is_open_watermark = false;
  bool is_checked_watermark = false;
};

class DeliveryResponse : public HttpResponse {
  QK_OBJECT(DeliveryResponse)

 public:
  static std::shared_ptr<DeliveryResponse> responseWithHttpResponse(const HttpResponse& response);
  // None for an error or a reply of another shape.
  std::optional<std::vector<std::shared_ptr<Delivery>>> deliveries;
};

// Whether the server's watermark service is on, and its text.
class QKWaterMarkServerInfoResponse : public HttpResponse {
  QK_OBJECT(QKWaterMarkServerInfoResponse)

 public:
  static std::shared_ptr<QKWaterMarkServerInfoResponse> responseWithHttpResponse(
      const HttpResponse& response);
  bool serverOpened = false;
  std::optional<std::string> waterMarkContent;
  bool isServerOpened() const { return serverOpened; }
};

// One record: the reply's dictionary.
#define QK_LINK_RECORD_REPLY(Name, field)                                                  \
  class Name : public HttpResponse {                                                       \
    QK_OBJECT(Name)                                                                        \
                                                                                           \
   public:                                                                                 \
    static std::shared_ptr<Name> responseWithHttpResponse(const HttpResponse& response);   \
    std::optional<Json> field;                                                             \
  };

QK_LINK_RECORD_REPLY(QKDeliveryResponse, delivery)
QK_LINK_RECORD_REPLY(QKCreateDeliveryResponse, delivery)
QK_LINK_RECORD_REPLY(QKDeliveryInfoResponse, delivery)
QK_LINK_RECORD_REPLY(QKDeliverySecurityInfoResponse, security)
QK_LINK_RECORD_REPLY(QKDeliveryStatusResponse, deliveryStatus)
QK_LINK_RECORD_REPLY(QKDeliveryPreconditionResponse, deliveryPrecondition)
// The rule is JSON text inside the reply: "content", then "detail". None
// when the reply has no "content" or the text is not a JSON dictionary.
QK_LINK_RECORD_REPLY(QKDeliveryRuleDetailResponse, deliveryRule)

#undef QK_LINK_RECORD_REPLY

// A list of records: the dictionaries of the reply's list, in order.
#define QK_LINK_LIST_REPLY(Name, field)                                                    \
  class Name : public HttpResponse {                                                       \
    QK_OBJECT(Name)                                                                        \
                                                                                           \
   public:                                                                                 \
    static std::shared_ptr<Name> responseWithHttpResponse(const HttpResponse& response);   \
    std::optional<std::vector<Json>> field;                                                \
  };

QK_LINK_LIST_REPLY(QKDeliveryListResponse, deliveries)
QK_LINK_LIST_REPLY(QKDeliveryHistoryListResponse, deliveryList)

#undef QK_LINK_LIST_REPLY
