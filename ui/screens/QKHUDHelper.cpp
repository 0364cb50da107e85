#include "ui/screens/QKHUDHelper.h"

#include <deque>
#include <memory>
#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKToast.h"

namespace {

std::shared_ptr<platform::UIView> hudViewOrKeyWindow(std::shared_ptr<platform::UIView> view) {
  if (view) return view;
  return platform::UIApplication::sharedApplication().keyWindow();
}

std::shared_ptr<QKProgressView>& progressPanel() {
  // Kept for the process and never destroyed: it outlives every window.
  static auto* panel = new std::shared_ptr<QKProgressView>();
  return *panel;
}

std::optional<std::string>& lastMessage() {
  static std::optional<std::string> message;
  return message;
}

// Toasts wait their turn: two shown at once would lie on top of each other,
// the later hiding the earlier.
struct QKHUDToastLine {
  struct Waiting {
    std::weak_ptr<platform::UIView> view;
    std::string message;
    long aliveTime;
  };
  std::weak_ptr<QKToast> shown;
  std::string shownMessage;
  std::deque<Waiting> waiting;
};

QKHUDToastLine& toastLine() {
  static auto* line = new QKHUDToastLine();
  return *line;
}

// The shown toast, while it is still on a screen: one whose view went away
// never finishes, and must not hold the line.
std::shared_ptr<QKToast> hudShownToast() {
  auto toast = toastLine().shown.lock();
  if (!toast || !toast->superview() || !toast->window()) return nullptr;
  return toast;
}

void hudShowNextToast() {
  auto& line = toastLine();
  while (!line.waiting.empty()) {
    auto next = std::move(line.waiting.front());
    line.waiting.pop_front();
    auto view = next.view.lock();
    if (!view) continue;
    auto toast = QKToast::toastWithView(std::move(view), [](QKToastConfig& config) {
      config.setCornerRadius()(20);
      config.setMessageFont()(platform::UIFont::systemFontOfSize(14));
      config.setVerticalPadding()(10);
      config.setHorizontalPadding()(18);
    });
    toast->setMinimumStaySeconds(QKToast::readingSeconds(next.message));
    line.shown = toast;
    line.shownMessage = next.message;
    std::weak_ptr<QKToast> weak = toast;
    toast->makeToast(next.message, next.aliveTime, [weak] {
      auto& current = toastLine();
      if (current.shown.lock() != weak.lock()) return;
      current.shown.reset();
      hudShowNextToast();
    });
    return;
  }
}

}  // namespace

void QKHUDHelper::showHUDLoading() {
  showHUDLoadingWithMessage(std::nullopt, nullptr);
}

void QKHUDHelper::showHUDLoadingInView(std::shared_ptr<platform::UIView> view) {
  showHUDLoadingWithMessage(std::nullopt, std::move(view));
}

void QKHUDHelper::showHUDLoadingWithMessage(const std::optional<std::string>& message) {
  showHUDLoadingWithMessage(message, nullptr);
}

void QKHUDHelper::showHUDLoadingWithMessage(const std::optional<std::string>& message,
                                            std::shared_ptr<platform::UIView> inView) {
  platform::checkMainThread("QKHUDHelper::showHUDLoadingWithMessage");
  auto view = hudViewOrKeyWindow(std::move(inView));
  if (!view) return;
  hideHUDLoadingInView(view, false);
  auto overlay = platform::LoadingOverlay::showHUDAddedTo(view, true);
  overlay->setMode(platform::LoadingOverlay::Mode::Indeterminate);
  overlay->label()->setText(message.value_or(""));
  overlay->bezelView()->setBackgroundColor(platform::UIColor::whiteColor());
  overlay->setBezelStyle(platform::LoadingOverlay::BezelStyle::Blur);
  overlay->setNeedsLayout();
  overlay->layoutIfNeeded();
}

void QKHUDHelper::hideHUDLoading() {
  hideHUDLoadingInView(nullptr);
}

void QKHUDHelper::hideHUDLoadingInView(std::shared_ptr<platform::UIView> view, bool animated) {
  platform::checkMainThread("QKHUDHelper::hideHUDLoadingInView");
  platform::LoadingOverlay::hideHUDForView(hudViewOrKeyWindow(std::move(view)), animated);
}

void QKHUDHelper::showProgressHUDWithProgress(double progress,
                                              const std::optional<std::string>& title) {
  platform::checkMainThread("QKHUDHelper::showProgressHUDWithProgress");
  auto& panel = progressPanel();
  if (!panel) panel = QKProgressView::progressViewWithTitle(title);
  panel->setTitle(title);
  panel->show();
  panel->setProgress(progress, true);
}

void QKHUDHelper::showProgressHUDWithProgress(double progress,
                                              const std::optional<std::string>& title,
                                              std::function<void()> cancel) {
  platform::checkMainThread("QKHUDHelper::showProgressHUDWithProgress");
  auto& panel = progressPanel();
  if (!panel) panel = QKProgressView::progressViewWithTitle(title);
  panel->setCancelAction(std::move(cancel));
  showProgressHUDWithProgress(progress, title);
}

void QKHUDHelper::hideProgressHUD() {
  auto& panel = progressPanel();
  if (!panel) return;
  panel->setProgress(1.0, false);
  panel->dismiss();
}

void QKHUDHelper::hideProgressHUDAnimated(bool animated, std::function<void()> completion) {
  auto& panel = progressPanel();
  if (!panel) {
    if (completion) completion();
    return;
  }
  panel->setProgress(1.0, animated);
  panel->dismissWithCompletion(std::move(completion));
}

bool QKHUDHelper::isProgressViewShown() {
  auto& panel = progressPanel();
  return panel && panel->isShown();
}

std::shared_ptr<QKProgressView> QKHUDHelper::progressViewForTesting() {
  return progressPanel();
}

void QKHUDHelper::resetProgressViewForTesting() {
  auto& panel = progressPanel();
  if (panel) panel->removeFromSuperview();
  panel.reset();
}

void QKHUDHelper::showToastWithMessage(const std::optional<std::string>& message) {
  showToastWithMessage(message, nullptr);
}

void QKHUDHelper::showToastWithMessage(const std::optional<std::string>& message,
                                       std::shared_ptr<platform::UIView> inView,
                                       long aliveTime) {
  platform::checkMainThread("QKHUDHelper::showToastWithMessage");
  if (qk_isEmptyWithString(message)) return;
  if (!inView) inView = platform::UIApplication::sharedApplication().keyWindow();
  if (!inView) return;
  lastMessage() = message;
  auto& line = toastLine();
  const bool busy = hudShownToast() != nullptr;
  // The same text again while it shows or waits says nothing new.
  if (busy && line.shownMessage == *message) return;
  for (const auto& waiting : line.waiting) {
    if (waiting.message == *message) return;
  }
  line.waiting.push_back({std::move(inView), *message, aliveTime});
  if (!busy) {
    line.shown.reset();
    hudShowNextToast();
  }
}

std::optional<std::string> QKHUDHelper::lastToastMessage() {
  return lastMessage();
}

void QKHUDHelper::resetToastRecordForTesting() {
  lastMessage().reset();
  auto& line = toastLine();
  line.shown.reset();
  line.shownMessage.clear();
  line.waiting.clear();
}
