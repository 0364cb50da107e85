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
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

using namespace std::chrono_literals;
using Key = platform::UIInputRouter::Key;

std::string engineNoteText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The transfers' double: keeps every upload and download for the test to
// answer.
class NoteEngineTransfers : public QKMediatorObject, public virtual QKTransmissionServiceProtocol {
  QK_OBJECT(NoteEngineTransfers)

 public:
  struct Transfer {
    std::string path;  // an upload's local file
    std::string target;
    std::string option;
    FileModel file;  // a download's file
    QKTransmissionCallBack callBack;
  };
  static std::vector<Transfer>& uploads() {
    static std::vector<Transfer> all;
    return all;
  }
  static std::vector<Transfer>& downloads() {
    static std::vector<Transfer> all;
    return all;
  }
  std::string currentVersion() const override { return "Default"; }
  void setNetworkParams(std::shared_ptr<NetworkParam>) override {}
  void userLoginedWithUserId(std::string) override {}
  void addUploadFileWithPath(const std::optional<std::string>& path, const FileModel& target,
                             QKTransmissionCallBack callBack) override {
    uploads().push_back({path.value_or(""), target ? target->filePath.value_or("") : "", "(none)", nullptr, callBack});
  }
  void addUploadFileWithPath(const std::optional<std::string>& path, const FileModel& target,
                             const std::string& option, QKTransmissionCallBack callBack) override {
    uploads().push_back({path.value_or(""), target ? target->filePath.value_or("") : "", option, nullptr, callBack});
  }
  void addPreviewOriginImageTransmissionWithFileModel(const FileModel& file, QKTransmissionCallBack callBack) override {
    downloads().push_back({"", "", "", file, callBack});
  }
  void addPreviewTransmissionWithFileModel(const FileModel& file, QKTransmissionCallBack callBack) override {
    downloads().push_back({"", "", "", file, callBack});
  }
};
QK_CLASS(NoteEngineTransfers, QKMediatorObject, QKTransmissionServiceProtocol);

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

constexpr int kEngineNoteAllRights = 0x7FF;

