/*
 * Runs the same expectations against both ways of reading a PDF, switching between them by
 * overriding the device's system version. Each case writes a small fixture file, opens it through
 * documentWithURL and checks the resulting model. Where the two readers rightly differ, as in
 * guid, encryption flags, labels and sizes, framework() picks the expected value. The parameter
 * list at the end supplies the two versions.
 */
#include "preview/QKPDFDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/UIDevice.h"
#include "preview/QKPDFPage.h"
#include "testing/Files.h"
#include "testing/PDFFixtures.h"
#include "testing/previews/PDFViewerOpening.h"
#include "testing/ScopedOverride.h"

namespace {

// Runs each case on both readers: the system framework's (version 15) and
// the file reader of older systems (version 10).
class QKPDFDocumentTest : public ::testing::TestWithParam<const char*> {
 protected:
  bool framework() const { return std::string(GetParam()) == "15.0"; }
  // The version is already overridden when a test body runs, since version_ is a member of the
  // fixture; the reader is chosen during this call.
  std::shared_ptr<QKPDFDocument> open(const qktest::PdfFixture& fixture,
                                      const std::string& name = "doc.pdf") {
    return QKPDFDocument::documentWithURL(
        platform::NSURL::fileURLWithPath(qktest::writePdfFixture(name, fixture)));
  }

  // The device's system version, put back after the test.
  qktest::ScopedOverride<std::string> version_{
      [] { return platform::UIDevice::currentDevice().systemVersion(); },
      [](std::string version) { platform::UIDevice::currentDevice().setSystemVersion(std::move(version)); },
      GetParam()};
};

TEST_P(QKPDFDocumentTest, APlainFileOpensWithItsPagesKeptByIndex) {
  auto document = open(qktest::pdfFixtureOfPages(3));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->isUsingPDFKit, framework());
  EXPECT_TRUE(document->isValid());
  EXPECT_FALSE(document->isEncrypted);
  EXPECT_FALSE(document->isLocked);
  EXPECT_EQ(document->pageCount, 3u);
  EXPECT_EQ(document->fileName(), "doc.pdf");
  EXPECT_GT(document->fileSize, 0u);
  // Only the file reader gives the document an identifier; the framework route leaves it empty.
  EXPECT_EQ(document->guid.empty(), framework());
  ASSERT_TRUE(document->documentRef());

