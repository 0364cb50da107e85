#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "transfer/engine/QKTaskInfo.h"

// The request of one transfer, as a caller hands it to the transfer manager
// of its direction, which makes the record (taskInfoWithTransferInfo()).
// A plain record, filled by one thread and handed over; texts are empty
// when absent.
class QKTransferInfo : public platform::Object {
  QK_OBJECT(QKTransferInfo)

 public:
  // Carried, not used by the engine: taskid, tHash, originalImageNum,
  // op_type.
  std::string taskid;
  // A file of a folder download: the folder record's taskId.
  std::string parentTransferId;
  bool isOriginalImage = false;
  bool isDir = false;
  int64_t originalImageNum = 0;
  int32_t direction = kQKTransferDirectionUpload;
  std::string downloadPath;
  std::string localPath;
  std::string path;
  std::string path_type;
  std::string from;
  std::string prefix_neid;
  std::string neid;
  std::string rev;
  std::string fileHash;
  std::string tHash;
  std::string version;
  int64_t fileSize = 0;
  std::string localIdentifier;
  std::string optionType;

  // The editions' own properties, with the meanings of the record's.
  bool unauthorizedDownload = false;
  std::string deliveryDownloadUrl;
  std::string deliveryMetaURL;
  std::string deliveryMetaHost;
  std::string deliveryMetaDel;
  std::string pkgExtractUrl;
  std::string pkgExtractPassword;
  std::string op_type;
  std::string extractDownloadUrlString;
  std::string extractDownloadPassword;
  std::string extractId;
  std::optional<uint32_t> entryCrc32;

  bool isUnauthorizedDownload() const { return unauthorizedDownload; }

  // A new record of the request, by the configured edition: both take the
  // place, size and kind of the file (`from` included, which every block
  // request sends) and the parent; the private edition adds the upload
  // option and its archive-entry fields, the public one the photo
  // reference, its share-link and archive-entry fields and the download
  // right. Everything else is at its default: the manager gives taskId,
  // block size and state.
  static std::shared_ptr<QKTaskInfo> taskInfoWithTransferInfo(const QKTransferInfo& request);
  static QKTaskInfoFields taskInfoWithTransferInfoVersionPrivate(const QKTransferInfo& request);
  static QKTaskInfoFields taskInfoWithTransferInfoVersionPublic(const QKTransferInfo& request);
};
