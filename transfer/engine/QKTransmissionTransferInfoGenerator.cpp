/*
 * Turns a file model into the transfer request for one direction, copying fields and starting no
 * transfer itself. Two local helpers hold the common mapping: one fills both kinds of upload, the
 * other both editions of a download, and the public methods add what differs. A preview is mapped
 * on its own, with fewer fields. Each entry point answers nullptr for a null model before a helper
 * dereferences it. Building a private-edition download also writes a log record, so that call has
 * an effect beyond its result.
 */
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

#include <string_view>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "server/api/QKRecordLogHelper.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTransferInfo.h"

namespace {

// The type under which recordLogWithType files a download.
constexpr unsigned kDownloadLogType = 2;

// A missing value and an empty one become the same "", so a request cannot tell its reader which
// of the two the model had.
std::string text(const std::optional<std::string>& value) {
  return value.value_or("");
}

// Expects a model that exists; the callers test the pointer first. The server side comes from
// uploadedPath and the local source from qk_transmissionLocalFilePath, so filePath plays no part
// in an upload.
std::shared_ptr<QKTransferInfo> uploadRequest(const QKFileListModel& model, int32_t direction) {
  auto request = std::make_shared<QKTransferInfo>();
  request->direction = direction;
  request->path = text(model.uploadedPath);
  request->path_type = text(model.pathType);
  request->from = text(model.from);
  request->prefix_neid = text(model.prefix_neid);
  request->localPath = text(qk_transmissionLocalFilePath(model));
  request->rev = text(model.fileVersion);
  // Tested on the request's own localPath, which therefore has to be set first. For a plain file
  // path localIdentifier stays as the request was constructed.
  if (std::string_view(request->localPath).starts_with(QKLocalFileHelper::kLocalIdentifierPrefix)) {
    request->localIdentifier = request->localPath;
  }
  return request;
}

// Shared by both editions, which add the archive fields afterwards. rev comes from fileVersion and
// version from the model's own version field; the two are separate values and must not be swapped.
// The model's fileTaskId becomes the parentTransferId, not the id of the new request.
std::shared_ptr<QKTransferInfo> downloadRequest(const QKFileListModel& model) {
  auto request = std::make_shared<QKTransferInfo>();
  request->direction = kQKTransferDirectionDownload;
  request->path = text(model.filePath);
  request->downloadPath = text(model.filePath);
  request->path_type = text(model.pathType);
  request->from = text(model.from);
  request->prefix_neid = text(model.prefix_neid);
  request->neid = text(model.neid);
  request->rev = text(model.fileVersion);
  request->isDir = model.isDir;
  request->parentTransferId = text(model.fileTaskId);
  request->fileHash = text(model.filehash);
  request->version = text(model.version);
  request->fileSize = qk_longLongValue(text(model.fileSize));
  request->deliveryDownloadUrl = text(model.deliveryDownloadUrl);
  request->deliveryMetaURL = text(model.deliveryMetaURL);
  request->deliveryMetaHost = text(model.deliveryMetaHost);
  request->deliveryMetaDel = text(model.deliveryMetaDel);
  request->pkgExtractUrl = text(model.pkgExtractUrl);
  request->pkgExtractPassword = text(model.pkgExtractPassword);
  return request;
}

}  // namespace

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::previewTransferInfoWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  auto request = std::make_shared<QKTransferInfo>();
  // Unlike a download, a preview carries no parentTransferId, file size, delivery or package
  // fields, so those keep their defaults.
  request->direction = kQKTransferDirectionPreview;
  request->path = text(model->filePath);
  request->downloadPath = text(model->filePath);
  request->path_type = text(model->pathType);
  request->from = text(model->from);
  request->prefix_neid = text(model->prefix_neid);
  request->neid = text(model->neid);
  request->rev = text(model->fileVersion);
  request->isDir = model->isDir;
  request->version = text(model->version);
  request->fileHash = text(model->filehash);
  request->isOriginalImage = true;
  return request;
}

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::uploadTransferInfoWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  auto request = uploadRequest(*model, kQKTransferDirectionUpload);
  request->optionType = text(qk_transmissionOption(*model));
  return request;
}

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::approvalUploadTransferInfoWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  return uploadRequest(*model, kQKTransferDirectionApprovalUpload);
}

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::downloadTransferInfoWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  // Any edition other than VersionPublic takes the private path. The null test is left to the two
  // variants.
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return downloadTransferInfoWithFileModelVersionPublic(model);
  }
  return downloadTransferInfoWithFileModelVersionPrivate(model);
}

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::downloadTransferInfoWithFileModelVersionPrivate(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  auto request = downloadRequest(*model);
  request->extractDownloadUrlString = text(model->extractDownloadUrlString);
  request->extractDownloadPassword = text(model->extractPassword);
  // Reached only with a model, and once for each request built, whether or not the transfer later
  // succeeds. Calling this just to inspect a request would therefore log a download too.
  QKRecordLogHelper::recordLogWithType(kDownloadLogType, model);
  return request;
}

std::shared_ptr<QKTransferInfo>
QKTransmissionTransferInfoGenerator::downloadTransferInfoWithFileModelVersionPublic(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  auto request = downloadRequest(*model);
  // Entries the current archive interface unzipped for download.
  request->extractDownloadUrlString = text(model->extractDownloadUrlString);
  request->extractDownloadPassword = text(model->extractPassword);
  return request;
}
