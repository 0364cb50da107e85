/*
 * Builds photo records from a bare image or from the system camera's dictionary and derives their
 * name on demand. Both factories leave photoCreation set, while the picture is stored unchecked
 * and may be null.
 */
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"

#include <chrono>

#include "account/session/QKLoginModel.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

QK_CLASS(QKImagePickerCameraPhoto, platform::Object);

std::shared_ptr<QKImagePickerCameraPhoto> QKImagePickerCameraPhoto::cameraPhotoWithImage(
    std::shared_ptr<platform::UIImage> image) {
  auto photo = std::make_shared<QKImagePickerCameraPhoto>();
  photo->orignalPhoto = std::move(image);
  photo->photoCreation = std::chrono::system_clock::now();
  return photo;
}

std::shared_ptr<QKImagePickerCameraPhoto> QKImagePickerCameraPhoto::cameraPhotoWithPhotoInfo(
    const platform::Dictionary& info) {
  auto photo = std::make_shared<QKImagePickerCameraPhoto>();
  photo->orignalPhoto = QKImagePickerUtil::imageFromCapturePhotoInfoDictionary(info);
  photo->photoCreation = QKImagePickerUtil::imageCreationDateFromCapturePhotoInfoDictionary(info);
  // The name needs a time: an unreadable one is the moment of arrival.
  if (!photo->photoCreation) photo->photoCreation = std::chrono::system_clock::now();
  return photo;
}

std::string QKImagePickerCameraPhoto::photoName(const QKLoginModel& signedIn) const {
  const auto& creator = signedIn.createrName;
  // A record filled in by hand may carry no time; the name then takes the moment of the call, so
  // two reads can differ.
  const auto when = photoCreation.value_or(std::chrono::system_clock::now());
  // Without a creator the name starts with the text "(null)", as in "(null)_20240305140709".
  return creator.value_or("(null)") + "_" + QKImagePickerUtil::dateStringWithDate(when, kNameDateFormat);
}
