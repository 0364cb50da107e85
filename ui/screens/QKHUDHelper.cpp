#include "ui/screens/QKHUDHelper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr platform::CGFloat kCornerRadius = 20;
constexpr platform::CGFloat kFontSize = 14;
constexpr platform::CGFloat kVerticalPadding = 10;
constexpr platform::CGFloat kHorizontalPadding = 18;
// The toast never comes closer to the window's sides than this.
constexpr platform::CGFloat kHUDSideMargin = 20;

// The text in a dark rounded box, centred in the view it is shown in.
class QKToastView : public platform::UIView {
  QK_OBJECT(QKToastView)

 public:
  explicit QKToastView(const std::string& message) {
    setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.8));
    layer().setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    label_->setText(message);
    label_->setFont(platform::UIFont::systemFontOfSize(kFontSize));
    label_->setTextColor(platform::UIColor::whiteColor());
    label_->setTextAlignment(platform::NSTextAlignment::kCenter);
    label_->setNumberOfLines(0);
    addSubview(label_);
  }

  void placeIn(const platform::UIView& container) {
    platform::CGRect area = container.bounds();
    platform::CGFloat maxWidth =
        std::max<platform::CGFloat>(0, area.width() - 2 * (kHUDSideMargin + kHorizontalPadding));
    platform::CGSize text = label_->sizeThatFits({maxWidth, 0});
    text.width = std::min(std::ceil(text.width), maxWidth);
    text.height = std::ceil(text.height);
    platform::CGSize size{text.width + 2 * kHorizontalPadding, text.height + 2 * kVerticalPadding};
    setFrame(
        {area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height});
    label_->setFrame({kHorizontalPadding, kVerticalPadding, text.width, text.height});
  }

 private:
  std::shared_ptr<platform::UILabel> label_ = std::make_shared<platform::UILabel>();
};

std::optional<std::string>& lastMessage() {
  static std::optional<std::string> message;
  return message;
}

}  // namespace

void QKHUDHelper::showToastWithMessage(const std::optional<std::string>& message) {
  platform::checkMainThread("QKHUDHelper::showToastWithMessage");
  if (qk_isEmptyWithString(message)) return;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  auto toast = std::make_shared<QKToastView>(*message);
  toast->placeIn(*window);
  window->addSubview(toast);
  lastMessage() = message;
  std::weak_ptr<QKToastView> weakToast = toast;
  platform::DispatchQueue::main().after(std::chrono::duration_cast<platform::Clock::duration>(
                                            std::chrono::duration<double>(kToastDuration)),
                                        [weakToast] {
                                          if (auto shown = weakToast.lock())
                                            shown->removeFromSuperview();
                                        });
}

std::optional<std::string> QKHUDHelper::lastToastMessage() {
  return lastMessage();
}

void QKHUDHelper::resetToastRecordForTesting() {
  lastMessage().reset();
}
