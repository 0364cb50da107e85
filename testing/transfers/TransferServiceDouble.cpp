#include "testing/transfers/TransferServiceDouble.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "app/framework/QKMediatorObject.h"
#include "platform/runtime/ClassBuilder.h"

// What the service container makes: every call goes to the test's double.
class TestTransferService : public QKMediatorObject, public virtual QKTransmissionServiceProtocol {
  QK_OBJECT(TestTransferService)

 public:
  using Call = qktest::TransferCall;
  using Kind = Call::Kind;

  std::string currentVersion() const override { return "Default"; }
  void setNetworkParams(std::shared_ptr<NetworkParam> params) override {
    heard({.kind = Kind::setNetworkParams, .params = std::move(params)});
  }
  void userLoginedWithUserId(std::string userId) override {
    heard({.kind = Kind::userLoginedWithUserId, .userId = std::move(userId)});
  }
  void userLogouted() override { heard({.kind = Kind::userLogouted}); }
  void removeAllDownloadedFileModels() override {
    heard({.kind = Kind::removeAllDownloadedFileModels});
  }
  void addDownloadTransmissionWithFileModel(const FileModel& file) override {
    heard({.kind = Kind::addDownloadTransmissionWithFileModel, .files = {file}});
  }
  void addUpdateDownloadTransmissionWithFileModel(const FileModel& file) override {
    heard({.kind = Kind::addUpdateDownloadTransmissionWithFileModel, .files = {file}});
  }
  void addDownloadTransmissionsWithFileModels(const FileModels& files) override {
    heard({.kind = Kind::addDownloadTransmissionsWithFileModels, .files = files});
  }
  void addUploadFileWithPath(const std::optional<std::string>& path,
                             const FileModel& target) override {
    heard({.kind = Kind::addUploadFileWithPath, .target = target, .path = path});
  }
  void addUploadFileWithPath(const std::optional<std::string>& path,
                             const FileModel& target,
                             QKTransmissionCallBack callBack) override {
    heard({.kind = Kind::addUploadFileWithPathCallBack,
           .target = target,
           .path = path,
           .callBack = std::move(callBack)});
  }
  void addUploadFileWithPath(const std::optional<std::string>& path,
                             const FileModel& target,
                             const std::string& option,
                             QKTransmissionCallBack callBack) override {
    heard({.kind = Kind::addUploadFileWithPathOption,
           .target = target,
           .path = path,
           .option = option,
           .callBack = std::move(callBack)});
  }
  void addUploadFilesWithPathArray(const std::vector<std::string>& paths,
                                   const FileModel& target) override {
    heard({.kind = Kind::addUploadFilesWithPathArray, .target = target, .paths = paths});
  }
  void addUploadImagePickerResults(const std::vector<std::shared_ptr<QKImagePickerResult>>& results,
                                   int64_t size,
                                   const FileModel& target) override {
    heard({.kind = Kind::addUploadImagePickerResults,
           .target = target,
           .results = results,
           .totalSize = size});
  }
  void addPreviewTransmissionWithFileModel(const FileModel& file,
                                           QKTransmissionCallBack callBack) override {
    heard({.kind = Kind::addPreviewTransmissionWithFileModel,
           .files = {file},
           .callBack = std::move(callBack)});
  }
  void addPreviewOriginImageTransmissionWithFileModel(const FileModel& file,
                                                      QKTransmissionCallBack callBack) override {
    heard({.kind = Kind::addPreviewOriginImageTransmissionWithFileModel,
           .files = {file},
           .callBack = std::move(callBack)});
  }
  void cancelPreviewTransmissionWithFileModel(const FileModel& file) override {
    heard({.kind = Kind::cancelPreviewTransmissionWithFileModel, .files = {file}});
  }
  void checkCanDownloadForPreviewWithFileModel(const FileModel& file,
                                               PreviewCheckCompletion completion) override {
    heard({.kind = Kind::checkCanDownloadForPreviewWithFileModel,
           .files = {file},
           .previewCheck = std::move(completion)});
  }
  void checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      const FileModel& target,
      CheckCompletion completion) override {
    heard({.kind = Kind::checkApprovalBeforeAddUploadTransmissionWithTargetFileModel,
           .target = target,
           .check = std::move(completion)});
  }

 private:
  static void heard(Call call) {
    if (auto* double_ = qktest::TransferServiceDouble::current()) {
      double_->heard(std::move(call));
    } else {
      ADD_FAILURE() << "the transfer service was called (" << qktest::nameOf(call.kind)
                    << ") with no test double alive";
    }
  }
};

