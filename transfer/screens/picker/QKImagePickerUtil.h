#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/PHAsset.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"

// Stateless helpers of the image picker: scaling, file sizes, name checks,
// duration texts and the picker's own resource bundle. Main thread for the
// keyboard and the images; the rest from any thread.
class QKImagePickerUtil {
 public:
  static constexpr const char* kResourceBundleName = "QKImagePickerControllerResourceBundle";
  static constexpr const char* kStringTable = "QKImagePickerController";

  QKImagePickerUtil() = delete;

  // Into the bounding size: by the smaller of the two side ratios.
  static std::shared_ptr<platform::UIImage> imageScaleWithImage(
      const std::shared_ptr<platform::UIImage>& image,
      platform::CGSize maxSize);
  // By the factor, the width rounded down to a multiple of 8 and the height
  // following it; the same image when the width stays; none for a width
  // below 8.
  static std::shared_ptr<platform::UIImage> imageWithImage(
      const std::shared_ptr<platform::UIImage>& image,
      double scale);
  // The size imageWithImage() gives, in pixels of scale 1.
  static platform::CGSize scaledSize(platform::CGSize size, double scale);
  static std::shared_ptr<platform::UIImage> scaleImage(
      const std::shared_ptr<platform::UIImage>& image,
      platform::CGSize size);

  // KB, rounded down; -1 without a file.
  static int64_t fileSizeAtPath(const std::string& path);
  // Any of \ / : * ? " < > |.
  static bool containsSpecialCharactForString(const std::string& text);
  static void clodeKeyboard();
  // "mm:ss", from an hour on "h:mm:ss" with the hours counted, never a clock
  // time: 13 hours is "13:00:00".
  static std::string formatedDurationStringWithDuration(double seconds);

  // From the picker's bundle: "QKImagePickerControllerResourceBundle.bundle/<name>".
  static std::shared_ptr<platform::UIImage> imageWithName(const std::string& name);
  // Its string table's text for the key; "" when it has none.
  static std::string localizedStringWithKey(const std::string& key);

  // The image redrawn upright at its own size and scale; the same image when
  // it is upright already.
  static std::shared_ptr<platform::UIImage> normalizeImage(
      const std::shared_ptr<platform::UIImage>& image);

  // What the camera hands over: the picture as taken, and its metadata
  // (the EXIF table under "{Exif}").
  static constexpr const char* kOriginalImageKey = "UIImagePickerControllerOriginalImage";
  static constexpr const char* kMediaMetadataKey = "UIImagePickerControllerMediaMetadata";
  static std::shared_ptr<platform::UIImage> imageFromCapturePhotoInfoDictionary(
      const platform::Dictionary& info);
  // The EXIF "DateTimeDigitized" ("yyyy:MM:dd HH:mm:ss"); none without it or
  // when it does not read.
  static std::optional<platform::NSDate> imageCreationDateFromCapturePhotoInfoDictionary(
      const platform::Dictionary& info);

  // Read with the pattern in the "en_US" locale; none when it does not read.
  static std::optional<platform::NSDate> dateWithString(const std::string& text,
                                                        const std::string& formate);
  // Written with the pattern in the device's locale and time zone.
  static std::string dateStringWithDate(platform::NSDate date, const std::string& formate);

  // Whether the asset is kept as HEIF or HEIC.
  static bool isHeifWithAsset(const platform::PHAsset& asset);
};
