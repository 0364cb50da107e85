/*
 * Gathers independent static helpers for pictures, file sizes, texts, dates and the picker's
 * resource bundle. Bounded scaling runs from imageScaleWithImage() through imageWithImage() to
 * scaledSize(), which alone decides the final pixel size. The capture date is dug out of nested
 * metadata tables and read by dateWithString(). Failures come back as values: a null image, an
 * empty optional, an empty string or -1.
 */
#include "transfer/screens/picker/QKImagePickerUtil.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/UIGraphics.h"
#include "ui/screens/QKBaseBackViewController.h"

std::shared_ptr<platform::UIImage> QKImagePickerUtil::imageScaleWithImage(
    const std::shared_ptr<platform::UIImage>& image,
    platform::CGSize maxSize) {
  if (!image) return nullptr;
  const auto size = image->size();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // The smaller ratio keeps both sides inside: 4000 by 3000 into 1000 by 1000 gives min(0.25,
  // 0.33) = 0.25, so 1000 by 750. A picture smaller than the bound gets a ratio above 1 and is
  // enlarged.
  return imageWithImage(image, std::min(maxSize.width / size.width, maxSize.height / size.height));
}

platform::CGSize QKImagePickerUtil::scaledSize(platform::CGSize size, double scale) {
  if (size.width <= 0) return {};
  // A product that is not finite or does not fit 32 bits becomes width 0, since converting it to
  // int32_t would be undefined.
  const double scaled = size.width * scale;
  // Truncated to 32 bits first, as the drawing sizes are.
  const auto width32 =
      std::isfinite(scaled) && std::fabs(scaled) < 2147483647.0 ? static_cast<int32_t>(scaled) : 0;
  // The height follows the rounded width, so the proportions hold to within a pixel. For 1001 by
  // 751 at 0.5, 500.5 becomes 500, then 496, and the height is 372.
  const double width = width32 - width32 % 8;
  const double height = std::trunc(width / size.width * size.height);
  return {width, height};
}

std::shared_ptr<platform::UIImage> QKImagePickerUtil::imageWithImage(
    const std::shared_ptr<platform::UIImage>& image,
    double scale) {
  if (!image) return nullptr;
  const auto size = image->size();
  const auto target = scaledSize(size, scale);
  // Compares the rounded width, not the factor: at scale 1 an 800-wide image is returned as it is,
  // while a 1001-wide one is redrawn at 1000.
  if (size.width > 0 && target.width / size.width == 1.0) return image;
  // A flat picture can lose its height as well: 800 by 50 at 0.01 gives width 8 and height 0.5,
  // cut to 0, so there is no image.
  if (target.width <= 0 || target.height <= 0) return nullptr;
  return platform::UIGraphicsImageWithDrawing(target, false, 1, [&](platform::CGContext&) {
    image->drawInRect({0, 0, target.width, target.height});
  });
}

std::shared_ptr<platform::UIImage> QKImagePickerUtil::scaleImage(
    const std::shared_ptr<platform::UIImage>& image,
    platform::CGSize size) {
  if (!image || size.width <= 0 || size.height <= 0) return nullptr;
  // Draws to exactly the given size, so the proportions change if the size has others. Scale 0
  // means the screen's own scale, unlike the fixed 1 in imageWithImage().
  return platform::UIGraphicsImageWithDrawing(size, false, 0, [&](platform::CGContext&) {
    image->drawInRect({0, 0, size.width, size.height});
  });
}

int64_t QKImagePickerUtil::fileSizeAtPath(const std::string& path) {
  // With an error code the size query reports failure here instead of throwing.
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return -1;
  // A file under 1024 bytes gives 0, which stays distinct from the -1 of a failure.
  return static_cast<int64_t>(bytes / 1024);
}

bool QKImagePickerUtil::containsSpecialCharactForString(const std::string& text) {
  return text.find_first_of("\\/:*?\"<>|") != std::string::npos;
}

void QKImagePickerUtil::clodeKeyboard() {
  QKBaseBackViewController::endEditingOnKeyWindow();
}

std::string QKImagePickerUtil::formatedDurationStringWithDuration(double seconds) {
  // Whole seconds of a length, counted: no clock wraps the hours at 12 or 24.
  const int64_t total = std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  const int64_t hours = total / 3600;
  const int minutes = static_cast<int>(total % 3600 / 60);
  const int rest = static_cast<int>(total % 60);
  char text[48];
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds and is written "01:02:05"; hours get at least
  // two digits and grow beyond that when needed.
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(hours), minutes,
                  rest);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
  }
  return text;
}

