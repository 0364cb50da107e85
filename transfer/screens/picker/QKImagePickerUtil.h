#pragma once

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
};
