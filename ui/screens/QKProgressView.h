#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKCountingLabel.h"

// The modal progress panel of long file operations: a dimmed backdrop over
// the key window and a small rounded panel with the title, a percentage
// that counts to each new value over a second, a thin bar and, for an
// operation that can be stopped, a Cancel button. Subviews are
// made on first use. Main thread only.
class QKProgressView : public platform::UIView {
  QK_OBJECT(QKProgressView)

 public:
  using Completion = std::function<void()>;

  explicit QKProgressView(std::optional<std::string> title);
  static std::shared_ptr<QKProgressView> progressViewWithTitle(std::optional<std::string> title);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  bool isShown() const { return shown_; }
  bool canTouchToDismiss() const { return canTouchToDismiss_; }
  void setCanTouchToDismiss(bool can) { canTouchToDismiss_ = can; }

  const std::shared_ptr<platform::UIView>& blackBackgroundView();
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<QKCountingLabel>& progressLabel();
  const std::shared_ptr<platform::UIProgressView>& progressView();
  // "Cancel" under the bar, shown while there is a cancel action.
  const std::shared_ptr<platform::UIButton>& cancelButton();
  // An operation that can be stopped: its action runs once, on the tap,
  // and the panel goes. It lasts until the panel is dismissed.
  void setCancelAction(Completion action);
  bool hasCancelAction() const { return cancelAction_ != nullptr; }

  // Adds the view to the key window when it has no superview and fades it
  // in over 0.2 s; nothing when shown.
  void show();
  void dismiss();
  // Fades out over 0.2 s, then resets bar and percentage, leaves its
  // superview and runs the completion; nothing (no completion) when hidden.
  void dismissWithCompletion(Completion completion);
  // Shows the view, moves the bar and counts the percentage to progress x 100
  // over the label's animation duration.
  void setProgress(double progress, bool animated);
  double progress();

  void blackBackgroundViewTaped();
  // Escape is a tap on the backdrop; the screens under the panel stay, as
  // they do under a tap.
  bool accessibilityPerformEscape() override;
  void layoutSubviews() override;

 private:
  void prepare();
  void placeSubViews();

  std::optional<std::string> title_;
  bool shown_ = false;
  bool canTouchToDismiss_ = false;
  std::shared_ptr<platform::UIView> blackBackgroundView_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<QKCountingLabel> progressLabel_;
  std::shared_ptr<platform::UIProgressView> progressView_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  Completion cancelAction_;
  bool prepared_ = false;
};
