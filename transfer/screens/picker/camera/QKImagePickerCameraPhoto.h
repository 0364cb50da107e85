#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/UIImage.h"

class QKLoginModel;

// A photo just taken, on its way to the naming screen: the picture, when it
// was taken and the name offered for it. Kept by the screens that hold it.
class QKImagePickerCameraPhoto : public platform::Object {
  QK_OBJECT(QKImagePickerCameraPhoto)

 public:
  static constexpr const char* kNameDateFormat = "yyyyMMddHHmmss";

  // Taken now.
  static std::shared_ptr<QKImagePickerCameraPhoto> cameraPhotoWithImage(
      std::shared_ptr<platform::UIImage> image);
  // From what the system camera hands over: its picture and its digitising
  // time; without a readable time, the moment it arrived.
  static std::shared_ptr<QKImagePickerCameraPhoto> cameraPhotoWithPhotoInfo(
      const platform::Dictionary& info);

  std::shared_ptr<platform::UIImage> orignalPhoto;
  std::optional<platform::NSDate> photoCreation;

  // "<creator name>_yyyyMMddHHmmss", built on every read from the signed-in
  // user's login record and the local time of taking.
  std::string photoName(const QKLoginModel& signedIn) const;
};
