/*
 * Builds images from bitmaps, encoded bytes, files or bundle names, and draws them into a context.
 * The still-image factories end in imageWithCGImage, which refuses a missing bitmap, so the other
 * methods use the bitmap without checking it. Named images go through one cache shared by all
 * threads and guarded by its mutex; finding and decoding a picture happens outside that lock. The
 * drawing calls all end in drawInContext, which either splits a capped upright image into nine
 * parts or turns the whole bitmap by its orientation. Sizes and caps are in points, and the scale
 * turns them into pixels.
 */
#include "platform/graphics/UIImage.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/IconArtwork.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIImageName.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {

// True for the orientations that turn the bitmap by a quarter, mirrored or not. size() and
// drawInContext must both use this answer, or the picture would be drawn with the wrong
// proportions.
bool swapsSides(UIImageOrientation orientation) {
  switch (orientation) {
    case UIImageOrientation::kLeft:
    case UIImageOrientation::kRight:
    case UIImageOrientation::kLeftMirrored:
    case UIImageOrientation::kRightMirrored:
      return true;
    default:
      return false;
  }
}

// 2 for "a@2x.png", 3 for "a@3x", else 1.
CGFloat scaleOfFileName(const std::string& path) {
  const std::string stem = std::filesystem::path(path).stem().string();
  // The length must exceed 3, so a file called just "@2x.png" has no name before the mark and
  // counts as scale 1.
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
  return 1;
}

// The mutex guards the map alone. The images in it are immutable and shared, so a caller may keep
// one after the cache is cleared.
struct NamedImages {
  std::mutex mutex;
  // By bundle path, name and screen scale: a scale change may pick another file.
  std::map<std::tuple<std::string, std::string, CGFloat>, std::shared_ptr<UIImage>> images;
};

// Allocated once and never destroyed, so the cache can still be used while other static objects
// are being torn down at exit.
NamedImages& namedImages() {
  static NamedImages* cache = new NamedImages();
  return *cache;
}

// Looks for the three scale variants of a name and decodes the nearest one. Returns nullptr when
// no variant exists, or when the chosen file cannot be read or decoded; it does not then try
// another variant.
std::shared_ptr<UIImage> loadNamed(const NSBundle& bundle,
                                   const std::string& name,
                                   CGFloat screen) {
  std::string base = name;
  std::string type = "png";
  const std::string extension = std::filesystem::path(name).extension().string();
  if (!extension.empty()) {
    base = name.substr(0, name.size() - extension.size());
    // The extension comes with its dot, so "photo.jpg" splits into "photo" and "jpg". The scale
    // suffix has to go between the two.
    type = extension.substr(1);
  }
  struct Candidate {
    std::string path;
    CGFloat scale;
  };
  std::optional<Candidate> best;
  // The ascending order matters together with the <= below: with a screen of 2 and only the 1x and
  // 3x files, both are 1 away and the later 3x replaces the 1x.
  for (CGFloat scale : {1.0, 2.0, 3.0}) {
    const std::string suffix = scale == 1 ? "" : scale == 2 ? "@2x" : "@3x";
    auto path = bundle.pathForResource(base + suffix, type);
    if (!path) continue;
    // Ties go to the sharper file.
    if (!best || std::abs(scale - screen) <= std::abs(best->scale - screen)) {
      best = Candidate{*path, scale};
    }
  }
  if (!best) return nullptr;
  auto data = NSFileManager::defaultManager().contentsAtPath(best->path);
  if (!data) return nullptr;
  return UIImage::imageWithData(*data, best->scale);
}

