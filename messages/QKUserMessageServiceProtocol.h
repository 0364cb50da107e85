#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKNoticeModels;

// Shows one notice in the announcement pop-up, reached through the mediator
// by this name. The caller fills the notice's title and body first.
class QKUserMessageServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKUserMessageServiceProtocol)

 public:
  // None does nothing.
  virtual void showNoticeDetailWithNotice(const std::shared_ptr<QKNoticeModels>& notice) = 0;
};
