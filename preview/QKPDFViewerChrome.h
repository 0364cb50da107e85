#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "preview/QKBasePreviewViewController.h"
#include "preview/QKThumbImageBar.h"

// What the two PDF viewers share around their pages: the page counter, the
// strip's place and the fading of both with the bars.
namespace QKPDFViewerChrome {

inline constexpr platform::CGFloat kStripHeight = 68;

// 100 x 30, white on dark.
std::shared_ptr<platform::UILabel> makeCounter();
// The strip, as wide as the screen, telling the delegate.
std::shared_ptr<QKThumbImageBar> makeStrip(
    const std::shared_ptr<QKThumbImageBarDelegate>& delegate);
// "3 / 12" for index 2 of 12.
std::string counterText(uint64_t index, uint64_t count);
// The content area above the tool bar, in the content view: the content may
// still reach under a bar that is moving in.
platform::CGRect pageArea(QKBasePreviewViewController& screen);
// The counter centred 10 points from the top, the strip along the bottom.
void place(platform::UILabel& counter, QKThumbImageBar& strip, const platform::CGRect& area);
// Shows at once and fades in, or fades out and hides once faded, over
// 0.25 s when animated.
void fade(const std::shared_ptr<platform::UILabel>& counter,
          const std::shared_ptr<QKThumbImageBar>& strip,
          bool hidden,
          bool animated);

}  // namespace QKPDFViewerChrome
