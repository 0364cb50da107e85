#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The keys of an image's properties, as the platform names them.
inline constexpr const char* kCGImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kCGImagePropertyPixelHeight = "PixelHeight";
inline constexpr const char* kCGImagePropertyOrientation = "Orientation";
inline constexpr const char* kCGImagePropertyExifDictionary = "{Exif}";
inline constexpr const char* kCGImagePropertyTIFFDictionary = "{TIFF}";
inline constexpr const char* kCGImagePropertyGPSDictionary = "{GPS}";

// The properties of the image a file's bytes hold, read from its headers
// without decoding its pixels: PNG, JPEG, GIF, HEIC and HEIF. Every image
// gives its pixel width and height and its orientation: 1, up, unless the
// Exif block of a JPEG or a PNG says otherwise; a HEIF picture gives its size
// as shown and 1, since its decoder turns it. That Exif block gives the
// {TIFF} (main image), {Exif} and {GPS} dictionaries, named by their tags
// (GPS tags without "GPS"): texts, numbers (rationals as reals; GPS latitude
// and longitude in degrees) and arrays of numbers. Damaged or cut-short
// headers give no properties; a damaged Exif block gives the properties
// without its dictionaries. Pure; any thread.
class CGImageSource : public Object {
  QK_OBJECT(CGImageSource)

  struct Passkey {};

 public:
  CGImageSource(Passkey, std::vector<uint8_t> data) : data_(std::move(data)) {}

  // Nothing when the bytes are of no image format read here.
  static std::shared_ptr<CGImageSource> createWithData(std::vector<uint8_t> data);

  // The properties of image `index` (only the first is read); nothing when
  // its headers cannot be read.
  std::optional<Dictionary> copyPropertiesAtIndex(size_t index) const;

 private:
  std::vector<uint8_t> data_;
};

}  // namespace platform
