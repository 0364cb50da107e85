#pragma once

#include <memory>

#include "messages/scan/QKQRCodeScanView.h"
#include "messages/scan/QKQRCodeScanViewControllerProtocol.h"
#include "messages/scan/QKQRCodeScanWrapper.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKBaseBackViewController.h"

// The live camera picture under the scan overlay, a close button and a
// torch button. Reads one code and hands it to the caller after closing;
// knows nothing of what the code means. Made new for every scan. Main
// thread only.
class QKQRCodeScanViewController : public QKBaseBackViewController,
                                   public QKQRCodeScanViewDelegate,
                                   public QKQRCodeScanWrapperDelegate,
                                   public QKQRCodeScanViewControllerProtocol {
  QK_OBJECT(QKQRCodeScanViewController)

 public:
  ~QKQRCodeScanViewController() override;
  std::string currentVersion() const override { return "Default"; }

  const DidScanCompletion& didScanCompletion() const override { return didScanCompletion_; }
  void setDidScanCompletion(DidScanCompletion completion) override { didScanCompletion_ = std::move(completion); }

  // Made on first use.
  const std::shared_ptr<QKQRCodeScanView>& QRCodeView();
  const std::shared_ptr<QKQRCodeScanViewStyle>& QRCodeViewStyle();
  // Made once the camera may be used.
  const std::shared_ptr<QKQRCodeScanWrapper>& QRCodeWrapper() const { return QRCodeWrapper_; }
  const std::shared_ptr<platform::UIButton>& closeButton();
  const std::shared_ptr<platform::UIButton>& torchButton();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void QRCodeScanWrapper(QKQRCodeScanWrapper& wrapper, const QKQRCodeScanResults& results) override;
  void QRCodeScanWrapper(QKQRCodeScanWrapper& wrapper, bool didTorchTogle) override;

  void torchButtonTaped();
  void closeButtonTaped();

 private:
  void _startScan();
  void _startCamera();

  DidScanCompletion didScanCompletion_;
  std::shared_ptr<QKQRCodeScanView> QRCodeView_;
  std::shared_ptr<QKQRCodeScanViewStyle> QRCodeViewStyle_;
  std::shared_ptr<QKQRCodeScanWrapper> QRCodeWrapper_;
  std::shared_ptr<platform::UIButton> closeButton_;
  std::shared_ptr<platform::UIButton> torchButton_;
  bool reported_ = false;
};
