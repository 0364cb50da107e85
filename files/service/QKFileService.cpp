/*
 * Carries out the app's file actions: copying, moving, deleting, renaming, restoring a version,
 * opening and locating files, saving pictures and tracking local edits. Server work goes through
 * the user facade or a batch request and comes back later through completion blocks, which may be
 * null. The picker, preview, approval and Files screens are looked up by protocol through
 * QKMediator, so each lookup can come back empty and is checked. Navigation starts from
 * filesTab(), which finds the tab anew on each call. The base class holds the common behaviour,
 * and its two subclasses supply delete and rename for the private and the public cloud.
 */
#include "files/service/QKFileService.h"

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorPerform.h"
#include "approvals/model/QKApprovalServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKLocalEdit.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "files/service/QKFileModuleHelper.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "files/service/QKFileOperationRequests.h"
#include "files/service/QKFileOperationResponse.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKFileServiceProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKFileMoveViewControllerProtocol, QKMServiceProtocol);
// The preview screens sit below this service and send these by name.
QK_CLASS(QKFileService, QKMediatorObject, QKFileServiceProtocol)
    .method("setToCurrentLatestVersionWithFileModel:completion:",
            +[](QKFileService& self, platform::Value file, platform::Value completion) {
              // An argument that yields no value of the wanted type becomes null. The method copes
              // with both: a null record fails the completion, and a null completion is not
              // called.
              self.setToCurrentLatestVersionWithFileModel(
                  file.get<QKFileServiceProtocol::FileRecord>().value_or(nullptr),
                  completion.get<QKFileServiceProtocol::ErrorCompletion>().value_or(nullptr));
            })
    .method("addLocalEditMonitorWithFileModel:", +[](QKFileService& self, platform::Value file) {
      self.addLocalEditMonitorWithFileModel(file.get<QKFileServiceProtocol::FileRecord>().value_or(nullptr));
    })
    .method("saveImageToPhotoAlbumWithFileModel:", +[](QKFileService& self, platform::Value file) {
      self.saveImageToPhotoAlbumWithFileModel(file.get<QKFileServiceProtocol::FileRecord>().value_or(nullptr));
    });
QK_CLASS(QKFileServiceVersionPrivate, QKFileService);
QK_CLASS(QKFileServiceVersionPublic, QKFileService);

namespace {

using platform::UINavigationController;
using platform::UITabBarController;
using platform::UIViewController;
using FileRecord = QKFileServiceProtocol::FileRecord;
using FileRecords = QKFileServiceProtocol::FileRecords;

// The file lists' order ("asc" or "desc", "mtime", "name" or "size").
std::pair<std::string, std::string> fileListSort(QKSettingsStore& settings) {
  // The sort type comes first and the order name second; openFolderOrPreviewFileWithFileModel
  // unpacks them in this order.
  return {settings.fileListSortType(),
          settings.fileListOrderName()};
}

std::string safe(const std::optional<std::string>& text) { return text.value_or(""); }

// The path is a separate argument because callers differ: restoring a version passes filePath,
// renaming passes fileName or the new name. The other fields are copied as they are, none
// included.
QKFileRef refOf(const QKFileListModel& file, const std::optional<std::string>& path) {
  return QKFileRef{.path = path,
                   .pathType = file.pathType,
                   .from = file.from,
                   .prefixNeid = file.prefix_neid,
                   .neid = file.neid,
                   .nsid = file.nsid};
}

// Cuts at the last slash: "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives an empty
// text. A trailing slash counts as the cut, so "/a/b/" gives "/a/b".
std::string withoutLastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// "/a/b.txt" gives "b.txt"; a text without a slash comes back whole, and one that ends in a slash
// gives an empty text.
std::string lastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The Files tab: the window's tab bar, its navigation controller at index 1
// and that one's first screen, a Files screen.
struct FilesTab {
  std::shared_ptr<UITabBarController> tabs;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UIViewController> root;
};

// Returns none as soon as one link is missing: no window, another root screen, too few tabs, an
// empty navigation stack, or a first screen that does not conform to the Files protocol. Callers
// can then use all three members without further checks.
std::optional<FilesTab> filesTab() {
  auto window = QKMNavigator::sharedInstance().appWindow();
  auto tabs = window ? std::dynamic_pointer_cast<UITabBarController>(window->rootViewController())
                     : nullptr;
  if (!tabs || tabs->viewControllers().size() <= QKFileService::kFilesTabIndex) return std::nullopt;
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(
      tabs->viewControllers()[QKFileService::kFilesTabIndex]);
  if (!navigation || navigation->viewControllers().empty()) return std::nullopt;
  auto root = navigation->viewControllers().front();
  if (!platform::Runtime::conformsTo(root, QKFileService::kFilesViewControllerProtocol)) {
    return std::nullopt;
  }
  return FilesTab{tabs, navigation, root};
}

// Makes a Files screen through the mediator and gives it its folder before anyone pushes it. Null
// when the mediator has no such screen, so callers test the result.
std::shared_ptr<UIViewController> newFilesScreen(const FileRecord& folder) {
  auto screen = std::dynamic_pointer_cast<UIViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKFileService::kFilesViewControllerProtocol));
  if (auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(screen))
    files->setCurrentFileModel(folder);
  return screen;
}

