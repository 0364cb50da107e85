/*
 * Checks which addresses the resource handler turns into files, using a real folder tree on disk.
 * The fixture builds the tree and a handler whose images folder is read from folder_ at each
 * look-up, so a test can take the folder away midway. One test runs a table of accepted and
 * refused addresses through served(). The other covers a picture handed over singly, a note
 * without a folder, and the answer's bytes and type.
 */
#include "notes/note/QKNoteResourceHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/foundation/NSURL.h"

namespace {

namespace fs = std::filesystem;

// The page's folder, the note's image folder and a secret beside them.
class QKNoteResourceHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree, and
    // remove_all clears what an earlier run with the same id left.
    root_ = fs::path(::testing::TempDir()) / ("note-resources-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const auto& [path, text] : std::vector<std::pair<fs::path, std::string>>{
             {page() / "editor.js", "js"},
             {page() / "imageloading.gif", "gif"},
             {images() / "20261228093000.png", "png"},
             {images() / "a b&c.png", "png"},
             {root_ / "secret.txt", "secret"},
             {root_ / "Caches" / "preview.jpg", "jpg"},
             {root_ / "Caches" / "other.jpg", "jpg"}}) {
      // The folders come first, since opening a stream for writing does not create them.
      fs::create_directories(path.parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before a
      // test reads it.
      std::ofstream(path) << text;
    }
    // The link lies inside the images folder while its target lies outside, so only following the
    // link shows that it must be refused.
    fs::create_symlink(root_ / "secret.txt", images() / "link.png");
    // The lambda reads folder_ when called, so setting it on the next line is early enough.
    handler_ = std::make_shared<QKNoteResourceHandler>(page().string(), [this] { return folder_; });
    folder_ = images().string();
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path page() const { return root_ / "resources" / "notes"; }
  fs::path images() const { return root_ / "File" / "ent" / "Documents" / "vanhalnote images" / "Plan.vanhalnote images"; }
  // A local path as the page's address writes it.
  static std::string at(const fs::path& path) {
    std::string out;
    for (char c : path.string()) out += c == ' ' ? std::string("%20") : c == '&' ? std::string("%26") : std::string(1, c);
    return "vanhalnote-resource://page" + out;
  }
  // An address that does not parse and one the handler refuses both come back as none.
  std::optional<std::string> served(const std::string& address) const {
    auto url = platform::NSURL::URLWithString(address);
    return url ? handler_->filePathForURL(*url) : std::nullopt;
  }

  fs::path root_;
  std::optional<std::string> folder_;
  std::shared_ptr<QKNoteResourceHandler> handler_;
};

TEST_F(QKNoteResourceHandlerTest, ServesThePageFilesAndTheNotesPicturesOnly) {
  const std::string base = "vanhalnote-resource://page";
  struct Case {
    std::string address;
    std::optional<fs::path> file;
  };
  // The address with five ".." climbs exactly from the images folder to root_, where secret.txt
  // does exist; it is therefore refused for its components and not because the file is absent.
  const std::vector<Case> cases{
      {base + "/editor.js", page() / "editor.js"},
      {base + "/imageloading.gif", page() / "imageloading.gif"},
      {at(images() / "20261228093000.png"), images() / "20261228093000.png"},
      {at(images() / "a b&c.png"), images() / "a b&c.png"},  // escapes decoded
      {"VANHALNOTE-RESOURCE://page/editor.js", page() / "editor.js"},
      {base + "/missing.js", std::nullopt},
      {base + "/", std::nullopt},
      {base + "/../secret.txt", std::nullopt},
      {base + "/%2e%2e/secret.txt", std::nullopt},
      {at(images()) + "/../../../../../secret.txt", std::nullopt},
      {at(images()) + "/./20261228093000.png", std::nullopt},
      {base + "/editor.js%00.png", std::nullopt},
      {base + "/editor%zz.js", std::nullopt},
      {at(root_ / "secret.txt"), std::nullopt},       // outside both folders
      {at(images() / "link.png"), std::nullopt},       // a link that leads out
      {at(images()), std::nullopt},                     // a folder
      {at(root_ / "Caches" / "preview.jpg"), std::nullopt},  // not handed over yet
      {"vanhalnote-resource://elsewhere/editor.js", std::nullopt},
      {"https://page/editor.js", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto file = served(c.address);
    if (c.file) {
      // The assertion stops the test before an empty result is dereferenced, which also skips the
      // cases after it.
      ASSERT_TRUE(file);
      // The handler returns canonical paths, so the expected one is made canonical too; otherwise
      // a temporary folder reached through a link would fail the comparison.
      EXPECT_EQ(*file, fs::canonical(*c.file).string());
    } else {
      EXPECT_EQ(file, std::nullopt);
    }
  }
}

TEST_F(QKNoteResourceHandlerTest, APictureHandedOverIsServedAloneAndTheBytesComeWithTheirType) {
  // This has to follow the creation of the file, because a path that cannot be resolved is not
  // recorded.
  handler_->allowImageFile((root_ / "Caches" / "preview.jpg").string());
  const std::string base = "vanhalnote-resource://page";
  EXPECT_TRUE(served(at(root_ / "Caches" / "preview.jpg")));
  EXPECT_FALSE(served(at(root_ / "Caches" / "other.jpg"))) << "its folder is not opened";
  // Without a folder for the note (not named yet), its pictures are not served.
  folder_.reset();
  // The same picture is served in the other test; here the handler finds no images folder, the
  // file was not handed over, and it is not among the page's files.
  EXPECT_FALSE(served(at(images() / "20261228093000.png")));

  auto view = std::make_shared<platform::WKWebView>();
  auto answer = handler_->webViewStartURLSchemeTask(*view, *platform::NSURL::URLWithString(base + "/imageloading.gif"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(std::string(answer->data.begin(), answer->data.end()), "gif");
  EXPECT_EQ(answer->MIMEType, "image/gif");
  // A refused address gives no response at all, not an empty one.
  EXPECT_FALSE(handler_->webViewStartURLSchemeTask(*view, *platform::NSURL::URLWithString(base + "/../secret.txt")));
}

}  // namespace
