#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"

class QKNoticeModels;

// One notice as a card above everything in the key window: a dimmed
// background, the heading, the notice's title and its body as styled text,
// and a round close button under the card. A tap on the background or the
// close button dismisses; the card itself takes taps without closing. Main
// thread only.
class QKAnnouncementView : public platform::UIView {
  QK_OBJECT(QKAnnouncementView)

 public:
  static constexpr platform::CGFloat kCloseButtonSide = 35;
  static constexpr platform::CGFloat kMaximumTitleHeight = 50;

  QKAnnouncementView();

  // None does nothing.
  void showNotice(const std::shared_ptr<QKNoticeModels>& notice);
  void dismiss(std::function<void()> completion = nullptr);
  // Escape is a tap beside the notice: it closes.
  bool accessibilityPerformEscape() override;

  const std::shared_ptr<QKNoticeModels>& noticeModel() const { return noticeModel_; }
  const std::shared_ptr<platform::UIView>& dismissBackgroundView() const { return dismissBackgroundView_; }
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIView>& lineView() const { return lineView_; }
  const std::shared_ptr<platform::UILabel>& announcementTitleLabel() const { return announcementTitleLabel_; }
  const std::shared_ptr<platform::UITextView>& announcementContentTextView() const {
    return announcementContentTextView_;
  }
  const std::shared_ptr<platform::UIButton>& closeButton() const { return closeButton_; }

  void layoutSubviews() override;

 private:
  void build();

  bool built_ = false;
  std::shared_ptr<QKNoticeModels> noticeModel_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIView> lineView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> announcementTitleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UITextView> announcementContentTextView_ = std::make_shared<platform::UITextView>();
  std::shared_ptr<platform::UIButton> closeButton_ = std::make_shared<platform::UIButton>();
};
