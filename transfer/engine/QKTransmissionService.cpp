/*
 * Turns requests to download, upload or preview files into entries on the shared facade's lists,
 * once the checks that may refuse them have passed. Registered selectors unwrap loosely typed
 * values and call the methods. A request usually meets a local check first, such as file names or
 * download permission, then asynchronous ones for cloud space, approval or managed state, and
 * models are queued in the last answer. Callers' callbacks go to a proxy after queueing. The
 * public edition asks the network facade instead of the approval service.
 */
#include "transfer/engine/QKTransmissionService.h"

#include <filesystem>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "analytics/QKOstrelTools.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/model/QKApprovalServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKFileNameCheck.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transport/ErrorInfo.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

using platform::Value;
using Model = QKTransmissionService::Model;
using Models = QKTransmissionService::Models;

namespace transmission_service {

void toastKey(const char* key) {
  QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(key));
}

// Does nothing without an error, so callers may pass on whatever a reply gave them.
void toastError(const std::shared_ptr<ErrorInfo>& error) {
  if (error) QKHUDHelper::showToastWithMessage(error->message);
}

// The upload's name on the server (the last part of its path) passes the
// name check; a refused one shows the check's toast.
bool nameIsKept(const std::optional<std::string>& path) {
  // A path such as "/docs/a.txt" is checked as "a.txt". An absent path is checked as an empty
  // name.
  const std::string name = path ? std::filesystem::path(*path).filename().string() : "";
  return QKFileNameCheck::validate(name, true, false, nullptr);
}

// Calls the callback; an absent one is fine.
void tell(const QKTransmissionCallBack& callBack,
          bool succeeded,
          bool finished,
          const std::shared_ptr<QKTransmissionProgress>& progress = nullptr,
          bool local = false,
          const std::optional<std::string>& path = std::nullopt,
          const std::shared_ptr<ErrorInfo>& error = nullptr,
          const Model& model = nullptr) {
  if (callBack) callBack(succeeded, finished, progress, local, path, error, model);
}

// Stands in for a reply when there is no approval service to ask, so the refusal travels the same
// way as a server error.
std::shared_ptr<ErrorInfo> approvalUnavailable() {
  return ErrorInfo::errorInfoWithType(
      "error", "approval",
      QKUnity::getLocalizedString(QKTransmissionService::kApprovalUnavailableKey));
}

// The approval service, or none after answering `completion` with a
// refusal: nothing goes past a check that cannot be asked.
std::shared_ptr<QKApprovalServiceProtocol> approvalsOrRefuse(
    const QKTransmissionService::ApprovalCompletion& completion) {
  auto approvals = QKMediator::sharedInstance().service<QKApprovalServiceProtocol>();
  // The refusal has reached the completion by the time this returns null, so callers only need to
  // act on a service they got and must not answer again.
  if (!approvals) completion(false, false, false, approvalUnavailable());
  return approvals;
}

// The transfer facade. The public edition's download methods have a local of the same name that
// hides it and means the network facade instead.
QKTransmission& facade() {
  return QKTransmission::sharedInstance();
}

// The statistics event of a picker upload.
void recordPickerUpload(const QKTransmissionService::Results& results) {
  if (results.empty()) return;
  // The first result decides the kind for the whole selection: three results that start with file
  // type 2 count as three of the video kind. A null first result gives -1, which maps to an empty
  // kind.
  const int64_t fileType = results.front() ? results.front()->fileType : -1;
  QKOstrelTools::upload_click_complete(
      QKTransmissionServiceVersionPublic::uploadKindOfFileType(fileType),
      static_cast<int64_t>(results.size()));
}

// Dereferences the target, so a null one has to be turned away before the cloud space check, as
// the upload methods do.
QKFileRef folderOf(const Model& target) {
  return {.path = target->filePath,
          .pathType = target->pathType,
          .from = std::string(target->from),
          .prefixNeid = target->prefix_neid,
          .nsid = target->nsid.get()};
}

}  // namespace transmission_service

using namespace transmission_service;

// Registered forms ---------------------------------------------------------------------

namespace transmission_service {

// A value that holds something else becomes a null model, which the methods treat as nothing to do
// or answer as a failure.
Model modelOf(const Value& value) {
  return value.get<Model>().value_or(nullptr);
}

// A completion of the Part's shape, or one that takes nothing.
QKTransmissionService::CheckCompletion checkCompletionOf(const Value& value) {
  if (auto full = value.get<QKTransmissionService::CheckCompletion>()) return *full;
  // A completion without parameters is wrapped so that it fits the full shape. It learns that the
  // check has ended, but not how.
  if (auto bare = value.get<std::function<void()>>()) {
    return [bare = *bare](bool, const std::shared_ptr<ErrorInfo>&) {
      if (bare) bare();
    };
  }
  return nullptr;
}

QKTransmissionCallBack callBackOf(const Value& value) {
  return value.get<QKTransmissionCallBack>().value_or(nullptr);
}

// Accepts both a plain string and an optional one, because the stored type has to match exactly
// for a value to be read.
std::optional<std::string> pathOf(const Value& value) {
  if (auto text = value.get<std::string>()) return text;
  return value.get<std::optional<std::string>>().value_or(std::nullopt);
}

}  // namespace transmission_service

