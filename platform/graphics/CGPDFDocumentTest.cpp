#include "platform/graphics/CGPDFDocument.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFPage.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"
#include "testing/RunLoop.h"

namespace platform {
namespace {

using qktest::makePdf;

TEST(CGPDFDocumentTest, PagesAreNumberedFromOneWithTheirOwnBoxes) {
  auto document = CGPDFDocument::createWithData(makePdf(true));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->numberOfPages(), 2u);
  EXPECT_FALSE(document->page(0));
  EXPECT_FALSE(document->page(3));
  ASSERT_TRUE(document->page(1));
  EXPECT_EQ(document->page(1)->mediaBox(), CGRectMake(0, 0, 100, 50));
  ASSERT_TRUE(document->page(2));
  EXPECT_EQ(document->page(2)->mediaBox(), CGRectMake(0, 0, 30, 40));
}

TEST(CGPDFDocumentTest, PageKeepsItsDocumentOpen) {
  std::shared_ptr<CGPDFPage> page = CGPDFDocument::createWithData(makePdf())->page(1);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mediaBox().size, CGSizeMake(100, 50));
}

TEST(CGPDFDocumentTest, BytesThatAreNoPdfOpenNothing) {
  auto pdf = makePdf();
  std::vector<uint8_t> cut(pdf.begin(), pdf.begin() + long(pdf.size()) / 3);
  const std::string text = "%PDF-1.4 not really";
  for (const auto& data : {std::vector<uint8_t>{}, std::vector<uint8_t>(text.begin(), text.end()),
                           std::vector<uint8_t>{0x89, 'P', 'N', 'G'}, cut}) {
    EXPECT_FALSE(CGPDFDocument::createWithData(data));
  }
}

TEST(CGPDFDocumentTest, OnlyLocalFilesOpenByURL) {
  auto path = AppDirectories::tmp() / "page.pdf";
  auto pdf = makePdf();
  qktest::writeFile(path, std::string(pdf.begin(), pdf.end()));

  auto document = CGPDFDocument::createWithURL(NSURL::fileURLWithPath(path.string()).get());
  ASSERT_TRUE(document);
  EXPECT_EQ(document->numberOfPages(), 1u);

  EXPECT_FALSE(CGPDFDocument::createWithURL(nullptr));
  EXPECT_FALSE(CGPDFDocument::createWithURL(NSURL::fileURLWithPath(AppDirectories::tmp().string()).get()));
  EXPECT_FALSE(CGPDFDocument::createWithURL(
      NSURL::fileURLWithPath((AppDirectories::tmp() / "missing.pdf").string()).get()));
  // Never fetched: nothing listens there, and nothing is tried.
  EXPECT_FALSE(
      CGPDFDocument::createWithURL(NSURL::URLWithString("http://127.0.0.1:9/a.pdf").get()));
  EXPECT_FALSE(
      CGPDFDocument::createWithURL(NSURL::URLWithString("https://example.com/a.pdf").get()));
}

TEST(CGPDFDocumentTest, PageDrawsUprightWhereTheTransformPutsIt) {
  auto page = CGPDFDocument::createWithData(makePdf())->page(1);
  ASSERT_TRUE(page);
  auto context = CGBitmapContextCreate(200, 100);
  ASSERT_TRUE(context);
  context->scaleCTM(2, 2);
  page->drawInContext(*context);
  auto image = CGBitmapContextCreateImage(*context);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(40, 40), 0xFFFF0000u);  // the square's middle
  EXPECT_EQ(image->pixelAt(40, 70), 0u);           // where a flipped page would have it
  EXPECT_EQ(image->pixelAt(150, 50), 0u);          // the page paints no background

  // A moved context moves the page; the page's own scale does not change.
  auto moved = CGBitmapContextCreate(100, 50);
  moved->translateCTM(50, 0);
  page->drawInContext(*moved);
  auto movedImage = CGBitmapContextCreateImage(*moved);
  EXPECT_EQ(movedImage->pixelAt(70, 20), 0xFFFF0000u);
  EXPECT_EQ(movedImage->pixelAt(20, 20), 0u);
}

