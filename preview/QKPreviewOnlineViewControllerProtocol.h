#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKPreviewRequest;

// The online viewer and editor screen, by the name
// "QKPreviewOnlineViewControllerProtocol"; opened by a push.
class QKPreviewOnlineViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPreviewOnlineViewControllerProtocol)

 public:
  virtual void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) = 0;
  // 1 for editing.
  virtual void setEditingMode(long mode) = 0;
};