// Maps the bitmap drawn into (0, 0, w, h), or (0, 0, h, w) for the sideways
// orientations, onto the upright picture of w x h.
void applyOrientation(cairo_t* cr, UIImageOrientation orientation, CGFloat w, CGFloat h) {
  // In cairo the call made last acts first on the coordinates, so each case turns or flips about
  // the origin and then moves the result back into view. For kRight a bitmap point (x, y) lands at
  // (w - y, x), which puts the bitmap's top left at the picture's top right.
  const double pi = std::numbers::pi;
  cairo_matrix_t m;
  switch (orientation) {
    case UIImageOrientation::kUp:
      return;
    case UIImageOrientation::kDown:
      cairo_translate(cr, w, h);
      cairo_rotate(cr, pi);
      return;
    case UIImageOrientation::kLeft:
      cairo_translate(cr, 0, h);
      cairo_rotate(cr, -pi / 2);
      return;
    case UIImageOrientation::kRight:
      cairo_translate(cr, w, 0);
      cairo_rotate(cr, pi / 2);
      return;
    case UIImageOrientation::kUpMirrored:
      cairo_translate(cr, w, 0);
      cairo_scale(cr, -1, 1);
      return;
    case UIImageOrientation::kDownMirrored:
      cairo_translate(cr, 0, h);
      cairo_scale(cr, 1, -1);
      return;
    case UIImageOrientation::kLeftMirrored:
      // Exchanges x and y, a reflection over the diagonal that leaves the top left corner where it
      // is.
      cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
      cairo_transform(cr, &m);
      return;
    case UIImageOrientation::kRightMirrored:
      // Sends (x, y) to (w - y, h - x), so the bitmap's top left lands at the bottom right.
      cairo_matrix_init(&m, 0, -1, -1, 0, w, h);
      cairo_transform(cr, &m);
      return;
  }
}

}  // namespace

// The constructor is public so that make_shared can reach it, while the Passkey type is private to
// the class. It checks nothing: the factories must pass a bitmap and a positive, finite scale. The
// caps start as zero and are set only on a fresh copy.
UIImage::UIImage(Passkey,
                 std::shared_ptr<platform::CGImage> cgImage,
                 CGFloat scale,
                 UIImageOrientation orientation,
                 std::vector<std::shared_ptr<UIImage>> images,
                 double duration)
    : cgImage_(std::move(cgImage)),
      scale_(scale),
      orientation_(orientation),
      images_(std::move(images)),
      duration_(duration) {}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(std::shared_ptr<platform::CGImage> cgImage,
                                                   CGFloat scale,
                                                   UIImageOrientation orientation) {
  if (!cgImage) return nullptr;
  // Written as a negation so that NaN fails the test too. size() divides by the scale, so zero or
  // infinity must not get through.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  return std::make_shared<UIImage>(Passkey{}, std::move(cgImage), scale, orientation,
                                   std::vector<std::shared_ptr<UIImage>>{}, 0);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::vector<uint8_t>& data, CGFloat scale) {
  auto decoded = imagecodecs::decode(data);
  // A failed decode leaves no bitmap, and imageWithCGImage turns that into nullptr.
  return imageWithCGImage(std::move(decoded.image), scale, decoded.orientation);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
  auto data = NSFileManager::defaultManager().contentsAtPath(path);
  if (!data) return nullptr;
  return imageWithData(*data, scaleOfFileName(path));
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  auto bundle = NSBundle::mainBundle();
  if (!bundle) return nullptr;
  // Read once, so the key and the file choice agree even if another thread changes the screen
  // scale meanwhile.
  const CGFloat screen = graphicsMainScreenScale();
  auto key = std::make_tuple(bundle->bundlePath(), name, screen);
  auto& cache = namedImages();
  {
    std::lock_guard lock(cache.mutex);
    auto found = cache.images.find(key);
    if (found != cache.images.end()) return found->second;
  }
  // Decoded outside the lock; two threads may both decode, one result is kept.
  auto image = loadNamed(*bundle, name, screen);
  // A name without a picture file may have one drawn from the icon font.
  if (!image) image = IconArtwork::imageNamed(*bundle, std::filesystem::path(name).replace_extension().string(), screen);
  // A picture of a resource bundle ("X.bundle/name") without a file there is
  // drawn under its own name.
  if (!image && name.find(".bundle/") != std::string::npos) {
    // For "X.bundle/name.png" the call above asks for "X.bundle/name", and this one asks for
    // "name".
    image = IconArtwork::imageNamed(*bundle, std::filesystem::path(name).filename().replace_extension().string(), screen);
  }
  // A miss is not remembered, so the next call for the same name searches again.
  if (!image) return nullptr;
  std::lock_guard lock(cache.mutex);
  // When another thread stored the same key first, emplace keeps that image and this one is
  // dropped. All callers then share one object, which the pointer comparison in UIImageNameOf
  // relies on.
  return cache.images.emplace(std::move(key), std::move(image)).first->second;
}