// Takes a typed list as it is. The two untyped forms are filtered instead: an array with a model,
// a null and a string gives a list of one. Anything else gives an empty list, on which the add
// methods return at once.
Models QKTransmissionService::modelsOf(const Value& value) {
  if (auto models = value.get<Models>()) return *models;
  Models found;
  if (auto objects = value.get<std::vector<platform::ObjectPtr>>()) {
    for (const auto& object : *objects) {
      if (auto model = std::dynamic_pointer_cast<QKFileListModel>(object)) found.push_back(model);
    }
  } else if (auto values = value.get<platform::Array>()) {
    for (const auto& each : *values) {
      if (auto model = modelOf(each)) found.push_back(model);
    }
  }
  return found;
}

// Like modelsOf, but for paths: entries of an untyped array that aren't strings are skipped and
// the order of the rest is kept.
std::vector<std::string> QKTransmissionService::pathsOf(const Value& value) {
  if (auto paths = value.get<std::vector<std::string>>()) return *paths;
  std::vector<std::string> found;
  if (auto values = value.get<platform::Array>()) {
    for (const auto& each : *values) {
      if (auto text = each.get<std::string>()) found.push_back(*text);
    }
  }
  return found;
}

// Callers find these methods by selector text, so the spelling is part of the contract, down to
// the capital in "Completion:" of one upload form. The small functions in between take plain
// values and convert them, so a wrong type ends in null or empty and not in a failed call.
QK_CLASS(QKTransmissionService, QKMediatorObject, QKTransmissionServiceProtocol)
    .method(QKTransmissionServiceProtocol::kSetNetworkParamsSelector,
            &QKTransmissionService::setNetworkParams)
    .method("setTransmissViaWWANEnable:", &QKTransmissionService::setTransmissViaWWANEnable)
    .method(QKTransmissionServiceProtocol::kUserLoginedSelector,
            &QKTransmissionService::userLoginedWithUserId)
    // The login code sends it with one empty argument.
    .method(
        "userLogouted",
        +[](QKTransmissionService& self, Value) { self.userLogouted(); })
    .method(
        "addDownloadTransmissionWithFileModel:",
        +[](QKTransmissionService& self, Value model) {
          self.addDownloadTransmissionWithFileModel(modelOf(model));
        })
    .method(
        "addUpdateDownloadTransmissionWithFileModel:",
        +[](QKTransmissionService& self, Value model) {
          self.addUpdateDownloadTransmissionWithFileModel(modelOf(model));
        })
    .method(
        QKTransmissionServiceProtocol::kAddDownloadsSelector,
        +[](QKTransmissionService& self, Value models) {
          self.addDownloadTransmissionsWithFileModels(QKTransmissionService::modelsOf(models));
        })
    .method("removeAllDownloadedFileModels", &QKTransmissionService::removeAllDownloadedFileModels)
    .method(
        "addUploadImagePickerResults:totalSize:toTargetFileModel:",
        +[](QKTransmissionService& self, Value results, int64_t size, Value target) {
          // A value of another type becomes an empty selection, and the method then returns
          // without a request.
          self.addUploadImagePickerResults(results.get<QKTransmissionService::Results>().value_or(
                                               QKTransmissionService::Results{}),
                                           size, modelOf(target));
        })
    .method(
        QKTransmissionServiceProtocol::kAddUploadFileSelector,
        +[](QKTransmissionService& self, Value path, Value target) {
          self.addUploadFileWithPath(pathOf(path), modelOf(target));
        })
    .method(
        "addUploadFileWithPath:toTargetFileModel:Completion:",
        +[](QKTransmissionService& self, Value path, Value target, Value completion) {
          self.addUploadFileWithPath(pathOf(path), modelOf(target), callBackOf(completion));
        })
    .method(
        "addUploadFileWithPath:toTargetFileModel:transmissionOption:completion:",
        +[](QKTransmissionService& self, Value path, Value target, Value option, Value completion) {
          // A missing option is passed as empty text, the same as the form without an option does.
          self.addUploadFileWithPath(pathOf(path), modelOf(target), pathOf(option).value_or(""),
                                     callBackOf(completion));
        })
    .method(
        QKTransmissionServiceProtocol::kAddUploadFilesSelector,
        +[](QKTransmissionService& self, Value paths, Value target) {
          self.addUploadFilesWithPathArray(QKTransmissionService::pathsOf(paths), modelOf(target));
        })
    .method(
        "checkApprovalBeforeAddUploadTransmissionWithTargetFileModel:completion:",
        +[](QKTransmissionService& self, Value target, Value completion) {
          self.checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
              modelOf(target), checkCompletionOf(completion));
        })
    .method(
        "addUploadTransmissionWithFileModel:targetFileModel:",
        +[](QKTransmissionService& self, Value model, Value target) {
          self.addUploadTransmissionWithFileModel(modelOf(model), modelOf(target));
        })
    .method(
        "addUploadTransmissionsWithFileModels:targetFileModel:",
        +[](QKTransmissionService& self, Value models, Value target) {
          self.addUploadTransmissionsWithFileModels(QKTransmissionService::modelsOf(models),
                                                    modelOf(target));
        })
    .method(
        "addPreviewTransmissionWithFileModel:withCompletion:",
        +[](QKTransmissionService& self, Value model, Value completion) {
          self.addPreviewTransmissionWithFileModel(modelOf(model), callBackOf(completion));
        })
    .method(
        "addPreviewOriginImageTransmissionWithFileModel:withCompletion:",
        +[](QKTransmissionService& self, Value model, Value completion) {
          self.addPreviewOriginImageTransmissionWithFileModel(modelOf(model),
                                                              callBackOf(completion));
        })
    .method(
        "cancelPreviewTransmissionWithFileModel:",
        +[](QKTransmissionService& self, Value model) {
          self.cancelPreviewTransmissionWithFileModel(modelOf(model));
        })
    .method(
        "checkCanDownloadForPreviewWithFileModel:completion:",
        +[](QKTransmissionService& self, Value model, Value completion) {
          self.checkCanDownloadForPreviewWithFileModel(
              modelOf(model),
              completion.get<QKTransmissionService::PreviewCheckCompletion>().value_or(nullptr));
        });
