#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKTapRangeLabel.h"

namespace platform {
class UIButton;
class UILabel;
}  // namespace platform

class QKPrivacyAgreementView;

// Both optional.
class QKPrivacyAgreementViewDelegate {
 public:
  virtual ~QKPrivacyAgreementViewDelegate() = default;
  // After the dialog has gone: YES after "Agree", NO after "Do Not Use".
  virtual void privacyAgreementViewDidDismissAfterAggreed(QKPrivacyAgreementView&, bool) {}
  // A link name in the text was tapped; the dialog stays.
  virtual void privacyAgreementViewDidCheckAgreementWithType(QKPrivacyAgreementView&, long) {}
};

// The first-run dialog: the agreement's text with its two link names over
// the dimmed screen, and the buttons "Do Not Use" and "Agree". It stores
// nothing: its delegate accepts or refuses. Main thread only.
class QKPrivacyAgreementView : public platform::UIView {
  QK_OBJECT(QKPrivacyAgreementView)

 public:
  // The agreement kinds the delegate is told.
  static constexpr long kPrivacyPolicy = 0;
  static constexpr long kServiceAgreement = 1;
  static constexpr platform::CGFloat kCardWidth = 280;
  static constexpr platform::CGFloat kCardHeight = 302;
  static constexpr platform::CGFloat kTopHeight = 252;

  QKPrivacyAgreementView();

  // Held weakly.
  void setDelegate(const std::shared_ptr<QKPrivacyAgreementViewDelegate>& delegate) {
    delegate_ = delegate;
  }

  // Adds itself to the view (the key window when none) and shows.
  void showInView(const std::shared_ptr<platform::UIView>& view);
  // Hides and goes, telling nobody.
  void dismiss();
  // An answer was tapped: the view fades out and then tells its delegate.
  bool isAnswering() const { return answering_; }

  // No text is kept and leaves the view as it is.
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(const std::optional<std::string>& title);
  const std::optional<std::string>& content() const { return content_; }
  void setContent(const std::optional<std::string>& content);
  const std::optional<std::string>& cancelContent() const { return cancelContent_; }
  void setCancelContent(const std::optional<std::string>& cancelContent);

  const std::shared_ptr<platform::UIView>& maskView() const { return mask_; }
  const std::shared_ptr<platform::UIView>& contentView() const { return card_; }
  const std::shared_ptr<platform::UIView>& topContainer() const { return top_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QKTapRangeLabel>& textView() const { return textView_; }
  const std::shared_ptr<platform::UIButton>& refuseButton() const { return refuseButton_; }
  const std::shared_ptr<platform::UIButton>& agreeButton() const { return agreeButton_; }

  void layoutSubviews() override;

 private:
  void refuseButtonTaped();
  void agreeButtonTaped();
  void answer(bool agreed);
  void hide(std::function<void()> then);
  void showText(const std::string& text);

  std::weak_ptr<QKPrivacyAgreementViewDelegate> delegate_;
  std::optional<std::string> title_;
  std::optional<std::string> content_;
  std::optional<std::string> cancelContent_;
  std::shared_ptr<platform::UIView> mask_;
  std::shared_ptr<platform::UIView> card_;
  std::shared_ptr<platform::UIView> top_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<QKTapRangeLabel> textView_;
  std::shared_ptr<platform::UIButton> refuseButton_;
  std::shared_ptr<platform::UIButton> agreeButton_;
  bool built_ = false;
  bool answering_ = false;
};