// The record must not be null, as it is read without a check.
void setRootPathType(const FilesTab& tab, const FileRecord& file) {
  if (auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(tab.root))
    files->setRootPathType(safe(file->pathType));
}

// The HTTP status of a reply, as text.
QKFileServiceProtocol::Status statusOf(const std::shared_ptr<QKFileOperationResponse>& response) {
  if (!response || !response->httpResponse) return std::nullopt;
  return response->httpResponse->status_code;
}

// Hands on the transport's error, not the one parsed into responseError(). It can be null even for
// a failed operation, so callers should go by the success flag.
QKFileServiceProtocol::Error errorOf(const std::shared_ptr<QKFileOperationResponse>& response) {
  if (!response || !response->httpResponse) return nullptr;
  return response->httpResponse->errorInfo;
}

// The batch request's blocks, with the progress indicator under the title.
void runBatch(const std::shared_ptr<QKFileOperationBaseRequest>& request, const char* titleKey,
              QKFileServiceProtocol::Progress progress,
              QKFileServiceProtocol::BatchCompletion completion) {
  // Looked up once and captured by value, since the blocks below run after this function has
  // returned.
  const std::string title = QKUnity::getLocalizedString(titleKey);
  request->requestProgressBlock = [title, progress](uint64_t, double fraction) {
    QKHUDHelper::showProgressHUDWithProgress(fraction, title);
    if (progress) progress(fraction);
  };
  request->requestSucceedBlock = [completion](const auto& response) {
    QKHUDHelper::hideProgressHUD();
    // The last flag says that an approval was submitted. A batch run has none, so it is false
    // here; only the private delete passes a real value.
    if (completion) completion(true, nullptr, statusOf(response), false);
  };
  request->requestFailedBlock = [completion](const auto& response) {
    QKHUDHelper::hideProgressHUD();
    if (completion) completion(false, errorOf(response), statusOf(response), false);
  };
  // Shown before start(), so that a block run during the start hides an indicator already up; the
  // other order could leave it on screen.
  QKHUDHelper::showProgressHUDWithProgress(0, title);
  request->start();
}

}  // namespace

