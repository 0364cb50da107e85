#pragma once

// How the PDF viewers' tests open a file while they watch the main queue.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFOpening.h"
#include "testing/RunLoop.h"

namespace qktest {

// The files a viewer opens while a test watches the main queue: a document
// slow to open, words that are no document, and a file that looks like one
// and gives none (as one past the reader's bounds gives none).
struct PDFViewerOpening {
  const char* name;
  std::optional<std::string> bytes;  // none: the slow document
  std::string content() const { return bytes.value_or(slowToOpenPdf()); }
  bool opens() const { return !bytes; }
};
inline const std::vector<PDFViewerOpening>& pdfViewerOpenings() {
  static const std::vector<PDFViewerOpening> openings{
      {"Long.pdf", std::nullopt},
      {"Words.pdf", "only words"},
      {"Broken.pdf", "%PDF-1.4 and nothing of a document"}};
  return openings;
}

// push() a viewer and wait until its file opened or failed, the loading
// state shown and the main queue answering all the while (from when the
// screen is there: it opens its file after).
template <class Push>
auto pushWatchingTheMainQueue(Push push) {
  auto screen = push();
  MainQueueHeartbeat heartbeat;
  using Screen = typename decltype(screen)::element_type;
  EXPECT_EQ(screen->state(), Screen::kPreviewLoading);
  EXPECT_TRUE(pumpUntil([&] { return screen->state() != Screen::kPreviewLoading; }));
  EXPECT_LT(heartbeat.longestGap(), kStillWindow);
  return screen;
}

// The viewers make a page at once, standing in until its facts are read
// off the main queue: pumps until the facts of the pages up to `count` are.
inline bool pumpUntilFactsRead(QKPDFDocument& document, uint64_t count) {
  return pumpUntil([&] {
    for (uint64_t index = 0; index < count; ++index) {
      auto page = document.pageAtIndex(index);
      if (page && !page->hasFacts()) return false;
    }
    return true;
  });
}

}  // namespace qktest
