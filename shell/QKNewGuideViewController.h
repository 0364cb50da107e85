#pragma once

#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "ui/screens/QKBaseBackViewController.h"

// A card introducing a new feature: title, a read-only text that scrolls
// when long, and a round close button under the card. Stores nothing.
// Main thread.
class QKNewGuideViewController : public QKBaseBackViewController {
  QK_OBJECT(QKNewGuideViewController)

 public:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // Closes at once, without animation.
  void cancelButtonTaped();

  const std::shared_ptr<platform::UIView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UITextView>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }

 private:
  std::shared_ptr<platform::UIView> backgroundView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UITextView> detailLabel_ = std::make_shared<platform::UITextView>();
  std::shared_ptr<platform::UIView> cancelBackgroundView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIButton> cancelButton_ = std::make_shared<platform::UIButton>();
};
