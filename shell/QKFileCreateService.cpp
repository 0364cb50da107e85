/*
 * Carries out the create menu's actions: a type number selects a handler, and the upload types
 * first go through the transmission service's approval check. Pickers, forms and web pages are
 * reached through the mediator or the runtime by protocol or class name, and an action does
 * nothing if its screen cannot be found. Image pickers share one upload data source that holds the
 * destination folder; the folder chooser reports back to this service, which updates it, and the
 * finish block reads it when the results arrive. The editions differ in the folder-catalogue page
 * they open.
 */
#include "shell/QKFileCreateService.h"

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemViewControllerProtocol.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/runtime/Runtime.h"
#include "shell/QKDocumentBrowserViewController.h"
#include "shell/QKSetting.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerController.h"

QK_PROTOCOL(QKFileCreateServiceProtocol, QKMServiceProtocol);
// The registered selector leads to createFileItemByName, not createFileItemWithType, because a
// call by name brings its target as a plain object pointer that has to be cast first.
QK_CLASS(QKFileCreateService, QKMediatorObject, QKFileCreateServiceProtocol)
    .method("createFileItemWithType:toTargetFileModel:", &QKFileCreateService::createFileItemByName)
    .classMethod("singleton", &QKFileCreateService::singleton)
    .classMethod("sharedInstance", &QKFileCreateService::sharedInstance);
// Each edition registers its own sharedInstance, so asking this class for its shared object yields
// one of this type and not of the base.
QK_CLASS(QKFileCreateServiceVersionPrivate, QKFileCreateService)
    .classMethod("singleton", &QKFileCreateService::singleton)
    .classMethod("sharedInstance", &QKFileCreateServiceVersionPrivate::sharedInstance);
QK_CLASS(QKFileCreateServiceVersionPublic, QKFileCreateService)
    .classMethod("singleton", &QKFileCreateService::singleton)
    .classMethod("sharedInstance", &QKFileCreateServiceVersionPublic::sharedInstance);

namespace {

// The static belongs to the instantiation, so each service class gets an object of its own. It
// keeps a reference until the process ends, whatever callers do with theirs.
template <class Service>
platform::ObjectPtr shared() {
  // Made once, thread-safely, on first use.
  static const std::shared_ptr<Service> instance = [] {
    // The process's one: it reads the user the container was given.
    auto made = std::make_shared<Service>(QKMServiceManager::sharedManager().userContext());
    // Runs inside the initialiser, so no caller can receive the object before it is set up.
    made->initWithParams({});
    return made;
  }();
  return instance;
}

}  // namespace

platform::ObjectPtr QKFileCreateService::sharedInstance() {
  return shared<QKFileCreateService>();
}
platform::ObjectPtr QKFileCreateServiceVersionPrivate::sharedInstance() {
  return shared<QKFileCreateServiceVersionPrivate>();
}
platform::ObjectPtr QKFileCreateServiceVersionPublic::sharedInstance() {
  return shared<QKFileCreateServiceVersionPublic>();
}

void QKFileCreateService::createFileItemWithType(long type, const std::shared_ptr<QKFileListModel>& target) {
  uploadTarget_ = target;  // whatever the type
  // The approval check may answer later, so the callback holds the service weakly and does nothing
  // if it has gone. The target is held strongly and stays valid until then.
  std::weak_ptr<QKFileCreateService> weak = sharedAs<QKFileCreateService>();
  // Turns a member function into a callback without arguments. The handlers are virtual, and a
  // call through a member pointer still reaches a subclass's override.
  auto run = [weak, target](void (QKFileCreateService::*handler)(const std::shared_ptr<QKFileListModel>&)) {
    return [weak, target, handler] {
      if (auto self = weak.lock()) (self.get()->*handler)(target);
    };
  };
  switch (type) {
    case kAlbumPicture:
      return afterApprovalCheck(target, run(&QKFileCreateService::handleCreateAlbumPicture));
    case kAlbumVideo:
      return afterApprovalCheck(target, run(&QKFileCreateService::handleCreateAlbumVideo));
    case kCameraPhoto:
      return afterApprovalCheck(target, run(&QKFileCreateService::handleCreateCameraPhoto));
    case kUploadFiles:
      return afterApprovalCheck(target, run(&QKFileCreateService::handleCreateFile));
    case kNewFolder:
      // Forms and the catalogue page open directly; the approval check is for uploads.
      return handleCreateItemForm(QKCreateItemViewControllerProtocol::kFolderForm, target);
    case kNewNote:
      return handleCreateItemForm(QKCreateItemViewControllerProtocol::kNoteForm, target);
    case kNewText:
      return handleCreateItemForm(QKCreateItemViewControllerProtocol::kTextFileForm, target);
    case kFolderFromTemplete:
      return handleCreateFolderFromTemplete(target);
    default:
      return;
  }
}