// Both editions take over the selectors above and register none of their own.
QK_CLASS(QKTransmissionServiceVersionPrivate, QKTransmissionService);
QK_CLASS(QKTransmissionServiceVersionPublic, QKTransmissionService);

// Session and settings -----------------------------------------------------------------

void QKTransmissionService::setNetworkParams(std::shared_ptr<NetworkParam> params) {
  QKTransmission::setUpNetworkParams(params, userFacade());
}

void QKTransmissionService::setTransmissViaWWANEnable(bool flag) {
  facade().config().setTransmissViaWWANEnable(flag);
}

void QKTransmissionService::userLoginedWithUserId(std::string userId) {
  QKTransmission::userloginedWithUserId(userId);
}

void QKTransmissionService::userLogouted() {
  QKTransmission::logoutCurrentUser();
}

// Downloads -----------------------------------------------------------------------------

void QKTransmissionService::addDownloadTransmissionWithFileModel(const Model& model) {
  // A null model is dropped here, so the list form gets a list of exactly one real model.
  if (model) addDownloadTransmissionsWithFileModels({model});
}

void QKTransmissionService::addUpdateDownloadTransmissionWithFileModel(const Model& model) {
  if (!model) return;
  QKHUDHelper::showHUDLoading();
  // Held by the callback, because the service may otherwise be gone before the answer comes.
  auto self = sharedAs<QKTransmissionService>();
  QKFileModelHelper::checkIsLatestWithLocalFileModel(
      model, [self](bool isLatest, const Model& newer, const std::shared_ptr<ErrorInfo>& error) {
        // Hidden before the outcomes part, so the loading indicator goes away on an error and on
        // an up-to-date file as well.
        QKHUDHelper::hideHUDLoading();
        if (error) return toastError(error);
        if (isLatest) return toastKey(kNoNeedToUpdateKey);
        // The newer model takes the ordinary way in, so permission and approval are checked for it
        // like for a first download.
        self->addDownloadTransmissionWithFileModel(newer);
      });
}

void QKTransmissionService::addDownloadTransmissionsWithFileModels(const Models& models) {
  if (models.empty()) return;
  // A local check that runs before the approval request. One refusal covers the whole list, so
  // nothing is downloaded in part.
  if (!QKPriviligeHelper::canDownloadWithModels(models)) return toastKey(kNoOfflinePermissionKey);
  // The same completion serves the approval reply and the refusal for a missing service, so both
  // end in the error toast. A request that succeeds without permission to transfer queues nothing
  // and shows nothing here.
  QKTransmissionService::ApprovalCompletion answered =
      [models](bool succeeded, bool, bool mayTransfer, const std::shared_ptr<ErrorInfo>& error) {
        if (!succeeded) return toastError(error);
        if (mayTransfer) facade().downloadTransmission()->addToTransmissionWithFileModels(models);
      };
  if (auto approvals = approvalsOrRefuse(answered))
    approvals->commitDownloadApprovalWithFileModels(models, answered);
}

void QKTransmissionService::removeAllDownloadedFileModels() {
  facade().downloadTransmission()->deleteAllCompletedItems();
}

// Uploads -------------------------------------------------------------------------------

void QKTransmissionService::uploadPaths(const std::vector<std::string>& paths,
                                        const Model& target) {
  Models models;
  for (const auto& path : paths) {
    // A path that gives no model is left out and the others go on. With none left, no approval is
    // requested.
    if (auto model = uploadFileModelOfPath(path, target)) models.push_back(model);
  }
  if (!models.empty()) addUploadTransmissionsWithFileModels(models, target);
}

