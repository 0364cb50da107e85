#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"

// The full-size button of a photo page and its small state machine:
// 0 ready, 1 asked for, 2 downloading, 3 tapped while downloading,
// 4 finished. Main thread only.
class QKPhotoPreviewProgressButton : public platform::UIButton {
  QK_OBJECT(QKPhotoPreviewProgressButton)

 public:
  static constexpr int64_t kReady = 0;
  static constexpr int64_t kAsked = 1;
  static constexpr int64_t kDownloading = 2;
  static constexpr int64_t kInterrupted = 3;
  static constexpr int64_t kFinished = 4;

  using TitleProducer = std::function<std::optional<std::string>(int64_t state, double progress)>;
  using StateChanged = std::function<void(int64_t state)>;

  explicit QKPhotoPreviewProgressButton(const platform::CGRect& frame = {}, TitleProducer producer = nullptr);

  int64_t currentState() const { return currentState_; }
  void setCurrentState(int64_t state);
  double progress() const { return progress_; }
  // 0 <= value < 1: downloading; anything else: finished.
  void setProgress(double value);
  void reset() { setCurrentState(kReady); }
  void handleButtonTaped();

  TitleProducer buttonTitleProducer;
  StateChanged buttonStateChangedBlock;

  // The title a state shows without a producer.
  static std::optional<std::string> defaultTitle(int64_t state, double progress);

 private:
  int64_t currentState_ = kReady;
  double progress_ = 0;
};
