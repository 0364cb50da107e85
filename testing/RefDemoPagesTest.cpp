#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <httplib.h>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QLDocumentConverter.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"
#include "testing/PixelTestSupport.h"
#include "testing/RefServerFixture.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefPreviewPages.h"
#include "testing/refserver/RefWebPages.h"
#include "testing/refserver/RefZipReader.h"

namespace refdemo_pages_test {

using nlohmann::json;

// The demo server as its program starts it: the demo tree and the demo's
// pages.
class DemoPagesTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    qktest::RefServerTest::SetUp();
    qktest::refSeedDemoTree(server());
    qktest::servePreviewPages(server(), qktest::RefPageContent::Demo);
    qktest::serveWebPages(server(), qktest::RefPageContent::Demo);
  }

  httplib::Result get(const std::string& path) {
    httplib::Client client("127.0.0.1", server().port());
    client.set_read_timeout(120, 0);  // an office document's first conversion
    return client.Get(path.c_str());
  }

  std::string neidOf(const std::string& path) { return server().state("files")[path].value("neid", ""); }

  // The addresses of the page's pictures, in order.
  static std::vector<std::string> pictureSources(const std::string& page) {
    std::vector<std::string> sources;
    static const std::regex source("<img [^>]*src=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator(); ++it)
      sources.push_back((*it)[1]);
    return sources;
  }
};

// A PDF's preview page shows its pages as pictures drawn from the file:
// the red square of the fixture's page is where the page has it.
TEST_F(DemoPagesTest, APDFsPreviewShowsItsOwnPagesAsPictures) {
  using namespace qktest::pixel;
  const std::vector<uint8_t> square = qktest::makePdf();
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/Square.pdf", std::string(square.begin(), square.end())));
  auto page = get(qktest::kPreviewViewPath + neidOf("/Projects/Square.pdf"));
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->body.find("converted page"), std::string::npos);
  EXPECT_EQ(page->body.find("Call us"), std::string::npos);
  const auto sources = pictureSources(page->body);
  ASSERT_EQ(sources.size(), 1u) << page->body;
  auto picture = get(sources[0]);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  auto image = platform::UIImage::imageWithData({picture->body.begin(), picture->body.end()});
  ASSERT_TRUE(image);
  const auto& bitmap = image->cgImage();
  ASSERT_TRUE(bitmap);
  // 100 x 50 points, the square from (10, 10) to (30, 30).
  const int width = bitmap->width();
  ASSERT_GT(width, 0);
  const double scale = width / 100.0;
  EXPECT_EQ(bitmap->height(), static_cast<int>(50 * scale + 0.5));
  auto at = [&](double x, double y) { return bitmap->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
  EXPECT_EQ(at(20, 20), kRed);
  EXPECT_EQ(at(5, 5), kWhite);
  EXPECT_EQ(at(60, 25), kWhite);

  // The demo's roadmap: a picture for each of its three pages, each a page.
  auto roadmap = get(qktest::kPreviewViewPath + neidOf("/Projects/Roadmap.pdf"));
  ASSERT_TRUE(roadmap);
  const auto pages = pictureSources(roadmap->body);
  ASSERT_EQ(pages.size(), 3u) << roadmap->body;
  auto third = get(pages[2]);
  ASSERT_TRUE(third);
  EXPECT_TRUE(platform::UIImage::imageWithData({third->body.begin(), third->body.end()}));
  auto beyond = get(pages[2].substr(0, pages[2].rfind('/')) + "/4");
  ASSERT_TRUE(beyond);
  EXPECT_EQ(beyond->status, 404);
}