std::string UIImageNameOf(const UIImage& image) {
  auto& cache = namedImages();
  std::lock_guard lock(cache.mutex);
  for (const auto& [key, named] : cache.images) {
    // Compares by identity, not content, and gives the name as it was asked for, with any
    // extension. After the cache is cleared an image no longer has a name here.
    if (named.get() == &image) return std::get<1>(key);
  }
  return {};
}

void UIImage::clearNamedImageCache() {
  auto& cache = namedImages();
  std::lock_guard lock(cache.mutex);
  cache.images.clear();
  IconArtwork::clearTables();
}

std::shared_ptr<UIImage> UIImage::animatedImageWithImages(
    std::vector<std::shared_ptr<UIImage>> images,
    double duration) {
  // Null frames are dropped first, so the list is empty exactly when no usable frame was given,
  // and front() below is valid.
  std::erase(images, nullptr);
  if (images.empty()) return nullptr;
  // Holds its own reference, because the list is moved away in the same call that reads the first
  // frame's bitmap and scale.
  auto first = images.front();
  return std::make_shared<UIImage>(Passkey{}, first->cgImage_, first->scale_,
                                   UIImageOrientation::kUp, std::move(images),
                                   std::max(duration, 0.0));
}

CGSize UIImage::size() const {
  const CGFloat w = cgImage_->width() / scale_;
  const CGFloat h = cgImage_->height() / scale_;
  return swapsSides(orientation_) ? CGSize{h, w} : CGSize{w, h};
}

void UIImage::drawInRect(const CGRect& rect) const {
  drawInRect(rect, 1);
}

void UIImage::drawInRect(const CGRect& rect, CGFloat alpha) const {
  if (auto context = UIGraphicsGetCurrentContext()) drawInContext(*context, rect, alpha);
}

void UIImage::drawAtPoint(const CGPoint& point) const {
  drawInRect(CGRect(point, size()));
}

// Works on a copy because images are shared and immutable; the bitmap itself is shared and not
// duplicated. A 3 point wide image accepts caps of 1 and 1, but caps of 2 and 2 add up to 4 and
// leave the insets at zero.
std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(const UIEdgeInsets& capInsets) const {
  auto copy = std::make_shared<UIImage>(Passkey{}, cgImage_, scale_, orientation_, images_, duration_);
  const CGSize whole = size();
  // Caps that meet or cross leave nothing to stretch: the image stretches whole.
  const bool fits = capInsets.left >= 0 && capInsets.right >= 0 && capInsets.top >= 0 && capInsets.bottom >= 0 &&
                    capInsets.left + capInsets.right < whole.width && capInsets.top + capInsets.bottom < whole.height;
  if (fits) copy->capInsets_ = capInsets;
  return copy;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(CGFloat leftCapWidth, CGFloat topCapHeight) const {
  const CGSize whole = size();
  // Leaves exactly one point between the caps: a width of 3 with a left cap of 1 gives a right cap
  // of 1. A left cap of 0 gives no right cap either, so the full width stretches.
  const CGFloat right = leftCapWidth > 0 ? whole.width - leftCapWidth - 1 : 0;
  const CGFloat bottom = topCapHeight > 0 ? whole.height - topCapHeight - 1 : 0;
  return resizableImageWithCapInsets({topCapHeight, leftCapWidth, std::max<CGFloat>(0, bottom), std::max<CGFloat>(0, right)});
}

namespace {

// One part of a capped image: the source rectangle (points) drawn over the
// target one.
void drawImagePart(CGContext& context, const CGImage& image, CGFloat scale, const CGRect& source,
                   const CGRect& target) {
  // Empty parts are normal, for instance the middle when the caps fill the target. Skipping them
  // also avoids dividing by a zero source size.
  if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 || target.size.height <= 0) return;
  context.saveGState();
  context.clipToRect(target);
  const CGFloat sx = target.size.width / source.size.width;
  const CGFloat sy = target.size.height / source.size.height;
  // The whole image is scaled and placed so that the wanted part falls on the target, and the clip
  // hides the rest. With source 1 to 2 and target 1 to 29, sx is 28 and a 3 point image starts at
  // 1 - 28 = -27, so its middle third covers 1 to 29.
  const CGRect whole{target.origin.x - source.origin.x * sx, target.origin.y - source.origin.y * sy,
                     image.width() / scale * sx, image.height() / scale * sy};
  context.drawImage(whole, image);
  context.restoreGState();
}

}  // namespace