// The one step of a path upload that differs between the editions in how a model is made, which is
// why it is a method of its own.
Model QKTransmissionService::uploadFileModelOfPath(const std::optional<std::string>& path,
                                                   const Model& target) {
  return QKTransmissionHelper::uploadFileModelWithFileLocalPath(path, target);
}

void QKTransmissionService::addUploadFilesWithPathArray(const std::vector<std::string>& all,
                                                        const Model& target) {
  std::vector<std::string> paths;
  for (const auto& path : all) {
    // Each refused name has shown its toast by now. With "good.txt" and one refused name, only
    // "good.txt" goes on.
    if (nameIsKept(path)) paths.push_back(path);
  }
  if (paths.empty() || !target) return;
  // Measured over the kept paths only, so a refused file doesn't count against the space.
  const int64_t size = QKTransmissionHelper::sizeOfUploadFileWithFileLocalPathArray(paths);
  const auto types = QKTransmissionHelper::fileTypesWithFileLocalPathArray(paths).value_or(
      std::vector<std::string>{});
  auto self = sharedAs<QKTransmissionService>();
  checkCloudSpace(size, types, target,
                  [self, paths, target](bool succeeded, const std::shared_ptr<ErrorInfo>& error) {
                    // The models are made after this point, so a refusal for lack of space leaves
                    // nothing to undo.
                    if (!succeeded) return toastError(error);
                    self->uploadPaths(paths, target);
                  });
}

void QKTransmissionService::addUploadFileWithPath(const std::optional<std::string>& path,
                                                  const Model& target) {
  // The guard has to come first, as the path is dereferenced to build the list of one.
  if (!qk_isEmptyWithString(path) && target) addUploadFilesWithPathArray({*path}, target);
}

void QKTransmissionService::addUploadFileWithPath(const std::optional<std::string>& path,
                                                  const Model& target,
                                                  QKTransmissionCallBack completion) {
  addUploadFileWithPath(path, target, "", std::move(completion));
}

void QKTransmissionService::addUploadFileWithPath(const std::optional<std::string>& path,
                                                  const Model& target,
                                                  const std::string& option,
                                                  QKTransmissionCallBack completion) {
  // Unlike the form without a completion, this one answers a refusal, so the caller isn't left
  // waiting.
  if (qk_isEmptyWithString(path) || !target || !nameIsKept(path)) {
    return tell(completion, false, false);
  }
  const std::vector<std::string> paths{*path};
  const int64_t size = QKTransmissionHelper::sizeOfUploadFileWithFileLocalPathArray(paths);
  const auto types = QKTransmissionHelper::fileTypesWithFileLocalPathArray(paths).value_or(
      std::vector<std::string>{});
  auto self = sharedAs<QKTransmissionService>();
  checkCloudSpace(
      size, types, target,
      [self, path, target, option, size, completion](bool succeeded,
                                                     const std::shared_ptr<ErrorInfo>& error) {
        // The error goes to the caller's completion and isn't toasted here, which leaves the
        // caller to decide what to show.
        if (!succeeded) return tell(completion, false, false, nullptr, false, std::nullopt, error);
        auto model = self->uploadFileModelOfPath(path, target);
        if (!model) return tell(completion, false, false);
        // The callback's progress takes its total from the model.
        if (qk_isEmptyWithString(model->fileSize)) model->fileSize = std::to_string(size);
        // Set before the model is queued, so the option is on it from the moment the upload list
        // has it.
        setQk_transmissionOption(*model, option);
        // The approval check of every other upload runs here too:
        // a folder whose uploads need approval gets none past it.
        self->uploadThroughPolicy(
            {model}, target,
            [model, completion](bool added, const std::shared_ptr<ErrorInfo>& error) {
              if (!added) {
                return tell(completion, false, false, nullptr, false, std::nullopt, error);
              }
              // Registered once the model has been queued. A refused upload was answered above and
              // leaves no entry in the proxy, so its callback isn't called a second time from
              // there.
              QKTransmissionCallBackProxy::sharedInstance()->addFileModel(model, completion);
            });
      });
}

void QKTransmissionService::addUploadImagePickerResults(const Results& results,
                                                        int64_t totalSize,
                                                        const Model& target) {
  if (results.empty() || !target) return;
  for (const auto& result : results) {
    // One result that is null or has no URL refuses the whole selection before a request is sent.
    // With two good pictures and one bad, none is uploaded.
    if (!result || qk_isEmptyWithString(result->absoluteURL)) return toastKey(kPictureMissingKey);
  }
  const auto types = QKTransmissionHelper::fileTypesWithImagePickerResults(results).value_or(
      std::vector<std::string>{});
  auto self = sharedAs<QKTransmissionService>();
  checkCloudSpace(totalSize, types, target,
                  [self, results, target](bool succeeded, const std::shared_ptr<ErrorInfo>& error) {
                    if (!succeeded) return toastError(error);
                    auto models = QKTransmissionHelper::uploadFileModelsWithImagePickerResults(
                        results, target, self->userSettings());
                    // The helper may give no list at all or an empty one. Both mean that there is
                    // nothing to upload.
                    if (models && !models->empty())
                      self->addUploadTransmissionsWithFileModels(*models, target);
                  });
}

