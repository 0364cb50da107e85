/*
 * Creates requests to add an image and appends them to the list of the running change block,
 * sharing each with the caller.
 */
#include "platform/graphics/PHAssetChangeRequest.h"

#include "platform/foundation/Check.h"
#include "platform/graphics/PHPhotoLibrary.h"

namespace platform {

PHAssetChangeRequest::PHAssetChangeRequest(Passkey, std::shared_ptr<UIImage> image)
    : image_(std::move(image)) {}

std::shared_ptr<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromImage(
    std::shared_ptr<UIImage> image) {
  auto* requests = PHPhotoLibrary::currentRequests();
  if (!requests) {
    programmingError("PHAssetChangeRequest made outside PHPhotoLibrary::performChanges");
    return nullptr;
  }
  // make_shared needs a public constructor; the private Passkey type keeps outside code from
  // naming the key.
  auto request = std::make_shared<PHAssetChangeRequest>(Passkey{}, std::move(image));
  requests->push_back(request);
  return request;
}

}  // namespace platform
