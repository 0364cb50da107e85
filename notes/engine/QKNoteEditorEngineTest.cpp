#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemViewController.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "notes/note/QKCreateNoteViewController.h"
#include "notes/note/QKNoteDocument.h"
#include "notes/note/QKPreviewNoteViewController.h"
#include "notes/text/QKCreateNoteDataSource.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKRecordLogHelper.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/notes/NoteScreensTest.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

using namespace std::chrono_literals;
using Key = platform::UIInputRouter::Key;
using qktest::NoteTransfers;

std::string engineNoteText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

std::shared_ptr<QKFileListModel> engineUploadedRecord(const std::string& path, const std::string& neid) {
  auto made = std::make_shared<QKFileListModel>();
  made->filePath = path;
  made->fileName = std::filesystem::path(path).filename().string();
  made->pathType = "ent";
  made->neid = neid;
  made->filehash = "hash" + neid;
  made->fileVersion = "r1";
  return made;
}

std::string engineReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The note screens in a window on the X display, their page in the web
// engine, driven with the window's mouse and keyboard; the server is the
// reference server, the transfers a double the test answers.
class QKNoteEditorEngineTest : public qktest::NoteScreensTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    // The window takes the display's size as it is made key.
    auto error = platform::SDLDisplay::open({.title = "Note engine test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    NoteScreensTest::SetUp();
    setUp_ = true;
  }
  void TearDown() override {
    if (setUp_) NoteScreensTest::TearDown();
    if (display_) platform::SDLDisplay::close();
  }
  bool waitUntil(const std::function<bool()>& condition) override { return runUntil(condition); }
  void settle() override { (void)display_->runUntil([] { return false; }, 300ms); }
  bool noteShown(QKPreviewNoteViewController& screen) override { return pageRuns(*screen.webView()); }

  bool runUntil(const std::function<bool()>& condition) { return display_->runUntil(condition, 30s); }

  // The page's answer to a script, waited for.
  std::string evaluated(platform::UIWebView& view, const std::string& script) {
    std::optional<std::string> answer;
    view.evaluateJavaScript(script, [&](const std::string& value) { answer = value; });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << script;
    return answer.value_or("");
  }
  // Waits for the editor's page to run in the engine.
  bool pageRuns(platform::UIWebView& view) {
    return runUntil([&] {
      if (!view.pageView()->rendersThroughEngine() || view.isLoading()) return false;
      return evaluated(view, "typeof RE === 'object' && document.readyState === 'complete'") == "true";
    });
  }
  // A click of the window's mouse at a point of the view.
  void click(platform::UIView& view, const platform::CGPoint& point) {
    window_->layoutIfNeeded();
    const auto at = view.convertPointToView(point, nullptr);
    display_->input().press(at);
    display_->input().release(at);
    settle();
  }
  void click(const std::shared_ptr<platform::UIView>& view) {
    click(*view, {view->bounds().width() / 2, view->bounds().height() / 2});
  }
  // What a picture of the page shows: its loaded width, 0 while it shows none.
  std::string imageWidth(platform::UIWebView& view, const std::string& id) {
    return evaluated(view, "(() => { const i = document.getElementById('" + id + "'); return i && i.complete ? String(i.naturalWidth) : 'none'; })()");
  }
  void writePicture(const std::string& name) {
    window_->layoutIfNeeded();
    settle();
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png"), std::nullopt);
  }

  platform::SDLDisplay* display_ = nullptr;
  bool setUp_ = false;
};