// The handler runs before this returns if there is no transmission service, and otherwise when the
// check reports back. Callers must cope with either timing.
void QKFileCreateService::afterApprovalCheck(const std::shared_ptr<QKFileListModel>& target,
                                             std::function<void()> handler) {
  auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!transmission) {
    handler();
    return;
  }
  // The check's answer is not read: the action follows whatever it said.
  transmission->checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      target,
      [handler = std::move(handler)](bool, const std::shared_ptr<ErrorInfo>&) { handler(); });
}

void QKFileCreateService::handleCreateAlbumPicture(const std::shared_ptr<QKFileListModel>& target) {
  presentImagePicker(QKImagePickerConfig::kSourcePhotoAlbums, true, target);
}
void QKFileCreateService::handleCreateAlbumVideo(const std::shared_ptr<QKFileListModel>& target) {
  presentImagePicker(QKImagePickerConfig::kSourceVideoAlbums, true, target);
}
// Passing false leaves the picker's empty-album setting as it was, since presentImagePicker sets
// it for true and does not touch it otherwise.
void QKFileCreateService::handleCreateCameraPhoto(const std::shared_ptr<QKFileListModel>& target) {
  presentImagePicker(QKImagePickerConfig::kSourceSystemCamera, false, target);
}

void QKFileCreateService::presentImagePicker(long sourceType,
                                             bool showEmptyAlbum,
                                             const std::shared_ptr<QKFileListModel>& target) {
  // The picker belongs to the transfer screens and is reached by its name.
  const auto cls = platform::Runtime::classNamed(QKImagePickerController::kClassName);
  // An unknown class name or an object of another type both end as a null picker.
  auto picker =
      cls ? std::dynamic_pointer_cast<QKImagePickerController>(cls->instantiate(userContext()))
          : nullptr;
  auto from = QKMediator::sharedInstance().navigator().topmostNavigationController();
  // Leaves before the shared data source is touched, so it keeps its former folder when no picker
  // can be shown.
  if (!picker || !from) return;
  // setSourceType() returns a setter, and the second pair of parentheses calls it with the value.
  picker->config()->setSourceType()(sourceType);
  if (showEmptyAlbum) picker->config()->setShowEmptyAlbum()(true);
  // Made for the first picker and reused afterwards with a new folder, so the select block is
  // installed once.
  if (!uploadDataSource_) {
    uploadDataSource_ = QKFileModelUploadDataSource::dataSourceWithTargetFileModel(target);
    // The service owns the data source and the data source holds this block; a strong pointer here
    // would close a cycle.
    std::weak_ptr<QKFileCreateService> weak = sharedAs<QKFileCreateService>();
    uploadDataSource_->setImageUploadSelectBlock([weak] {
      if (auto self = weak.lock()) self->handleUploadFileSelected();
    });
  } else {
    uploadDataSource_->setTargetFileModel(target);
  }
  picker->setUploadDataSource(uploadDataSource_);
  // The finish block asks the data source for the folder instead of capturing the target. If the
  // picker was opened on folder A and the user then chose B from the upload bar, the pictures go
  // to B. The local named target in the block is the data source, not the folder.
  std::weak_ptr<QKFileModelUploadDataSource> source = uploadDataSource_;
  picker->setPickAssetsFinishBlock(
      [source](const std::vector<std::shared_ptr<QKImagePickerResult>>& results,
               int64_t totalSize) {
        auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
        auto target = source.lock();
        if (!transmission || !target) return;
        // The folder of the moment of the confirm tap.
        transmission->addUploadImagePickerResults(results, totalSize, target->targetFileModel());
      });
  picker->setPickAssetsErrorBlock([](int64_t code) { QKImagePickerController::showAlertViewWithError(code); });
  picker->presentInViewController(from);
}

