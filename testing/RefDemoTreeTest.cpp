#include "testing/refserver/RefDemoTree.h"

#include <gtest/gtest.h>

#include <set>

#include <httplib.h>

#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/UIImage.h"
#include "testing/RefServerFixture.h"
#include "testing/refserver/RefEndpointsFiles.h"

namespace refdemo_test {

using nlohmann::json;

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

class DemoTreeTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    qktest::RefServerTest::SetUp();
    qktest::refSeedDemoTree(server());
    session_ = server().openSession("demo");
  }

  // The names a space's root lists, over HTTP as the Files tab asks.
  std::set<std::string> rootNames(const std::string& space) {
    httplib::Client client("127.0.0.1", server().port());
    httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
    auto reply = client.Get(("/v2/metadata/datahalvex?list=true&path_type=" + space +
                             "&S=" + session_.csrf)
                                .c_str(),
                            headers);
    std::set<std::string> names;
    if (!reply) return names;
    EXPECT_EQ(reply->status, 200) << reply->body;
    json body = json::parse(reply->body, nullptr, false);
    if (!body.is_object() || !body["content"].is_array()) return names;
    for (const auto& entry : body["content"]) {
      EXPECT_EQ(entry.value("path_type", ""), space) << entry.dump();
      names.insert(entry.value("path", ""));
    }
    return names;
  }

  qktest::RefSession session_;
};

TEST_F(DemoTreeTest, EachSpaceListsItsOwnFolders) {
  const struct {
    const char* space;
    std::set<std::string> names;
  } cases[] = {
      {"ent", {"/Projects", "/Team", "/Welcome.txt"}},
      {"self", {"/My Documents", "/My Pictures"}},
      {"share_in", {"/Design review"}},
      {"share_out", {"/Budget"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space);
    EXPECT_EQ(rootNames(c.space), c.names);
  }
}

TEST_F(DemoTreeTest, PicturesAndDocumentsOpenAsWhatTheirNamesSay) {
  for (const char* path : {"/Projects/Photos/Harbour.png", "/My Pictures/Sunset.png",
                           "/Design review/Mock-up.png"}) {
    SCOPED_TRACE(path);
    auto content = qktest::refFileContent(server(), path);
    ASSERT_TRUE(content);
    auto image = platform::UIImage::imageWithData(bytesOf(*content));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 320);
    EXPECT_EQ(image->size().height, 240);
  }
  for (const char* path : {"/Projects/Roadmap.pdf", "/My Documents/Report.pdf"}) {
    SCOPED_TRACE(path);
    auto content = qktest::refFileContent(server(), path);
    ASSERT_TRUE(content);
    auto document = platform::CGPDFDocument::createWithData(bytesOf(*content));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numberOfPages(), 1u);
  }
  // The office document is a zip package with its main part.
  auto plan = qktest::refFileContent(server(), "/Projects/Plan.docx");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->substr(0, 2), "PK");
  EXPECT_NE(plan->find("word/document.xml"), std::string::npos);
  EXPECT_NE(plan->find("[Content_Types].xml"), std::string::npos);
  auto text = qktest::refFileContent(server(), "/Welcome.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Welcome to the demo server.\n");
}

TEST(DemoPictureTest, LargePicturesSpanSeveralStoredBlocks) {
  // More than 65535 bytes of rows: the zlib stream needs several blocks.
  auto image = platform::UIImage::imageWithData(bytesOf(qktest::refDemoPNG(200, 150, 0, 0xFFFFFF)));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 200);
}

TEST(DemoPictureTest, TitlesWithParenthesesStayReadable) {
  auto document =
      platform::CGPDFDocument::createWithData(bytesOf(qktest::refDemoPDF("Plan (draft)", "a \\ b")));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->numberOfPages(), 1u);
}

}  // namespace refdemo_test
