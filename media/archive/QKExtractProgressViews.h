#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSTimer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIView.h"

// The three progress views of the archive browser. None knows of tasks:
// the browser decides what they show. Main thread only.

// A white panel over the whole screen while an archive is opened.
class QKExtractContentView : public platform::UIView {
  QK_OBJECT(QKExtractContentView)

 public:
  QKExtractContentView();
  void updateProgress(double progress) { progressView_->setProgress(static_cast<float>(progress)); }
  void updateMessage(const std::string& message);
  void extractFailed(const std::string& message) { updateMessage(message); }
  const std::shared_ptr<platform::UIView>& containerView() const { return containerView_; }
  const std::shared_ptr<platform::UIProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::UILabel>& textLabel() const { return textLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIView> containerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIProgressView> progressView_ = std::make_shared<platform::UIProgressView>();
  std::shared_ptr<platform::UILabel> textLabel_ = std::make_shared<platform::UILabel>();
};

// A floating card while one entry is prepared for preview; its progress is
// an estimate that climbs half a percent every tenth of a second and stops
// at 90%.
class QKPackagePreviewExtractingView : public platform::UIView {
  QK_OBJECT(QKPackagePreviewExtractingView)

 public:
  static constexpr double kTickInterval = 0.1;
  static constexpr float kStep = 0.005f;
  static constexpr float kStop = 0.9f;

  QKPackagePreviewExtractingView();
  ~QKPackagePreviewExtractingView() override;
  void showInView(const std::shared_ptr<platform::UIView>& view);
  void startAnimating();
  void stopAnimating();
  void updateMessageWithProgress(float progress);

  const std::string& extractingMessage() const { return extractingMessage_; }
  void setExtractingMessage(std::string message) { extractingMessage_ = std::move(message); }
  float progress() const { return progress_; }
  const std::shared_ptr<platform::NSTimer>& timer() const { return timer_; }
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::UIProgressView>& progressView() const { return progressView_; }
  void layoutSubviews() override;

 private:
  void tick();

  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> messageLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIProgressView> progressView_ = std::make_shared<platform::UIProgressView>();
  std::shared_ptr<platform::NSTimer> timer_;
  float progress_ = 0;
  std::string extractingMessage_;
};

// The strip under the navigation bar while an unzip runs: a bar that fills
// the view and a centred message over it.
class QKUnzipProgressView : public platform::UIView {
  QK_OBJECT(QKUnzipProgressView)

 public:
  QKUnzipProgressView();
  void updateProgress(double progress) { progressView_->setProgress(static_cast<float>(progress)); }
  void updateMessage(const std::string& message) { textLabel_->setText(message); }
  const std::shared_ptr<platform::UIProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::UILabel>& textLabel() const { return textLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIProgressView> progressView_ = std::make_shared<platform::UIProgressView>();
  std::shared_ptr<platform::UILabel> textLabel_ = std::make_shared<platform::UILabel>();
};