// A document of many pages is shown a few pages at a time, as a server's
// paged preview is: a page tree of half a million pages makes a page of
// twenty pictures, and its links lead on and back.
TEST_F(DemoPagesTest, ALongDocumentsPreviewShowsItsPagesAFewAtATime) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/Atlas.pdf", qktest::makeRepeatedPageTreePdf(728, 728 * 728 + 8)));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/Short.pdf", qktest::makePdfFixture(qktest::pdfFixtureOfPages(25))));
  const std::string atlas = qktest::kPreviewViewPath + neidOf("/Projects/Atlas.pdf");
  const std::string shortOne = qktest::kPreviewViewPath + neidOf("/Projects/Short.pdf");
  const auto link = [](const std::string& body, const std::string& id) {
    static const std::regex anchor("<a id=\"([a-z]+)\" href=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), anchor); it != std::sregex_iterator(); ++it)
      if ((*it)[1] == id) return std::string((*it)[2]);
    return std::string();
  };
  struct Case {
    std::string address;
    size_t pictures;
    std::string firstPicture;  // its page number
    std::string shown;
    bool earlier, later;
  } cases[] = {
      {atlas, 20, "1", "Pages 1-20 of 529984", false, true},
      {atlas + "?from=21", 20, "21", "Pages 21-40 of 529984", true, true},
      {atlas + "?from=529980", 5, "529980", "Pages 529980-529984 of 529984", true, false},
      {atlas + "?from=99999999999", 20, "1", "Pages 1-20", false, true},
      {atlas + "?from=x", 20, "1", "Pages 1-20", false, true},
      {shortOne, 20, "1", "Pages 1-20 of 25", false, true},
      {shortOne + "?from=21", 5, "21", "Pages 21-25 of 25", true, false},
      {shortOne + "?from=900", 1, "25", "Pages 25-25 of 25", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto page = get(c.address);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const auto sources = pictureSources(page->body);
    ASSERT_EQ(sources.size(), c.pictures);
    EXPECT_EQ(sources[0].substr(sources[0].rfind('/') + 1), c.firstPicture);
    EXPECT_NE(page->body.find(c.shown), std::string::npos) << page->body.substr(0, 400);
    EXPECT_EQ(!link(page->body, "earlier").empty(), c.earlier);
    EXPECT_EQ(!link(page->body, "later").empty(), c.later);
  }
  // The link on leads to the next twenty pages.
  auto first = get(shortOne);
  ASSERT_TRUE(first);
  auto next = get(shortOne + link(first->body, "later"));
  ASSERT_TRUE(next);
  EXPECT_NE(next->body.find("Pages 21-25 of 25"), std::string::npos);
}

// An office document shows the pages the client's converter makes of it.
TEST_F(DemoPagesTest, AnOfficeDocumentsPreviewShowsItsConvertedPages) {
  if (!platform::QLDocumentConverter::converterProgram()) GTEST_SKIP() << "no office converter";
  auto page = get(qktest::kPreviewViewPath + neidOf("/Projects/Plan.docx"));
  ASSERT_TRUE(page);
  const auto sources = pictureSources(page->body);
  ASSERT_EQ(sources.size(), 1u) << page->body;
  auto picture = get(sources[0]);
  ASSERT_TRUE(picture);
  auto image = platform::UIImage::imageWithData({picture->body.begin(), picture->body.end()});
  ASSERT_TRUE(image);
  // A portrait page with the document's text drawn on it.
  const auto& bitmap = image->cgImage();
  EXPECT_GT(bitmap->height(), bitmap->width());
  bool drawn = false;
  for (int y = 0; y < bitmap->height() && !drawn; y += 2)
    for (int x = 0; x < bitmap->width() && !drawn; x += 2) drawn = bitmap->pixelAt(x, y) != qktest::pixel::kWhite;
  EXPECT_TRUE(drawn);
}

// A text, of the tree or inside an archive, previews as its text, escaped.
TEST_F(DemoPagesTest, TextsAndArchiveEntriesPreviewAsTheirText) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/Markup.txt", "a <b> & c\n"));
  auto markup = get(qktest::kPreviewViewPath + neidOf("/Projects/Markup.txt"));
  ASSERT_TRUE(markup);
  EXPECT_NE(markup->body.find("a &lt;b&gt; &amp; c"), std::string::npos) << markup->body;
  // A text in its writer's code page shows in its own letters, as the page's UTF-8.
  auto minutes = get(qktest::kPreviewViewPath + neidOf("/Team/Russian minutes.txt"));
  ASSERT_TRUE(minutes);
  EXPECT_NE(minutes->body.find("<p>Протокол совещания</p>"), std::string::npos) << minutes->body;
  EXPECT_NE(minutes->body.find("Следующее совещание состоится в пятницу"), std::string::npos);

  // The entry's id is its place in the archive's directory.
  auto zip = qktest::refFileContent(server(), "/Projects/Archive.zip");
  ASSERT_TRUE(zip);
  auto entries = qktest::refZipEntries(*zip);
  ASSERT_TRUE(entries);
  size_t index = 0;
  while (index < entries->size() && (*entries)[index].name != "Hello.txt") ++index;
  ASSERT_LT(index, entries->size());
  const std::string key = std::string(qktest::kRefPackagePreviewKeyPrefix) + "demo-archive-demo-archive-" +
                          std::to_string(index + 1);
  auto entry = get(qktest::kPreviewViewPath + key);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->status, 200) << entry->body;
  EXPECT_NE(entry->body.find("Hello from inside the archive."), std::string::npos) << entry->body;
  EXPECT_NE(entry->body.find("<h1>Hello.txt</h1>"), std::string::npos) << entry->body;
  // A folder of the archive is no file to show.
  auto folder = get(qktest::kPreviewViewPath + std::string(qktest::kRefPackagePreviewKeyPrefix) +
                    "demo-archive-demo-archive-1");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->status, 404);
}

