#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "server/api/QKUserContextClient.h"

// The panel of extra applications that slides up above the home tab bar.
// It lists the exchange space while the signed-in user has it, else says
// there is nothing; it only reports taps. The strip of the tab bar stays
// uncovered so that its buttons can still be tapped. Main thread only.
class QKAppSheet : public platform::UIView, public virtual QKUserContextClient {
  QK_OBJECT(QKAppSheet)

 public:
  static constexpr double kAnimationDuration = 0.25;
  static constexpr platform::CGFloat kContentHeight = 144.5;

  explicit QKAppSheet(std::shared_ptr<const QKUserContext> context);
  static std::shared_ptr<QKAppSheet> make(std::shared_ptr<const QKUserContext> context);

  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  const std::shared_ptr<platform::UIButton>& exchangeButton();
  const std::shared_ptr<platform::UILabel>& exchangeLabel();
  const std::shared_ptr<platform::UILabel>& emptyLabel();
  const std::shared_ptr<platform::UIView>& lineView();
  bool isShown() const { return shown_; }

  void setExchangeButtonTapedBlock(std::function<void()> block) {
    exchangeButtonTapedBlock_ = std::move(block);
  }
  void setDismissTapedBlock(std::function<void()> block) { dismissTapedBlock_ = std::move(block); }

  void show();
  void dismiss();
  // Escape closes it as a tap on its dimmed part does.
  bool accessibilityPerformEscape() override;
  void exchangeButtonTaped();

  // The height left free at the bottom: the home tab bar's.
  static platform::CGFloat bottomStripHeight();

 private:
  void _prepare();
  void _placeSubViews();
  void _updateExchangeVisibility();
  void _dismissWithCompletion(std::function<void()> completion);

  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UIButton> exchangeButton_;
  std::shared_ptr<platform::UILabel> exchangeLabel_;
  std::shared_ptr<platform::UILabel> emptyLabel_;
  std::shared_ptr<platform::UIView> lineView_;
  bool shown_ = false;
  std::function<void()> exchangeButtonTapedBlock_;
  std::function<void()> dismissTapedBlock_;
};
