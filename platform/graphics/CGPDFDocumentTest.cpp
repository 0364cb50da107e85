#include "platform/graphics/CGPDFDocument.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFPage.h"
#include "testing/Files.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"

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
    for (const auto& [password, opens] : c.tries) {
      EXPECT_EQ(document->unlockWithPassword(password), opens) << password;
      if (opens) {
        EXPECT_EQ(document->numberOfPages(), 2u);
        ASSERT_TRUE(document->page(2));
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

}  // namespace
}  // namespace platform
