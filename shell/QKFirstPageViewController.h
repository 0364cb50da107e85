#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/scan/QRCodeReaderViewController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIViewController.h"

namespace platform {
class UIButton;
class UIImageView;
}  // namespace platform

class QKFirstPageViewControllerProtocol {
 public:
  virtual ~QKFirstPageViewControllerProtocol() = default;
  virtual void closeFreshGuideAction() = 0;
};

// A first-run page that points the client at the company's server: a QR code
// of the web console carrying the address, or a hint to set it by hand. A
// scanned address is stored only after the user confirms it, and only an
// http or https address with a host. Main thread only.
class QKFirstPageViewController : public platform::UIViewController,
                                  public platform::UIAlertViewDelegate,
                                  public platform::QRCodeReaderDelegate {
  QK_OBJECT(QKFirstPageViewController)

 public:
  enum AlertTag : long {
    kTagScanHint = 100,
    kTagNotReadable = 101,
    kTagNoServerAddress = 102,
    kTagStored = 103,
    kTagManualHint = 104,
    kTagConfirmAddress = 105,
  };
  static constexpr const char* kBackgroundImageName = "vantor_first";

  const std::shared_ptr<platform::UIImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<platform::UIButton>& qrCodeBtn() const { return qrCodeBtn_; }
  const std::shared_ptr<platform::UIButton>& manmualSetBtn() const { return manmualSetBtn_; }

  void setDelegate(const std::shared_ptr<QKFirstPageViewControllerProtocol>& delegate) {
    delegate_ = delegate;
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void actionScanQRCode();
  void actionManuallySet();

  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alertView,
                                     long buttonIndex) override;
  void readerDidScanResult(platform::QRCodeReaderViewController& reader,
                           const std::string& result) override;
  void readerDidCancel(platform::QRCodeReaderViewController& reader) override;

  bool shouldAutorotate() const override { return true; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }

  // The one reader of the process, made on first use.
  static const std::shared_ptr<platform::QRCodeReaderViewController>& reader();
  // The address as the server address, or none: only http and https with a
  // host, surrounding spaces trimmed.
  static std::optional<std::string> acceptedServerAddress(const std::string& text);

  bool isHandlingResult() const { return handling_; }
  const std::optional<std::string>& pendingAddress() const { return pendingAddress_; }

 private:
  void showAlert(const std::string& messageKey, AlertTag tag);

  std::shared_ptr<platform::UIImageView> bgImageView_;
  std::shared_ptr<platform::UIButton> qrCodeBtn_;
  std::shared_ptr<platform::UIButton> manmualSetBtn_;
  std::weak_ptr<QKFirstPageViewControllerProtocol> delegate_;
  bool handling_ = false;
  // The scanned address waiting for the user's confirmation.
  std::optional<std::string> pendingAddress_;
};
