#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemViewController.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKHTMLText.h"
#include "foundation/values/QKLocalizedString.h"
#include "notes/note/QKCreateNoteViewController.h"
#include "notes/note/QKNoteDocument.h"
#include "notes/note/QKPreviewNoteViewController.h"
#include "notes/text/QKCreateNoteDataSource.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKRecordLogHelper.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/notes/NoteScreensTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionService.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::NoteTransfers;
using qktest::RefEdition;
using qktest::kNoteAllRights;

namespace {

// Expected titles and messages are looked up by the same keys as the screens use, so the checks
// don't depend on the language the tests run in.
std::string noteTestText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Undoes the escapes of a single-quoted script string.
std::string unquotedNoteArgument(const std::string& literal) {
  // For example a\x27b becomes a'b: at the x, i is 2, the two digits at 3 and 4 are read as hex
  // 27, and i moves to 4 so that the loop goes on with b. A backslash at the very end has nothing
  // to escape and is kept as it is.
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    // From here i stands on the character after the backslash. An \x needs two more characters
    // behind it; a shorter one falls through to the last branch and yields a plain x. Two
    // characters that are no hex digits make stoi throw, which fails the test.
    const char next = literal[++i];
    if (next == 'n') out += '\n';
    else if (next == 'r') out += '\r';
    else if (next == 'x' && i + 2 < literal.size()) {
      out += static_cast<char>(std::stoi(literal.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += next;
  }
  return out;
}

// The single-quoted arguments of a call, in order.
std::vector<std::string> noteArguments(const std::string& script) {
  std::vector<std::string> args;
  // A backslash takes the next character with it, so an escaped quote doesn't end the argument.
  // The group leaves out the surrounding quotes but keeps the escapes, which are undone
  // afterwards.
  std::regex literal(R"('((?:[^'\\]|\\.)*)')");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), literal); it != std::sregex_iterator(); ++it) {
    args.push_back(unquotedNoteArgument((*it)[1].str()));
  }
  return args;
}

// The editor page as its contract says it behaves, for the headless web
// view, which runs no script: the counter and each image's source and
// reference kept in the document, which the test types into.
class NotePageStandIn {
 public:
  // Finds the page of a view and loads it anew whenever the view's text is no longer the one last
  // loaded, which drops what was typed since. The map never moves its elements, so a test may hold
  // the returned reference while other views are added. A held reference notices a new text only
  // at the next call of this method, which each script run makes too.
  static NotePageStandIn& of(platform::UIWebView& view) {
    auto& page = pages()[&view];
    if (page.loadedText_ != view.pageText()) page.load(view.pageText());
    return page;
  }
  static std::map<platform::UIWebView*, NotePageStandIn>& pages() {
    static std::map<platform::UIWebView*, NotePageStandIn> all;
    return all;
  }
  static std::string answer(platform::UIWebView& view, const std::string& script) {
    return of(view).run(script);
  }

  // Appends at the end of the body, escaped as a page would hold typed text. The screen learns
  // nothing of it: a test must follow up with pageStartsNavigation to have the save button
  // enabled.
  void type(const std::string& text) { body_ += qk_escapedHTMLText(text); }
  // Lays what was typed out on the screen, as the page would show it.
  void show(platform::UIWebView& view) {
    // Puts the current body and counter into the full editor page and loads that into the view.
    // The wait ends once the view's text differs from the loaded one, so the next call of of()
    // reads the body back from the new page.
    auto page = QKNoteDocument::editorPage();
    if (!page) return;
    view.loadHTMLString(QKNoteDocument::pageWithBody(*page, {.body = body_, .nextImageSuffix = counter_}),
                        platform::NSURL::URLWithString(QKNoteDocument::kPageBaseURL));
    qktest::pumpUntil([&] { return view.pageText() != loadedText_; });
  }
  const std::string& body() const { return body_; }
  bool editable() const { return editable_; }
  const std::vector<std::string>& commands() const { return commands_; }
  // The source and reference of an image element; none when there is none.
  std::optional<std::pair<std::string, std::string>> image(const std::string& id) const {
    // Expects the attributes in the order id, src, reference, as run() writes them, and nothing
    // after them. An image without a reference still matches and gives an empty second value,
    // which differs from the empty optional of an absent image.
    std::smatch m;
    std::regex tag("<img id=\"" + id + "\" src=\"([^\"]*)\"(?: data-vantor-src=\"([^\"]*)\")?>");
    if (!std::regex_search(body_, m, tag)) return std::nullopt;
    return std::make_pair(unescaped(m[1].str()), unescaped(m[2].str()));
  }