// Asks the server to restore the version named by the record's fileVersion. Without a record the
// completion gets false at once, before any request.
void QKFileService::setToCurrentLatestVersionWithFileModel(const FileRecord& file,
                                                           ErrorCompletion completion) {
  if (!file) {
    if (completion) completion(false, nullptr);
    return;
  }
  QKNetWork::FileRevision revision{.file = refOf(*file, safe(file->filePath)),
                                       .rev = safe(file->fileVersion)};
  // refOf passes missing values on as none, and restoring sends them as empty texts instead. The
  // neid is the exception and stays as refOf set it.
  revision.file.pathType = safe(file->pathType);
  revision.file.from = safe(file->from);
  revision.file.prefixNeid = safe(file->prefix_neid);
  revision.file.nsid = safe(file->nsid);
  userFacade()->restore(revision, [completion](const std::shared_ptr<EntryResponse>& reply) {
    if (!completion) return;
    if (!reply) return completion(false, nullptr);  // offline: the facade told the user
    // Success means that the reply carries no error; the status is not looked at.
    completion(!reply->errorInfo, reply->errorInfo);
  });
}

// Shows where a file lives, in one of two ways. Expanded rebuilds the Files tab's stack, with one
// screen for each folder in the helper's list; otherwise a single screen for the parent folder is
// pushed through the navigator. Nothing happens if there is no record or no Files tab.
void QKFileService::locateFileWithFileModel(const FileRecord& file, bool expanded,
                                            bool changeToFileTab) {
  if (!file) return;
  auto tab = filesTab();
  if (!tab) return;
  if (changeToFileTab) tab->tabs->setSelectedIndex(kFilesTabIndex);
  setRootPathType(*tab, file);
  if (expanded) {
    // Back to the root first, or the chain would be stacked on the screens already open. There is
    // no animation, as several pushes follow in one go.
    tab->navigation->popToRootViewControllerAnimated(false);
    // value_or returns the list by value, so it lives as long as the loop; a missing list means no
    // pushes.
    for (const auto& folder : QKFileModuleHelper::allSubFileModelsWithFile(file, false).value_or(FileRecords{})) {
      if (auto screen = newFilesScreen(folder)) tab->navigation->pushViewController(screen, false);
    }
    return;
  }
  // Works on a copy, so the caller's record keeps its own path. For filePath "/a/b.txt" the copy
  // points to "/a" and is marked as a folder.
  auto parent = file->qk_copy();
  parent->filePath = withoutLastComponent(safe(file->filePath));
  parent->fileName = withoutLastComponent(safe(file->fileName));
  parent->isDir = true;
  if (auto screen = newFilesScreen(parent)) {
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
  }
}

// Always switches to the Files tab and puts one screen above the root, however deep the folder
// lies; the folders between are not pushed as they are in the expanded locate.
void QKFileService::redirectToFolder(const FileRecord& folder) {
  if (!folder) return;
  auto tab = filesTab();
  if (!tab) return;
  tab->tabs->setSelectedIndex(kFilesTabIndex);
  tab->navigation->popToRootViewControllerAnimated(false);
  setRootPathType(*tab, folder);
  if (auto screen = newFilesScreen(folder)) {
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
  }
}

