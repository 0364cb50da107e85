#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The stored form of an asset of the photo library: its file name and its
// size in bytes.
class ALAssetRepresentation : public Object {
  QK_OBJECT(ALAssetRepresentation)

 public:
  ALAssetRepresentation(std::string filename, int64_t size)
      : filename_(std::move(filename)), size_(size) {}

  const std::string& filename() const { return filename_; }
  int64_t size() const { return size_; }

 private:
  std::string filename_;
  int64_t size_ = 0;
};

// One photo or video of the photo library. The library itself is the
// device's; tests make assets of the sizes they need.
class ALAsset : public Object {
  QK_OBJECT(ALAsset)

 public:
  explicit ALAsset(std::shared_ptr<ALAssetRepresentation> defaultRepresentation)
      : defaultRepresentation_(std::move(defaultRepresentation)) {}

  // None for an asset whose data is not on the device.
  const std::shared_ptr<ALAssetRepresentation>& defaultRepresentation() const {
    return defaultRepresentation_;
  }

 private:
  std::shared_ptr<ALAssetRepresentation> defaultRepresentation_;
};

}  // namespace platform