// A person writes a new note in the window: types, formats, puts in an
// album photo, saves; the note opens again with its text and picture.
TEST_P(QKNoteEditorEngineTest, ANewNoteIsTypedFormattedIllustratedAndSavedInTheWindow) {
  const std::string name = "20261228093000";
  auto editor = openNewNote(name);
  ASSERT_TRUE(editor);
  auto& page = *editor->webView();
  ASSERT_TRUE(pageRuns(page)) << window_->describeTree();
  EXPECT_EQ(page.pageView()->URL()->absoluteString(), QKNoteDocument::kPageBaseURL);
  // The page's files came through its own address: its style is applied.
  EXPECT_EQ(evaluated(page, "getComputedStyle(document.getElementById('editor')).paddingLeft"), "15px");
  EXPECT_FALSE(editor->saveButton()->isEnabled());

  // Typing, with the keys that are not text. The engine hands the page one
  // key at a time, as the page takes them: a person looks before going on.
  evaluated(page, "window.keysTaken = 0; addEventListener('keyup', () => ++window.keysTaken); 0");
  int keys = 0;
  auto type = [&](const std::string& text) {
    display_->input().text(text);
    keys += static_cast<int>(text.size());
  };
  auto press = [&](Key key) {
    display_->input().key(key);
    ++keys;
  };
  auto taken = [&] { return runUntil([&] { return evaluated(page, "String(window.keysTaken)") == std::to_string(keys); }); };
  // The page opened for writing has the keyboard: no click first.
  type("Shopping list");
  press(Key::Return);
  type("milkk");
  press(Key::Backspace);
  ASSERT_TRUE(taken());
  EXPECT_TRUE(editor->saveButton()->isEnabled()) << "the page's keyup reached the screen";
  EXPECT_EQ(evaluated(page, "document.getElementById('editor').innerText.trim().replace(/\\n+/g, '|')"),
            "Shopping list|milk");
  EXPECT_EQ(page.pageView()->URL()->absoluteString(), QKNoteDocument::kPageBaseURL) << "the callbacks never load";

  // The bar came with the keyboard; bold, then more text.
  ASSERT_TRUE(runUntil([&] { return !editor->noteMenuContainer()->isHidden(); }));
  click(editor->boldButton());
  EXPECT_TRUE(editor->boldButton()->isSelected());
  type(" fresh");
  ASSERT_TRUE(taken());
  EXPECT_NE(evaluated(page, "document.getElementById('editor').innerHTML").find("fresh</b>"), std::string::npos)
      << evaluated(page, "document.getElementById('editor').innerHTML");
  click(editor->boldButton());
  writePicture("note-engine-typed");

  // An album photo: the placeholder, then the picture, both served to the page.
  std::filesystem::remove_all(platform::AppDirectories::documents() / "File" / "ent" / "Documents" / "vanhalnote images");
  const auto album = platform::PHPhotoLibrary::albumFolder();
  std::filesystem::create_directories(album);
  const auto bytes = qktest::solidPNG(120, 80, platform::UIColor::colorWithRed(0.2, 0.5, 0.8));
  std::ofstream(album / "IMG_0001.PNG", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  click(editor->imageButton());
  ASSERT_TRUE(qktest::tapAlertButton(engineNoteText("From the album")));
  auto picker = std::dynamic_pointer_cast<platform::UIImagePickerController>(editor->presentedViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->pickPhotoAtIndex(0));
  ASSERT_TRUE(runUntil([&] { return NoteTransfers::uploads().size() == 1; }));
  ASSERT_TRUE(runUntil([&] { return imageWidth(page, "IMAGE_1") == "48"; })) << "the placeholder, from the page's folder";
  const auto upload = NoteTransfers::uploads()[0];
  const std::string imageName = std::filesystem::path(upload.path).filename().string();
  upload.callBack(true, true, nullptr, false, upload.path, nullptr,
                  engineUploadedRecord(upload.target + "/" + imageName, "9101"));
  ASSERT_TRUE(runUntil([&] { return imageWidth(page, "IMAGE_1") == "120"; })) << "the photo, from the note's folder";
  writePicture("note-engine-picture");

  // Save: the page's own document goes up.
  editor->saveButtonTaped();
  ASSERT_TRUE(runUntil([] { return NoteTransfers::uploads().size() == 2; }));
  const auto saved = NoteTransfers::uploads()[1];
  EXPECT_EQ(saved.option, isPrivate() ? "create_upload" : "(none)");
  EXPECT_EQ(std::filesystem::path(saved.path).filename(), name + ".vanhalnote");
  const std::string text = engineReadFile(saved.path);
  EXPECT_EQ(text.rfind("<head>", 0), 0u) << text.substr(0, 80);
  for (const char* kept : {"Shopping list", "<b>&nbsp;fresh", "id=\"IMAGE_1\"", "data-next-image-suffix=\"1\"", "neid=9101"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
  }
  saved.callBack(true, true, nullptr, false, saved.path, nullptr, engineUploadedRecord("/Documents/" + name + ".vanhalnote", "9102"));
  ASSERT_TRUE(runUntil([&] { return !editor->saveButton()->isEnabled(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), engineNoteText("Saved successfully"));

  // Opened again: its text, and its picture fetched by its reference.
  root_->popToRootViewControllerAnimated(false);
  settle();
  // The uploaded picture is on the server, which gives its rights.
  const std::string uploaded = upload.target + "/" + imageName;
  server().updateState("files", [&](nlohmann::json& files) {
    files[uploaded] = {
        {"is_dir", false}, {"neid", "9101"}, {"hash", "hash9101"}, {"access_mode", qktest::kNoteAllRights}};
    return nlohmann::json();
  });
  auto screen = openNote(text, true);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(pageRuns(*screen->webView()));
  ASSERT_TRUE(runUntil([&] { return NoteTransfers::downloads().size() == 1; }));
  EXPECT_EQ(NoteTransfers::downloads()[0].file->neid, "9101");
  const std::string fetched = (platform::AppDirectories::caches() / "note-engine-fetched.png").string();
  qktest::writeFile(fetched, qktest::asText(qktest::solidPNG(64, 40, platform::UIColor::colorWithRed(0.9, 0.6, 0.1))));
  NoteTransfers::downloads()[0].callBack(true, true, nullptr, false, fetched, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return imageWidth(*screen->webView(), "IMAGE_1") == "64"; }));
  EXPECT_EQ(evaluated(*screen->webView(), "RE.getNextImageSuffix()"), "1");
  bool shown = false;
  for (const auto& drawn : screen->webView()->pageView()->drawnTexts()) shown = shown || drawn.text == "Shopping list";
  EXPECT_TRUE(shown) << window_->describeTree();
  // Editable, it takes typing at once too, after its last word.
  display_->input().text("!");
  EXPECT_TRUE(runUntil([&] {
    return evaluated(*screen->webView(),
                     "document.getElementById('editor').innerText.trim().replace(/\\n+/g, '|').replace(/\\u00a0/g, ' ')") ==
           "Shopping list|milk fresh!";
  })) << evaluated(*screen->webView(), "document.getElementById('editor').innerText");
  writePicture("note-engine-reopened");
}

// A note from the server runs nothing of its own in the engine, and no
// navigation takes the editor away.
TEST_P(QKNoteEditorEngineTest, AHostileNoteRunsNothingAndItsLinksGoNowhere) {
  const std::string hostile =
      "<head><script>window.marker=1</script></head><body><div id=\"editor\" data-next-image-suffix=\"0\">"
      "<p>Kept text</p><img id=\"IMAGE_9\" src=\"/etc/passwd\" onerror=\"window.marker=2\">"
      "<p><a id=\"out\" href=\"https://elsewhere.example/\">a link out</a></p>"
      "<a href=\"javascript:window.marker=3\">a script link</a><iframe src=\"https://elsewhere.example\"></iframe>"
      "<script>window.marker=4</script></div></body>";
  auto screen = openNote(hostile, false);
  ASSERT_TRUE(screen);
  auto& page = *screen->webView();
  ASSERT_TRUE(pageRuns(page));
  EXPECT_EQ(evaluated(page, "String(window.marker)"), "undefined");
  EXPECT_EQ(evaluated(page, "document.querySelectorAll('script:not([src]), iframe, [onerror]').length"), "0");
  EXPECT_EQ(evaluated(page, "document.getElementById('editor').getAttribute('contenteditable')"), "false");
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr) << "a read-only note has no save";
  // Its link was dropped, text kept; a navigation the page starts anyway
  // (as a link would) is refused and the note stays.
  EXPECT_EQ(evaluated(page, "String(document.querySelectorAll('a').length)"), "0");
  evaluated(page, "location.href = 'https://elsewhere.example/'; 0");
  settle();
  EXPECT_EQ(page.pageView()->URL()->absoluteString(), QKNoteDocument::kPageBaseURL);
  EXPECT_EQ(evaluated(page, "document.getElementById('editor').innerText").find("Kept text"), 0u);
  EXPECT_EQ(evaluated(page, "String(window.marker)"), "undefined");
  writePicture("note-engine-read-only");
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNoteEditorEngineTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
