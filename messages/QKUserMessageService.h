#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "messages/QKUserMessageServiceProtocol.h"

// A new pop-up per notice, in the key window. A new service per lookup.
class QKUserMessageService : public QKMediatorObject, public virtual QKUserMessageServiceProtocol {
  QK_OBJECT(QKUserMessageService)

 public:
  std::string currentVersion() const override { return "Default"; }
  void showNoticeDetailWithNotice(const std::shared_ptr<QKNoticeModels>& notice) override;
};