// The note screens in a window on the X display, their page in the web
// engine, driven with the window's mouse and keyboard; the server is the
// reference server, the transfers a double the test answers.
class QKNoteEditorEngineTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    auto error = platform::SDLDisplay::open({.title = "Note engine test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEngineNoteAllRights}}},
                                {"/Documents", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kEngineNoteAllRights}}}});
    auto& services = QKMServiceManager::sharedManager();
    savedTransfers_ = services.implClassNameForProtocolName("QKTransmissionServiceProtocol");
    services.rebindServiceForTesting(platform::Runtime::protocolNamed("QKTransmissionServiceProtocol"),
                                     platform::Runtime::classNamed("NoteEngineTransfers"));
    for (const auto& [protocol, screen] : std::vector<std::pair<std::string, std::string>>{
             {"QKCreateNoteViewControllerProtocol", "QKCreateNoteViewController"},
             {"QKPreviewNoteViewControllerProtocol", "QKPreviewNoteViewController"}}) {
      savedScreens_.emplace_back(protocol, services.implClassNameForProtocolName(protocol));
      services.rebindServiceForTesting(platform::Runtime::protocolNamed(protocol),
                                       platform::Runtime::classNamed(screen + (isPrivate() ? "VersionPrivate" : "VersionPublic")));
    }
    NoteEngineTransfers::uploads().clear();
    NoteEngineTransfers::downloads().clear();
    savedMaker_ = QKCreateItemDataSource::setTextAndNoteDataSourceMaker(&qk_textOrNoteDataSource);
    if (!QKRecordLogHelper::isSetUp()) QKRecordLogHelper::setUp();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    QKHUDHelper::resetToastRecordForTesting();
  }
  void TearDown() override {
    if (display_) {
      platform::UIApplication::sharedApplication().setDelegate(nullptr);
      QKCreateItemDataSource::setTextAndNoteDataSourceMaker(savedMaker_);
      auto& services = QKMServiceManager::sharedManager();
      for (const auto& [protocol, saved] : savedScreens_) {
        if (auto cls = platform::Runtime::classNamed(saved.value_or("")))
          services.rebindServiceForTesting(platform::Runtime::protocolNamed(protocol), cls);
      }
      if (auto saved = platform::Runtime::classNamed(savedTransfers_.value_or("")))
        services.rebindServiceForTesting(platform::Runtime::protocolNamed("QKTransmissionServiceProtocol"), saved);
      root_.reset();
      window_.reset();
      platform::SDLDisplay::close();
    }
    FacadeWireTest::TearDown();
  }

  bool runUntil(const std::function<bool()>& condition) { return display_->runUntil(condition, 30s); }
  void settle() { (void)display_->runUntil([] { return false; }, 300ms); }

  static std::shared_ptr<QKFileListModel> documentsFolder() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/Documents";
    folder->fileName = "/Documents";
    folder->pathType = "ent";
    folder->neid = "2";
    folder->isDir = true;
    folder->access_mode = Json(kEngineNoteAllRights);
    return folder;
  }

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
  // The middle of an element of the page, in the web view's points.
  platform::CGPoint middleOf(platform::UIWebView& view, const std::string& selector) {
    const Json box = Json::parse(
        evaluated(view, "(() => { const r = document.querySelector('" + selector +
                            "').getBoundingClientRect(); return JSON.stringify([r.x + r.width / 2, r.y + r.height / 2]); })()"),
        nullptr, false);
    if (!box.is_array() || box.size() != 2) return {};
    return {box[0].get<double>(), box[1].get<double>()};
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

  std::shared_ptr<QKCreateNoteViewController> openNewNote(const std::string& name) {
    auto form = QKCreateItemViewController::createItemViewControllerWithItemType(1, documentsFolder());
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, false);
    settle();
    auto source = std::dynamic_pointer_cast<QKCreateDocumentDataSource>(form->dataSource());
    EXPECT_TRUE(source);
    if (!source) return nullptr;
    source->noteNameInputCell()->setText(name);
    form->createButtonTaped();
    runUntil([&] { return std::dynamic_pointer_cast<QKCreateNoteViewController>(root_->topViewController()) != nullptr; });
    auto editor = std::dynamic_pointer_cast<QKCreateNoteViewController>(root_->topViewController());
    settle();
    return editor;
  }
  std::shared_ptr<QKPreviewNoteViewController> openNote(const std::string& text, bool editable) {
    auto note = std::make_shared<QKFileListModel>();
    note->filePath = "/Documents/Plan.vanhalnote";
    note->fileName = "Plan.vanhalnote";
    note->pathType = "ent";
    note->neid = "50";
    note->access_mode = Json(kEngineNoteAllRights);
    const auto local = platform::AppDirectories::documents() / "File" / "ent" / "Documents" / "Plan.vanhalnote";
    qktest::writeFile(local, text);
    note->filehash = QKUtil::createFileHash(local.string());
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(note);
    request->parentFileModel = documentsFolder();
    request->editable = editable;
    auto screen = std::dynamic_pointer_cast<QKPreviewNoteViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKPreviewNoteViewControllerProtocol"));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    screen->setPreviewRequest(request);
    root_->pushViewController(screen, false);
    settle();
    return screen;
  }

  platform::SDLDisplay* display_ = nullptr;
  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UINavigationController> root_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::optional<std::string> savedTransfers_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedScreens_;
  QKCreateItemDataSource::ItemDataSourceMaker savedMaker_;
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
  click(*page.pageView(), {100, 40});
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
  ASSERT_TRUE(runUntil([&] { return NoteEngineTransfers::uploads().size() == 1; }));
  ASSERT_TRUE(runUntil([&] { return imageWidth(page, "IMAGE_1") == "48"; })) << "the placeholder, from the page's folder";
  const auto upload = NoteEngineTransfers::uploads()[0];
  const std::string imageName = std::filesystem::path(upload.path).filename().string();
  upload.callBack(true, true, nullptr, false, upload.path, nullptr,
                  engineUploadedRecord(upload.target + "/" + imageName, "9101"));
  ASSERT_TRUE(runUntil([&] { return imageWidth(page, "IMAGE_1") == "120"; })) << "the photo, from the note's folder";
  writePicture("note-engine-picture");

  // Save: the page's own document goes up.
  editor->saveButtonTaped();
  ASSERT_TRUE(runUntil([] { return NoteEngineTransfers::uploads().size() == 2; }));
  const auto saved = NoteEngineTransfers::uploads()[1];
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
  auto screen = openNote(text, true);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(pageRuns(*screen->webView()));
  ASSERT_TRUE(runUntil([&] { return NoteEngineTransfers::downloads().size() == 1; }));
  EXPECT_EQ(NoteEngineTransfers::downloads()[0].file->neid, "9101");
  const std::string fetched = (platform::AppDirectories::caches() / "note-engine-fetched.png").string();
  qktest::writeFile(fetched, qktest::asText(qktest::solidPNG(64, 40, platform::UIColor::colorWithRed(0.9, 0.6, 0.1))));
  NoteEngineTransfers::downloads()[0].callBack(true, true, nullptr, false, fetched, nullptr, nullptr);
  ASSERT_TRUE(runUntil([&] { return imageWidth(*screen->webView(), "IMAGE_1") == "64"; }));
  EXPECT_EQ(evaluated(*screen->webView(), "RE.getNextImageSuffix()"), "1");
  bool shown = false;
  for (const auto& drawn : screen->webView()->pageView()->drawnTexts()) shown = shown || drawn.text == "Shopping list";
  EXPECT_TRUE(shown) << window_->describeTree();
  writePicture("note-engine-reopened");
}

// A note from the server runs nothing of its own in the engine, and a link
// in it leaves the editor where it is.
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
  // A read-only note's link is followed by the page, and refused.
  evaluated(page, "window.linkClicks = 0; document.getElementById('out').addEventListener('click', () => ++window.linkClicks); 0");
  click(*page.pageView(), middleOf(page, "#out"));
  ASSERT_TRUE(runUntil([&] { return evaluated(page, "String(window.linkClicks)") == "1"; }));
  settle();
  EXPECT_EQ(page.pageView()->URL()->absoluteString(), QKNoteDocument::kPageBaseURL);
  EXPECT_EQ(evaluated(page, "document.getElementById('editor').innerText").find("Kept text"), 0u);
  EXPECT_EQ(evaluated(page, "String(window.marker)"), "undefined");
  writePicture("note-engine-read-only");
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNoteEditorEngineTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
