#pragma once

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"

// The screen stays turned after a test; the next ones expect portrait.
struct PDFViewerPortraitAfterwards {
  ~PDFViewerPortraitAfterwards() {
    (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
        platform::UIDeviceOrientation::Portrait);
  }
};
