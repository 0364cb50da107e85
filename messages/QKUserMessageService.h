#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "messages/QKUserMessageServiceProtocol.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// A new pop-up per notice, in the key window. A new service per lookup.
class QKUserMessageService : public QKMediatorObject, public virtual QKUserMessageServiceProtocol {
  QK_OBJECT(QKUserMessageService)

 public:
  static constexpr const char* kErrorDomain = "QKUserMessageService";
  static constexpr long kNotANoticeError = 1;

  std::string currentVersion() const override { return "Default"; }
  void showNoticeDetailWithNotice(const std::shared_ptr<QKNoticeModels>& notice) override;

  // "showNoticeDetailWithNotice:" sent by name: the record itself, or the
  // notice a web page posted, as a dictionary of the record's five keys with
  // the "title" and "body" of its detail. Anything else shows nothing and
  // answers the error.
  [[nodiscard]] std::optional<platform::Error> showNoticeDetailByName(const platform::Value& notice);
  // The record of such a value; none, with the error, for anything else.
  [[nodiscard]] static std::shared_ptr<QKNoticeModels> noticeWithValue(const platform::Value& notice,
                                                                       platform::Error& error);
};