void UIImage::drawInContext(CGContext& context, const CGRect& rect, CGFloat alpha) const {
  if (rect.size.width == 0 || rect.size.height == 0) return;
  // The nine parts are cut from the bitmap as it lies, so the caps match its sides only when it is
  // upright. Other orientations are drawn in one piece.
  if (capInsets_ != UIEdgeInsets{} && orientation_ == UIImageOrientation::kUp) {
    const CGSize s = size();
    const UIEdgeInsets& c = capInsets_;
    // Where the caps are larger than the target they share it.
    const CGFloat left = std::min(c.left, rect.size.width * c.left / std::max<CGFloat>(1, c.left + c.right));
    const CGFloat right = std::min(c.right, rect.size.width - left);
    const CGFloat top = std::min(c.top, rect.size.height * c.top / std::max<CGFloat>(1, c.top + c.bottom));
    const CGFloat bottom = std::min(c.bottom, rect.size.height - top);
    // Four cut lines each way bound three columns and three rows. Source and target lines pair by
    // index, so part n of one is drawn over part n of the other.
    const CGFloat sourceX[] = {0, c.left, s.width - c.right, s.width};
    const CGFloat sourceY[] = {0, c.top, s.height - c.bottom, s.height};
    const CGFloat targetX[] = {rect.origin.x, rect.origin.x + left, rect.origin.x + rect.size.width - right,
                               rect.origin.x + rect.size.width};
    const CGFloat targetY[] = {rect.origin.y, rect.origin.y + top, rect.origin.y + rect.size.height - bottom,
                               rect.origin.y + rect.size.height};
    context.saveGState();
    context.setAlpha(alpha);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        drawImagePart(context, *cgImage_, scale_,
                      {sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column], sourceY[row + 1] - sourceY[row]},
                      {targetX[column], targetY[row], targetX[column + 1] - targetX[column], targetY[row + 1] - targetY[row]});
      }
    }
    context.restoreGState();
    return;
  }
  context.saveGState();
  context.setAlpha(alpha);
  // The origin moves to the rectangle first, since applyOrientation works from (0, 0).
  context.translateCTM(rect.origin.x, rect.origin.y);
  applyOrientation(context.cairo(), orientation_, rect.size.width, rect.size.height);
  // For a quarter turn the bitmap is drawn into a box with its sides exchanged, and the turn
  // brings it back to the asked width and height.
  const CGRect target = swapsSides(orientation_) ? CGRect(0, 0, rect.size.height, rect.size.width)
                                                 : CGRect(0, 0, rect.size.width, rect.size.height);
  context.drawImage(target, *cgImage_);
  context.restoreGState();
}

std::string UIImage::description() const {
  char text[96];
  const CGSize s = size();
  std::snprintf(text, sizeof text, " size=(%s %s) scale=%s>", describeCGFloat(s.width).c_str(),
                describeCGFloat(s.height).c_str(), describeCGFloat(scale_).c_str());
  std::string base = Object::description();
  // The base text ends with its own '>', which has to go because the added text closes the bracket
  // again.
  base.pop_back();  // the closing '>'
  return base + text;
}

std::vector<uint8_t> UIImagePNGRepresentation(const UIImage& image) {
  return imagecodecs::encodePNG(*image.cgImage());
}

std::vector<uint8_t> UIImageJPEGRepresentation(const UIImage& image, CGFloat quality) {
  return imagecodecs::encodeJPEG(*image.cgImage(), quality);
}

}  // namespace platform