// Asks the server about the record first, then decides from the reply rather than from the
// caller's copy whether to open a folder or a preview. The work goes on in the facade's callback.
void QKFileService::openFolderOrPreviewFileWithFileModel(const FileRecord& file, bool) {
  if (!file) return;
  const auto [sortName, orderBy] = fileListSort(userSettings());
  QKNetWork::MetadataRequest request{.fileModel = file,
                                     .includeDeletedFiles = false,
                                     .listSubFiles = true,
                                     .offset = 0,
                                     .limit = 50,
                                     .sortName = sortName,
                                     .orderByName = orderBy};
  // The callback captures the record and the user context instead of this service, so it does not
  // depend on the service still being there when the reply comes.
  userFacade()->requestMetadataWithFileModel(
      request, [file, context = userContext()](bool, const std::shared_ptr<EntryResponse>& reply) {
        if (!reply) return;
        if (reply->errorInfo) {
          const std::string status = safe(reply->status_code);
          // The status is text, so it is compared with text. These two codes get a message of
          // their own; others show the message from the server's error.
          if (status == "404") {
            QKHUDHelper::showToastWithMessage(
                QKUnity::getLocalizedString("The specified path cannot be found"));
          } else if (status == "403") {
            QKHUDHelper::showToastWithMessage(
                QKUnity::getLocalizedString("No permission to access this path"));
          } else {
            QKHUDHelper::showToastWithMessage(reply->errorInfo->message);
          }
          return;
        }
        auto found = QKFileListModel::convertFileListModelByEntry(reply->entry);
        // A record without a path cannot be opened, so it is dropped without a message.
        if (!found || qk_isEmptyWithString(found->filePath)) return;
        if (found->isDir) {
          auto tab = filesTab();
          if (!tab) return;
          if (tab->tabs->selectedIndex() != kFilesTabIndex)
            tab->tabs->setSelectedIndex(kFilesTabIndex);
          // The caller's record, once the tab has switched.
          auto service = std::make_shared<QKFileService>(context);
          // The block holds the new service and the record by shared pointer, which keeps both
          // alive for the 100 ms. A plain base service is enough, because _pushCurrentPage does
          // not depend on the edition.
          platform::DispatchQueue::main().after(std::chrono::milliseconds(100),
                                                [service, file] { service->_pushCurrentPage(file); });
          return;
        }
        // The preview gets the record built from the reply, unlike the folder branch, which goes
        // on with the caller's.
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return;
        preview->previewFileWithRequest(std::make_shared<QKPreviewRequest>(found),
                                        [](const std::shared_ptr<QKPreviewResponse>& response) {
                                          // Only a failure with an error is shown; success, a
                                          // missing response and a failure without an error stay
                                          // silent.
                                          if (response && !response->isSucceed && response->error) {
                                            QKHUDHelper::showToastWithMessage(response->error->message);
                                          }
                                        });
      });
}

// Replaces the Files tab's stack with the folder screens leading to the record. The tab is looked
// up again, since it may have changed during the delay before this call. The record must not be
// null.
void QKFileService::_pushCurrentPage(const FileRecord& file) {
  auto tab = filesTab();
  if (!tab) return;
  tab->navigation->popToRootViewControllerAnimated(false);
  for (const auto& folder : QKFileModuleHelper::allSubFileModelsWithFile(file, true).value_or(FileRecords{})) {
    if (auto screen = newFilesScreen(folder)) tab->navigation->pushViewController(screen, false);
  }
  if (auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(tab->root))
    files->setNeedRefresh(true);
  setRootPathType(*tab, file);
}

namespace {

// Common to copy and move, which differ only in the action number. The completion gets false if
// there are no files or no picker, and true once the picker has been dismissed after finishing its
// action. This function does not report any other way of closing it.
void presentPicker(const FileRecords& files, long action, QKFileServiceProtocol::FlagCompletion completion) {
  if (files.empty()) {
    if (completion) completion(false);
    return;
  }
  auto picker = QKMediator::sharedInstance().service<QKFileMoveViewControllerProtocol>();
  if (!picker) {
    if (completion) completion(false);
    return;
  }
  // Files, action and block are set before the picker is presented, so it has them when it
  // appears.
  picker->setTargetFileModels(files);
  picker->setMoveAction(action);
  picker->setDidDismissAfterFinishActionBlock([completion](long) {
    if (completion) completion(true);
  });
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(picker), true);
}

}  // namespace

void QKFileService::copyFileModels(const FileRecords& files, FlagCompletion completion) {
  presentPicker(files, QKFileMoveViewControllerProtocol::kCopyAction, std::move(completion));
}

void QKFileService::moveFileModels(const FileRecords& files, FlagCompletion completion) {
  presentPicker(files, QKFileMoveViewControllerProtocol::kMoveAction, std::move(completion));
}

