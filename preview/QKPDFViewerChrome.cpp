/*
 * Builds the page counter and the thumbnail strip laid over a PDF preview, places them within an
 * area and fades the two as one. Nothing is kept here: the caller holds both views and passes them
 * back in.
 */
#include "preview/QKPDFViewerChrome.h"

#include <algorithm>

#include "platform/ui/UIScreen.h"

namespace QKPDFViewerChrome {

namespace {

constexpr double kFade = 0.25;

}  // namespace

std::shared_ptr<platform::UILabel> makeCounter() {
  auto label = std::make_shared<platform::UILabel>(platform::CGRect{0, 0, 100, 30});
  label->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.6));
  label->setTextColor(platform::UIColor::whiteColor());
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setFont(platform::UIFont::systemFontOfSize(16));
  return label;
}

std::shared_ptr<QKThumbImageBar> makeStrip(
    const std::shared_ptr<QKThumbImageBarDelegate>& delegate) {
  auto strip = std::make_shared<QKThumbImageBar>(
      platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().width(), kStripHeight});
  strip->setQk_delegate(delegate);
  return strip;
}

// The index counts from 0 and the text from 1: index 0 of 3 reads "1 / 3".
std::string counterText(uint64_t index, uint64_t count) {
  return std::to_string(index + 1) + " / " + std::to_string(count);
}

platform::CGRect pageArea(QKBasePreviewViewController& screen) {
  auto content = screen.contentView();
  platform::CGRect area = content->bounds();
  const auto& bar = screen.bottomBar();
  if (bar->superview() == screen.view() && !bar->isHidden() && bar->isShown()) {
    // The bar's top edge in the content view's own coordinates: 667 high, a 49-point bar and
    // content starting at 64 give 554.
    const double top =
        screen.view()->bounds().height() - bar->frame().height() - content->frame().minY();
    // Only ever shrinks the area, and never below a height of 0.
    if (top < area.maxY()) area.size.height = std::max(0.0, top - area.minY());
  }
  return area;
}

void place(platform::UILabel& counter, QKThumbImageBar& strip, const platform::CGRect& area) {
  counter.setFrame({area.minX() + (area.width() - 100) / 2, area.minY() + 10, 100, 30});
  strip.setFrame({area.minX(), area.maxY() - kStripHeight, area.width(), kStripHeight});
}

void fade(const std::shared_ptr<platform::UILabel>& counter,
          const std::shared_ptr<QKThumbImageBar>& strip,
          bool hidden,
          bool animated) {
  if (!hidden) {
    // Unhidden before the animation, since a hidden view would show nothing of the fade.
    counter->setHidden(false);
    strip->setHidden(false);
    platform::UIView::animateWithDuration(animated ? kFade : 0, [counter, strip] {
      counter->setAlpha(1);
      strip->setAlpha(1);
    });
    return;
  }
  platform::UIView::animateWithDuration(
      animated ? kFade : 0,
      [counter, strip] {
        counter->setAlpha(0);
        strip->setAlpha(0);
      },
      [counter, strip](bool) {
        // A show that came in meanwhile keeps them.
        if (counter->alpha() != 0) return;
        counter->setHidden(true);
        strip->setHidden(true);
      });
  // Without animation both are hidden by the time this returns, whenever the completion runs.
  if (!animated) {
    counter->setHidden(true);
    strip->setHidden(true);
  }
}

}  // namespace QKPDFViewerChrome
