#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIImage.h"

// One item the image picker hands over: a library photo or video, or an
// image the camera took and the picker saved.
class QKImagePickerResult : public platform::Object {
  QK_OBJECT(QKImagePickerResult)

 public:
  // Types 0 and 2 are library items; any other is a captured image.
  static constexpr int64_t kTypePhoto = 0;
  static constexpr int64_t kTypeCapturedImage = 1;
  static constexpr int64_t kTypeVideo = 2;

  // The source: "kVantorDoredaLocalIdentifier:" and the library's
  // identifier, or "cameraImage:" and the saved image's path.
  std::optional<std::string> absoluteURL;
  std::optional<std::string> fileName;
  // Bytes; the callers add them up for the space check.
  int64_t fileSize = 0;
  int64_t fileType = kTypePhoto;
  // A video's first frame and its length in seconds, where one is made.
  std::shared_ptr<platform::UIImage> videoThumbImage;
  int64_t videoDuration = 0;

  bool isLibraryItem() const { return fileType == kTypePhoto || fileType == kTypeVideo; }
};