void QKFileCreateService::handleCreateFile(const std::shared_ptr<QKFileListModel>& target) {
  auto browser = std::make_shared<QKDocumentBrowserViewController>();
  // Without a target the browser still opens, just with no file model set.
  if (target) browser->setFileModel(target);
  QKMediator::sharedInstance().navigator().presentService(browser, nullptr, true, false, nullptr);
}

void QKFileCreateService::handleCreateItemForm(long formType, const std::shared_ptr<QKFileListModel>& target) {
  // The form learns what to create and where from these parameters. A null target is passed on as
  // a null object.
  auto form = QKMediator::sharedInstance().serviceWithProtocolString(QKCreateItemViewControllerProtocol::kProtocolName,
                                                                    false,
                                                                    {{"itemType", formType},
                                                                     {"targetDirFileModel", platform::ObjectPtr(target)}});
  if (form) QKMediator::sharedInstance().navigator().presentServiceWithAnimated(form, true);
}

void QKFileCreateService::handleUploadFileSelected() {
  auto chooser = QKMediator::sharedInstance().service<QKFileSelectionViewControllerProtocol>();
  if (!chooser) return;
  chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChooseFolder);
  // The chosen folder comes back through
  // fileSelectionViewControllerDidDismissedWithSelectedFileModel.
  chooser->setDelegate(std::static_pointer_cast<QKFileSelectionViewControllerDelegate>(sharedAs<QKFileCreateService>()));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(chooser), true);
}

void QKFileCreateService::fileSelectionViewControllerDidDismissedWithSelectedFileModel(
    QKFileSelectionViewControllerProtocol&, const std::shared_ptr<QKFileListModel>& folder) {
  uploadTarget_ = folder;
  // Uploads read their folder from the data source, so closing the chooser without a folder leaves
  // them going where they went before.
  if (uploadDataSource_ && folder) uploadDataSource_->setTargetFileModel(folder);
}

void QKFileCreateService::pushFolderCatalogPage(const std::string& methodPath, const Json& params) {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  if (!web) return;
  web->setNavBarStyle(1);  // the page has its own way back
  // The server address is read on each call, so a changed setting applies to the next page opened.
  web->setRequestURL(qk_URLWithBaseServer(QKSetting::settingServerAddress(), methodPath, params));
  web->setShareUserCookies(true);
  // This handler closes the page on "toBack", and is attached before the page is pushed.
  web->addHandler(std::make_shared<QKCreateFolderWebViewHandler>(userContext()));
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(web),
                                                                   true);
}

void QKFileCreateServiceVersionPrivate::handleCreateFolderFromTemplete(
    const std::shared_ptr<QKFileListModel>& target) {
  // The private page is addressed by the folder's neid, so nothing opens without a folder. A
  // folder that lacks a neid sends an empty string.
  if (!target) return;
  pushFolderCatalogPage("/mobile/createFolderCatalog", Json{{"neid", target->neid.value_or("")}});
}

void QKFileCreateServiceVersionPublic::handleCreateFolderFromTemplete(
    const std::shared_ptr<QKFileListModel>& target) {
  // Opens even without a target, with both values empty. A folder with path "/Docs" and no path
  // type gives path "/Docs" and an empty path_type.
  pushFolderCatalogPage("/m/createFolderCatalog",
                        Json{{"path", target ? target->filePath.value_or("") : ""},
                             {"path_type", target ? target->pathType.value_or("") : ""}});
}

void QKCreateFolderWebViewHandler::userContentControllerDidReceiveScriptMessage(
    platform::WKUserContentController&, const platform::WKScriptMessage& message) {
  if (message.name != "toBack") return;  // the body is never read
  // The web controller may already be gone, in which case there is nothing to close.
  if (auto web = webViewController()) web->popBack();
}

// A target of another type becomes null in the cast, and the action then runs as if no folder had
// been given.
void QKFileCreateService::createFileItemByName(long type, platform::ObjectPtr target) {
  createFileItemWithType(type, std::dynamic_pointer_cast<QKFileListModel>(target));
}
