#include "platform/graphics/CGPDFDocument.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFPage.h"
#include "testing/Files.h"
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

}  // namespace
}  // namespace platform