// The login sends these by name, as to the real service.
static_assert(std::string_view(TestTransferService::kClassName) ==
              qktest::TransferServiceDouble::kBoundClassName);
QK_CLASS(TestTransferService, QKMediatorObject, QKTransmissionServiceProtocol)
    .method(QKTransmissionServiceProtocol::kSetNetworkParamsSelector,
            &TestTransferService::setNetworkParams)
    .method(QKTransmissionServiceProtocol::kUserLoginedSelector,
            &TestTransferService::userLoginedWithUserId)
    .method(
        "userLogouted",
        +[](TestTransferService& self, platform::Value) { self.userLogouted(); });

namespace qktest {

const char* nameOf(TransferCall::Kind kind) {
  using Kind = TransferCall::Kind;
  switch (kind) {
    case Kind::setNetworkParams:
      return "setNetworkParams";
    case Kind::userLoginedWithUserId:
      return "userLoginedWithUserId";
    case Kind::userLogouted:
      return "userLogouted";
    case Kind::removeAllDownloadedFileModels:
      return "removeAllDownloadedFileModels";
    case Kind::addDownloadTransmissionWithFileModel:
      return "addDownloadTransmissionWithFileModel";
    case Kind::addUpdateDownloadTransmissionWithFileModel:
      return "addUpdateDownloadTransmissionWithFileModel";
    case Kind::addDownloadTransmissionsWithFileModels:
      return "addDownloadTransmissionsWithFileModels";
    case Kind::addUploadFileWithPath:
      return "addUploadFileWithPath(path, target)";
    case Kind::addUploadFileWithPathCallBack:
      return "addUploadFileWithPath(path, target, callBack)";
    case Kind::addUploadFileWithPathOption:
      return "addUploadFileWithPath(path, target, option, callBack)";
    case Kind::addUploadFilesWithPathArray:
      return "addUploadFilesWithPathArray";
    case Kind::addUploadImagePickerResults:
      return "addUploadImagePickerResults";
    case Kind::addPreviewTransmissionWithFileModel:
      return "addPreviewTransmissionWithFileModel";
    case Kind::addPreviewOriginImageTransmissionWithFileModel:
      return "addPreviewOriginImageTransmissionWithFileModel";
    case Kind::cancelPreviewTransmissionWithFileModel:
      return "cancelPreviewTransmissionWithFileModel";
    case Kind::checkCanDownloadForPreviewWithFileModel:
      return "checkCanDownloadForPreviewWithFileModel";
    case Kind::checkApprovalBeforeAddUploadTransmissionWithTargetFileModel:
      return "checkApprovalBeforeAddUploadTransmissionWithTargetFileModel";
  }
  return "?";
}

TransferServiceDouble::TransferServiceDouble()
    : BoundDouble(QKTransmissionServiceProtocol::kProtocolName, kBoundClassName) {}

TransferServiceDouble& TransferServiceDouble::expect(Kind kind, Answer answer) {
  expected_[kind] = std::move(answer);
  return *this;
}

std::vector<TransferCall> TransferServiceDouble::callsOf(Kind kind) const {
  std::vector<TransferCall> found;
  for (const auto& call : calls_) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

void TransferServiceDouble::heard(TransferCall call) {
  auto expected = expected_.find(call.kind);
  if (expected == expected_.end()) {
    ADD_FAILURE() << "the transfer service was called (" << nameOf(call.kind)
                  << ") though the test did not expect it";
    return;
  }
  // Copies: the answer may expect more, or call the service again.
  auto answer = expected->second;
  calls_.push_back(call);
  if (answer) answer(call);
}

}  // namespace qktest
