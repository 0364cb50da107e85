/*
 * Turns the script messages of an approval page into calls on the app's services. A message's text
 * is first read as JSON, then its name picks one action, which checks the body's shape and returns
 * quietly when it does not fit. What passes is built into a file model, a delivery or an approval
 * and handed to a service looked up through QKMediator at that moment, so the handler keeps no
 * state between messages. File previews and folder openings share one last step, which shows a
 * toast when the preview fails.
 */
#include "approvals/web/QKApprovalWebViewHandler.h"

#include <memory>

#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/service/QKTransmissionApprovalUploadViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/model/QKDelivery.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKApprovalWebViewHandler, QKBaseWebViewHandler);

namespace approval_web_handler {

using Model = std::shared_ptr<QKFileListModel>;

// The page posts JSON; a body that is no JSON text is the text itself.
Json approvalBodyOf(const std::string& body) {
  // With exceptions turned off, a failed parse gives a discarded value instead of throwing. So
  // 12345 becomes a number, "77" in quotes the text 77, and a bare word stays that word as a text.
  Json parsed = Json::parse(body, nullptr, false);
  return parsed.is_discarded() ? Json(body) : parsed;
}

Model approvalFileOf(const Json& item) {
  // Null means the item is no file: previewFile then stops, and downloadFile leaves that item out.
  if (!item.is_object()) return nullptr;
  auto entry = Entry::initWithAttributes(item);
  return entry ? QKFileListModel::convertFileListModelByEntry(entry) : nullptr;
}

void approvalPreview(const std::shared_ptr<QKPreviewRequest>& request) {
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview || !request) return;
  preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    // Success needs nothing here. A failure without an error object still calls for a toast, with
    // no message.
    if (response && !response->isSucceed)
      QKHUDHelper::showToastWithMessage(response->error ? response->error->message : std::nullopt);
  });
}

}  // namespace approval_web_handler

using namespace approval_web_handler;

// Each name here needs its branch in the dispatch below, spelled the same.
std::vector<std::string> QKApprovalWebViewHandler::jsListnerStrings() {
  return {"toBack", "previewFile", "downloadFile", "uploadFile", "shareLink", "previewFolder"};
}

void QKApprovalWebViewHandler::userContentControllerDidReceiveScriptMessage(
    platform::WKUserContentController&,
    const platform::WKScriptMessage& message) {
  const Json body = approvalBodyOf(message.body);
  // Names are compared exactly and an unknown one falls through to nothing: UploadFile does not
  // reach uploadFile.
  if (message.name == "toBack") return toBack();
  if (message.name == "previewFile") return previewFile(body);
  if (message.name == "downloadFile") return downloadFile(body);
  if (message.name == "shareLink") return shareLink(body);
  if (message.name == "uploadFile") return uploadFile(body);
  if (message.name == "previewFolder") return previewFolder(body);
}

void QKApprovalWebViewHandler::toBack() {
  if (auto web = webViewController()) web->popBack();
}

void QKApprovalWebViewHandler::previewFile(const Json& body) {
  auto model = approvalFileOf(body);
  if (!model) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(model);
  if (!request) return;
  // The request lists this one file, so the preview has no neighbours from the page.
  request->fileModels = {model};
  request->editable = false;
  approvalPreview(request);
}

void QKApprovalWebViewHandler::downloadFile(const Json& body) {
  if (!body.is_array()) return;
  QKTransmissionServiceProtocol::FileModels models;
  for (const Json& item : body) {
    // An unreadable item drops out alone; the others keep the order of the page.
    if (auto model = approvalFileOf(item)) models.push_back(model);
  }
  if (auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
    transmission->addDownloadTransmissionsWithFileModels(models);
}

void QKApprovalWebViewHandler::shareLink(const Json& body) {
  if (!body.is_object()) return;
  auto delivery = QKDelivery::modelWithDictionary(body);
  if (!delivery) return;
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = delivery->filePath;
  model->fileName = delivery->filePath;
  model->pathType = delivery->pathType;
  model->neid = delivery->neid;
  model->nsid = delivery->nsid;
  if (auto links = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>())
    links->shareDelivery(delivery, model);
}

void QKApprovalWebViewHandler::uploadFile(const Json& body) {
  // A text is taken without its quotes, and dump() would keep them. The number 12345 dumps to
  // 12345, and null becomes empty and ends the call below.
  const std::string taskId = body.is_string() ? body.get<std::string>()
                             : body.is_null() ? std::string()
                                              : body.dump();
  if (taskId.empty()) return;
  auto approval = std::make_shared<QKApproval>();
  approval->taskId = taskId;
  auto screen =
      QKMediator::sharedInstance().service<QKTransmissionApprovalUploadViewControllerProtocol>();
  if (!screen) return;
  // The approval is set before the screen is presented, so the screen knows its task when it comes
  // up.
  screen->setApproval(approval);
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

void QKApprovalWebViewHandler::previewFolder(const Json& body) {
  if (!body.is_object()) return;
  auto model = std::make_shared<QKFileListModel>();
  model->neid = qk_stringValueForKey(body, "id", std::nullopt);
  model->nsid = qk_stringValueForKey(body, "nsid", std::nullopt);
  model->filePath = qk_stringValueForKey(body, "path", std::nullopt);
  // The page posts no path type for a folder, so it is fixed here.
  model->pathType = "ent";
  QKHUDHelper::showHUDLoading();
  QKNetWork::shardstance()->requestMetaDataOfFileModel(
      model, [](bool ok, const Model& current, const std::shared_ptr<ErrorInfo>& error) {
        // Hidden before any of the returns below, so the loading sign goes away on error, on a
        // file and on a folder alike.
        QKHUDHelper::hideHUDLoading();
        if (!ok) return QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
        // The server's answer decides what the path is, not the page: a file ends here without a
        // preview or a toast.
        if (!current || !current->isDir) return;
        approvalPreview(QKPreviewRequest::previewRequestWithPreviewFileModel(current));
      });
}
