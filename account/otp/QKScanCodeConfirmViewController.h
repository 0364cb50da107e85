#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/scan/QRCodeReaderViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKCountDown;
class QKScanCodeConfirmViewController;

class QKScanCodeConfirmViewControllerDelegate {
 public:
  virtual ~QKScanCodeConfirmViewControllerDelegate() = default;
  // After the screen has gone: the result and, for a new scan, its text.
  virtual void scanCodeConfirmViewControllerDidDismissedWithResult(
      QKScanCodeConfirmViewController& controller, int64_t result,
      const std::optional<std::string>& scanCode) = 0;
};

// Approves or refuses a sign-in elsewhere whose QR code the signed-in user
// scanned: the challenge the server named in the code may be answered for
// 60 seconds, once (the server refuses a second answer and an unknown
// challenge, and the refusal is shown as its message); afterwards only a new
// scan remains. Main thread.
class QKScanCodeConfirmViewController : public QKBaseBackViewController,
                                        public platform::QRCodeReaderDelegate {
  QK_OBJECT(QKScanCodeConfirmViewController)

 public:
  // A confirmation the server refused is reported as refused, not as
  // confirmed: the one who asked was not let in.
  enum Result : int64_t { kConfirmed = 0, kNewScan = 1, kCancelled = 2, kRefused = 3 };
  static constexpr double kAnswerSeconds = 60;

  static std::shared_ptr<QKScanCodeConfirmViewController> initWithScanCodeString(
      const std::optional<std::string>& scanCode);
  ~QKScanCodeConfirmViewController() override;

  const std::optional<std::string>& scanCode() const { return scanCode_; }
  bool available() const { return available_; }
  void setAvailable(bool available);
  const std::shared_ptr<QKCountDown>& countDown() const { return countDown_; }
  QKScanCodeConfirmViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKScanCodeConfirmViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UIButton>& confirmLogin() const { return confirmLogin_; }
  const std::shared_ptr<platform::UIButton>& cancelLogin() const { return cancelLogin_; }
  // The reader of a new scan while it is shown.
  std::shared_ptr<platform::QRCodeReaderViewController> reader() const { return reader_.lock(); }

  void confirmLoginAction();
  void cancelLoginAction();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void readerDidScanResult(platform::QRCodeReaderViewController& reader, const std::string& text) override;
  void readerDidCancel(platform::QRCodeReaderViewController& reader) override;

 private:
  void init(const std::optional<std::string>& scanCode);
  void applyState();
  void _handleCountDownComplete();
  void _reScanQRCode();
  void _dismissWithResult(int64_t result, bool animated, const std::optional<std::string>& scanCode);
  std::string field(const char* key) const;

  std::optional<std::string> scanCode_;
  std::shared_ptr<Json> scanned_;
  bool available_ = false;
  bool answering_ = false;
  std::shared_ptr<QKCountDown> countDown_;
  std::weak_ptr<QKScanCodeConfirmViewControllerDelegate> delegate_;
  std::weak_ptr<platform::QRCodeReaderViewController> reader_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIButton> confirmLogin_;
  std::shared_ptr<platform::UIButton> cancelLogin_;
};