std::shared_ptr<platform::UIImage> QKImagePickerUtil::imageWithName(const std::string& name) {
  return platform::UIImage::imageNamed(std::string(kResourceBundleName) + ".bundle/" + name);
}

std::string QKImagePickerUtil::localizedStringWithKey(const std::string& key) {
  auto main = platform::NSBundle::mainBundle();
  const auto path = main ? main->pathForResource(kResourceBundleName, "bundle") : std::nullopt;
  auto bundle = path ? platform::NSBundle::bundleWithPath(*path) : nullptr;
  if (!bundle) return "";
  // A single space marks a missing key, so an entry whose text really is one space also comes out
  // empty.
  const std::string text =
      bundle->localizedStringForKey(key, std::string(" "), std::string(kStringTable));
  // The lookup answers the default for a missing key: the bundle has none.
  return text == " " ? "" : text;
}

std::shared_ptr<platform::UIImage> QKImagePickerUtil::normalizeImage(
    const std::shared_ptr<platform::UIImage>& image) {
  if (!image || image->imageOrientation() == platform::UIImageOrientation::kUp) return image;
  const platform::CGSize size = image->size();
  // Taking the image's own scale keeps its pixel density; drawing then applies the orientation, so
  // the new picture is upright.
  platform::UIGraphicsBeginImageContextWithOptions(size, false, image->scale());
  image->drawInRect({0, 0, size.width, size.height});
  auto upright = platform::UIGraphicsGetImageFromCurrentImageContext();
  // Must pair with the Begin call above, and come after the image is read, since it removes the
  // current context.
  platform::UIGraphicsEndImageContext();
  return upright;
}

std::shared_ptr<platform::UIImage> QKImagePickerUtil::imageFromCapturePhotoInfoDictionary(
    const platform::Dictionary& info) {
  auto found = info.find(kOriginalImageKey);
  return found == info.end() ? nullptr
                             : found->second.as<std::shared_ptr<platform::UIImage>>();
}

std::optional<platform::NSDate> QKImagePickerUtil::imageCreationDateFromCapturePhotoInfoDictionary(
    const platform::Dictionary& info) {
  // The returned pointer points into the table passed in, so metadataTable and exifTable are kept
  // as locals until the text has been read.
  auto entry = [](const platform::Dictionary& table, const char* key) -> const platform::Value* {
    auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
  };
  const platform::Value* metadata = entry(info, kMediaMetadataKey);
  // A missing key or a value of another type makes this step null, and each later step passes that
  // on to the single check at the end.
  const auto metadataTable = metadata ? metadata->get<platform::Dictionary>() : std::nullopt;
  const platform::Value* exif = metadataTable ? entry(*metadataTable, "{Exif}") : nullptr;
  const auto exifTable = exif ? exif->get<platform::Dictionary>() : std::nullopt;
  const platform::Value* digitized = exifTable ? entry(*exifTable, "DateTimeDigitized") : nullptr;
  const std::string* text = digitized ? digitized->string() : nullptr;
  if (!text) return std::nullopt;
  return dateWithString(*text, "yyyy:MM:dd HH:mm:ss");
}

std::optional<platform::NSDate> QKImagePickerUtil::dateWithString(const std::string& text,
                                                                  const std::string& formate) {
  auto formatter = std::make_shared<platform::NSDateFormatter>();
  // A fixed locale keeps the reading independent of the device's regional settings.
  formatter->setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US"));
  formatter->setDateFormat(formate);
  return formatter->dateFromString(text);
}

std::string QKImagePickerUtil::dateStringWithDate(platform::NSDate date, const std::string& formate) {
  auto formatter = std::make_shared<platform::NSDateFormatter>();
  formatter->setLocale(platform::NSLocale::currentLocale());
  formatter->setTimeZone(platform::NSTimeZone::systemTimeZone());
  formatter->setDateFormat(formate);
  return formatter->stringFromDate(date);
}

bool QKImagePickerUtil::isHeifWithAsset(const platform::PHAsset& asset) {
  // The library keeps an asset as its file: its kind is its extension's.
  std::string extension = asset.file().extension().string();
  // Lowercasing makes ".HEIC" match ".heic". The cast to unsigned char is needed because tolower()
  // is undefined for negative values other than EOF.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".heic" || extension == ".heif";
}
