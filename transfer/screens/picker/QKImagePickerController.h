#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"

class QKImagePickerResult;

// One use of the image picker: its settings and the caller's two blocks,
// which every screen of that use hands on unchanged.
class QKImagePickerController : public platform::Object {
  QK_OBJECT(QKImagePickerController)

 public:
  using FinishBlock =
      std::function<void(const std::vector<std::shared_ptr<QKImagePickerResult>>& results,
                         int64_t totalSize)>;
  using ErrorBlock = std::function<void(int64_t code)>;

  explicit QKImagePickerController(
      QKImagePickerConfig::Ptr config = QKImagePickerConfig::defaultConfig())
      : config_(std::move(config)) {}

  const QKImagePickerConfig::Ptr& config() const { return config_; }
  const FinishBlock& pickAssetsFinishBlock() const { return pickAssetsFinishBlock_; }
  void setPickAssetsFinishBlock(FinishBlock block) { pickAssetsFinishBlock_ = std::move(block); }
  const ErrorBlock& pickAssetsErrorBlock() const { return pickAssetsErrorBlock_; }
  void setPickAssetsErrorBlock(ErrorBlock block) { pickAssetsErrorBlock_ = std::move(block); }

 private:
  QKImagePickerConfig::Ptr config_;
  FinishBlock pickAssetsFinishBlock_;
  ErrorBlock pickAssetsErrorBlock_;
};