// Serving a file's preview page makes it the newest recently viewed file;
// an archive's entry, no file of the tree, makes none.
TEST_F(DemoPagesTest, APreviewMakesTheFileRecentlyViewed) {
  const size_t before = server().state("recents").size();
  const std::string neid = neidOf("/Projects/Roadmap.pdf");
  ASSERT_FALSE(neid.empty());
  auto page = get(qktest::kPreviewViewPath + neid);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  const json recents = server().state("recents");
  ASSERT_EQ(recents.size(), before + 1);
  const json& newest = recents.back();
  EXPECT_EQ(newest.value("fileType", 0), 1);
  EXPECT_EQ(newest.value("neids", json()), json::array({neid}));
  EXPECT_EQ(newest.value("nsid", ""), "1");
  EXPECT_FALSE(newest.value("id", "").empty());
  EXPECT_FALSE(newest.value("recent_createtime", "").empty());
  // Seen again: the one record moves to the top.
  ASSERT_TRUE(get(qktest::kPreviewViewPath + neid));
  EXPECT_EQ(server().state("recents").size(), before + 1);
  ASSERT_TRUE(get(qktest::kPreviewViewPath + std::string(qktest::kRefPackagePreviewKeyPrefix) + "none-1"));
  EXPECT_EQ(server().state("recents").size(), before + 1);
}

// The agreements and the approval lists are texts to read, each with a
// way back; the lists list the demo's approvals.
TEST_F(DemoPagesTest, AgreementAndApprovalPagesAreReadableAndCanBeLeft) {
  const struct {
    const char* path;
    const char* heading;
    const char* text;
  } cases[] = {
      {"/agreement.html", "Service agreement", "for trying the app"},
      {"/agreement_en.html", "Service agreement", "for trying the app"},
      {"/privacy.html", "Privacy policy", "collects no personal data"},
      {"/mobile/approve?flag=1", "My approval requests", "Plan.docx (1 file) to Bob"},
      {"/mobile/approve?flag=2", "My approvals", "Bob asked you to approve the download of Plan.docx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto page = get(c.path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(std::string("<h1>") + c.heading + "</h1>"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find(c.text), std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("cookies:"), std::string::npos);
    // The back link: the app's "toBack" where it listens, else the history.
    const size_t back = page->body.find("<a id=\"back\"");
    ASSERT_NE(back, std::string::npos) << page->body;
    const std::string link = page->body.substr(back, page->body.find("</a>", back) - back);
    EXPECT_NE(link.find("messageHandlers.toBack.postMessage"), std::string::npos) << link;
    EXPECT_NE(link.find("history.back()"), std::string::npos) << link;
    EXPECT_NE(link.find(">Back"), std::string::npos) << link;
  }
  // What the user asked is not among what awaits the user.
  auto decide = get("/mobile/approve?flag=2");
  ASSERT_TRUE(decide);
  EXPECT_EQ(decide->body.find("Plan.docx (1 file) to Bob"), std::string::npos);
}

// "My approvals" answers each request that awaits the user as the approval
// flow does: approve or refuse, once; the list then says which, and keeps
// the others' answers open. What the user asked others offers no answer.
TEST_F(DemoPagesTest, MyApprovalsApprovesOrRefusesEachRequestOnce) {
  const auto buttons = [](const std::string& body) {
    size_t count = 0;
    for (size_t at = body.find(">Approve</button>"); at != std::string::npos; at = body.find(">Approve</button>", at + 1))
      ++count;
    return count;
  };
  auto page = get("/mobile/approve?flag=2");
  ASSERT_TRUE(page);
  const size_t open = buttons(page->body);
  ASSERT_EQ(open, 4u) << page->body;
  EXPECT_NE(page->body.find(">Refuse</button>"), std::string::npos);
  auto asked = get("/mobile/approve?flag=1");
  ASSERT_TRUE(asked);
  EXPECT_EQ(buttons(asked->body), 0u) << "the user's own requests";

  httplib::Client client("127.0.0.1", server().port());
  const struct {
    const char* request;
    const char* decision;
    int status;
  } answers[] = {
      {"902", "approve", 303},
      {"S20260105", "refuse", 303},
      {"902", "refuse", 303},         // answered already: the first answer holds
      {"S20260103", "approve", 400},  // the user's own request
      {"nothing", "approve", 400},
      {"S20260104", "maybe", 400},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(std::string(answer.request) + " " + answer.decision);
    const httplib::Params form{{"request", answer.request}, {"decision", answer.decision}};
    auto reply = client.Post("/mobile/approve?flag=2", form);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, answer.status);
    if (answer.status == 303) EXPECT_EQ(reply->get_header_value("Location"), "/mobile/approve?flag=2");
  }
  page = get("/mobile/approve?flag=2");
  ASSERT_TRUE(page);
  EXPECT_EQ(buttons(page->body), open - 2);
  const size_t plan = page->body.find("Bob asked you to approve the download of Plan.docx");
  ASSERT_NE(plan, std::string::npos);
  EXPECT_EQ(page->body.find("<p class=\"decided\">Approved</p>", plan), page->body.find("<p class=\"decided\">"));
  const size_t photos = page->body.find("S20260105");
  ASSERT_NE(photos, std::string::npos);
  EXPECT_NE(page->body.find("Refused", photos), std::string::npos) << page->body;
}

}  // namespace refdemo_pages_test