std::shared_ptr<CGPDFDocument> open(const qktest::PdfFixture& fixture) {
  const std::string bytes = qktest::makePdfFixture(fixture);
  return CGPDFDocument::createWithData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(CGPDFDocumentTest, EncryptedFilesOpenLockedUntilTheirPasswordComes) {
  struct Case {
    const char* name;
    std::optional<std::string> user, owner;
    bool encrypted, unlocked;
    std::vector<std::pair<std::string, bool>> tries;
  };
  const std::vector<Case> cases = {
      {"none", std::nullopt, std::nullopt, false, true, {{"anything", true}}},
      {"empty user password", "", "boss", true, true, {{"", true}}},
      {"owner password only", std::nullopt, "boss", true, true, {{"x", true}}},
      {"user password", "s3cret", "boss", true, false, {{"wrong", false}, {"", false}, {"s3cret", true}}},
      {"owner's password opens too", "s3cret", "boss", true, false, {{"boss", true}}},
      {"a password of Chinese text", "密码", std::nullopt, true, false, {{"密", false}, {"密码", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qktest::PdfFixture fixture = qktest::pdfFixtureOfPages(2);
    fixture.userPassword = c.user;
    fixture.ownerPassword = c.owner;
    auto document = open(fixture);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->isEncrypted(), c.encrypted);
    EXPECT_EQ(document->isUnlocked(), c.unlocked);
    EXPECT_EQ(document->numberOfPages(), c.unlocked ? 2u : 0u);
    EXPECT_EQ(document->page(1) != nullptr, c.unlocked);
    if (c.unlocked) EXPECT_TRUE(document->page(1)->isWithinDrawingBounds());
    for (const auto& [password, opens] : c.tries) {
      EXPECT_EQ(document->unlockWithPassword(password), opens) << password;
      if (opens) {
        EXPECT_EQ(document->numberOfPages(), 2u);
        ASSERT_TRUE(document->page(2));
        // The images are counted with the password that opened the file.
        EXPECT_TRUE(document->page(2)->isWithinDrawingBounds());
      }
    }
  }
}

TEST(CGPDFDocumentTest, PermissionsOfTheFileAreKept) {
  qktest::PdfFixture fixture;
  fixture.ownerPassword = "boss";
  fixture.permissions = -4 & ~4;  // no printing
  auto document = open(fixture);
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->allowsPrinting());
  fixture.permissions = -4;
  EXPECT_TRUE(open(fixture)->allowsPrinting());
}

TEST(CGPDFDocumentTest, PagesTellTheirTurnSizeAndLabel) {
  qktest::PdfFixture fixture;
  fixture.pages = {{.width = 613.5, .height = 842.3},
                   {.width = 613.5, .height = 842.3, .rotate = 90},
                   {.width = 800, .height = 900, .rotate = 180, .crop = std::pair{300.0, 400.0}}};
  fixture.labelStyle = "r";
  auto document = open(fixture);
  ASSERT_TRUE(document);
  auto upright = document->page(1), turned = document->page(2), cropped = document->page(3);
  ASSERT_TRUE(upright && turned && cropped);
  EXPECT_EQ(upright->rotationAngle(), 0);
  EXPECT_EQ(turned->rotationAngle(), 90);
  EXPECT_NEAR(turned->rotatedSize().width, 842.3, 0.01);
  EXPECT_EQ(cropped->rotationAngle(), 0);  // a half turn exchanges nothing
  EXPECT_NEAR(cropped->cropBox().width(), 300, 0.01);
  EXPECT_NEAR(cropped->cropBox().height(), 400, 0.01);
  EXPECT_EQ(upright->label(), "i");
  EXPECT_EQ(cropped->label(), "iii");
}

// A box of no area, of an endless side (400 digits read as infinity) or of
// astronomic sides has no size to draw at: its page stands in a letter
// page that is not drawn. Every other box keeps its size, however small.
TEST(CGPDFDocumentTest, EveryPageGetsAFiniteSizeOrIsNotShown) {
  const auto grid = qktest::pdfBoxGrid();
  const std::string bytes = qktest::makeBoxGridPdf();
  auto document = CGPDFDocument::createWithData({bytes.begin(), bytes.end()});
  ASSERT_TRUE(document);
  ASSERT_EQ(document->numberOfPages(), grid.size());
  for (size_t at = 0; at < grid.size(); ++at) {
    const auto& c = grid[at];
    SCOPED_TRACE(c.name);
    auto page = document->page(at + 1);
    ASSERT_TRUE(page);
    // poppler gives a box of four zeros the letter size itself.
    const bool letter = c.width == 0 && c.height == 0;
    const bool drawable = c.hasSize();
    const CGSize size = page->rotatedSize();
    ASSERT_TRUE(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0)
        << size.description();
    ASSERT_TRUE(std::isfinite(page->mediaBox().maxX()) && std::isfinite(page->mediaBox().maxY()));
    EXPECT_EQ(page->isWithinDrawingBounds(), drawable);
    const bool turned = c.page.rotate == 90;
    if (!drawable) {
      EXPECT_EQ(size, (CGSize{612, 792}));
    } else if (letter) {
      EXPECT_EQ(size, (turned ? CGSize{792, 612} : CGSize{612, 792}));
    } else {
      EXPECT_NEAR(size.width / (turned ? c.height : c.width), 1, 1e-9);
      EXPECT_NEAR(size.height / (turned ? c.width : c.height), 1, 1e-9);
    }
    // Fitted into a thumbnail, as the strip draws it.
    auto context = CGBitmapContextCreate(64, 64);
    ASSERT_TRUE(context);
    context->translateCTM(0, 64);
    context->scaleCTM(1, -1);
    context->concatCTM(page->drawingTransform(CGPDFBox::CropBox, {0, 0, 64, 64}, 0, true));
    page->drawPDFPage(*context);
    EXPECT_TRUE(context->bitmapData());
    EXPECT_EQ(page->lastDrawingReport().outcome,
              drawable ? PDFDrawingOutcome::Drawn : PDFDrawingOutcome::Failed);
  }
}

TEST(CGPDFDocumentTest, TheDrawingTransformFitsTheBoxWithoutMagnifying) {
  auto page = CGPDFDocument::createWithData(makePdf())->page(1);  // 100 x 50
  ASSERT_TRUE(page);
  const auto fit = page->drawingTransform(CGPDFBox::CropBox, CGRectMake(0, 0, 50, 50), 0, true);
  EXPECT_DOUBLE_EQ(fit.a, 0.5);
  EXPECT_DOUBLE_EQ(fit.d, 0.5);
  EXPECT_DOUBLE_EQ(fit.tx, 0);
  EXPECT_DOUBLE_EQ(fit.ty, 12.5);  // centred
  const auto large = page->drawingTransform(CGPDFBox::CropBox, CGRectMake(0, 0, 400, 400), 0, true);
  EXPECT_DOUBLE_EQ(large.a, 1);
  EXPECT_DOUBLE_EQ(large.tx, 150);

  // Flipped, then placed: the page comes out upright.
  auto context = CGBitmapContextCreate(100, 50);
  context->translateCTM(0, 50);
  context->scaleCTM(1, -1);
  context->concatCTM(page->drawingTransform(CGPDFBox::CropBox, CGRectMake(0, 0, 100, 50), 0, true));
  page->drawPDFPage(*context);
  auto image = CGBitmapContextCreateImage(*context);
  EXPECT_EQ(image->pixelAt(20, 20), 0xFFFF0000u);
  EXPECT_EQ(image->pixelAt(20, 35), 0u);
}

TEST(CGPDFDocumentTest, PagesOfOneDocumentDrawFromManyThreads) {
  auto document = open(qktest::pdfFixtureOfPages(4));
  ASSERT_TRUE(document);
  std::vector<std::thread> threads;
  std::atomic<int> drawn{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        auto page = document->page(size_t(1 + (t + i) % 4));
        auto context = CGBitmapContextCreate(64, 64);
        context->scaleCTM(0.1, 0.1);
        page->drawInContext(*context);
        if (CGBitmapContextCreateImage(*context)->pixelAt(1, 1) != 0) ++drawn;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(drawn, 40);
}

std::vector<uint8_t> bytesOf(const std::string& file) {
  return {file.begin(), file.end()};
}

// A page's images are counted by the process that draws its document,
// which has it open: no second process reads the document for the count.
TEST(CGPDFDocumentTest, APagesImagesAreCountedByTheProcessThatDrawsIt) {
  auto document = CGPDFDocument::createWithData(makePdf(true));
  ASSERT_TRUE(document);
  const size_t running = PDFPageDrawer::runningProcesses();
  EXPECT_TRUE(document->isPageWithinBounds(1));
  EXPECT_EQ(PDFPageDrawer::runningProcesses(), running);
  std::vector<uint32_t> pixels;
  EXPECT_EQ(document->drawPage(1, 10, 10, {1, 0, 0, 1, 0, 0}, pixels).outcome,
            PDFDrawingOutcome::Drawn);
  EXPECT_TRUE(document->isPageWithinBounds(2));
  EXPECT_EQ(PDFPageDrawer::runningProcesses(), running);
}

// poppler decodes a page's images whole, whatever size they are shown at:
// a small file can hold an image of gigabytes.
TEST(CGPDFDocumentTest, PagesWhoseImagesDecodePastTheBoundAreNotDrawn) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"a 1000 x 1000 image", [] { return qktest::makeImagePdf(1000); }, true},
      {"a 20000 x 20000 image", [] { return qktest::makeImagePdf(20000); }, false},
      {"a 20000 x 20000 image inline", [] { return bytesOf(qktest::makeInlineImagePdf(20000)); }, false},
      {"a 20000 x 20000 image in a Type 3 glyph",
       [] { return bytesOf(qktest::makeImageInTextPdf(qktest::ImageInText::Type3Glyph, 20000)); }, false},
      {"a 20000 x 20000 image in the pattern filling text",
       [] { return bytesOf(qktest::makeImageInTextPdf(qktest::ImageInText::PatternFill, 20000)); }, false},
  };
  constexpr uint64_t kMiB = 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = c.make();
    auto document = CGPDFDocument::createWithData(bytes);
    ASSERT_TRUE(document);
    auto page = document->page(1);
    ASSERT_TRUE(page);
    auto context = CGBitmapContextCreate(200, 200);
    ASSERT_TRUE(context);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t growth = qktest::residentGrowth([&] { page->drawInContext(*context); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << c.name << ": " << bytes.size() / 1024 << " KiB file, drawn or refused in " << seconds
              << " s, resident memory +" << growth / kMiB << " MiB\n";
    EXPECT_LT(growth, 300 * kMiB);
    EXPECT_EQ(page->isWithinDrawingBounds(), c.drawn);
    // Refused by the count, not stopped while drawing.
    EXPECT_EQ(document->lastReport(1).outcome,
              c.drawn ? PDFDrawingOutcome::Drawn : PDFDrawingOutcome::ImagesTooLarge);
    // The image is black; a page not drawn leaves the context clear.
    EXPECT_EQ(CGBitmapContextCreateImage(*context)->pixelAt(100, 100), c.drawn ? 0xFF000000u : 0u);
  }
}

std::shared_ptr<CGPDFDocument> openHostile(const std::string& bytes, const PDFDrawingLimits& limits) {
  auto document = CGPDFDocument::createWithData({bytes.begin(), bytes.end()});
  if (document) document->setDrawingLimits(limits);
  return document;
}

// The limits the hostile pages are drawn under here: far below the app's,
// so that each page runs into them quickly.
PDFDrawingLimits hostileLimits() {
  PDFDrawingLimits limits;
  limits.time = std::chrono::seconds(4);
  limits.memoryBytes = uint64_t(768) << 20;
  return limits;
}

// A page's drawing can run for minutes or take gigabytes in one operator,
// whatever its file's size, or decode an image at a size its dictionary
// hides: every page is drawn within bounds of time and memory, and one
// past them is shown as not drawn.
TEST(CGPDFDocumentTest, HostilePagesAreDrawnWithinBoundsOfTimeAndMemory) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"a mesh shading of 4,000,000 triangles", [] { return qktest::makeMeshShadingPdf(4'000'000); }, false},
      {"1,000,000 strokes", [] { return qktest::makeStrokesPdf(1'000'000); }, false},
      {"a JPEG said to be 100 x 100, of 16000 x 16000", [] { return qktest::makeLyingJpegPdf(100, 16000); }, false},
      {"an image of 7100 x 7100, over the bound",
       [] {
         const auto bytes = qktest::makeImagePdf(7100, 612);
         return std::string(bytes.begin(), bytes.end());
       },
       false},
      {"an image of 7000 x 7000, under the bound",
       [] {
         const auto bytes = qktest::makeImagePdf(7000, 612);
         return std::string(bytes.begin(), bytes.end());
       },
       true},
  };
  const PDFDrawingLimits limits = hostileLimits();
  constexpr uint64_t kMiB = 1024 * 1024;
  // Starting the drawing process and the moment a kill takes.
  const auto slack = std::chrono::seconds(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.make();
    auto document = openHostile(bytes, limits);
    ASSERT_TRUE(document);
    auto page = document->page(1);
    ASSERT_TRUE(page);
    auto context = CGBitmapContextCreate(612, 792);
    ASSERT_TRUE(context);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t growth = qktest::residentGrowth([&] { page->drawInContext(*context); });
    const auto took = std::chrono::steady_clock::now() - start;
    const PDFDrawingReport report = page->lastDrawingReport();
    std::cout << c.name << ": " << bytes.size() / 1024 << " KiB file, "
              << std::chrono::duration<double>(took).count() << " s, drawing process's peak "
              << report.peakBytes / kMiB << " MiB, this process +" << growth / kMiB << " MiB\n";
    EXPECT_LT(took, limits.time + slack);
    EXPECT_LE(report.peakBytes, limits.memoryBytes);
    EXPECT_LT(growth, 64 * kMiB);
    EXPECT_EQ(report.outcome == PDFDrawingOutcome::Drawn, c.drawn);
    EXPECT_EQ(page->isWithinDrawingBounds(), c.drawn);
    // Those images are black; a page not drawn leaves the context clear.
    if (c.drawn) EXPECT_EQ(CGBitmapContextCreateImage(*context)->pixelAt(300, 400), 0xFF000000u);
    else EXPECT_EQ(CGBitmapContextCreateImage(*context)->pixelAt(300, 400), 0u);
    // Once past its bounds, the page is not tried again.
    if (!c.drawn) {
      const auto again = std::chrono::steady_clock::now();
      page->drawInContext(*context);
      EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(500));
    }
  }
}