 private:
  static std::string unescaped(std::string text) {
    // The ampersand comes last so that one level of escaping is undone and no more: &amp;lt;
    // becomes &lt; and not a bare angle bracket. Had it come first, its result would be unescaped
    // again.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
      // The search goes on behind the replacement, so &amp;amp; ends as &amp;.
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    }
    return text;
  }
  // Takes the body and image counter from the sanitized text, not from the raw one. A fresh load
  // is editable again until the screen disables it, while the commands gathered so far stay.
  void load(const std::string& text) {
    loadedText_ = text;
    const auto note = QKNoteDocument::sanitizedNote(text);
    body_ = note.body;
    counter_ = note.nextImageSuffix;
    editable_ = true;
  }
  // Scripts that read or change the page's state are answered here by exact text or by prefix; the
  // rest are gathered in commands_ at the end. A script answered here therefore never shows up in
  // the command list a test compares.
  std::string run(const std::string& script) {
    if (script == QKNoteDocument::kNextImageSuffixScript) return std::to_string(counter_);
    if (script.rfind("RE.setNextimagesuffix(", 0) == 0) {
      // The prefix is 22 characters long, so the rest begins with the number itself.
      counter_ = QKNoteDocument::leadingInteger(script.substr(22));
      return "";
    }
    if (script.rfind("RE.insertImage1(", 0) == 0) {
      // A new image goes to the end of the body with a source and no reference yet; a later
      // updateImage can add one. The at() calls throw when the script carries fewer arguments than
      // the page needs.
      const auto args = noteArguments(script);
      body_ += "<img id=\"" + args.at(0) + "\" src=\"" + qk_escapedHTMLText(args.at(1)) + "\">";
      return "";
    }
    if (script.rfind("RE.updateImage(", 0) == 0) {
      const auto args = noteArguments(script);
      // Rewrites the whole tag found by its id, wherever it stands in the body. An id that isn't
      // there leaves the body unchanged.
      std::regex tag("<img id=\"" + args.at(0) + "\"[^>]*>");
      std::string replacement = "<img id=\"" + args.at(0) + "\" src=\"" + qk_escapedHTMLText(args.at(1)) + "\"";
      // An empty third argument writes no reference attribute at all, so an earlier reference is
      // dropped. A failed upload ends this way, and image() then gives an empty reference.
      if (!args.at(2).empty()) replacement += " data-vantor-src=\"" + qk_escapedHTMLText(args.at(2)) + "\"";
      body_ = std::regex_replace(body_, tag, replacement + ">");
      return "";
    }
    if (script == QKNoteDocument::kImageMetasScript) {
      // Builds id:reference pairs joined by a bar, such as IMAGE_1:type=pic|IMAGE_2:type=pic. The
      // attribute is required by this pattern, so images still without a reference are left out,
      // and a page with none gives an empty string.
      std::string list;
      std::regex tag("<img id=\"([^\"]+)\" src=\"[^\"]*\" data-vantor-src=\"([^\"]*)\">");
      for (auto it = std::sregex_iterator(body_.begin(), body_.end(), tag); it != std::sregex_iterator(); ++it) {
        if (!list.empty()) list += "|";
        list += (*it)[1].str() + ":" + unescaped((*it)[2].str());
      }
      return list;
    }
    if (script == QKNoteDocument::kDisableEditableScript) {
      editable_ = false;
      return "";
    }
    if (script == QKNoteDocument::kInnerHTMLScript) {
      // The answer starts at the head, which is what the saved file is expected to start with.
      // Counter and editable state are written as attributes, and the body goes in unescaped
      // because it is markup already.
      return "<head><meta charset=\"utf-8\"><script src=\"editor.js\"></script></head><body><div id=\"editor\" "
             "contenteditable=\"" + std::string(editable_ ? "true" : "false") + "\" data-next-image-suffix=\"" +
             std::to_string(counter_) + "\">" + body_ + "</div></body>";
    }
    // Focus and formatting commands end up here in the order they were sent.
    commands_.push_back(script);
    return "";
  }

  // A value that no page text is expected to equal, so the first call of of() loads even a view
  // whose text is still empty.
  std::string loadedText_ = "\x01";
  std::string body_;
  int64_t counter_ = 0;
  bool editable_ = true;
  std::vector<std::string> commands_;
};

// Plays the server's record of a finished upload. The album test looks for this neid, 9001, in the
// image's reference, so the two must change together.
std::shared_ptr<QKFileListModel> uploadedNoteRecord(const std::string& path) {
  auto made = std::make_shared<QKFileListModel>();
  made->filePath = path;
  made->fileName = std::filesystem::path(path).filename().string();
  made->pathType = "ent";
  made->neid = "9001";
  made->filehash = "hash";
  made->fileVersion = "r1";
  return made;
}

