#include "preview/online/QKPreviewWebProgressBar.h"

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"

std::shared_ptr<platform::WebViewProgressView> QKPreviewWebProgressBar::make() {
  const double width = platform::UIScreen::mainScreen().bounds().size.width;
  auto bar = std::make_shared<platform::WebViewProgressView>(platform::CGRect{{0, 0}, {width, kHeight}});
  bar->progressBarView()->setBackgroundColor(platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0));
  bar->setProgress(0, false);
  bar->setHidden(true);
  return bar;
}

void QKPreviewWebProgressBar::follow(platform::WebViewProgressView& bar, double progress) {
  bar.setHidden(false);
  if (auto parent = bar.superview()) parent->addSubview(bar.sharedAs<platform::WebViewProgressView>());  // to the front
  bar.setProgress(static_cast<float>(progress), true);
  if (progress == 1.0) {
    bar.setHidden(true);
    bar.setProgress(0, false);
  }
}