void QKTransmissionService::checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
    const Model& target,
    CheckCompletion completion) {
  // Only the success flag and the error are passed on. Whether approval is needed and whether the
  // upload may go are dropped, so a true answer means that the request succeeded.
  ApprovalCompletion answered = [completion](bool succeeded, bool, bool,
                                             const std::shared_ptr<ErrorInfo>& error) {
    if (completion) completion(succeeded, error);
  };
  if (auto approvals = approvalsOrRefuse(answered))
    approvals->requestUploadApprovalWithTargetFileModel(target, answered);
}

void QKTransmissionService::addUploadTransmissionWithFileModel(const Model& model,
                                                               const Model& target) {
  if (model) addUploadTransmissionsWithFileModels({model}, target);
}

void QKTransmissionService::addUploadTransmissionsWithFileModels(const Models& models,
                                                                 const Model& target) {
  // Without an outcome callback, an approval refusal shows only as the toast for its error.
  uploadThroughPolicy(models, target, nullptr);
}

void QKTransmissionService::uploadThroughPolicy(const Models& models,
                                                const Model& target,
                                                UploadAdded added) {
  // Returns without calling the outcome callback, so a caller that waits for an answer has to pass
  // at least one model.
  if (models.empty()) return;
  // A name the client could not keep, or one that deceives, is refused
  // with the name check's toast before any request; the others go on.
  Models named;
  for (const auto& model : models) {
    // The name on the server counts: with uploadedPath "/docs/new.txt" and filePath
    // "/docs/old.txt", "new.txt" is checked. The file path is used only when there is no uploaded
    // path.
    if (nameIsKept(model->uploadedPath ? model->uploadedPath : model->filePath)) {
      named.push_back(model);
    }
  }
  if (named.empty()) {
    // No error goes along, because the name check has already shown its own toast.
    if (added) added(false, nullptr);
    return;
  }
  ApprovalCompletion answered = [named, added](bool succeeded, bool approvalNeeded, bool mayUpload,
                                               const std::shared_ptr<ErrorInfo>& error) {
    // All three answers must agree. A request that succeeds but reports that approval is needed
    // gives true, true and some third value, and the models stay out of the list.
    const bool goes = succeeded && !approvalNeeded && mayUpload;
    // The second argument is true when nobody waits for the outcome and false when a caller passed
    // a callback.
    if (goes) facade().uploadTransmission()->addToTransmissionWithFileModels(named, !added);
    toastError(error);
    // Called after queueing, because the caller registers its completion for the queued model in
    // here. It is told false when the models were held back, with or without an error.
    if (added) added(goes, error);
  };
  if (auto approvals = approvalsOrRefuse(answered))
    approvals->uploadApprovalWithFileModels(named, target, answered);
}

void QKTransmissionService::checkCloudSpace(int64_t size,
                                            const std::vector<std::string>& types,
                                            const Model& target,
                                            CheckCompletion completion) {
  // Describes the target folder together with the size and the file types. The public edition
  // sends the folder's parts one by one and no types.
  userFacade()->checkCloudSpaceWithFileSize(
      {.fileSize = size, .target = folderOf(target), .fileTypes = types}, std::move(completion));
}

// Previews -------------------------------------------------------------------------------

bool QKTransmissionService::mayDownloadForPreview(const Model& model) {
  return QKPriviligeHelper::canDownloadWithModels({model});
}

// Reduces the approval answer to one yes or no. A refusal may come without an error, when the
// request succeeded but the transfer isn't allowed.
void QKTransmissionService::permitPreview(const Model& model, PreviewPermission permission) {
  ApprovalCompletion answered = [permission](bool succeeded, bool, bool mayTransfer,
                                             const std::shared_ptr<ErrorInfo>& error) {
    permission(succeeded && mayTransfer, error);
  };
  if (auto approvals = approvalsOrRefuse(answered))
    approvals->requestDownloadApprovalWithFileModels({model}, answered);
}

