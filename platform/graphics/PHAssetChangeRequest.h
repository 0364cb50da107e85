#pragma once

#include <memory>

#include "platform/foundation/Object.h"

namespace platform {

class UIImage;

// A request, made inside PHPhotoLibrary::performChanges(), to add an asset to
// the photo library when the changes are carried out.
class PHAssetChangeRequest : public Object {
  QK_OBJECT(PHAssetChangeRequest)

  struct Passkey {};

 public:
  PHAssetChangeRequest(Passkey, std::shared_ptr<UIImage> image);

  // Adds the image to the changes being made. Outside a change block this is
  // a programming error and nothing is requested (none is answered).
  static std::shared_ptr<PHAssetChangeRequest> creationRequestForAssetFromImage(
      std::shared_ptr<UIImage> image);

  const std::shared_ptr<UIImage>& image() const { return image_; }

 private:
  std::shared_ptr<UIImage> image_;
};

}  // namespace platform