void finishNoteUpload(const NoteTransfers::Upload& upload, const std::string& serverPath) {
  // Reports success: the fifth argument is the local path, the sixth the error, the seventh the
  // server's record. A failure, as other tests send it, passes no path and no record but an
  // ErrorInfo. Pumping until idle lets the screen react before the caller checks it.
  upload.callBack(true, true, nullptr, false, upload.path, nullptr, uploadedNoteRecord(serverPath));
  qktest::pumpUntilIdle();
}

std::string readNoteFile(const std::string& path) {
  // Read as binary so that line ends stay as they were written. A file that can't be opened gives
  // an empty string, and the checks on its content then fail.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string notePicture(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

class QKNoteScreensTest : public qktest::NoteScreensTest {
 protected:
  void TearDown() override {
    // The map is keyed by address, and a view of a later test may be created at the address of one
    // that is gone. Without this it could inherit that page's body and commands.
    NotePageStandIn::pages().clear();
    NoteScreensTest::TearDown();
  }

  // The note pages answer through the stand-in.
  qktest::ScopedOverride<platform::UIWebView::ScriptEngine> engine_{
      &platform::UIWebView::setDefaultScriptEngine, &NotePageStandIn::answer};
};

TEST_P(QKNoteScreensTest, ANewNoteIsWrittenFormattedAndSavedThenReplaced) {
  // Fourteen digits, the same form the name field offers by default.
  const std::string name = "20261228093000";
  auto editor = openNewNote(name);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->currentVersion(), isPrivate() ? "VersionPrivate" : "VersionPublic");
  EXPECT_EQ(editor->navigationItem()->title(), name);
  EXPECT_EQ(editor->fileName(), name) << "the editor gets the bare name";
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  EXPECT_TRUE(editor->noteMenuContainer()->isHidden()) << "the bar waits for the keyboard";

  // Typing: the page tells of the key; nothing navigates away.
  auto& page = NotePageStandIn::of(*editor->webView());
  page.type("Shopping list");
  // The page reports a key press by starting a navigation. The screen takes the signal and answers
  // false, so the web view stays on the note; the save button is enabled by this and not by the
  // typing.
  EXPECT_FALSE(editor->webView()->pageStartsNavigation("keyup://key"));
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {{0, 400}, {320, 216}});
  qktest::pumpUntilIdle();
  EXPECT_FALSE(editor->noteMenuContainer()->isHidden());

  // Formatting goes to the page as editing commands.
  ASSERT_TRUE(qktest::tap(editor->boldButton()));
  ASSERT_TRUE(qktest::tap(editor->boldButton()));
  EXPECT_FALSE(editor->boldButton()->isSelected());
  for (const std::shared_ptr<platform::UIControl>& button :
       std::vector<std::shared_ptr<platform::UIControl>>{editor->bigFontSizeButtton(), editor->redFontColorButton(),
                                                         editor->numberListTypeButton(), editor->alignmentCenterButton(),
                                                         editor->alignmentRightButton()}) {
    ASSERT_TRUE(qktest::tap(button));
  }
  // Opened for writing, the page first put its caret into the writing area.
  EXPECT_EQ(page.commands(), (std::vector<std::string>{"RE.focus()",
                                                       "document.execCommand('Bold','true',null)",
                                                       "document.execCommand('Bold','false',null)",
                                                       "document.execCommand('FontSize',true,5)",
                                                       "document.execCommand('ForeColor',false,'#FF0000')",
                                                       "document.execCommand('InsertOrderedList')",
                                                       "document.execCommand('JustifyCenter')",
                                                       "document.execCommand('JustifyRight')"}));

  // The first save makes the note.
  editor->saveButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 1; }));
  const auto first = NoteTransfers::uploads()[0];
  // The local copy mirrors the server folder below the app's own files, and the extension is added
  // to the bare name here.
  const auto local = platform::AppDirectories::home() / "Documents/File/ent/Documents" / (name + ".vanhalnote");
  EXPECT_EQ(first.path, local.string());
  EXPECT_EQ(first.target, "/Documents");
  EXPECT_EQ(first.option, isPrivate() ? "create_upload" : "(none)");
  const std::string saved = readNoteFile(first.path);
  EXPECT_NE(saved.find("Shopping list"), std::string::npos);
  EXPECT_EQ(saved.rfind("<head>", 0), 0u) << "the document's own markup, nothing before it";
  // Only this answer completes the save: the message appears, the button is disabled, and the note
  // counts as existing from now on. That is why the next upload replaces it.
  finishNoteUpload(first, "/Documents/" + name + ".vanhalnote");
  EXPECT_EQ(toast(), noteTestText("Saved successfully"));
  EXPECT_FALSE(editor->saveButton()->isEnabled());

  // A later save replaces it.
  page.type(" and more");
  // A second way for the page to report a change, with the same effect on the button as a key
  // press.
  EXPECT_FALSE(editor->webView()->pageStartsNavigation("re-callback://changed"));
  ASSERT_TRUE(editor->saveButton()->isEnabled());
  editor->saveButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 2; }));
  // Replacing is sent with the same option in both editions; only the creating upload differs
  // between them.
  EXPECT_EQ(NoteTransfers::uploads()[1].option, "edit_upload");
  EXPECT_EQ(NoteTransfers::uploads()[1].path, first.path);
  finishNoteUpload(NoteTransfers::uploads()[1], "/Documents/" + name + ".vanhalnote");
  // Gives late entries time to arrive, so one too many is noticed as well. The private edition
  // expects an entry for each of the two saves, the public one none at all.
  qktest::pumpFor(std::chrono::milliseconds(200));
  const std::vector<std::string> expected = isPrivate() ? std::vector<std::string>{"31", "15"} : std::vector<std::string>{};
  EXPECT_EQ(audits(), expected);
}