// The viewer's layout asks for page sizes on the main queue while tiles
// draw: no answer waits on a drawing.
TEST(CGPDFDocumentTest, APagesSizeIsAnsweredWhileAPageDraws) {
  auto document = openHostile(qktest::makeStrokesPdf(1'000'000), hostileLimits());
  ASSERT_TRUE(document);
  auto page = document->page(1);
  ASSERT_TRUE(page);
  std::atomic<bool> drawing{true};
  std::chrono::steady_clock::duration drawn{};
  std::thread drawer([&] {
    auto context = CGBitmapContextCreate(612, 792);
    const auto start = std::chrono::steady_clock::now();
    page->drawInContext(*context);
    drawn = std::chrono::steady_clock::now() - start;
    drawing = false;
  });
  std::chrono::steady_clock::duration slowest{};
  int asked = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (drawing && std::chrono::steady_clock::now() < until) {
    const auto start = std::chrono::steady_clock::now();
    auto again = document->page(1);
    EXPECT_EQ(document->numberOfPages(), 1u);
    EXPECT_EQ(again->rotatedSize(), CGSizeMake(612, 792));
    EXPECT_EQ(page->mediaBox(), CGRectMake(0, 0, 612, 792));
    (void)page->label();
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    ++asked;
  }
  drawer.join();
  EXPECT_GT(asked, 0);
  // An answer that waited on the drawing would take about as long as the
  // drawing; a loaded machine's scheduler can hold any one answer for tens of
  // milliseconds, so the bound is the drawing's own time, not a clock's.
  EXPECT_GT(drawn, std::chrono::milliseconds(200));
  EXPECT_LT(slowest * 10, drawn);
}

