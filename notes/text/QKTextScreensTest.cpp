/*
 * Checks the screens that create, show and edit text files by driving real controllers in a
 * window, against a test server and a double of the transfers. openNewText() goes through the
 * create form to an empty editor, while openText() writes a local copy and pushes a preview of it.
 * A save makes the double record the upload with its callback, and the upload stays unanswered
 * until the test calls that callback. The uploads, the toast record and the application's delegate
 * outlive a single test, so they are reset around tests and between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "files/picker/QKCreateItemViewController.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "notes/text/QKCreateNoteDataSource.h"
#include "notes/text/QKCreateTextViewController.h"
#include "notes/text/QKPreviewTextViewController.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKRecordLogHelper.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/notes/NoteScreensTest.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

// Expectations look the text up by its key, as the app does, so they do not depend on the wording
// of one language.
std::string textTestText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The transfers' double: keeps every upload for the test to answer.
// The uploads the text screens handed the transfers.
struct TextTransfers {
  // What one upload call carried. An absent path, target or option becomes "", and the callback is
  // kept so that a test can look at the screen between the save and its answer.
  struct Upload {
    std::string path;
    std::string target;
    std::string option;
    QKTransmissionCallBack callBack;
  };
  // The list lives as long as the process, so a test that counts uploads must start from a cleared
  // one.
  static std::vector<Upload>& uploads() {
    static std::vector<Upload> all;
    return all;
  }
  static void expectOn(qktest::TransferServiceDouble& transfers) {
    using Kind = qktest::TransferCall::Kind;
    // The handler captures nothing and writes to the static list, so it does not depend on the
    // lifetime of the fixture. The preview transmission below is expected too, but adds nothing to
    // uploads().
    transfers.expect(Kind::addUploadFileWithPathOption, [](const qktest::TransferCall& call) {
      uploads().push_back({call.path.value_or(""), call.target ? call.target->filePath.value_or("") : "",
                           call.option.value_or(""), call.callBack});
    });
    transfers.expect(Kind::addPreviewTransmissionWithFileModel);
  }
};

// Reads the raw bytes, with no newline conversion, so they can be compared with an encoded text. A
// file that cannot be opened reads as "", just like an empty one.
std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers a kept upload as a success and lets the screen react before returning. The file model
// handed back lies in the target folder under the local file's name: target "/a" and a local path
// ending in N.txt give "/a/N.txt".
void finishTextUpload(const TextTransfers::Upload& upload) {
  auto made = std::make_shared<QKFileListModel>();
  made->filePath = upload.target + "/" + std::filesystem::path(upload.path).filename().string();
  made->neid = "700";
  made->pathType = "ent";
  upload.callBack(true, true, nullptr, false, upload.path, nullptr, made);
  qktest::pumpUntilIdle();
}

// The eleven low bits set. The server's folders and the local models carry the same value, so both
// sides agree on the rights.
constexpr int kTextAllRights = 0x7FF;

// A file's bytes and the text they show.
struct ShownFile {
  const char* name;
  std::string bytes;
  std::string shown;
};

// Meeting notes in Russian, as a Windows editor in Russia saves them.
const std::string kMeetingNotes = "Протокол встречи\n\n- Выпустить версию\n- Проверить бюджет\n";
// Spelled as escapes because letters typed here would be stored as UTF-8, and the case would then
// no longer test another encoding.
const std::string kMeetingNotesInWindows1251 =
    "\xcf\xf0\xee\xf2\xee\xea\xee\xeb\x20\xe2\xf1\xf2\xf0\xe5\xf7\xe8\x0a\x0a\x2d\x20\xc2\xfb\xef\xf3\xf1\xf2"
    "\xe8\xf2\xfc\x20\xe2\xe5\xf0\xf1\xe8\xfe\x0a\x2d\x20\xcf\xf0\xee\xe2\xe5\xf0\xe8\xf2\xfc\x20\xe1\xfe\xe4"
    "\xe6\xe5\xf2\x0a";

class QKTextScreensTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Folder "/a" has the same neid and rights as folderA(). Taken.txt is there for the test of a
    // name already in use.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kTextAllRights}}},
                                {"/a", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kTextAllRights}}},
                                {"/a/Taken.txt", {{"is_dir", false}, {"neid", "3"}}}});
    TextTransfers::expectOn(transfers_);
    // Uploads left by an earlier test would upset the counts, which expect to start from zero.
    TextTransfers::uploads().clear();
    // The helper's set-up outlasts a test, so later tests in the same process skip it.
    if (!QKRecordLogHelper::isSetUp()) QKRecordLogHelper::setUp();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    QKHUDHelper::resetToastRecordForTesting();
  }
  void TearDown() override {
    // The application object outlives the fixture, so the delegate is taken out before the window
    // and the server go.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    FacadeWireTest::TearDown();
  }
  // Builds a new model on each call, so a test may change its copy, as the one with the climbing
  // path does, without touching another's.
  static std::shared_ptr<QKFileListModel> folderA() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/a";
    folder->fileName = "/a";
    folder->pathType = "ent";
    folder->neid = "2";
    folder->isDir = true;
    folder->access_mode = Json(kTextAllRights);
    return folder;
  }
  // Gives "" when no toast is on record. Waiting for a new toast therefore needs the record reset
  // first, or the old one ends the wait at once.
  std::string toast() const { return QKHUDHelper::lastToastMessage().value_or(""); }
  // The actions of the logging requests, in order of arrival. A request without an action appears
  // as "?", so it fails a comparison instead of dropping out unseen.
  std::vector<std::string> audits() {
    std::vector<std::string> actions;
    for (const auto& request : server().requests()) {
      if (request.endpoint == "log.logging") actions.push_back(request.parameter("action").value_or("?"));
    }
    return actions;
  }
  // From the plus button's form: the text form, a name, create.
  std::shared_ptr<QKCreateTextViewController> openNewText(const std::string& name) {
    // Type 0 gives the text form, which the title check below confirms.
    auto form = QKCreateItemViewController::createItemViewControllerWithItemType(
        qktest::processUser(), 0, folderA());
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, false);
    qktest::pumpUntilIdle();
    EXPECT_EQ(form->navigationItem()->title(), textTestText("New Text"));
    auto source = std::dynamic_pointer_cast<QKCreateDocumentDataSource>(form->dataSource());
    // Both helpers report failure as null, so callers must ASSERT the result before using it.
    if (!source) return nullptr;
    source->noteNameInputCell()->setText(name);
    form->createButtonTaped();
    // The editor may appear only after an answer from the server, so this waits for it instead of
    // pumping once. If it does not come, the cast at the end gives null.
    qktest::pumpUntil([&] { return std::dynamic_pointer_cast<QKCreateTextViewController>(root_->topViewController()) != nullptr; });
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKCreateTextViewController>(root_->topViewController());
  }
  // Opens old.txt holding these bytes. Each call overwrites the same local copy, which lets a loop
  // run several encodings through one path.
  std::shared_ptr<QKPreviewTextViewController> openText(const std::string& bytes, bool editable) {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = "/a/old.txt";
    file->fileName = "old.txt";
    file->pathType = "ent";
    file->neid = "40";
    file->access_mode = Json(kTextAllRights);
    // The local copy mirrors the model: pathType "ent" and filePath "/a/old.txt" become
    // File/ent/a/old.txt under the documents folder.
    const auto local = platform::AppDirectories::documents() / "File" / "ent" / "a" / "old.txt";
    qktest::writeFile(local, bytes);
    // Must follow the write, since the hash is computed from the file on disk and has to describe
    // these bytes.
    file->filehash = QKUtil::createFileHash(local.string());
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
    request->parentFileModel = folderA();
    request->editable = editable;
    auto screen = std::dynamic_pointer_cast<QKPreviewTextViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKPreviewTextViewControllerProtocol"));
    if (!screen) return nullptr;
    // Set before the push, so that the screen already knows its file when it comes up.
    screen->setPreviewRequest(request);
    root_->pushViewController(screen, false);
    // Having a local path does not yet mean that the text is shown, hence the second pump and the
    // layout.
    qktest::pumpUntil([&] { return screen->localFilePath().has_value(); });
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return screen;
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UINavigationController> root_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  qktest::TransferServiceDouble transfers_;
  // The create-item forms' factory is the test's own, as the app's.
  const qktest::ScopedOverride<std::shared_ptr<QKCreateItemDataSourceFactory>> factory_{
      &QKCreateItemDataSourceFactory::installShared, qktest::notesDataSourceFactory()};
};

// Follows one editor through a failed creation, a successful creation and an edit. The upload
// option must stay "create_upload" until a save succeeds and be "edit_upload" from then on.
TEST_P(QKTextScreensTest, ANewTextIsCreatedThenReplaced) {
  auto editor = openNewText("N");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->navigationItem()->title(), "N");
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  auto& text = *editor->textView();
  ASSERT_TRUE(text.becomeFirstResponder());
  // The rows run in order on one view, and each but the last is replaced by the next. The text
  // "(null)" counts as no content, and the last row's text is what the save below writes.
  for (const auto& [typed, enabled] : std::vector<std::pair<std::string, bool>>{{"x", true}, {"", false}, {"(null)", false}, {"Hello 你好", true}}) {
    text.setText(typed);
    // The test reports the change itself, as typing would, so the button is updated before it is
    // checked.
    editor->textViewDidChange(text);
    EXPECT_EQ(editor->saveButton()->isEnabled(), enabled) << typed;
  }
  // The keyboard covers the lowest 216 points, so the text must end above it: a view 600 high
  // would leave 384 for the text.
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {{0, 400}, {375, 216}});
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  EXPECT_EQ(text.frame().size.height, editor->view()->bounds().size.height - 216) << "lifted by the keyboard";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/text-editor.png"), std::nullopt);

  editor->saveButtonTaped();
  ASSERT_EQ(TextTransfers::uploads().size(), 1u);
  // A copy, not a reference: the second save appends to the vector, which may move its elements
  // while first is still in use.
  const auto first = TextTransfers::uploads()[0];
  // The folder "/a" and the name "N" typed in the form give a/N.txt, the extension being added by
  // the app.
  EXPECT_EQ(first.path, (platform::AppDirectories::home() / "Documents/File/ent/a/N.txt").string());
  EXPECT_EQ(first.option, "create_upload");
  EXPECT_EQ(readTextFile(first.path), "Hello 你好");
  // A failed first save: the retry still creates.
  first.callBack(false, false, nullptr, false, std::nullopt, ErrorInfo::errorInfoWithType("s", "1", "No network"), nullptr);
  qktest::pumpUntilIdle();
  EXPECT_EQ(toast(), "No network");
  // A failed save leaves the text unsaved, so saving must stay possible.
  EXPECT_TRUE(editor->canSave());
  editor->saveButtonTaped();
  ASSERT_EQ(TextTransfers::uploads().size(), 2u);
  EXPECT_EQ(TextTransfers::uploads()[1].option, "create_upload");
  finishTextUpload(TextTransfers::uploads()[1]);
  EXPECT_EQ(toast(), textTestText("Saved successfully"));
  EXPECT_FALSE(editor->canSave());
  // Calls the handler directly, so canSave() being false does not stop it. The file now exists on
  // the server, and the same text goes up as an edit.
  editor->saveButtonTaped();
  ASSERT_EQ(TextTransfers::uploads().size(), 3u);
  EXPECT_EQ(TextTransfers::uploads()[2].option, "edit_upload");
  finishTextUpload(TextTransfers::uploads()[2]);
  // The creation's record and the edit's go out one after the other but
  // may reach the server in either order.
  ASSERT_TRUE(qktest::pumpUntil([&] { return audits().size() >= 2; }));
  // Leaves time for a surplus record to arrive, which would make the comparison below fail.
  qktest::pumpFor(std::chrono::milliseconds(100));
  auto recorded = audits();
  std::sort(recorded.begin(), recorded.end());
  // Three uploads but two records: the failed save leaves none.
  EXPECT_EQ(recorded, (std::vector<std::string>{"15", "31"}));
}

TEST_P(QKTextScreensTest, AnEmptyTextOrAPathOutsideTheFilesIsNeverUploaded) {
  auto editor = openNewText("Empty");
  ASSERT_TRUE(editor);
  editor->saveButtonTaped();
  EXPECT_EQ(toast(), textTestText("Please enter the content"));
  editor->textView()->setText("   ");
  auto climbing = folderA();
  // Joined to Documents/File/ent, "/../../x" resolves to Documents/x, which is outside the File
  // folder.
  climbing->fileName = "/../../x";
  editor->setParentFileModel(climbing);
  // Without the reset, the toast about missing content would satisfy the check below.
  QKHUDHelper::resetToastRecordForTesting();
  editor->saveButtonTaped();
  EXPECT_FALSE(toast().empty());
  EXPECT_TRUE(TextTransfers::uploads().empty());
}

// Each round opens a file, saves it unchanged and finds the shown text stored as UTF-8, whatever
// the encoding it was read from.
TEST_P(QKTextScreensTest, AnExistingFileShowsInItsEncodingAndSavesAsUTF8) {
  const std::vector<ShownFile> cases = {
      {"UTF-8", "中文 text", "中文 text"},
      {"GBK", "\xd6\xd0\xce\xc4\xb1\xca\xbc\xc7\xa3\xac\xb2\xe2\xca\xd4\xd2\xbb\xcf\xc2\xb1\xe0\xc2\xeb\xa1\xa3",
       "中文笔记，测试一下编码。"},
      {"windows-1251", kMeetingNotesInWindows1251, kMeetingNotes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round expects exactly one upload, so the previous round's must go first.
    TextTransfers::uploads().clear();
    auto screen = openText(c.bytes, true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textView()->text(), c.shown);
    EXPECT_EQ(screen->navigationItem()->title(), "old.txt");
    EXPECT_TRUE(screen->textView()->isEditable());
    EXPECT_TRUE(screen->saveButton()->isEnabled()) << "saving an unchanged file is allowed";
    QKHUDHelper::resetToastRecordForTesting();
    screen->saveButtonTaped();
    ASSERT_EQ(TextTransfers::uploads().size(), 1u);
    EXPECT_EQ(TextTransfers::uploads()[0].option, "edit_upload");
    // Read before the upload is answered: the conversion to UTF-8 is done in the local file that
    // is handed to the transfers.
    EXPECT_EQ(readTextFile(TextTransfers::uploads()[0].path), c.shown) << "stored as UTF-8";
    finishTextUpload(TextTransfers::uploads()[0]);
    // An unchanged file can be saved once after opening; after a successful save the button waits
    // for a new change.
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    root_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_P(QKTextScreensTest, AFileNotReadWholeIsShownButNeverSavedOver) {
  // In the first case the bad byte alone turns into U+FFFD and the rest still reads as UTF-8. In
  // the second, seven bytes show as seven characters. The first literal is split before "e"
  // because a hex escape would otherwise take that letter as another digit.
  const std::vector<ShownFile> cases = {
      {"UTF-8 with a damaged byte", "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xFF na\xC3\xAFve",
       "café crème brûlée \uFFFD naïve"},
      {"undecodable", std::string("\x81\x30\xFF\x80\xFF\xFE\x81", 7), "\u0081" "0ÿ€ÿþ\u0081"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextTransfers::uploads().clear();
    // Reset before opening, because the warning is shown while the file loads.
    QKHUDHelper::resetToastRecordForTesting();
    auto screen = openText(c.bytes, true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textView()->text(), c.shown);
    EXPECT_EQ(toast(), textTestText("The text could not be read exactly"));
    EXPECT_FALSE(screen->textView()->isEditable());
    EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), screen->saveButton());
    // Typing and saving anyway changes nothing.
    (void)screen->textView()->becomeFirstResponder();
    (void)screen->textView()->insertText("x");
    // Clears the warning from opening, so the next one can only come from the save.
    QKHUDHelper::resetToastRecordForTesting();
    screen->saveButtonTaped();
    qktest::pumpUntilIdle();
    EXPECT_TRUE(TextTransfers::uploads().empty());
    EXPECT_EQ(toast(), textTestText("The text could not be read exactly"));
    // Compares raw bytes: writing the shown text back would replace the damaged byte for good.
    EXPECT_EQ(readTextFile((platform::AppDirectories::documents() / "File" / "ent" / "a" / "old.txt").string()), c.bytes)
        << "the local copy keeps its bytes";
    root_->popToRootViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_P(QKTextScreensTest, AFileThatCannotBeReadSaysSo) {
  // A readable file comes first, so the later failure happens on a screen that already holds a
  // text.
  auto screen = openText("shown first", true);
  ASSERT_TRUE(screen);
  // A folder where the copy was: there, but no bytes to read.
  const auto folder = platform::AppDirectories::documents() / "File" / "ent" / "a" / "folder.txt";
  std::filesystem::create_directories(folder);
  // The path exists, so this exercises a failing read, not a missing file.
  screen->_showFileWithLocalPath(folder.string());
  qktest::pumpUntilIdle();
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
  QKHUDHelper::resetToastRecordForTesting();
  // The text shown before must not be uploaded under a file that failed to load.
  screen->saveButtonTaped();
  EXPECT_TRUE(TextTransfers::uploads().empty());
}

TEST_P(QKTextScreensTest, AReadOnlyFileHasNoSave) {
  // The model still grants full rights, so it is the request's editable flag that takes the save
  // button away.
  auto screen = openText("read only", false);
  ASSERT_TRUE(screen);
  EXPECT_NE(screen->navigationItem()->rightBarButtonItem(), screen->saveButton());
  EXPECT_FALSE(screen->textView()->isEditable());
  EXPECT_EQ(screen->textView()->text(), "read only");
}

TEST_P(QKTextScreensTest, TheFormStaysWhenTheNameIsTakenOrTheCheckFails) {
  if (!isPrivate()) GTEST_SKIP() << "only the private edition asks the server";
  auto form = QKCreateItemViewController::createItemViewControllerWithItemType(
      qktest::processUser(), 0, folderA());
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, false);
  qktest::pumpUntilIdle();
  auto source = std::dynamic_pointer_cast<QKCreateDocumentDataSource>(form->dataSource());
  ASSERT_TRUE(source);
  // With its extension this is /a/Taken.txt, which SetUp() put on the server.
  source->noteNameInputCell()->setText("Taken");
  form->createButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_EQ(toast(), textTestText("Target file exists"));
  // The server failing is no answer that the name is free.
  qktest::RefFault fault;
  fault.body = qktest::RefFault::Body::ServiceError;
  server().injectFault("", fault);
  // The "exists" toast is still on record and would end the next wait before the server had
  // answered.
  QKHUDHelper::resetToastRecordForTesting();
  source->noteNameInputCell()->setText("Other");
  form->createButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_NE(toast(), textTestText("Target file exists"));
  // The form must still be presented and no editor pushed, so the user can try another name.
  EXPECT_TRUE(root_->presentedViewController()) << "the form stays";
  EXPECT_FALSE(std::dynamic_pointer_cast<QKCreateTextViewController>(root_->topViewController()));
}

// Runs each test for both editions; a test meant for one of them skips itself.
INSTANTIATE_TEST_SUITE_P(Editions, QKTextScreensTest, testing::Values(RefEdition::Public, RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
