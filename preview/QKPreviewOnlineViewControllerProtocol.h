#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "preview/QKPreviewViewControllerProtocols.h"

class QKPreviewRequest;

// The online viewer and editor screen, by the name
// "QKPreviewOnlineViewControllerProtocol"; opened by a push.
class QKPreviewOnlineViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewOnlineViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKPreviewRequest>& previewRequest() const = 0;
  virtual bool editingMode() const = 0;
  // Non-zero for editing.
  virtual void setEditingMode(long mode) = 0;
};