TEST_P(QKNoteScreensTest, TheFormRefusesANameThatIsTaken) {
  if (!isPrivate()) GTEST_SKIP() << "only the private edition asks the server";
  auto form = QKCreateItemViewController::createItemViewControllerWithItemType(
      qktest::processUser(), 1, documentsFolder());
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, false);
  qktest::pumpUntilIdle();
  // The cast proves that this item type builds the form with the note's data source; the name cell
  // below is reached through it.
  auto source = std::dynamic_pointer_cast<QKCreateDocumentDataSource>(form->dataSource());
  ASSERT_TRUE(source);
  const std::string preset = source->noteNameInputCell()->text();
  EXPECT_TRUE(std::regex_match(preset, std::regex("[0-9]{14}"))) << preset;
  EXPECT_EQ(form->navigationItem()->title(), noteTestText("New Notes"));
  source->noteNameInputCell()->setText("Taken");
  form->createButtonTaped();
  // The refusal depends on the server's answer, so the message is waited for and not expected
  // right after the tap.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_EQ(toast(), noteTestText("Target file exists"));
  EXPECT_EQ(root_->presentedViewController() != nullptr, true) << "the form stays";
  EXPECT_TRUE(heard("Taken.vanhalnote")) << "the name with the note's extension";
}

TEST_P(QKNoteScreensTest, ANoteFromTheServerNeverRunsAsThePage) {
  // The word marker stands in the head script, the body script, the event handler and the link, so
  // a single search of the shown page covers all four. The kept paragraph and the image show that
  // the rest of the note survives.
  const std::string hostile =
      "<head><script>window.marker=1</script></head><body><div id=\"editor\" data-next-image-suffix=\"2\">"
      "<p>Kept text</p><img id=\"IMAGE_2\" src=\"imageloading.gif\" data-vantor-src=\"type=pic&amp;root=datahalvex&amp;"
      "path=/Documents/vanhalnote images/Plan.vanhalnote images/a.png&amp;path_type=ent&amp;neid=77&amp;from=&amp;"
      "prefix_neid=&amp;hash=h77&amp;rev=r1\" onerror=\"window.marker=1\">"
      "<a href=\"javascript:window.marker=1\">a link</a><iframe src=\"https://elsewhere.example\"></iframe>"
      "<script>window.marker=1</script></div></body>";
  // Its picture is on the server, which gives its rights.
  server().updateState("files", [](nlohmann::json& files) {
    files["/Documents/vanhalnote images/Plan.vanhalnote images/a.png"] = {
        {"is_dir", false}, {"neid", "77"}, {"hash", "h77"}, {"bytes", 5}, {"access_mode", kNoteAllRights}};
    return nlohmann::json();
  });
  auto screen = openNote(hostile, true);
  ASSERT_TRUE(screen);
  const std::string shown = screen->webView()->pageText();
  for (const char* gone : {"marker", "onerror", "javascript:", "iframe", "elsewhere"}) {
    EXPECT_EQ(shown.find(gone), std::string::npos) << gone;
  }
  // The editor's own script has to stay, so the check cannot simply be that the page holds no
  // script element.
  EXPECT_NE(shown.find("<script src=\"editor.js\"></script>"), std::string::npos) << "our own page";
  EXPECT_NE(shown.find("Kept text"), std::string::npos);
  EXPECT_FALSE(screen->webView()->pageStartsNavigation("https://elsewhere.example/", platform::UIWebViewNavigationType::LinkClicked));
  EXPECT_EQ(screen->navigationItem()->title(), "Plan");

  // Its image shows the placeholder, then the downloaded picture.
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::downloads().size() == 1; }));
  EXPECT_EQ(NoteTransfers::downloads()[0].file->neid, "77");
  EXPECT_EQ(NoteTransfers::downloads()[0].file->access_mode, Json(kNoteAllRights)) << "the server's rights";
  auto& page = NotePageStandIn::of(*screen->webView());
  EXPECT_EQ(page.image("IMAGE_2")->first, "imageloading.gif");
  // Only the path matters here: the test writes no such file, and the page is expected to take the
  // path over as the image's source.
  const std::string picture = (platform::AppDirectories::caches() / "a.png").string();
  NoteTransfers::downloads()[0].callBack(true, true, nullptr, false, picture, nullptr, nullptr);
  qktest::pumpUntilIdle();
  EXPECT_EQ(page.image("IMAGE_2")->first, picture);
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, notePicture("note-with-images")), std::nullopt);

  // A save keeps the text and the image with its reference, and replaces the note.
  page.type("More");
  EXPECT_FALSE(screen->webView()->pageStartsNavigation("keyup://key"));
  screen->saveButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 1; }));
  const auto upload = NoteTransfers::uploads()[0];
  EXPECT_EQ(upload.option, "edit_upload");
  const std::string saved = readNoteFile(upload.path);
  EXPECT_NE(saved.find("Kept text"), std::string::npos);
  EXPECT_NE(saved.find("id=\"IMAGE_2\""), std::string::npos);
  EXPECT_NE(saved.find("neid=77"), std::string::npos);
  EXPECT_NE(saved.find("data-next-image-suffix=\"2\""), std::string::npos);
  EXPECT_EQ(saved.find("marker"), std::string::npos);
  finishNoteUpload(upload, "/Documents/Plan.vanhalnote");
  qktest::pumpFor(std::chrono::milliseconds(200));
  const std::vector<std::string> expected = isPrivate() ? std::vector<std::string>{"15"} : std::vector<std::string>{};
  EXPECT_EQ(audits(), expected);
}

