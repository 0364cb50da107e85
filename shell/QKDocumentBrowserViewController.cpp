/*
 * Lets the user pick documents for an upload, has them copied and opens the upload screen on the
 * copies. A pick starts two things side by side: the copying, which reports through a callback,
 * and the closing of this browser. Each end sets its own flag, copying_ or closed_, and then calls
 * uploadPickedWhenReady, so whichever comes last opens the upload screen. The folder in fileModel_
 * is read at that moment, not when the pick is made.
 */
#include "shell/QKDocumentBrowserViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "transfer/screens/upload/QKUploadFileViewControllerProtocol.h"

QK_CLASS(QKDocumentBrowserViewController, platform::UIDocumentBrowserViewController);

void QKDocumentBrowserViewController::viewDidLoad() {
  platform::UIDocumentBrowserViewController::viewDidLoad();
  setDelegate(std::static_pointer_cast<platform::UIDocumentBrowserViewControllerDelegate>(
      sharedAs<QKDocumentBrowserViewController>()));
  setAllowsDocumentCreation(false);
  setAllowsPickingMultipleItems(true);
  setTitle(QKUnity::getLocalizedString(std::string("Upload Files")));
  // The button's action holds the controller weakly, since the controller holds the button in its
  // bar and a strong capture would keep both alive.
  std::weak_ptr<QKDocumentBrowserViewController> weak = sharedAs<QKDocumentBrowserViewController>();
  setAdditionalTrailingNavigationBarButtonItems({std::make_shared<platform::UIBarButtonItem>(
      QKUnity::getLocalizedString(std::string("Cancel")), platform::UIBarButtonItemStyle::Plain,
      [weak](const auto&) {
        if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
      })});
}

void QKDocumentBrowserViewController::documentBrowserDidPickDocumentURLs(
    const std::vector<std::shared_ptr<platform::NSURL>>& urls) {
  // A second pick during a copy is dropped: both would write to the same picked_ and the same two
  // flags.
  if (urls.empty() || copying_) return;
  copying_ = true;
  closed_ = false;
  picked_ = {};
  // Kept until both the closing and the copy have ended; the upload screen
  // comes when both have.
  auto keep = sharedAs<QKDocumentBrowserViewController>();
  QKPickedDocumentCopier::copyShowingProgress(urls, (platform::AppDirectories::documents() / "uploadTemp").string(),
                                              [keep](QKPickedDocuments picked) {
                                                keep->picked_ = std::move(picked);
                                                // Cleared before the check below, which would
                                                // otherwise return early; if the closing had already
                                                // ended, nothing would call it again.
                                                keep->copying_ = false;
                                                keep->uploadPickedWhenReady();
                                              });
  dismissViewControllerAnimated(true, [keep] {
    keep->closed_ = true;
    keep->uploadPickedWhenReady();
  });
}

void QKDocumentBrowserViewController::uploadPickedWhenReady() {
  // If the copy ends first, closed_ is still false and this call returns; the closing then sets it
  // and the second call goes on. The other order works the same way.
  if (copying_ || !closed_) return;
  // Used up here, so that a further call cannot present the same copies again.
  closed_ = false;
  if (!picked_.filePathArr.empty()) presentUploadScreen(fileModel_, picked_);
}

bool QKDocumentBrowserViewController::presentUploadScreen(const std::shared_ptr<QKFileListModel>& folder,
                                                          const QKPickedDocuments& picked) {
  // The upload screen, by its name: the user confirms or changes the folder.
  const auto cls = platform::Runtime::classNamed(kUploadScreenClassName);
  auto screen = cls ? std::dynamic_pointer_cast<platform::UIViewController>(cls->instantiate()) : nullptr;
  auto upload = std::dynamic_pointer_cast<QKUploadFileViewControllerProtocol>(screen);
  auto window = QKMediator::sharedInstance().navigator().appWindow();
  if (!window) window = platform::UIApplication::sharedApplication().keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  // A cast of null gives null, so this one test covers an unknown class name, a class of another
  // kind and a missing root.
  if (!upload || !root) return false;
  upload->setFileModel(folder);
  upload->setFilePathArr(picked.filePathArr);
  upload->setFileSizes(picked.fileSizes);
  // Over whatever the root already shows.
  auto from = root;
  while (from->presentedViewController()) from = from->presentedViewController();
  from->presentViewController(std::make_shared<platform::UINavigationController>(screen), true);
  return true;
}
