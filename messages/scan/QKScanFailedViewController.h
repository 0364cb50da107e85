#pragma once

#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseLoadingViewController.h"

class QKScanFailedViewController;

class QKScanFailedViewControllerDelegate {
 public:
  static constexpr long kCancelled = 0;
  static constexpr long kScanAgain = 1;

  virtual ~QKScanFailedViewControllerDelegate() = default;
  // After the screen has gone.
  virtual void scanFailedViewController(QKScanFailedViewController&, long type) { (void)type; }
};

// Tells the user a scanned code meant nothing, offers to scan again. Main
// thread only.
class QKScanFailedViewController : public QKBaseLoadingViewController {
  QK_OBJECT(QKScanFailedViewController)

 public:
  void setDelegate(const std::shared_ptr<QKScanFailedViewControllerDelegate>& delegate) { delegate_ = delegate; }

  // Wrapped in a new navigation controller, presented animated from the
  // given screen's navigation controller; nothing without one.
  void presenteFromViewController(const std::shared_ptr<platform::UIViewController>& from);

  const std::shared_ptr<platform::UIView>& centerView();
  const std::shared_ptr<platform::UIImageView>& scanFailedImageView();
  const std::shared_ptr<platform::UILabel>& scanFailedLabel();
  const std::shared_ptr<platform::UIButton>& rescanButton();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // The bar's close cross cancels, as the right button does.
  void naviPopBack() override { dismissWithType(QKScanFailedViewControllerDelegate::kCancelled); }

 private:
  void dismissWithType(long type);

  std::weak_ptr<QKScanFailedViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> scanFailedImageView_;
  std::shared_ptr<platform::UILabel> scanFailedLabel_;
  std::shared_ptr<platform::UIButton> rescanButton_;
  bool dismissing_ = false;
};