// A document's page tree is read when it opens, and a small file can hold
// a tree of millions of pages, or one nested past any real document's:
// each opens, or is refused as not opening, within the bounds a drawing
// has, in the drawing process; the caller's main queue goes on meanwhile.
TEST(CGPDFDocumentTest, DocumentsWithHostilePageTreesOpenOrAreRefusedWithinBounds) {
  using Outcome = PDFDocumentFacts::Outcome;
  struct Case {
    const char* name;
    std::function<std::string()> make;
    Outcome outcome;
    size_t pages;
  };
  const std::vector<Case> cases = {
      {"4,999,696 pages in 27 KB, one node repeated", [] { return qktest::makeRepeatedPageTreePdf(2236, 5'000'000); },
       Outcome::TooManyPages, 0},
      {"99,856 pages, one node repeated", [] { return qktest::makeRepeatedPageTreePdf(316, 200'000); },
       Outcome::Opened, 99'856},
      {"a page under 100,000 nested page nodes", [] { return qktest::makeNestedPageTreePdf(100'000); },
       Outcome::Opened, 1},
      // A /Count past the objects there are reads as no pages at all.
      {"a /Count of 2^31 - 1 over one page, a /Size of 5,000,000",
       [] { return qktest::makeLyingCountPdf(2'147'483'647, 5'000'000); }, Outcome::Opened, 0},
      {"a /Count of 2^31 - 1 over one page", [] { return qktest::makeLyingCountPdf(2'147'483'647, 4); },
       Outcome::Opened, 0},
      {"a /Count of 200,000 over one page, a /Size of 5,000,000",
       [] { return qktest::makeLyingCountPdf(200'000, 5'000'000); }, Outcome::TooManyPages, 0},
      {"a /Count of 90,000 over one page, a /Size of 5,000,000",
       [] { return qktest::makeLyingCountPdf(90'000, 5'000'000); }, Outcome::Opened, 1},
      {"a cross-reference table that points at nothing", [] { return qktest::makeBrokenXrefPdf(); }, Outcome::Opened,
       1},
  };
  PDFDrawingLimits limits;  // the app's own
  constexpr uint64_t kMiB = 1024 * 1024;
  // Starting the drawing process and the moment a kill takes.
  const auto slack = std::chrono::seconds(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.make();
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    std::atomic<bool> opened{false};
    CGPDFDocument::Opening opening;
    uint64_t growth = 0;
    std::chrono::steady_clock::duration took{};
    qktest::MainQueueHeartbeat heartbeat;
    DispatchQueue::global().async([&] {
      const auto start = std::chrono::steady_clock::now();
      growth = qktest::residentGrowth([&] { opening = CGPDFDocument::openWithData(data, limits); });
      took = std::chrono::steady_clock::now() - start;
      opened = true;
    });
    // The main queue answers a beat every 10 ms all along: it is never held
    // up for longer than a person notices (the time its thread waited for
    // a processor on a loaded machine not counted).
    ASSERT_TRUE(qktest::pumpUntil([&] { return bool(opened); }));
    const auto longest = heartbeat.longestStall();
    std::cout << c.name << ": " << bytes.size() / 1024 << " KiB file, "
              << std::chrono::duration<double>(took).count() << " s, drawing process's peak "
              << opening.report.peakBytes / kMiB << " MiB, this process +" << growth / kMiB
              << " MiB, the main queue's longest stall " << longest.count() << " ms (longest gap "
              << heartbeat.longestGap().count() << " ms)\n";
    EXPECT_EQ(opening.outcome, c.outcome);
    EXPECT_EQ(bool(opening.document), c.outcome == Outcome::Opened);
    if (opening.document) EXPECT_EQ(opening.document->numberOfPages(), c.pages);
    EXPECT_LT(took, limits.time + slack);
    EXPECT_LE(opening.report.peakBytes, limits.memoryBytes);
    EXPECT_LT(growth, 64 * kMiB);
    EXPECT_LT(longest, qktest::kStillWindow);
  }
}

// Read first page first, a document opens with the count it declares and
// its first page's facts; the others are read off the caller, as they are
// asked for, and a /Count past the pages its tree holds gives way to the
// pages it holds.
TEST(CGPDFDocumentTest, ADocumentReadFirstPageFirstReadsTheOthersAsTheyAreAskedFor) {
  using Reading = CGPDFDocument::FactsReading;
  struct Case {
    const char* name;
    std::string bytes;
    size_t pages;
    size_t held;  // the pages the tree holds
  };
  const std::vector<Case> cases = {
      {"99,856 pages, one node repeated", qktest::makeRepeatedPageTreePdf(316, 200'000), 99'856, 99'856},
      {"a /Count of 90,000 over one page", qktest::makeLyingCountPdf(90'000, 5'000'000), 90'000, 1},
      {"four pages", qktest::makePdfFixture(qktest::pdfFixtureOfPages(4)), 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> data(c.bytes.begin(), c.bytes.end());
    const auto opening = CGPDFDocument::openWithData(data, {}, Reading::FirstPageFirst);
    ASSERT_EQ(opening.outcome, PDFDocumentFacts::Outcome::Opened);
    const auto& document = opening.document;
    EXPECT_EQ(document->numberOfPages(), c.pages);
    EXPECT_EQ(document->pagesWithFacts(), 1u);
    std::vector<uint32_t> pixels;
    EXPECT_EQ(document->drawPage(1, 10, 10, {1, 0, 0, 1, 0, 0}, pixels).outcome, PDFDrawingOutcome::Drawn);
    // The first drawing sets the next pages' reading off.
    ASSERT_TRUE(qktest::pumpUntil([&] { return document->pagesWithFacts() >= std::min<size_t>(c.held, 2); }));
    ASSERT_TRUE(qktest::pumpUntil([&] { return c.held >= 2 || document->numberOfPages() == c.held; }));
    const auto second = document->page(2);
    EXPECT_EQ(bool(second), c.held >= 2);
    if (second) EXPECT_TRUE(second->hasFacts());
    if (second) EXPECT_TRUE(document->isPageWithinBounds(2));
    document->waitForFactsOfPage(c.pages);
    EXPECT_EQ(document->pagesWithFacts(), c.held);
    EXPECT_EQ(document->numberOfPages(), c.held);
    EXPECT_TRUE(document->page(c.held));
    EXPECT_FALSE(document->page(c.held + 1));
  }
}

// The facts of the pages after the first are read a few pages at a time,
// each reading after the drawings asked for meanwhile: the page turned to
// as the first is drawn is drawn while the pages after it are still read,
// not once all of them are.
TEST(CGPDFDocumentTest, APageTurnedToIsDrawnBeforeTheFactsReadAheadOfIt) {
  const std::string bytes = qktest::makeSlowFactsPdf(72, 200'000);
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  const auto opening = CGPDFDocument::openWithData(data, {}, CGPDFDocument::FactsReading::FirstPageFirst);
  ASSERT_EQ(opening.outcome, PDFDocumentFacts::Outcome::Opened);
  const auto& document = opening.document;
  std::vector<uint32_t> pixels;
  ASSERT_EQ(document->drawPage(1, 10, 10, {1, 0, 0, 1, 0, 0}, pixels).outcome, PDFDrawingOutcome::Drawn);
  // The next page, as a turn asks for it: its facts, then its drawing.
  document->waitForFactsOfPage(2);
  ASSERT_EQ(document->drawPage(2, 10, 10, {1, 0, 0, 1, 0, 0}, pixels).outcome, PDFDrawingOutcome::Drawn);
  EXPECT_LT(document->pagesWithFacts(), 40u);
  // The reading goes on after it.
  EXPECT_TRUE(qktest::pumpUntil([&] { return document->pagesWithFacts() >= 64; }, std::chrono::seconds(60)));
}

// Asking for a page far on does not wait for the tree's walk up to it: the
// page stands in, and its facts come off the caller.
TEST(CGPDFDocumentTest, AFarPageOfALongTreeIsGivenAtOnceAndItsFactsComeLater) {
  const std::string bytes = qktest::makeRepeatedPageTreePdf(316, 200'000);  // 99,856 pages
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  const auto opening = CGPDFDocument::openWithData(data, {}, CGPDFDocument::FactsReading::FirstPageFirst);
  ASSERT_TRUE(opening.document);
  const auto& document = opening.document;
  const auto last = document->page(99'856);
  ASSERT_TRUE(last);
  EXPECT_LT(document->pagesWithFacts(), 1'000u);
  EXPECT_FALSE(last->hasFacts());
  EXPECT_EQ(last->rotatedSize(), CGPDFDocument::kStandInSize);
  ASSERT_TRUE(qktest::pumpUntil([&] { return last->hasFacts(); }, std::chrono::seconds(60)));
  EXPECT_EQ(document->pagesWithFacts(), 99'856u);
}

// Reading a page tree is bounded as a drawing is: by its time, and by the
// drawing process's memory, each alone.
TEST(CGPDFDocumentTest, APageTreePastTheTimeOrMemoryBoundDoesNotOpen) {
  using Outcome = PDFDocumentFacts::Outcome;
  const std::string bytes = qktest::makeRepeatedPageTreePdf(316, 200'000);
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  PDFDrawingLimits roomy;
  roomy.time = std::chrono::seconds(20);
  const auto opened = CGPDFDocument::openWithData(data, roomy);
  ASSERT_EQ(opened.outcome, Outcome::Opened);
  ASSERT_GT(opened.report.peakBytes, uint64_t(48) << 20);

  PDFDrawingLimits small = roomy;
  small.memoryBytes = uint64_t(48) << 20;
  const auto crowded = CGPDFDocument::openWithData(data, small);
  EXPECT_EQ(crowded.outcome, Outcome::Failed);
  EXPECT_FALSE(crowded.document);
  EXPECT_LT(crowded.report.elapsed, std::chrono::seconds(10));

  PDFDrawingLimits hurried = roomy;
  hurried.time = std::chrono::milliseconds(1);
  const auto late = CGPDFDocument::openWithData(data, hurried);
  EXPECT_EQ(late.outcome, Outcome::OutOfTime);
  EXPECT_FALSE(late.document);
  EXPECT_LT(late.report.elapsed, std::chrono::seconds(2));
}

}  // namespace
}  // namespace platform
