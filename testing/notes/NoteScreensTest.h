#pragma once

// The fixture of the note screens' tests, headless and in the engine's
// window: a header library of its own, above the note screens.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "files/picker/QKCreateItemViewController.h"
#include "foundation/util/QKUtil.h"
#include "notes/note/QKCreateNoteViewController.h"
#include "notes/note/QKPreviewNoteViewController.h"
#include "notes/text/QKCreateNoteDataSource.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKRecordLogHelper.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace qktest {

// The uploads and downloads the note screens handed the transfers, for the
// test to answer.
struct NoteTransfers {
  using FileModel = QKTransmissionServiceProtocol::FileModel;
  struct Upload {
    std::string path;
    std::string target;
    std::string option;
    QKTransmissionCallBack callBack;
  };
  struct Download {
    FileModel file;
    QKTransmissionCallBack callBack;
  };
  static std::vector<Upload>& uploads() {
    static std::vector<Upload> all;
    return all;
  }
  static std::vector<Download>& downloads() {
    static std::vector<Download> all;
    return all;
  }
  static void expectOn(TransferServiceDouble& transfers) {
    using Kind = TransferCall::Kind;
    auto upload = [](const char* none) {
      return [none](const TransferCall& call) {
        uploads().push_back({call.path.value_or(""), call.target ? call.target->filePath.value_or("") : "",
                             call.option.value_or(none), call.callBack});
      };
    };
    transfers.expect(Kind::addUploadFileWithPathCallBack, upload("(none)"));
    transfers.expect(Kind::addUploadFileWithPathOption, upload(""));
    auto download = [](const TransferCall& call) { downloads().push_back({call.file(), call.callBack}); };
    transfers.expect(Kind::addPreviewOriginImageTransmissionWithFileModel, download);
    transfers.expect(Kind::addPreviewTransmissionWithFileModel, download);
  }
};

constexpr int kNoteAllRights = 0x7FF;

// The note screens on the reference server: the transfers answered by the
// test, the edition's screens, the forms' maker, a window with a navigation
// stack. How the test waits is its own: the headless tests pump the main
// queue, the engine's run the window's loop.
// A create-item forms' factory that makes the notes' data sources, as the
// app's wiring sets the process's up.
inline std::shared_ptr<QKCreateItemDataSourceFactory> notesDataSourceFactory() {
  auto factory = std::make_shared<QKCreateItemDataSourceFactory>();
  factory->setTextAndNoteDataSourceMaker(std::make_shared<QKTextAndNoteDataSourceMaker>());
  return factory;
}

class NoteScreensTest : public FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kNoteAllRights}}},
                                {"/Documents", {{"is_dir", true}, {"neid", "2"}, {"access_mode", kNoteAllRights}}},
                                {"/Documents/Taken.vanhalnote", {{"is_dir", false}, {"neid", "3"}}}});
    NoteTransfers::expectOn(transfers_);
    // The screens of this test's edition, whichever the process registered.
    for (const auto& [protocol, screen] : std::vector<std::pair<std::string, std::string>>{
             {"QKCreateNoteViewControllerProtocol", "QKCreateNoteViewController"},
             {"QKPreviewNoteViewControllerProtocol", "QKPreviewNoteViewController"}}) {
      screens_.bind(protocol, screen + (isPrivate() ? "VersionPrivate" : "VersionPublic"));
    }
    NoteTransfers::uploads().clear();
    NoteTransfers::downloads().clear();
    if (!QKRecordLogHelper::isSetUp()) QKRecordLogHelper::setUp();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    QKHUDHelper::resetToastRecordForTesting();
  }
  void TearDown() override {
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // Runs until the condition holds (or a generous time has passed).
  virtual bool waitUntil(const std::function<bool()>& condition) { return pumpUntil(condition); }
  // Runs what is due.
  virtual void settle() { pumpUntilIdle(); }
  // Whether the note screen shows its note.
  virtual bool noteShown(QKPreviewNoteViewController& screen) { return !screen.webView()->pageText().empty(); }

  static std::shared_ptr<QKFileListModel> documentsFolder() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->filePath = "/Documents";
    folder->fileName = "/Documents";
    folder->pathType = "ent";
    folder->neid = "2";
    folder->isDir = true;
    folder->access_mode = Json(kNoteAllRights);
    return folder;
  }
  std::string toast() const { return QKHUDHelper::lastToastMessage().value_or(""); }
  // Whether any request named the text, in its path or its parameters.
  bool heard(const std::string& text) {
    for (const auto& request : server().requests()) {
      if (request.path.find(text) != std::string::npos) return true;
      for (const auto& [key, value] : request.parameters()) {
        if (value.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  // The audit actions the server heard, in order.
  std::vector<std::string> audits() {
    std::vector<std::string> actions;
    for (const auto& request : server().requests()) {
      if (request.endpoint == "log.logging") actions.push_back(request.parameter("action").value_or("?"));
    }
    return actions;
  }

  // From the plus button's form: the note form, a name, create.
  std::shared_ptr<QKCreateNoteViewController> openNewNote(const std::string& name) {
    auto form = QKCreateItemViewController::createItemViewControllerWithItemType(
        qktest::processUser(), 1, documentsFolder());
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, false);
    settle();
    auto source = std::dynamic_pointer_cast<QKCreateDocumentDataSource>(form->dataSource());
    EXPECT_TRUE(source);
    if (!source) return nullptr;
    source->noteNameInputCell()->setText(name);
    form->createButtonTaped();
    waitUntil([&] { return std::dynamic_pointer_cast<QKCreateNoteViewController>(root_->topViewController()) != nullptr; });
    auto editor = std::dynamic_pointer_cast<QKCreateNoteViewController>(root_->topViewController());
    settle();
    window_->layoutIfNeeded();
    return editor;
  }
  // A note file as the server keeps it, with its copy on the device.
  std::shared_ptr<QKPreviewNoteViewController> openNote(const std::string& text, bool editable,
                                                        std::optional<Json> lock = std::nullopt) {
    auto note = std::make_shared<QKFileListModel>();
    note->filePath = "/Documents/Plan.vanhalnote";
    note->fileName = "Plan.vanhalnote";
    note->pathType = "ent";
    note->neid = "50";
    note->access_mode = Json(kNoteAllRights);
    note->lock_uid = lock;
    const auto local = platform::AppDirectories::documents() / "File" / "ent" / "Documents" / "Plan.vanhalnote";
    writeFile(local, text);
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
    waitUntil([&] { return noteShown(*screen); });
    settle();
    window_->layoutIfNeeded();
    return screen;
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<platform::UINavigationController> root_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  TransferServiceDouble transfers_;
  ScopedRebindings screens_;
  // The create-item forms' factory is the test's own, as the app's.
  const qktest::ScopedOverride<std::shared_ptr<QKCreateItemDataSourceFactory>> factory_{
      &QKCreateItemDataSourceFactory::installShared, notesDataSourceFactory()};
};

}  // namespace qktest