  auto second = document->pageAtIndex(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(document->pageAtIndex(1), second);
  EXPECT_EQ(second->pageIndex(), 1);
  // Labels count from 1 and indexes from 0, so index 1 reads "2".
  EXPECT_EQ(second->label(), "2");
  EXPECT_TRUE(second->pageRef());
  // Three pages take the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(document->pageAtIndex(3));
  EXPECT_EQ(document->indexForPage(second.get()), 1u);
  EXPECT_EQ(document->indexForPage(nullptr), uint64_t(QKPDFDocument::kNotFound));
  auto other = open(qktest::pdfFixtureOfPages(3), "other.pdf");
  // The other document has a page at the same index, so a match by number would wrongly find it;
  // only the object's identity counts.
  EXPECT_EQ(document->indexForPage(other->pageAtIndex(1).get()),
            uint64_t(QKPDFDocument::kNotFound));

  // Selection: one page at most, none for a page that is not there.
  EXPECT_TRUE(document->setPageSelectedAtIndex(2));
  EXPECT_TRUE(document->pageAtIndex(2)->isSelected());
  EXPECT_TRUE(document->setPageSelectedAtIndex(0));
  EXPECT_FALSE(document->pageAtIndex(2)->isSelected());
  EXPECT_TRUE(document->pageAtIndex(0)->isSelected());
  // A refused index still clears the page selected before it, which the loop confirms on pages 0,
  // 1 and 2, all made by now.
  EXPECT_FALSE(document->setPageSelectedAtIndex(5));
  for (const auto& [index, page] : document->pages()) {
    EXPECT_FALSE(page->isSelected()) << index;
    EXPECT_EQ(page->pageIndex(), int64_t(index));
  }
  // No password is checked when the file is not locked.
  EXPECT_TRUE(document->unlockWithPassword("anything"));
}

// Four paths that give no pages: text without a header, a PDF cut to 200 bytes, a missing file and
// a folder. Each must still return a document object, so callers can read its fields without a
// null check.
TEST_P(QKPDFDocumentTest, WhatIsNoPdfIsNotValid) {
  const std::string text = ::testing::TempDir() + "/words.pdf";
  qktest::writeFile(text, "only words");
  const std::string damaged = ::testing::TempDir() + "/damaged.pdf";
  qktest::writeFile(damaged, qktest::makePdfFixture(qktest::pdfFixtureOfPages(2)).substr(0, 200));
  for (const std::string& path :
       {text, damaged, ::testing::TempDir() + "/missing.pdf", ::testing::TempDir()}) {
    auto document = QKPDFDocument::documentWithURL(platform::NSURL::fileURLWithPath(path));
    ASSERT_TRUE(document) << path;
    EXPECT_EQ(document->pageCount, 0u) << path;
    EXPECT_FALSE(document->pageAtIndex(0)) << path;
    // The cut file may keep its header, which is all that the file reader's validity check looks
    // at, so only its missing pages are asserted.
    if (path != damaged) EXPECT_FALSE(document->isValid()) << path;
  }
}

// The readers differ on what encrypted means. The framework reports encryption as such, while the
// file reader reports it only when the empty password fails, hence the two columns. They agree on
// locked, which decides whether pages are there before a password is given.
TEST_P(QKPDFDocumentTest, LockedFilesOpenOnlyWithTheirPassword) {
  struct Case {
    const char* name;
    std::optional<std::string> user, owner;
    bool encrypted;  // as each reader says
    bool frameworkEncrypted;
    bool locked;
  };
  const std::vector<Case> cases = {
      {"empty user password", "", "boss", false, true, false},
      {"owner only", std::nullopt, "boss", false, true, false},
      {"user password", "s3cret", "boss", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qktest::PdfFixture fixture = qktest::pdfFixtureOfPages(2);
    fixture.userPassword = c.user;
    fixture.ownerPassword = c.owner;
    auto document = open(fixture);
    EXPECT_EQ(document->isEncrypted, framework() ? c.frameworkEncrypted : c.encrypted);
    EXPECT_EQ(document->isLocked, c.locked);
    EXPECT_EQ(document->pageCount, c.locked ? 0u : 2u);
    if (!c.locked) continue;
    EXPECT_FALSE(document->pageAtIndex(0));
    EXPECT_FALSE(document->unlockWithPassword("wrong"));
    // One byte above the limit of 125, so it is turned down for its length on both readers.
    EXPECT_FALSE(document->unlockWithPassword(std::string(126, 's')));
    // Failed tries must leave the count at 0, or pages would be handed out from a locked file.
    EXPECT_EQ(document->pageCount, 0u);
    EXPECT_TRUE(document->unlockWithPassword("s3cret"));
    EXPECT_EQ(document->pageCount, 2u);
    ASSERT_TRUE(document->pageAtIndex(1));
    EXPECT_TRUE(document->pageAtIndex(1)->pageRef());
    EXPECT_TRUE(document->isLocked) << "the flags of the opening stay";
  }
}

// The file reader cuts each side to a whole number and then down to an even one: 613.5 becomes
// 612, 842.3 becomes 842, and a crop of 301 by 401 becomes 300 by 400. A quarter turn swaps the
// sides, so the second page is 842 by 612.
TEST_P(QKPDFDocumentTest, PagesAreDrawnAtEvenWholeSizes) {
  qktest::PdfFixture fixture;
  fixture.pages = {{.width = 613.5, .height = 842.3},
                   {.width = 613.5, .height = 842.3, .rotate = 90},
                   {.width = 700, .height = 900, .crop = std::pair{301.0, 401.0}}};
  // The PDF style "r" numbers pages in lowercase roman numerals. The framework case expects "i"
  // and "iii"; the file reader ignores the style and gives "1".
  fixture.labelStyle = "r";
  auto document = open(fixture);
  ASSERT_EQ(document->pageCount, 3u);
  ASSERT_TRUE(qktest::pumpUntilFactsRead(*document, 3));
  auto upright = document->pageAtIndex(0), turned = document->pageAtIndex(1),
       cropped = document->pageAtIndex(2);
  EXPECT_EQ(upright->rotation(), 0);
  EXPECT_EQ(turned->rotation(), 90);
  if (framework()) {
    // The framework's media bounds as they are, and the file's labels.
    EXPECT_NEAR(upright->viewBounds().width(), 613.5, 0.01);
    EXPECT_EQ(upright->label(), "i");
    EXPECT_EQ(cropped->label(), "iii");
    return;
  }
  EXPECT_EQ(upright->viewBounds(), platform::CGRectMake(0, 0, 612, 842));
  EXPECT_EQ(turned->viewBounds(), platform::CGRectMake(0, 0, 842, 612));
  EXPECT_EQ(cropped->viewBounds(), platform::CGRectMake(0, 0, 300, 400));
  EXPECT_EQ(upright->label(), "1");
}

TEST_P(QKPDFDocumentTest, APageOfALockedDocumentHasNoSize) {
  qktest::PdfFixture fixture;
  fixture.userPassword = "s3cret";
  auto document = open(fixture);
  // Built directly, because pageAtIndex gives nothing for a locked document. The page must cope
  // with a document that has no readable content and report an empty rectangle.
  QKPDFPage page(document, 0);
  EXPECT_FALSE(page.pageRef());
  EXPECT_EQ(page.viewBounds(), platform::CGRect{});
}

INSTANTIATE_TEST_SUITE_P(Readers,
                         QKPDFDocumentTest,
                         ::testing::Values("15.0", "10.3"),
                         [](const auto& info) {
                           // Test names may not hold a dot, so "15.0" cannot serve as a suffix.
                           // The second character tells the two values apart; another version
                           // starting with "15" would produce the same name twice.
                           return std::string(info.param[0] == '1' && info.param[1] == '5'
                                                  ? "Framework"
                                                  : "FileReader");
                         });

}  // namespace
