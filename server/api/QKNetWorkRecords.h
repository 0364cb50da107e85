#pragma once

// The facade's own records and the completions its callers hand it
// (QKNetWork.h names each under its own name too): a caller that only
// builds or reads one includes this, not the facade.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/requests/QKFileRef.h"
#include "transport/ErrorInfo.h"

class QKExtractModel;
class QKFileListModel;
class QKPackageModel;

namespace QKNetWorkRecords {

using Text = std::optional<std::string>;

// (YES, none) or (NO, the error).
using SuccessCompletion = std::function<void(bool, const std::shared_ptr<ErrorInfo>&)>;

// The file service's listing of a model's folder.
struct MetadataRequest {
  std::shared_ptr<QKFileListModel> fileModel{};
  Text contentType{};  // not sent
  bool includeDeletedFiles = false;
  bool listSubFiles = false;
  int64_t offset = 0;
  int64_t limit = 0;
  Text sortName{};
  Text orderByName{};
};

// The public cloud's full-text search.
struct PublicSearch {
  Text keyword{};
  Text path{};
  Text neid{};
  Text pathType{};
  int64_t offset = 0;
  bool needFTS = false;
};

// A transfer for the transfer engine, which sits above the facade.
struct TransferRequest {
  int direction = 0;  // 0 upload, 1 download
  Text path{};
  Text path_type{};
  Text from{};
  Text prefix_neid{};
  Text neid{};
  Text downloadPath{};
  Text localPath{};
  // A photo-library item's identifier (a local path beginning with
  // kPhotoLibraryPathPrefix).
  Text localIdentifier{};
  Text rev{};
  bool isDir = false;
};

// A download of a remote entry to a local path.
struct DownloadRequest {
  Text localPath{};
  QKFileRef remote{};  // path, pathType, from, prefixNeid, neid
  Text revision{};
  Text userOperType{};
  bool isDir = false;
};

// An archive's listing, and the range of its entries asked for.
struct PackageListingResult {
  std::shared_ptr<QKPackageModel> packageModel;
  std::vector<std::shared_ptr<QKExtractModel>> extracts;
};
using ListingRef = std::shared_ptr<PackageListingResult>;
struct ExtractRange {
  int64_t location = 0;
  int64_t length = 0;
};

// Where a photo-library item's identifier is kept as a local path.
inline constexpr const char* kPhotoLibraryPathPrefix = "kVantorDoredaLocalIdentifier:";

}  // namespace QKNetWorkRecords