// A note's pictures come from the server through the real transfers, with
// the rights the server's reply gives: a reference names its picture and
// grants nothing, however it was written.
TEST_P(QKNoteScreensTest, ANotesPicturesComeFromTheServerWithTheServersRights) {
  // Takes the place of the recording transfers for this test, so pictures are really fetched from
  // the reference server and NoteTransfers plays no part.
  const qktest::ServiceBinding real(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
  // The network parameters are shared by all transfer managers. They are kept here and put back at
  // the end, so later tests don't send to this test's server.
  const auto savedParam = QKTransferManager::manager(0)->networkParam();
  QKTransferManager::setNetworkParamForAll(
      NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
  auto& transfers = QKTransmission::sharedInstance();
  // A fixed answer of 2^40 bytes keeps the downloads independent of how full the machine's disk
  // is.
  transfers.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
  transfers.previewTransmission()->initializeDataWithUserId("u-note");
  const std::string folder = "/Documents/vanhalnote images/Plan.vanhalnote images/";
  const std::string offline = QKUnity::getLocalizedString(std::string(QKTransmissionService::kNoOfflinePermissionKey));
  struct Case {
    const char* name;
    std::string picture;
    std::optional<int> rights;  // none: not on the server
    std::string extra;          // more of the reference, as a note may carry
    bool shown;
    std::string toast;  // empty: any but the refusal's
  };
  // The second case is the heart of the test: the reference claims access_mode 2047 while the
  // server says 0, and the server must win. The third names a picture that is never stored.
  const std::vector<Case> cases = {
      {"a picture the server lets the user fetch", "a.png", kNoteAllRights, "", true, ""},
      {"no right on the server, every right in the reference", "b.png", 0, "&amp;access_mode=2047", false, offline},
      // The server's own word on it.
      {"a picture gone from the server", "c.png", std::nullopt, "", false, ""},
  };
  server().updateState("files", [&](nlohmann::json& files) {
    files["/Documents/vanhalnote images"] = {{"is_dir", true}, {"neid", "60"}, {"access_mode", kNoteAllRights}};
    // The server's keys carry no slash at the end, while the folder string keeps one for building
    // paths, so it is cut off here.
    files[folder.substr(0, folder.size() - 1)] = {{"is_dir", true}, {"neid", "61"}, {"access_mode", kNoteAllRights}};
    return nlohmann::json();
  });
  // Counted up before use, so the pictures get 71, 72 and 73 and stay clear of the folders' 60 and
  // 61. The missing picture uses up a number too, as its reference still has to name one.
  int neid = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.picture;
    const std::string bytes = "picture bytes of " + c.picture;
    const std::string id = std::to_string(++neid);
    if (c.rights) {
      // Stores the bytes first, then overwrites the id and the rights of the new entry with those
      // of the case.
      ASSERT_TRUE(qktest::refStoreFile(server(), path, bytes));
      server().updateState("files", [&](nlohmann::json& files) {
        files[path]["neid"] = id;
        files[path]["access_mode"] = *c.rights;
        return nlohmann::json();
      });
    }
    // Without the reset, the refusal of the second case would satisfy the third one's wait at
    // once, and requests of the first case would be counted against the later ones.
    QKHUDHelper::resetToastRecordForTesting();
    server().clearRequests();
    const std::string note =
        "<head></head><body><div id=\"editor\" data-next-image-suffix=\"1\"><p>Pictures</p>"
        "<img id=\"IMAGE_1\" src=\"imageloading.gif\" data-vantor-src=\"type=pic&amp;root=datahalvex&amp;path=" + path +
        "&amp;path_type=ent&amp;neid=" + id + "&amp;from=&amp;prefix_neid=&amp;hash=&amp;rev=r1" + c.extra +
        "\"></div></body>";
    auto screen = openNote(note, true);
    ASSERT_TRUE(screen);
    auto& page = NotePageStandIn::of(*screen->webView());
    if (c.shown) {
      // Waits for any change of the source, an error image included; the comparison of the file's
      // bytes then tells whether it was the right picture. The longer limit allows for real
      // transfers.
      ASSERT_TRUE(qktest::pumpUntil([&] { return page.image("IMAGE_1")->first != "imageloading.gif"; },
                                    std::chrono::seconds(30)));
      EXPECT_EQ(qktest::readFile(page.image("IMAGE_1")->first), bytes);
    } else {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }, std::chrono::seconds(30)));
      // The missing picture may be reported in any words except those of the refusal, so that the
      // two causes stay distinguishable for the user.
      if (!c.toast.empty()) EXPECT_EQ(toast(), c.toast);
      else EXPECT_NE(toast(), offline);
      EXPECT_EQ(page.image("IMAGE_1")->first, "imageloading.gif");
      for (const auto& request : server().requests()) {
        EXPECT_EQ(request.path.find("dl_router"), std::string::npos) << "no bytes asked for: " << request.path;
      }
    }
    // Leaves the note before the next case, so that one screen at a time is loading pictures.
    root_->popToRootViewControllerAnimated(false);
    settle();
  }
  // These queues belong to shared objects that outlive the test, so what is left in them is
  // removed before the old parameters return.
  transfers.previewTransmission()->deleteAllTransmissingItems();
  for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
  QKTransferManager::setNetworkParamForAll(savedParam);
}