void QKTransmissionService::addPreviewTransmissionWithFileModel(const Model& model,
                                                                QKTransmissionCallBack completion) {
  // Reported as failed and finished, since no transfer will follow for a null model.
  if (!model) return tell(completion, false, true);
  auto& preview = facade().previewTransmission();
  // Set before the model can be queued, so the proxy already listens when the preview's progress
  // begins.
  preview->setDelegate(QKTransmissionCallBackProxy::sharedInstance());
  // Comparing the local copy reads the whole file: on a global queue, and
  // the answer goes on on the main queue.
  // Every lookup of the service makes a new one, which the caller drops at
  // once: the check holds it until it answers (it keeps no state).
  auto self = std::dynamic_pointer_cast<QKTransmissionService>(shared_from_this());
  // Mutable, so that the inner block can move the service out of this one. In a constant closure
  // the move would turn into a copy, and the last reference could be dropped on the background
  // queue.
  platform::DispatchQueue::global().async([self, model, completion]() mutable {
    auto local = QKTransmissionHelper::absoluteLocalPathWithFileModel(model);
    int64_t size = 0;
    if (local) {
      std::error_code code;
      // This form reports a failure through the code and doesn't throw, for example when the file
      // vanished after the lookup.
      size = static_cast<int64_t>(std::filesystem::file_size(*local, code));
      // A failed file_size answers the largest unsigned value, which becomes -1 in the cast. Zero
      // keeps the progress total from going negative.
      if (code) size = 0;
    }
    // Let go of the service on the main queue only.
    platform::DispatchQueue::main().async([self = std::move(self), model, completion, local, size] {
      self->previewWithLocalCopy(model, completion, local, size);
    });
  });
}

void QKTransmissionService::previewWithLocalCopy(const Model& model,
                                                 const QKTransmissionCallBack& completion,
                                                 const std::optional<std::string>& local,
                                                 int64_t size) {
  // With a copy at hand nothing is downloaded, so the answer comes before the permission checks. A
  // 5-byte file reports 5 of 5 units, succeeded, finished and local, with its path.
  if (local) {
    auto progress = std::make_shared<QKTransmissionProgress>();
    progress->totalUnitCount = size;
    progress->completedUnitCount = progress->totalUnitCount;
    return tell(completion, true, true, progress, true, local);
  }
  // The permission known locally is asked first, which spares the request when the preview can't
  // go on anyway.
  if (!mayDownloadForPreview(model)) {
    toastKey(kNoOfflinePermissionKey);
    return tell(completion, false, true);
  }
  permitPreview(model, [model, completion](bool mayGo, const std::shared_ptr<ErrorInfo>& error) {
    // Answered as not finished, unlike the refusal above, and with the error if there was one.
    if (!mayGo) return tell(completion, false, false, nullptr, false, std::nullopt, error);
    // The permission comes back later, so the list is fetched from the facade again at this point.
    facade().previewTransmission()->addToTransmissionWithFileModels({model});
    // From here on the proxy holds the completion, and the list's events reach the caller through
    // it.
    QKTransmissionCallBackProxy::sharedInstance()->addFileModel(model, completion);
  });
}

void QKTransmissionService::addPreviewOriginImageTransmissionWithFileModel(
    const Model& model,
    QKTransmissionCallBack completion) {
  if (!model) return tell(completion, false, true);
  // Marks the caller's own model and not a copy, so the mark is still there after this call. It
  // must be set before the local lookup, which is given the same model.
  model->isOriginalImage = true;
  addPreviewTransmissionWithFileModel(model, std::move(completion));
}

void QKTransmissionService::cancelPreviewTransmissionWithFileModel(const Model& model) {
  if (!model) return;
  auto& preview = facade().previewTransmission();
  // The transfer is paused while its item is still in the list. After the deletion there would be
  // no item left to pause.
  preview->pauseTransmissionWithFileModel(model);
  preview->deleteItemWithFileModel(model);
}

void QKTransmissionService::checkCanDownloadForPreviewWithFileModel(
    const Model& model,
    PreviewCheckCompletion completion) {
  // Lets the branches below answer without testing for an absent completion each time.
  auto answer = [completion](bool checked, const std::shared_ptr<ErrorInfo>& error, bool may) {
    if (completion) completion(checked, error, may);
  };
  if (!model) return answer(false, nullptr, false);
  if (!QKPriviligeHelper::canDownloadWithModels({model})) {
    toastKey(kNoOfflinePermissionKey);
    // Answered as not checked, whereas the public edition answers the same refusal as checked but
    // not allowed.
    return answer(false, nullptr, false);
  }
  permitPreview(model, [answer](bool mayGo, const std::shared_ptr<ErrorInfo>& error) {
    // Reported as checked even when the request failed. The error and the last flag tell the two
    // apart.
    answer(true, error, mayGo);
  });
}

// The public edition ----------------------------------------------------------------------

void QKTransmissionServiceVersionPublic::addDownloadTransmissionsWithFileModels(
    const Models& models) {
  if (models.empty()) return;
  if (!QKPriviligeHelper::canDownloadWithModels(models)) return toastKey(kNoOfflinePermissionKey);
  // The network facade, kept for the callback, which needs it again for the login record and the
  // DLP check.
  auto facade = userFacade();
  // Takes the place of the approval request in this edition. The answer has three ways out: a
  // failed request shows its error, managed files show a notice, and only unmanaged ones go on to
  // be downloaded.
  facade->userODCManagedWithFileModels(
      models, [models, facade](bool succeeded, const std::shared_ptr<ErrorInfo>& error, bool managed) {
        if (!succeeded) return toastError(error);
        if (managed) return toastKey(kManagedKey);
        _downloadFileModels(*facade, models);
      });
}