// Copies straight into a known destination, without the picker. An empty list fails at once and
// sends nothing.
void QKFileService::createCopyFileModels(const FileRecords& files, const FileRecord& destination,
                                         bool autoRename, Progress progress,
                                         BatchCompletion completion) {
  if (files.empty()) {
    if (completion) completion(false, nullptr, std::nullopt, false);
    return;
  }
  auto request = std::make_shared<QKFileCopyRequest>(userContext());
  // The request shares the caller's records here, whereas runDelete copies them, so leave them
  // unchanged while the copy runs.
  request->willCopyFileModels = files;
  request->destinationFileModel = destination;
  request->autoRename = autoRename;
  runBatch(request, "Copying files, please wait...", std::move(progress), std::move(completion));
}

// The base does nothing and does not call the completion. Deleting needs one of the subclasses
// below, so a plain QKFileService, such as the one made for _pushCurrentPage, must not be used for
// it.
void QKFileService::deleteFileModels(const FileRecords&, bool, Progress, BatchCompletion) {}

// The delete itself, with no approval step: the public cloud calls it directly, the private one
// after its approval check.
void QKFileService::runDelete(const FileRecords& files, bool ignoreShare, Progress progress,
                              BatchCompletion completion) {
  if (files.empty()) {
    if (completion) completion(false, nullptr, std::nullopt, false);
    return;
  }
  auto request = std::make_shared<QKFileDeleteRequest>(userContext());
  // Copies keep the running request apart from later changes to the caller's records. A null entry
  // stays null, so positions match the input.
  for (const auto& file : files) request->willDeleteFileModels.push_back(file ? file->qk_copy() : nullptr);
  request->ignoreShare = ignoreShare;
  runBatch(request, "deleting items", std::move(progress), std::move(completion));
}

// Like the base delete, this does nothing and calls nothing back; the subclasses do the renaming.
void QKFileService::renameFileModel(const FileRecord&, const std::optional<std::string>&, bool,
                                    RenameCompletion) {}

// Looks for the picture in the local file first and in the cached preview second; nothing is
// downloaded here. The loading indicator goes up at once, so both ways out, no image and the end
// of the save, have to take it down.
void QKFileService::saveImageToPhotoAlbumWithFileModel(const FileRecord& file) {
  QKHUDHelper::showHUDLoading();
  std::shared_ptr<platform::UIImage> image;
  if (file) {
    if (auto local = QKUnity::getLocalFilePath(file)) {
      image = platform::UIImage::imageWithContentsOfFile(*local);
    } else {
      // Filled in by the call below. The path comes back whether or not the file is there, so this
      // flag decides if it is loaded.
      bool exist = false;
      const std::string cached = QKUnity::localPreviewImageFilePathWithFileModel(
          userSession(), file, &exist);
      if (exist) image = platform::UIImage::imageWithContentsOfFile(cached);
    }
  }
  // Covers a null record, no file on disk and a file that could not be read as an image.
  if (!image) {
    QKHUDHelper::hideHUDLoading();
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("The picture does not exist."));
    return;
  }
  qk_saveToPhotoAlbumWithCompletion(image, [](bool, const std::optional<platform::Error>& error) {
    QKHUDHelper::hideHUDLoading();
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(
        error ? "Permission of accessing photo album is not authorized"
              : "You have photos stored on Photo Gallery, open the photo to view the program."));
  });
}

// Registers the record for edit tracking. Here fileName holds a whole path: "/docs/a.txt" gives
// the edit the name "a.txt" and the absolute path "/docs/a.txt".
void QKFileService::addLocalEditMonitorWithFileModel(const FileRecord& file) {
  if (!file) return;
  auto edit = std::make_shared<QKLocalEditFile>();
  edit->fileName = lastComponent(safe(file->fileName));
  edit->fileVersion = safe(file->fileVersion);
  edit->absoluteFilePath = file->fileName;
  edit->pathType = file->pathType;
  edit->prefixNeid = file->prefix_neid;
  edit->neid = file->neid;
  edit->from = file->from;
  QKLocalEdit::addMonitorWithEditFile(edit);
}