TEST_P(QKNoteScreensTest, ALockedOrReadOnlyNoteHasNoBarAndNoSave) {
  struct Case {
    const char* name;
    bool editable;
    std::optional<Json> lock;
    bool changeable;
  };
  // A note can be changed only if the request allows it and nobody holds a lock; the second and
  // third case each take away one of the two.
  const std::vector<Case> cases = {
      {"editable", true, std::nullopt, true},
      {"locked by someone", true, Json("u7"), false},
      {"not editable by the request", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openNote("<div id=\"editor\"><p>Read me</p></div>", c.editable, c.lock);
    ASSERT_TRUE(screen);
    auto& page = NotePageStandIn::of(*screen->webView());
    EXPECT_EQ(page.editable(), c.changeable);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.changeable);
    // An existing note shows its bar as soon as it opens, unlike a new one, which waits for the
    // keyboard. The button that unfolds the bar is hidden in each case: the bar is either open
    // already or not offered.
    EXPECT_EQ(screen->noteMenuContainer()->isHidden(), !c.changeable);
    EXPECT_TRUE(screen->openButton()->isHidden());
    if (!c.changeable) {
      EXPECT_EQ(platform::writeViewPNG(*window_, notePicture("note-read-only")), std::nullopt);
    }
    root_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_P(QKNoteScreensTest, LeavingWithUnsavedChangesAsksFirst) {
  auto screen = openNote("<div id=\"editor\"><p>Draft</p></div>", true);
  ASSERT_TRUE(screen);
  screen->naviPopBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(root_->topViewController(), root_->viewControllers().front()) << "nothing changed: it leaves at once";

  // Opened again because the first screen has been left. The typed text alone wouldn't count as a
  // change; the key press reported next does.
  screen = openNote("<div id=\"editor\"><p>Draft</p></div>", true);
  NotePageStandIn::of(*screen->webView()).type("changed");
  EXPECT_FALSE(screen->webView()->pageStartsNavigation("keyup://key"));
  screen->naviPopBack();
  qktest::pumpUntilIdle();
  auto alert = qktest::presentedAlertController();
  ASSERT_TRUE(alert);
  std::vector<std::string> titles;
  // Order matters as well as wording, so the titles are gathered as the alert lists them.
  for (const auto& action : alert->actions()) titles.push_back(action->title());
  EXPECT_EQ(titles, (std::vector<std::string>{noteTestText("cancel"), noteTestText("Discard"), noteTestText("save")}));
  ASSERT_TRUE(qktest::tapAlertButton(noteTestText("cancel")));
  EXPECT_EQ(root_->topViewController(), screen) << "cancel stays";
  screen->naviPopBack();
  qktest::pumpUntilIdle();
  ASSERT_TRUE(qktest::tapAlertButton(noteTestText("save")));
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 1; }));
  EXPECT_EQ(root_->topViewController(), screen) << "saving keeps the screen";
  // The upload is recorded but never answered, so the change still counts as unsaved and leaving
  // asks again. This time Discard is taken and the screen goes.
  screen->naviPopBack();
  qktest::pumpUntilIdle();
  ASSERT_TRUE(qktest::tapAlertButton(noteTestText("Discard")));
  qktest::pumpUntilIdle();
  EXPECT_NE(root_->topViewController(), screen);
}

