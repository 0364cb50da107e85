#pragma once

// What the approval pages' tests share: the log of what the handler handed
// on, and a transfer service that writes the downloads it is given there.
// Each test binary registers the double once with
// QK_CLASS(ApprovalWebTransmissionDouble, ...). Tests only.

#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace approval_web_testing {

inline std::vector<std::string>& heard() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace approval_web_testing

class ApprovalWebTransmissionDouble : public platform::Object,
                                      public virtual QKTransmissionServiceProtocol {
  QK_OBJECT(ApprovalWebTransmissionDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setNetworkParams(std::shared_ptr<NetworkParam>) override {}
  void userLoginedWithUserId(std::string) override {}
  // "download <path> <path>...", in the order given.
  void addDownloadTransmissionsWithFileModels(const FileModels& models) override {
    std::string names = "download";
    for (const auto& model : models) names += " " + model->filePath.value_or("?");
    approval_web_testing::heard().push_back(names);
  }
};