namespace transmission_service {

// The common end of the ways that let the downloads go on: no check needed, check passed, or the
// user chose to continue.
void addDownloads(const Models& copies) {
  facade().downloadTransmission()->addToTransmissionWithFileModels(copies);
}

// The "windows" warning: the user may go on with the downloads anyway.
void askToCarryOn(const std::string& message, const Models& copies) {
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      QKUnity::getLocalizedString("Message"), message, platform::UIAlertControllerStyle::Alert);
  // Has no handler, so cancelling just closes the alert and the copies are dropped without being
  // queued.
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString(QKTransmissionServiceVersionPublic::kCarryOnKey),
      platform::UIAlertActionStyle::Destructive, [copies](const auto&) { addDownloads(copies); }));
  auto top = QKMediator::sharedInstance().navigator().topmostNavigationController();
  // Without a navigation controller no question can be shown. Nothing is queued then, because only
  // the second button does that.
  if (top) top->presentViewController(alert, true, nullptr);
}

// What a refusal of the check says should happen to the copies.
void followDLPRefusal(const std::shared_ptr<HttpResponse>& reply, const Models& copies) {
  // No reply from the server at all (a dropped connection, a page that is
  // not the service's): the check was not made, so nothing goes past it.
  if (!reply || !reply->responseObject || !reply->responseObject->is_object()) {
    // Prefers the reply's own error. The general unreadable-reply error covers a missing reply and
    // one that names no error.
    if (reply && reply->errorInfo) return toastError(reply->errorInfo);
    return toastError(QKNetWorkCompletion::unreadableReplyError());
  }
  const Json& body = *reply->responseObject;
  const auto message = qk_stringValueForKey(body, "message", std::nullopt);
  const Json* extra = qk_dictionaryValueForKey(body, "extra_info");
  if (qk_isEmptyWithString(message) || !extra) return addDownloads(copies);
  const std::string warnType = qk_stringValueForKey(*extra, "warnType");
  // The toast kind ends the matter: the message is shown and the copies aren't queued.
  if (warnType == QKTransmissionServiceVersionPublic::kDLPWarningToast) {
    return QKHUDHelper::showToastWithMessage(message);
  }
  // The windows kind leaves the choice to the user, so the copies travel with the alert until a
  // button is pressed.
  if (warnType == QKTransmissionServiceVersionPublic::kDLPWarningWindows) {
    return askToCarryOn(*message, copies);
  }
  addDownloads(copies);
}

}  // namespace transmission_service

void QKTransmissionServiceVersionPublic::_downloadFileModels(QKNetWork& facade, const Models& models) {
  Models copies;
  for (const auto& model : models) {
    // The loop finishes before anything is queued, so one refused model stops the whole batch.
    // With three models and the second refused, none is downloaded.
    if (!QKPriviligeHelper::canDownloadWithModel(model)) return toastKey(kNoOfflinePermissionKey);
    // The state is changed on a copy, so the caller's model, which may be on show in a file list,
    // keeps its own.
    auto copy = model->qk_copy();
    copy->fileState = QKFileListModel::kFileStateTransferItem;
    copies.push_back(copy);
  }
  const QKLoginModel& login = facade.loginRecord();
  // The check is made when at least one of the two login settings is on. With both off, the copies
  // are queued at once without a request or a loading indicator.
  if (!login.openDLPAi.get() && !login.openAV.get()) return addDownloads(copies);
  QKHUDHelper::showHUDLoading();
  facade.checkDLPStateWithFileModels(
      copies, [copies](bool succeeded, const std::shared_ptr<HttpResponse>& reply) {
        // Hidden first, so that a toast or an alert from the refusal doesn't appear under the
        // loading indicator.
        QKHUDHelper::hideHUDLoading();
        if (succeeded) return addDownloads(copies);
        followDLPRefusal(reply, copies);
      });
}

void QKTransmissionServiceVersionPublic::addUploadImagePickerResults(const Results& results,
                                                                     int64_t totalSize,
                                                                     const Model& target) {
  if (results.empty() || !target) return;
  for (const auto& result : results) {
    if (!result || qk_isEmptyWithString(result->absoluteURL)) return toastKey(kPictureMissingKey);
  }
  auto self = sharedAs<QKTransmissionService>();
  // Passes no file types, as this edition's space check doesn't use them.
  checkCloudSpace(totalSize, {}, target,
                  [self, results, target, &settings = userSettings()](
                      bool succeeded, const std::shared_ptr<ErrorInfo>& error) {
                    if (!succeeded) return toastError(error);
                    auto models = QKTransmissionHelper::uploadFileModelsWithImagePickerResults(
                        results, target, settings);
                    if (models && !models->empty())
                      self->addUploadTransmissionsWithFileModels(*models, target);
                    // Reached only after the space check has passed. It counts the picked results
                    // and not the models made from them, so the event is recorded even when no
                    // model came out.
                    recordPickerUpload(results);
                  });
}