// The way back from addLocalEditMonitorWithFileModel: finds the tracked edit that matches a local
// file from another app and rebuilds a record from it. Null for an empty path or no match. The
// nsid is not stored with the edit, so the rebuilt record has none from it.
QKFileService::FileRecord QKFileService::localEditMonitorFileModelWithLocalFilePathCopyFromOtherApp(
    const std::string& path) {
  if (path.empty()) return nullptr;
  auto match = QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp(path);
  if (!match) return nullptr;
  auto file = std::make_shared<QKFileListModel>();
  // Both fields get the full path, because other methods read either one as a path.
  file->filePath = match->absoluteFilePath;
  file->fileName = match->absoluteFilePath;
  file->fileVersion = match->fileVersion;
  file->pathType = match->pathType;
  file->prefix_neid = match->prefixNeid;
  file->neid = match->neid;
  file->from = match->from;
  return file;
}

bool QKFileService::validateFileName(const std::optional<std::string>& name, bool showDefaultToast,
                                     bool isFolder, platform::Error* error) {
  return QKFileModuleHelper::validateFileName(name, showDefaultToast, isFolder, error);
}

// Builds a record for the folder that holds the new file and announces that folder. A file at
// "/a/b.txt" refreshes "/a", and one at "/b.txt" refreshes "/". The file's own neid, prefix_neid
// and nsid are not copied, since they belong to the file's record and not to this one.
void QKFileService::postNotificationWhenCreatedFileModel(const FileRecord& file, bool lazyRefresh) {
  if (!file) return;
  auto parent = std::make_shared<QKFileListModel>();
  parent->pathType = file->pathType;
  parent->from = file->from;
  parent->filePath = withoutLastComponent(safe(file->filePath));
  parent->fileName = parent->filePath;
  parent->isDir = true;
  postNotificationWhenCreatedFileModelToParentFileModel(parent, lazyRefresh);
}

void QKFileService::postNotificationWhenCreatedFileModelToParentFileModel(const FileRecord& folder,
                                                                          bool lazyRefresh) {
  if (!folder) return;
  // Observers read the folder and the flag by these two keys, so renaming a key breaks them. The
  // folder travels as a general object pointer and has to be read back as one.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kFileListNeedRefreshNotification, nullptr,
      {{"fileModel", platform::Value(platform::ObjectPtr(folder))},
       {"lazyRefresh", platform::Value(lazyRefresh)}});
}

// Asks the server whether the logged-in user may handle these files; the public cloud's override
// answers without asking.
void QKFileService::currentUserCanHandleFiles(const FileRecords& files, ErrorCompletion completion) {
  userFacade()->currentUser(userLoginRecord(), files,
                                        [completion](bool allowed, const Error& error) {
                                          if (completion) completion(allowed, error);
                                        });
}

// Asks the approval service first and deletes only if the answer says to do so now. The
// completion's true has two meanings: the files were deleted, or the approval was accepted and
// nothing is deleted yet. The submitted flag helps to tell them apart.
void QKFileServiceVersionPrivate::deleteFileModels(const FileRecords& files, bool ignoreShare,
                                                   Progress progress, BatchCompletion completion) {
  auto approvals = QKMediator::sharedInstance().service<QKApprovalServiceProtocol>();
  if (!approvals) {
    // Never delete past a check that cannot be asked.
    if (completion) completion(false, nullptr, std::nullopt, false);
    return;
  }
  // Holds the service until the approval answer arrives, as the block calls runDelete on it later.
  auto self = sharedAs<QKFileServiceVersionPrivate>();
  QKApprovalServiceProtocol::Completion answered = [self, files, ignoreShare, progress, completion](
                                                       bool success, bool submitted, bool deleteNow,
                                                       const Error& error) {
    QKHUDHelper::hideHUDLoading();
    if (!success) {
      QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
      if (completion) completion(false, error, std::nullopt, submitted);
      return;
    }
    // From here runDelete owns the completion, so it must not be called here as well.
    if (deleteNow) return self->runDelete(files, ignoreShare, progress, completion);
    // Accepted without an immediate delete: success is reported although no delete request was
    // sent.
    if (completion) completion(true, error, std::nullopt, submitted);
  };
  approvals->commitDeleteApprovalWithFileModels(files, std::move(answered));
}

