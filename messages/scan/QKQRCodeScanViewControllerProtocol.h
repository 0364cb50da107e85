#pragma once

#include <functional>

#include "app/framework/QKMServiceProtocol.h"
#include "messages/scan/QKQRCodeScanWrapper.h"

// The QR scan screen, by this name. The caller sets the completion, then
// presents the screen; the completion runs once the screen has gone, with
// at least one result (callers use the first one's text), and never when
// the user closed it. Main thread only.
class QKQRCodeScanViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKQRCodeScanViewControllerProtocol)

 public:
  using DidScanCompletion = std::function<void(const QKQRCodeScanResults& results)>;
  virtual const DidScanCompletion& didScanCompletion() const = 0;
  virtual void setDidScanCompletion(DidScanCompletion completion) = 0;
};
