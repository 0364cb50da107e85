/*
 * Moves a download button through its states. Taps and progress reports both end in
 * setCurrentState, which stores the state, rebuilds the title and reports a real change through
 * buttonStateChangedBlock. No download is started here: a tap merely reports kAsked, and amounts
 * come back in through setProgress.
 */
#include "preview/photo/QKPhotoPreviewProgressButton.h"

#include <cstdio>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "foundation/ui/QKImageHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "preview/photo/QKPhotoPreviewUtil.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewProgressButton, platform::UIButton);

namespace {
std::string percentTitle(double progress) {
  char text[32];
  // Rounds to one decimal: 0.1234 gives "12.3%", and 0.9996 already reads "100.0%" while the state
  // is still kDownloading.
  std::snprintf(text, sizeof text, "%0.1f%%", static_cast<double>(static_cast<float>(progress * 100)));
  return text;
}
}  // namespace

QKPhotoPreviewProgressButton::QKPhotoPreviewProgressButton(const CGRect& frame, TitleProducer producer)
    : UIButton(frame), buttonTitleProducer(std::move(producer)) {
  addAction(
      [](UIControl& sender, const UIEvent*) { static_cast<QKPhotoPreviewProgressButton&>(sender).handleButtonTaped(); },
      UIControlEventTouchUpInside);
  setBackgroundImage(qk_imageWithColor(QKPhotoPreviewUtil::commonBackgroundColor()), UIControlStateNormal);
  setTitleColor(UIColor::colorWithRed(201 / 255.0, 202 / 255.0, 203 / 255.0, 1), UIControlStateNormal);
  titleLabel()->setFont(UIFont::systemFontOfSize(13));
  layer().setCornerRadius(5);
  layer().setMasksToBounds(true);
  // Sets the first title, asking the producer if there is one; the state stays kReady, so no
  // change is reported.
  setCurrentState(kReady);
}

std::optional<std::string> QKPhotoPreviewProgressButton::defaultTitle(int64_t state, double progress) {
  switch (state) {
    case kReady:
    case kInterrupted: return "查看原图";
    case kAsked: return "加载中...";
    case kDownloading: return percentTitle(progress);
    case kFinished: return "下载完成";
    default: return std::nullopt;
  }
}

void QKPhotoPreviewProgressButton::setCurrentState(int64_t state) {
  const int64_t previous = currentState_;
  currentState_ = state;
  // Asked on every call, even for an unchanged state, so that the percentage follows each progress
  // report. An empty answer falls back to defaultTitle.
  std::optional<std::string> title = buttonTitleProducer ? buttonTitleProducer(state, progress_) : std::nullopt;
  setTitle(title ? title : defaultTitle(state, progress_), UIControlStateNormal);
  // Runs last, so the block finds the new state and title in place and may itself set another
  // state.
  if (state != previous && buttonStateChangedBlock) buttonStateChangedBlock(state);
}

void QKPhotoPreviewProgressButton::setProgress(double value) {
  // Stored first, because setCurrentState builds the title from it.
  progress_ = value;
  setCurrentState(value >= 0 && value < 1 ? kDownloading : kFinished);
}

void QKPhotoPreviewProgressButton::handleButtonTaped() {
  switch (currentState_) {
    case kReady:
    case kInterrupted: return setCurrentState(kAsked);
    case kDownloading: return setCurrentState(kInterrupted);
    case kFinished: return setCurrentState(kReady);
    default: return;  // asked for: waits for the first progress
  }
}
