/*
 * Declares a screen that implements a service protocol and reports itself as the "Default" version
 * of it. Its views are members built together with the controller, while viewDidLoad and
 * viewDidLayoutSubviews are the platform's hooks for the moments after loading and after each
 * layout pass. Four of the views can be read from outside through const accessors; the image and
 * the view declared beside it stay private.
 */
#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseBackViewController.h"

// By the name "QKFunctionTipsViewControllerProtocol".
class QKFunctionTipsViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFunctionTipsViewControllerProtocol)
};

// A card telling that the company's service lacks the zip package feature
// and what it would do, closed by "Understood". Stores nothing. Main thread.
class QKFunctionTipsViewController : public QKBaseBackViewController,
                                     public virtual QKFunctionTipsViewControllerProtocol {
  QK_OBJECT(QKFunctionTipsViewController)

 public:
  QKFunctionTipsViewController();
  std::string currentVersion() const override { return "Default"; }
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void cancelButtonTaped();

  const std::shared_ptr<platform::UIView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::UILabel>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<platform::UILabel>& tipsDetailLabel() const { return tipsDetailLabel_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }

 private:
  // Made in the member initialisers, so the pointers are set even before viewDidLoad runs. The
  // accessors return references into this object: copy the pointer if it must outlive the
  // controller.
  std::shared_ptr<platform::UIView> backgroundView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> imageBackgroundView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIImageView> tipsImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> tipsLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> tipsDetailLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> cancelButton_ = std::make_shared<platform::UIButton>();
};
