#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// The platform's numeric values.
enum class UIImageOrientation {
  kUp = 0,
  kDown = 1,
  kLeft = 2,
  kRight = 3,
  kUpMirrored = 4,
  kDownMirrored = 5,
  kLeftMirrored = 6,
  kRightMirrored = 7,
};

// An immutable image: a bitmap with the scale of its pixels per point and an
// orientation flag, or an animated image (frames of one size and the duration
// of one loop; its bitmap is the first frame's). Any thread may use it.
class UIImage : public Object {
  QK_OBJECT(UIImage)

 private:
  struct Passkey {};

 public:
  UIImage(Passkey,
          std::shared_ptr<CGImage> cgImage,
          CGFloat scale,
          UIImageOrientation orientation,
          std::vector<std::shared_ptr<UIImage>> images,
          double duration);

  // Nothing without a bitmap. A scale of 0 or less counts as 1.
  static std::shared_ptr<UIImage> imageWithCGImage(
      std::shared_ptr<CGImage> cgImage,
      CGFloat scale = 1,
      UIImageOrientation orientation = UIImageOrientation::kUp);
  // A PNG, JPEG, HEIC, HEIF or GIF (its first frame) file's bytes, with the
  // orientation the file keeps; nothing when they are none of these or cannot
  // be decoded.
  static std::shared_ptr<UIImage> imageWithData(const std::vector<uint8_t>& data,
                                                CGFloat scale = 1);
  // The file's bytes, its scale taken from an "@2x" or "@3x" before the
  // extension.
  static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
  // An image of the main bundle, by name with or without the extension ("png"
  // is tried when none is given): of "name", "name@2x" and "name@3x" the one
  // matching the main screen scale, else the nearest scale. A name without a
  // file is drawn from the bundle's artwork table (IconArtwork.h) when a row
  // covers it. Images are kept by name; nothing when neither gives one.
  static std::shared_ptr<UIImage> imageNamed(const std::string& name);
  // Forgets the images imageNamed has kept (tests that swap bundles).
  static void clearNamedImageCache();
  // Frames shown one after another in `duration` seconds; nothing without a
  // frame. The size and scale are the first frame's.
  static std::shared_ptr<UIImage> animatedImageWithImages(
      std::vector<std::shared_ptr<UIImage>> images,
      double duration);

  // In points: the bitmap's pixel size over the scale, the sides swapped for
  // the left and right orientations.
  CGSize size() const;
  CGFloat scale() const { return scale_; }
  UIImageOrientation imageOrientation() const { return orientation_; }
  const std::shared_ptr<CGImage>& cgImage() const { return cgImage_; }

  // The frames of an animated image; empty otherwise.
  const std::vector<std::shared_ptr<UIImage>>& images() const { return images_; }
  double duration() const { return duration_; }

  // The same bitmap drawn in nine parts: the corners as they are, the
  // edges stretched along their length and the middle both ways, so that a
  // bubble or a button keeps its rounded ends at any size. In points.
  std::shared_ptr<UIImage> resizableImageWithCapInsets(const UIEdgeInsets& capInsets) const;
  // The caps of the older form: the one column after the left cap and the
  // one row after the top cap stretch.
  std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(CGFloat leftCapWidth, CGFloat topCapHeight) const;
  const UIEdgeInsets& capInsets() const { return capInsets_; }

  // Into the current context (nothing without one), stretched over the
  // rectangle, honouring the orientation (and the caps, for an upright one).
  void drawInRect(const CGRect& rect) const;
  void drawInRect(const CGRect& rect, CGFloat alpha) const;
  void drawAtPoint(const CGPoint& point) const;
  // Into a given context.
  void drawInContext(CGContext& context, const CGRect& rect, CGFloat alpha = 1) const;

  std::string description() const override;  // "<UIImage: 0x... size=(w h) scale=s>"

 private:
  std::shared_ptr<CGImage> cgImage_;
  CGFloat scale_;
  UIImageOrientation orientation_;
  std::vector<std::shared_ptr<UIImage>> images_;
  double duration_;
  UIEdgeInsets capInsets_{};
};

using UIImagePtr = std::shared_ptr<UIImage>;

// PNG bytes of the image's bitmap (orientation not applied); empty on failure.
std::vector<uint8_t> UIImagePNGRepresentation(const UIImage& image);
// JPEG bytes, quality 0 to 1; transparency is flattened onto white.
std::vector<uint8_t> UIImageJPEGRepresentation(const UIImage& image, CGFloat quality);

}  // namespace platform