// Types 0, 1 and 4 give the photo kind, 2 and 3 the video kind. Other numbers, including the -1 of
// a null first result, give empty text.
std::string QKTransmissionServiceVersionPublic::uploadKindOfFileType(int64_t fileType) {
  switch (fileType) {
    case 0:
    case 1:
    case 4:
      return kPhotoKind;
    case 2:
    case 3:
      return kVideoKind;
    default:
      return "";
  }
}

Model QKTransmissionServiceVersionPublic::uploadFileModelOfPath(
    const std::optional<std::string>& path,
    const Model& target) {
  // The helper's plain form makes no model of a local path in this
  // edition; the model is the same in both, so a local upload takes the
  // other edition's form rather than adding nothing.
  return QKTransmissionHelper::uploadFileModelWithFileLocalPathVersionPrivate(path, target);
}

void QKTransmissionServiceVersionPublic::
    checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(const Model&,
                                                                CheckCompletion completion) {
  // This edition asks nobody, so the completion runs before the method returns. Callers must be
  // ready for that, as the other edition goes through the approval service.
  if (completion) completion(true, nullptr);
}

void QKTransmissionServiceVersionPublic::addUploadTransmissionsWithFileModels(const Models& models,
                                                                              const Model& target) {
  uploadThroughPolicy(models, target, nullptr);
}

void QKTransmissionServiceVersionPublic::uploadThroughPolicy(const Models& models,
                                                             const Model&,
                                                             UploadAdded added) {
  if (models.empty()) return;
  // Queued at once, with no approval request in between. The target isn't needed, because only
  // that request used it.
  facade().uploadTransmission()->addToTransmissionWithFileModels(models, !added);
  // Comes after queueing, as in the other edition, so a completion registered in the callback
  // finds its model already in the list.
  if (added) added(true, nullptr);
}

void QKTransmissionServiceVersionPublic::checkCloudSpace(int64_t size,
                                                         const std::vector<std::string>&,
                                                         const Model& target,
                                                         CheckCompletion completion) {
  // Turns an absent part of the folder into empty text, so the request gets a value for each of
  // them.
  auto text = [](const std::optional<std::string>& value) {
    return std::optional<std::string>(value.value_or(""));
  };
  userFacade()->checkCloudSpaceWithFileSize(
      size, text(target->filePath), text(target->pathType), std::string(target->from),
      text(target->prefix_neid),
      [completion](const std::shared_ptr<EntryResponse>& reply, bool permitted) {
        // An error is passed only for a refusal that came with a reply. Permission gives none, and
        // neither does a missing reply, so the caller then sees a refusal without an error and the
        // toast helper shows nothing.
        if (completion) completion(permitted, permitted || !reply ? nullptr : reply->errorInfo);
      });
}

bool QKTransmissionServiceVersionPublic::mayDownloadForPreview(const Model& model) {
  return QKPriviligeHelper::canDownloadWithModel(model);
}

void QKTransmissionServiceVersionPublic::permitPreview(const Model& model,
                                                       PreviewPermission permission) {
  // Shows its own toasts, unlike the other edition's form, which leaves the error to the
  // completion. The error is still passed along, so a receiver that toasted it again would show it
  // twice.
  userFacade()->userODCManagedWithFileModel(
      model, [permission](bool succeeded, const std::shared_ptr<ErrorInfo>& error, bool managed) {
        if (!succeeded) {
          toastError(error);
          return permission(false, error);
        }
        if (managed) {
          toastKey(kManagedKey);
          // No error goes with this refusal: a managed file is a valid answer and not a failure,
          // and the user has just been told.
          return permission(false, nullptr);
        }
        permission(true, nullptr);
      });
}

void QKTransmissionServiceVersionPublic::checkCanDownloadForPreviewWithFileModel(
    const Model& model,
    PreviewCheckCompletion completion) {
  auto answer = [completion](bool checked, const std::shared_ptr<ErrorInfo>& error, bool may) {
    if (completion) completion(checked, error, may);
  };
  if (!model) return answer(false, nullptr, false);
  if (!QKPriviligeHelper::canDownloadWithModel(model)) {
    toastKey(kNoOfflinePermissionKey);
    // Checked, but not allowed: the missing permission is itself the result of the check.
    return answer(true, nullptr, false);
  }
  userFacade()->userODCManagedWithFileModel(
      model, [answer](bool succeeded, const std::shared_ptr<ErrorInfo>& error, bool managed) {
        if (!succeeded) {
          toastError(error);
          // The only refusal of a real model that counts as not checked, since the request gave no
          // usable answer.
          return answer(false, error, false);
        }
        if (managed) {
          toastKey(kManagedKey);
          return answer(true, nullptr, false);
        }
        answer(true, nullptr, true);
      });
}
