#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKTransmissionInterface.h"

class ErrorInfo;
class QKFileListModel;

// The progress handed to a transfer callback, in bytes.
struct QKTransmissionProgress {
  int64_t totalUnitCount = 0;
  int64_t completedUnitCount = 0;
};

// A preview's or single upload's callback: succeeded so far, finished, the
// progress, from an existing local copy, the local copy's path, the error,
// the list item.
using QKTransmissionCallBack =
    std::function<void(bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& progress,
                       bool fromLocalCopy, const std::optional<std::string>& localPath,
                       const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<QKFileListModel>& model)>;

// One registered callback.
class QKTransmissionCallBackTarget : public platform::Object {
  QK_OBJECT(QKTransmissionCallBackTarget)

 public:
  static std::shared_ptr<QKTransmissionCallBackTarget> targetWithFileModel(
      const std::shared_ptr<QKFileListModel>& model, QKTransmissionCallBack callBack);

  std::shared_ptr<QKFileListModel> fileModel;
  QKTransmissionCallBack callBack;
  std::shared_ptr<QKTransmissionProgress> progress;
};

// The callbacks of single transfers, matched to list events by the item's
// task id: every refresh of a preview item (as the preview list's
// delegate) and of an upload item (through the upload list's
// notification). A target ends with its item's completion or failure, each
// told once. Main queue only.
class QKTransmissionCallBackProxy : public platform::Object, public QKTransmissionDelegate {
  QK_OBJECT(QKTransmissionCallBackProxy)

 public:
  static std::shared_ptr<QKTransmissionCallBackProxy> sharedInstance();
  ~QKTransmissionCallBackProxy() override;

  // The first registration for a task id wins.
  void addFileModel(const std::shared_ptr<QKFileListModel>& model, QKTransmissionCallBack callBack);
  void removeCallBackForFileModel(const std::shared_ptr<QKFileListModel>& model);
  bool containsFileModel(const std::shared_ptr<QKFileListModel>& model) const;
  std::shared_ptr<QKTransmissionCallBackTarget> existedTargetWithFileModel(
      const std::shared_ptr<QKFileListModel>& model) const;
  const std::vector<std::shared_ptr<QKTransmissionCallBackTarget>>& callBackTargets() const { return targets_; }

  using QKTransmissionDelegate::transmission;
  void transmission(QKTransmissionInterface& transmission, const std::shared_ptr<QKFileListModel>& model) override;

 private:
  void observeUploads();
  void dispatch(const std::shared_ptr<QKFileListModel>& item);

  std::vector<std::shared_ptr<QKTransmissionCallBackTarget>> targets_;
};
