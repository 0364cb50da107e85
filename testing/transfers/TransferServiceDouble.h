#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/ServiceBinding.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace qktest {

// One call the transfer service heard, with what it was handed.
struct TransferCall {
  // The protocol's members; the three forms of a single upload apart.
  enum class Kind {
    setNetworkParams,
    userLoginedWithUserId,
    userLogouted,
    removeAllDownloadedFileModels,
    addDownloadTransmissionWithFileModel,
    addUpdateDownloadTransmissionWithFileModel,
    addDownloadTransmissionsWithFileModels,
    addUploadFileWithPath,
    addUploadFileWithPathCallBack,
    addUploadFileWithPathOption,
    addUploadFilesWithPathArray,
    addUploadImagePickerResults,
    addPreviewTransmissionWithFileModel,
    addPreviewOriginImageTransmissionWithFileModel,
    cancelPreviewTransmissionWithFileModel,
    checkCanDownloadForPreviewWithFileModel,
    checkApprovalBeforeAddUploadTransmissionWithTargetFileModel,
  };
  using FileModel = QKTransmissionServiceProtocol::FileModel;

  Kind kind;
  std::shared_ptr<NetworkParam> params;
  std::string userId;
  // The file or files handed; for one file, one.
  std::vector<FileModel> files;
  // The folder an upload goes to.
  FileModel target;
  std::optional<std::string> path;
  std::vector<std::string> paths;
  std::optional<std::string> option;
  std::vector<std::shared_ptr<QKImagePickerResult>> results;
  int64_t totalSize = 0;
  QKTransmissionCallBack callBack;
  QKTransmissionServiceProtocol::PreviewCheckCompletion previewCheck;
  QKTransmissionServiceProtocol::CheckCompletion check;

  FileModel file() const { return files.empty() ? nullptr : files.front(); }
};

const char* nameOf(TransferCall::Kind kind);

// The transfer service of a test, bound in the service container while it
// lives. Each call is recorded; a call of a kind the test did not expect
// fails the test, so that a call the code under test makes is never lost to
// an empty default.
class TransferServiceDouble : public BoundDouble<TransferServiceDouble> {
 public:
  using Kind = TransferCall::Kind;
  using Answer = std::function<void(const TransferCall& call)>;
  // The class bound to the protocol while a double lives.
  static constexpr const char* kBoundClassName = "TestTransferService";

  TransferServiceDouble();

  // Allows calls of this kind from now on; each is recorded, then answered
  // (the answer may call the call's completions).
  TransferServiceDouble& expect(Kind kind, Answer answer = {});

  const std::vector<TransferCall>& calls() const { return calls_; }
  std::vector<TransferCall> callsOf(Kind kind) const;
  void clearCalls() { calls_.clear(); }

  // For the bound class.
  void heard(TransferCall call);

 private:
  std::map<Kind, Answer> expected_;
  std::vector<TransferCall> calls_;
};

}  // namespace qktest
