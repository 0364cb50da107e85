#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFOpening.h"
#include "testing/RunLoop.h"
#include "ui/screens/QKBaseLoadingViewController.h"

// The screen stays turned after a test; the next ones expect portrait.
struct PDFViewerPortraitAfterwards {
  ~PDFViewerPortraitAfterwards() {
    (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
        platform::UIDeviceOrientation::Portrait);
  }
};

// The files a viewer opens while a test watches the main queue: a document
// slow to open, and words that are no document.
struct PDFViewerOpening {
  const char* name;
  std::optional<std::string> bytes;  // none: the slow document
  std::string content() const { return bytes.value_or(qktest::slowToOpenPdf()); }
  bool opens() const { return !bytes; }
};
inline const std::vector<PDFViewerOpening>& pdfViewerOpenings() {
  static const std::vector<PDFViewerOpening> openings{{"Long.pdf", std::nullopt},
                                                       {"Words.pdf", "only words"}};
  return openings;
}

// push() a viewer and wait until its file opened or failed, the loading
// state shown and the main queue answering all the while.
template <class Push>
auto pushWatchingTheMainQueue(Push push) {
  qktest::MainQueueHeartbeat heartbeat;
  auto screen = push();
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewLoading);
  EXPECT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
  EXPECT_LT(heartbeat.longestGap(), qktest::kStillWindow);
  return screen;
}