TEST_P(QKNoteScreensTest, ASaveThatCannotBeWrittenOrUploadedKeepsTheEdit) {
  auto editor = openNewNote("Broken");
  ASSERT_TRUE(editor);
  NotePageStandIn::of(*editor->webView()).type("text");
  EXPECT_FALSE(editor->webView()->pageStartsNavigation("keyup://key"));
  // The folder's path climbs out of the app's files: nothing is written or sent.
  auto climbing = documentsFolder();
  climbing->fileName = "/../../outside";
  editor->setParentFileModel(climbing);
  editor->saveButtonTaped();
  // The message is waited for first; only then does an empty upload list show that nothing was
  // sent, rather than not yet sent.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_TRUE(NoteTransfers::uploads().empty());
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  // A failed upload: its message, the button stays for another try.
  editor->setParentFileModel(documentsFolder());
  // Clears the message of the first attempt, so the text checked below must come from the failed
  // upload.
  QKHUDHelper::resetToastRecordForTesting();
  editor->saveButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 1; }));
  NoteTransfers::uploads()[0].callBack(false, false, nullptr, false, std::nullopt,
                                       ErrorInfo::errorInfoWithType("server", "507", "No space left"), nullptr);
  qktest::pumpUntilIdle();
  EXPECT_EQ(toast(), "No space left");
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  // The failed upload made no note on the server, so the editor must not switch to replacing.
  // After a successful first save the next upload would be an edit_upload.
  EXPECT_FALSE(editor->isEditState());
  editor->saveButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 2; }));
  EXPECT_EQ(NoteTransfers::uploads()[1].option, isPrivate() ? "create_upload" : "(none)") << "the retry still creates";
}

