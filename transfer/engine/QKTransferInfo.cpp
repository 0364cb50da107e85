#include "transfer/engine/QKTransferInfo.h"

#include "app/framework/QKMEdition.h"

namespace {

QKTaskInfoFields sharedFields(const QKTransferInfo& request) {
  QKTaskInfoFields f;
  f.direction = request.direction;
  f.downloadPath = request.downloadPath;
  f.localPath = request.localPath;
  f.path = request.path;
  f.path_type = request.path_type;
  f.from = request.from;
  f.prefix_neid = request.prefix_neid;
  f.neid = request.neid;
  f.rev = request.rev;
  f.isDir = request.isDir;
  f.fileHash = request.fileHash;
  f.isOriginalImage = request.isOriginalImage;
  f.version = request.version;
  f.fileSize = request.fileSize;
  f.parentTaskId = request.parentTransferId;
  f.entryCrc32 = request.entryCrc32;
  // An edit replaces the file it was opened from; anything else that
  // meets an existing name is refused rather than written over.
  f.overwrite = request.optionType == "edit_upload" ? 1 : 0;
  return f;
}

}  // namespace

std::shared_ptr<QKTaskInfo> QKTransferInfo::taskInfoWithTransferInfo(
    const QKTransferInfo& request) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return QKTaskInfo::withFields(taskInfoWithTransferInfoVersionPublic(request));
  }
  return QKTaskInfo::withFields(taskInfoWithTransferInfoVersionPrivate(request));
}

QKTaskInfoFields QKTransferInfo::taskInfoWithTransferInfoVersionPrivate(
    const QKTransferInfo& request) {
  QKTaskInfoFields f = sharedFields(request);
  f.optionType = request.optionType;
  f.extractDownloadUrlString = request.extractDownloadUrlString;
  f.extractDownloadPassword = request.extractDownloadPassword;
  f.extractId = request.extractId;
  return f;
}

QKTaskInfoFields QKTransferInfo::taskInfoWithTransferInfoVersionPublic(
    const QKTransferInfo& request) {
  QKTaskInfoFields f = sharedFields(request);
  f.deliveryDownloadUrl = request.deliveryDownloadUrl;
  f.deliveryMetaURL = request.deliveryMetaURL;
  f.deliveryMetaHost = request.deliveryMetaHost;
  f.deliveryMetaDel = request.deliveryMetaDel;
  f.localIdentifier = request.localIdentifier;
  f.pkgExtractUrl = request.pkgExtractUrl;
  f.pkgExtractPassword = request.pkgExtractPassword;
  f.unauthorizedDownload = request.unauthorizedDownload;
  // The current archive interface unzips for download in this edition too:
  // without its address such an entry's task never got its bytes.
  f.extractDownloadUrlString = request.extractDownloadUrlString;
  f.extractDownloadPassword = request.extractDownloadPassword;
  f.extractId = request.extractId;
  return f;
}