// Renames by a move within the same place: source and destination come from the same record and
// differ in path. A missing or blank name fails at once and sends nothing.
void QKFileServiceVersionPrivate::renameFileModel(const FileRecord& file,
                                                  const std::optional<std::string>& name,
                                                  bool ignoreShare, RenameCompletion completion) {
  if (!file || qk_isEmptyWithString(qk_trimWhiteSpaceAndNewline(name.value_or("")))) {
    if (completion) completion(false, nullptr, std::nullopt);
    return;
  }
  // The check above has made sure that name holds a value. It goes in untrimmed and unchanged as
  // the destination path, so no parent folder is added here.
  QKNetWork::EntryMove move{.source = refOf(*file, safe(file->fileName)),
                            .destination = refOf(*file, *name),
                            .ignoreShare = ignoreShare};
  move.source.pathType = safe(file->pathType);
  move.source.from = safe(file->from);
  // refOf copied the file's neid to both ends. The destination is a new path, so it must not carry
  // the id of the existing file.
  move.destination.neid.reset();
  userFacade()->moveWithSrcPathType(
      move, [completion](const std::shared_ptr<EntryResponse>& reply) {
        if (!completion) return;
        // No reply gives neither error nor status; an error reply gives both; success gives no
        // status.
        if (!reply) return completion(false, nullptr, std::nullopt);
        if (reply->errorInfo) return completion(false, reply->errorInfo, reply->status_code);
        completion(true, nullptr, std::nullopt);
      });
}

// No approval step in the public cloud; the batch delete starts straight away.
void QKFileServiceVersionPublic::deleteFileModels(const FileRecords& files, bool ignoreShare,
                                                  Progress progress, BatchCompletion completion) {
  runDelete(files, ignoreShare, std::move(progress), std::move(completion));
}

// Renames through a request of its own. It skips runBatch because a rename has no progress
// callback and its completion has no submitted flag, so no progress indicator is put up here
// either.
void QKFileServiceVersionPublic::renameFileModel(const FileRecord& file,
                                                 const std::optional<std::string>& name,
                                                 bool ignoreShare, RenameCompletion completion) {
  if (!file || qk_isEmptyWithString(qk_trimWhiteSpaceAndNewline(name.value_or("")))) {
    if (completion) completion(false, nullptr, std::nullopt);
    return;
  }
  auto request = std::make_shared<QKFileRenameRequest>(userContext());
  request->willRenameFileModel = file;
  request->theFileName = name;
  request->ignoreShare = ignoreShare;
  request->requestSucceedBlock = [completion](const auto& response) {
    QKHUDHelper::hideProgressHUD();
    // The success block still checks the parsed reply, so a null or unsuccessful response is
    // reported as false.
    if (completion) completion(response && response->isSucceed(), errorOf(response), statusOf(response));
  };
  request->requestFailedBlock = [completion](const auto& response) {
    QKHUDHelper::hideProgressHUD();
    if (completion) completion(false, errorOf(response), statusOf(response));
  };
  request->start();
}

// Answers false at once, before returning and without asking the server, so callers must be ready
// for a completion that runs during the call.
void QKFileServiceVersionPublic::currentUserCanHandleFiles(const FileRecords&,
                                                           ErrorCompletion completion) {
  if (completion) completion(false, nullptr);
}
