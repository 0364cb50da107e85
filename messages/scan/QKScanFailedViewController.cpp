/*
 * Shows an image, a message and a rescan button stacked in the middle of the screen, and tells the
 * delegate how the user left. The views are made on first use, put together on load and placed on
 * layout. The rescan button, the bar's cancel item and the back action all end in one dismissal
 * method, which acts once and calls the delegate only after the screen has gone. The same object
 * is therefore good for one showing.
 */
#include "messages/scan/QKScanFailedViewController.h"

#include "app/config/QKAppStyle.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

QK_CLASS(QKScanFailedViewController, QKBaseLoadingViewController);

using platform::CGRect;

void QKScanFailedViewController::presenteFromViewController(const std::shared_ptr<platform::UIViewController>& from) {
  if (!from) return;
  auto navigation = from->navigationController();
  if (!navigation) return;
  // The new navigation controller supplies the bar that carries the cancel item. This screen must
  // already be owned by a shared pointer.
  auto wrapper = std::make_shared<platform::UINavigationController>(sharedAs<QKScanFailedViewController>());
  navigation->presentViewController(wrapper, true);
}

const std::shared_ptr<platform::UIView>& QKScanFailedViewController::centerView() {
  if (!centerView_) centerView_ = std::make_shared<platform::UIView>();
  return centerView_;
}

const std::shared_ptr<platform::UIImageView>& QKScanFailedViewController::scanFailedImageView() {
  if (!scanFailedImageView_) {
    scanFailedImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("file_notExist"));
  }
  return scanFailedImageView_;
}

const std::shared_ptr<platform::UILabel>& QKScanFailedViewController::scanFailedLabel() {
  if (!scanFailedLabel_) {
    scanFailedLabel_ = std::make_shared<platform::UILabel>();
    scanFailedLabel_->setText(QKUnity::getLocalizedString("Can not recognize the QR code"));
    scanFailedLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    scanFailedLabel_->setTextColor(platform::UIColor::colorWithRed(204 / 255.0, 204 / 255.0, 204 / 255.0));
    scanFailedLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return scanFailedLabel_;
}

const std::shared_ptr<platform::UIButton>& QKScanFailedViewController::rescanButton() {
  if (!rescanButton_) {
    rescanButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("scan again"));
    // The insets count in the button's fitted size, so they widen it by 20 and raise it by 10 when
    // layout measures it.
    rescanButton_->setContentEdgeInsets({5, 10, 5, 10});
    // The screen owns the button and the button owns this handler; a strong pointer here would
    // keep them both alive for ever.
    std::weak_ptr<QKScanFailedViewController> weak = sharedAs<QKScanFailedViewController>();
    rescanButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->dismissWithType(QKScanFailedViewControllerDelegate::kScanAgain);
    }, platform::UIControlEventTouchUpInside);
  }
  return rescanButton_;
}

void QKScanFailedViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  std::weak_ptr<QKScanFailedViewController> weak = sharedAs<QKScanFailedViewController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      QKUnity::getLocalizedString("cancel"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->dismissWithType(QKScanFailedViewControllerDelegate::kCancelled);
      }));
  view()->addSubview(centerView());
  centerView()->addSubview(scanFailedImageView());
  centerView()->addSubview(scanFailedLabel());
  centerView()->addSubview(rescanButton());
}

void QKScanFailedViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  auto image = scanFailedImageView();
  // The views are fitted before their frames are read, since the total height below depends on the
  // fitted sizes.
  image->sizeToFit();
  const auto imageSize = image->frame().size;
  auto label = scanFailedLabel();
  label->sizeToFit();
  const auto labelSize = label->frame().size;
  auto button = rescanButton();
  button->sizeToFit();
  const auto buttonSize = button->frame().size;
  // Gaps of 20 and 40 separate the three views. With heights 100, 20 and 40 the total is 220; in a
  // view 700 high the group starts at 240, with the label at 120 and the button at 180 inside it.
  const double height = imageSize.height + 20 + labelSize.height + 40 + buttonSize.height;
  centerView()->setFrame(CGRect(0, (bounds.height() - height) / 2, width, height));
  image->setFrame(CGRect((width - imageSize.width) / 2, 0, imageSize.width, imageSize.height));
  label->setFrame(CGRect((width - labelSize.width) / 2, imageSize.height + 20, labelSize.width, labelSize.height));
  button->setFrame(CGRect((width - buttonSize.width) / 2, imageSize.height + 20 + labelSize.height + 40,
                          buttonSize.width, buttonSize.height));
}

void QKScanFailedViewController::dismissWithType(long type) {
  // The flag is never cleared, so a second tap during the animation starts no second dismissal and
  // sends no second message. The first choice stands.
  if (dismissing_) return;
  dismissing_ = true;
  std::weak_ptr<QKScanFailedViewController> weak = sharedAs<QKScanFailedViewController>();
  // Dismissing may drop the last other owner of this screen, and the delegate is handed a
  // reference to it, so the completion keeps it alive until then. The delegate is looked up only
  // at that moment; if it has gone, nobody is told.
  auto keep = sharedAs<QKScanFailedViewController>();
  auto dismissed = [weak, keep, type] {
    auto delegate = keep->delegate_.lock();
    if (delegate) delegate->scanFailedViewController(*keep, type);
  };
  // When shown through its own navigation controller, that controller is what was presented, so it
  // is the one to dismiss. Otherwise the screen dismisses itself.
  auto presenter = navigationController() ? std::static_pointer_cast<platform::UIViewController>(navigationController())
                                          : std::static_pointer_cast<platform::UIViewController>(keep);
  presenter->dismissViewControllerAnimated(true, dismissed);
}