TEST_P(QKNoteScreensTest, AnAlbumPhotoShowsItsPlaceholderThenThePicture) {
  auto editor = openNewNote("Album");
  ASSERT_TRUE(editor);
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {{0, 352}, {320, 216}});
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  // Photos left by an earlier run could influence the names chosen for new ones, so the local
  // companion folder is emptied first.
  std::filesystem::remove_all(platform::AppDirectories::documents() / "File" / "ent" / "Documents" / "vanhalnote images");
  // Two photos in the album.
  const auto album = platform::PHPhotoLibrary::albumFolder();
  std::filesystem::create_directories(album);
  // Both photos hold the same bytes, so they can only be told apart by the names they are given.
  const auto bytes = qktest::solidPNG(40, 30, platform::UIColor::colorWithRed(0.2, 0.5, 0.8));
  for (const char* name : {"IMG_0001.PNG", "IMG_0002.PNG"}) {
    std::ofstream(album / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ASSERT_TRUE(qktest::tap(editor->imageButton()));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(qktest::tapAlertButton(noteTestText("From the album")));
  auto picker = std::dynamic_pointer_cast<platform::UIImagePickerController>(editor->presentedViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->pickPhotoAtIndex(0));
  // Picking is finished some time after the tap; once the index is 1, the placeholder must be in
  // the page, although its upload hasn't been answered.
  ASSERT_TRUE(qktest::pumpUntil([&] { return editor->insertingImageIndex() == 1; }));
  auto& page = NotePageStandIn::of(*editor->webView());
  ASSERT_TRUE(page.image("IMAGE_1"));
  EXPECT_EQ(page.image("IMAGE_1")->first, "imageloading.gif");
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  // A second photo of the same second gets a name of its own.
  ASSERT_TRUE(qktest::tap(editor->imageButton()));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(qktest::tapAlertButton(noteTestText("From the album")));
  picker = std::dynamic_pointer_cast<platform::UIImagePickerController>(editor->presentedViewController());
  ASSERT_TRUE(picker && picker->pickPhotoAtIndex(1));
  ASSERT_TRUE(qktest::pumpUntil([] { return NoteTransfers::uploads().size() == 2; }));
  // The uploads start as each photo is written, in either order on a busy
  // machine; the names follow the picks: a later second, or "-1" in the same.
  auto pickOrder = [](const std::string& path) {
    std::smatch parts;
    const std::string name = std::filesystem::path(path).filename().string();
    if (!std::regex_match(name, parts, std::regex("([0-9]{14})(?:-([0-9]+))?\\.png"))) return std::pair<std::string, int>{name, 0};
    return std::pair<std::string, int>{parts[1].str(), parts[2].matched ? std::stoi(parts[2].str()) : 0};
  };
  auto firstUpload = NoteTransfers::uploads()[0];
  auto secondUpload = NoteTransfers::uploads()[1];
  // From here on firstUpload belongs to IMAGE_1 and secondUpload to IMAGE_2, whichever started
  // earlier.
  if (pickOrder(secondUpload.path) < pickOrder(firstUpload.path)) std::swap(firstUpload, secondUpload);
  EXPECT_NE(firstUpload.path, secondUpload.path);
  EXPECT_EQ(firstUpload.target, "/Documents/vanhalnote images/Album.vanhalnote images");
  EXPECT_TRUE(std::regex_search(firstUpload.path, std::regex("/[0-9]{14}(-1)?\\.png$"))) << firstUpload.path;
  EXPECT_TRUE(heard("Album.vanhalnote images")) << "the companion folders are asked for";

  // The second ends first: each placeholder keeps its own upload.
  const std::string secondName = std::filesystem::path(secondUpload.path).filename().string();
  secondUpload.callBack(true, true, nullptr, false, secondUpload.path, nullptr,
                        uploadedNoteRecord(secondUpload.target + "/" + secondName));
  firstUpload.callBack(false, false, nullptr, false, std::nullopt,
                       ErrorInfo::errorInfoWithType("server", "500", "Upload failed"), nullptr);
  qktest::pumpUntilIdle();
  // The finished picture is shown from its local file, while the reference carries the server's id
  // from the record. The failed one gets the error image and no reference, so it is also absent
  // from the image list the page reports.
  EXPECT_EQ(page.image("IMAGE_2")->first, secondUpload.path);
  EXPECT_NE(page.image("IMAGE_2")->second.find("neid=9001"), std::string::npos);
  EXPECT_EQ(page.image("IMAGE_1")->first, "imageloaderror.png");
  EXPECT_EQ(page.image("IMAGE_1")->second, "");
  // The album is a real folder, and the test runs once for each edition, so it is removed for the
  // next run.
  std::filesystem::remove_all(album);
}

TEST_P(QKNoteScreensTest, TheBarFoldsAndItsMenusHangFromTheirButtons) {
  auto editor = openNewNote("Pictures");
  ASSERT_TRUE(editor);
  NotePageStandIn::of(*editor->webView()).type("A note with its bar");
  NotePageStandIn::of(*editor->webView()).show(*editor->webView());
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {{0, 352}, {320, 216}});
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  EXPECT_TRUE(editor->isNoteMenuOpened());
  EXPECT_EQ(platform::writeViewPNG(*window_, notePicture("note-bar-open")), std::nullopt);

  ASSERT_TRUE(qktest::tap(editor->fontColorButton()));
  qktest::pumpUntilIdle();
  ASSERT_TRUE(editor->popoverViewController());
  // The window is narrow, and the menu must still hang from its button instead of being presented
  // in another form.
  EXPECT_TRUE(editor->popoverViewController()->staysPopoverWhenCompact());
  EXPECT_EQ(editor->popoverViewController()->sourceView(), editor->fontColorButton());
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, notePicture("note-colour-menu")), std::nullopt);
  // The green button's declared type is not a control, hence the cast before it can be tapped.
  ASSERT_TRUE(qktest::tap(std::static_pointer_cast<platform::UIControl>(editor->greenFontColorButton())));
  EXPECT_TRUE(editor->presentedViewController()) << "a choice leaves the menu open";
  EXPECT_TRUE(editor->popoverViewController()->tapOutside());
  qktest::pumpUntilIdle();

  ASSERT_TRUE(qktest::tap(editor->closeButton()));
  // Folding is animated, so the buttons are checked after it has had time to end. The same holds
  // for unfolding below.
  qktest::pumpFor(std::chrono::milliseconds(400));
  window_->layoutIfNeeded();
  EXPECT_FALSE(editor->isNoteMenuOpened());
  EXPECT_FALSE(editor->openButton()->isHidden());
  EXPECT_TRUE(editor->closeButton()->isHidden());
  editor->_closeNoteMenuAnimated(true);  // folding while folded changes nothing
  EXPECT_FALSE(editor->openButton()->isHidden());
  EXPECT_EQ(platform::writeViewPNG(*window_, notePicture("note-bar-folded")), std::nullopt);
  ASSERT_TRUE(qktest::tap(editor->openButton()));
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(editor->isNoteMenuOpened());
  EXPECT_TRUE(editor->openButton()->isHidden());
}

// Runs each test twice, once per edition. isPrivate() picks the expectations that differ, and the
// test of the taken name skips itself in the public one.
INSTANTIATE_TEST_SUITE_P(Editions, QKNoteScreensTest, testing::Values(RefEdition::Public, RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
