/*
 * Makes images from colours, text, icons, gesture patterns, PDF pages and bundled GIFs, finds
 * images by language, and saves an image to the photo album. The drawn pictures share drawImage,
 * which works in points at screen scale, and the two text pictures also share textPicture and
 * differ in the background they paint. PDF pages take a separate path that sizes its own bitmap in
 * pixels and converts between the two vertical directions. An absent colour, file or page gives a
 * null image, while the result of a save comes back through a callback on the main thread.
 */
#include "foundation/ui/QKImageHelper.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/PHAssetChangeRequest.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIGraphics.h"

using platform::CGContext;
using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::NSAttributes;
using platform::NSParagraphStyle;
using platform::NSTextAlignment;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;

namespace {

// An image of the size at screen scale, filled by `draw`.
std::shared_ptr<UIImage> drawImage(CGSize size,
                                   bool opaque,
                                   const std::function<void(CGContext&)>& draw) {
  return platform::UIGraphicsImageWithDrawing(size, opaque, 0, draw);
}

// Maps channels from 0 to 255 onto 0 to 1. The divisor is a floating-point number because integer
// division would turn every channel below 255 into 0.
UIColor rgb(int red, int green, int blue, CGFloat alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// Leaves it to the enumerator to say where a character ends, since taking the first byte could
// split a multi-byte one. The view is copied because it needn't outlive the callback. The result
// stays empty when no character is reported.
std::optional<std::string> firstCharacter(const std::string& text) {
  std::optional<std::string> first;
  qk_enumerateCharactersUsingBlock(text, [&](std::string_view character, size_t, bool& stop) {
    first = std::string(character);
    stop = true;
  });
  return first;
}

// The letter and rounded text pictures: the text centred on the background,
// which `fillBackground` paints.
std::shared_ptr<UIImage> textPicture(const std::string& text,
                                     const std::shared_ptr<UIFont>& font,
                                     CGFloat side,
                                     bool opaque,
                                     const std::function<void(CGContext&, CGRect)>& fillBackground,
                                     const std::optional<UIColor>& frontColor) {
  return drawImage({side, side}, opaque, [&](CGContext& context) {
    const CGRect square{0, 0, side, side};
    fillBackground(context, square);
    NSParagraphStyle paragraph = NSParagraphStyle::defaultParagraphStyle();
    paragraph.alignment = NSTextAlignment::kCenter;
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = frontColor.value_or(UIColor::blackColor());
    attributes.paragraphStyle = paragraph;
    // The paragraph style centres text only sideways, so the height is measured to centre it
    // vertically. The width is held to `side` and the height left open, so that wrapped lines are
    // counted in full.
    const CGFloat height =
        platform::boundingRectWithSize(text, {side, std::numeric_limits<CGFloat>::max()},
                                       platform::NSStringDrawingUsesLineFragmentOrigin, attributes)
            .height();
    context.saveGState();
    context.clipToRect(square);
    // With side 100 and text 30 high the top is at 35. Text 140 high starts at -20, so it is cut
    // equally at the top and bottom.
    platform::drawInRect(text, {0, (side - height) / 2, side, height}, attributes);
    context.restoreGState();
  });
}

// The radius comes from the width alone, so `rect` is expected to be a square.
void drawCircle(CGContext& context,
                CGRect rect,
                CGFloat padding,
                const UIColor& backgroundColor,
                const UIColor& borderColor,
                CGFloat borderWidth) {
  context.setStrokeColor(borderColor);
  context.setFillColor(backgroundColor);
  context.setLineWidth(borderWidth);
  // A stroke lies half on each side of its path, so the circle is drawn in by the border width to
  // stay within `rect`. With side 12, border 0.5 and no padding the radius is 5.5 and the stroke
  // reaches 5.75, inside the 6 available.
  CGRect inner{rect.origin.x + borderWidth + padding, rect.origin.y + borderWidth + padding,
               rect.width() - 2 * (borderWidth + padding),
               rect.height() - 2 * (borderWidth + padding)};
  context.addArc(inner.midX(), inner.midY(), inner.width() / 2, 0, 2 * std::numbers::pi, false);
  context.drawPath(platform::CGPathDrawingMode::kFillStroke);
}

// Takes the PDF either as bytes or as a URL string; a value of another type leaves `document` null
// and gives no image.
std::shared_ptr<UIImage> imageWithPDF(const platform::Value& source, bool resize, CGSize size) {
  std::shared_ptr<platform::CGPDFDocument> document;
  if (auto data = source.get<std::vector<uint8_t>>()) {
    document = platform::CGPDFDocument::createWithData(*data);
  } else if (const std::string* text = source.string()) {
    document = platform::CGPDFDocument::createWithURL(platform::NSURL::URLWithString(*text).get());
  }
  if (!document) return nullptr;
  // PDF pages are counted from 1, so this is the first page.
  auto page = document->page(1);
  if (!page) return nullptr;
  const CGRect box = page->mediaBox();
  // `resize` changes only the canvas. The page keeps its own size, so a smaller canvas cuts it and
  // a larger one leaves space around it.
  const CGSize canvas = resize ? size : box.size;
  const CGFloat scale = platform::graphicsMainScreenScale();
  const double width = std::trunc(canvas.width * scale);
  const double height = std::trunc(canvas.height * scale);
  // Checked while still floating point, because converting a number outside the range of int is
  // undefined. The negated form also turns away NaN, for which every comparison is false.
  if (!(width >= 1 && height >= 1 && width <= INT32_MAX && height <= INT32_MAX)) return nullptr;
  auto context = platform::CGBitmapContextCreate(int(width), int(height));
  if (!context) return nullptr;
  // Scaling first lets the shift below, and the page itself, be given in points.
  context->scaleCTM(scale, scale);
  // Our contexts grow downwards, PDF space upwards: the page sits on the
  // canvas's bottom edge, as it does when both grow upwards.
  context->translateCTM(-box.origin.x, canvas.height - box.height() - box.origin.y);
  // For a canvas 300 high and a page box 200 high with its origin at 0, the shift is 100, so the
  // page takes up 100 to 300 measured from the top.
  page->drawInContext(*context);
  auto bitmap = platform::CGBitmapContextCreateImage(*context);
  if (!bitmap) return nullptr;
  // Carrying the scale makes the image's size in points match the canvas again, apart from the
  // fraction of a pixel cut off above.
  return UIImage::imageWithCGImage(std::move(bitmap), scale, platform::UIImageOrientation::kUp);
}

}  // namespace

std::shared_ptr<UIImage> qk_imageWithColor(const std::optional<UIColor>& color) {
  return qk_imageWithColor(color, {1, 1});
}

std::shared_ptr<UIImage> qk_imageWithColor(const std::optional<UIColor>& color, CGSize size) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sides.
  if (!color || !(size.width > 0) || !(size.height > 0)) return nullptr;
  return drawImage(size, false, [&](CGContext& context) {
    context.setFillColor(*color);
    context.fillRect({0, 0, size.width, size.height});
  });
}

std::shared_ptr<UIImage> qk_imageWithSize(CGSize size,
                                          const std::function<void(CGContext&)>& drawBlock) {
  // Calling an empty std::function throws, so an empty block is turned away before drawing starts.
  if (!drawBlock) return nullptr;
  return drawImage(size, false, drawBlock);
}

// Draws only the first character of the text, in bold, on a filled square. A size under 1 or NaN
// gives no image.
std::shared_ptr<UIImage> qk_imageWithText(const std::optional<std::string>& text,
                                          CGFloat size,
                                          const std::optional<UIColor>& backgroundColor,
                                          const std::optional<UIColor>& frontColor) {
  if (qk_isEmptyWithString(text) || !(size >= 1)) return nullptr;
  auto first = firstCharacter(*text);
  if (!first) return nullptr;
  const UIColor background = backgroundColor.value_or(UIColor::whiteColor());
  // The font follows the picture's side: a size of 100 gives 40 points.
  return textPicture(
      *first, UIFont::boldSystemFontOfSize(size / 2.5), size, true,
      [&](CGContext& context, CGRect square) {
        context.setFillColor(background);
        context.fillRect(square);
      },
      frontColor);
}

// Draws the whole text, not just its first character. The picture isn't opaque, so the area
// outside the rounded corners stays transparent.
std::shared_ptr<UIImage> qk_imageWithText(const std::optional<std::string>& text,
                                          const std::shared_ptr<UIFont>& textFont,
                                          CGFloat cornerRadius,
                                          CGFloat size,
                                          const std::optional<UIColor>& backgroundColor,
                                          const std::optional<UIColor>& frontColor) {
  if (qk_isEmptyWithString(text) || !(size >= 1)) return nullptr;
  const UIColor background = backgroundColor.value_or(UIColor::whiteColor());
  return textPicture(
      *text, textFont ? textFont : UIFont::boldSystemFontOfSize(size / 2.5), size, false,
      [&](CGContext& context, CGRect square) {
        context.setFillColor(background);
        context.beginPath();
        context.addRoundedRect(square, cornerRadius);
        context.fillPath();
      },
      frontColor);
}

// Each part is optional, and a missing icon or title leaves its place blank without moving the
// others. The canvas is always 200 x 160 points.
std::shared_ptr<UIImage> qk_imageWithIcon(const std::shared_ptr<UIImage>& icon,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::string>& subtitle) {
  return drawImage({200, 160}, false, [&](CGContext& context) {
    context.setFillColor(UIColor::whiteColor());
    context.fillRect({0, 0, 200, 160});
    NSParagraphStyle paragraph;
    paragraph.alignment = NSTextAlignment::kCenter;
    paragraph.lineBreakMode = platform::NSLineBreakMode::kByTruncatingTail;
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(14);
    attributes.foregroundColor = rgb(103, 112, 124);
    attributes.paragraphStyle = paragraph;
    // Presence decides the layout, so an empty but present subtitle still moves the icon and title
    // up. With one, the content runs from 25 to 135; without, from 37.5 to 122.5. Either way the
    // margins above and below the 160 high canvas's content are equal.
    const bool withSubtitle = subtitle.has_value();
    // The icon is stretched to 60 x 60 whatever its own proportions; 70 on each side centres it in
    // 200.
    if (icon) icon->drawInRect({70, withSubtitle ? 25 : 37.5, 60, 60});
    if (title) platform::drawInRect(*title, {0, withSubtitle ? 95 : 107.5, 200, 15}, attributes);
    if (withSubtitle) platform::drawInRect(*subtitle, {0, 120, 200, 15}, attributes);
  });
}

std::shared_ptr<UIImage> qk_imageWithGesturePassword(const std::optional<std::string>& pattern) {
  return qk_imageWithGesturePassword(pattern, {50, 50}, 7);
}

std::shared_ptr<UIImage> qk_imageWithGesturePassword(const std::optional<std::string>& pattern,
                                                     CGSize size) {
  return qk_imageWithGesturePassword(pattern, size, 7);
}

// Draws a three by three grid whose nodes are numbered 1 to 9 by rows. A node is highlighted when
// its digit occurs anywhere in `pattern`, so order and repeats don't show, and a missing pattern
// gives nine plain circles.
std::shared_ptr<UIImage> qk_imageWithGesturePassword(const std::optional<std::string>& pattern,
                                                     CGSize size,
                                                     CGFloat space) {
  if (!(size.width > 0) || !(size.height > 0)) return nullptr;
  return drawImage(size, false, [&](CGContext& context) {
    context.setFillColor(UIColor::whiteColor());
    context.fillRect({0, 0, size.width, size.height});
    // Three circles and two gaps fill the width: for 50 with gaps of 7 the diameter is 12 and the
    // step 19, so columns start at 0, 19 and 38 and end at 50. Rows use the same step, so a canvas
    // lower than it is wide cuts the bottom of the grid.
    const CGFloat diameter = (size.width - 2 * space) / 3;
    const CGFloat step = diameter + space;
    for (int node = 1; node <= 9; ++node) {
      // Node 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, the right end of the middle row.
      const int column = (node - 1) % 3;
      const int row = (node - 1) / 3;
      const CGRect square{step * column, step * row, diameter, diameter};
      const bool selected = pattern && pattern->find(std::to_string(node)) != std::string::npos;
      if (selected) {
        drawCircle(context, square, 0, rgb(44, 125, 241, 0.05), rgb(44, 125, 241), 0.5);
      } else {
        drawCircle(context, square, 0, UIColor::whiteColor(), rgb(146, 156, 169), 0.5);
      }
    }
  });
}

std::shared_ptr<UIImage> qk_imageWithPDF(const platform::Value& source) {
  return imageWithPDF(source, false, {});
}

std::shared_ptr<UIImage> qk_imageWithPDF(const platform::Value& source, CGSize size) {
  return imageWithPDF(source, true, size);
}

std::shared_ptr<UIImage> qk_imageWithGIFName(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  // The extension is passed separately, so `name` is expected without it.
  auto path = platform::NSBundle::mainBundle()->pathForResource(*name, "gif");
  if (!path) return nullptr;
  auto data = platform::NSFileManager::defaultManager().contentsAtPath(*path);
  if (!data) return nullptr;
  return platform::GIFDecoder::animatedImageWithData(*data);
}

// Builds a name from the base and the current language: with the language "en", "icons/home.png"
// becomes "icons/home_en". The result is null when no image of that name is found.
std::shared_ptr<UIImage> qk_imageWithLocalizedName(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  std::string base = *name;
  // The extension of the last path component only; a leading dot starts a
  // name, not an extension.
  const size_t slash = base.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = base.rfind('.');
  // In "a.b/icon" the dot comes before the last component and in ".icon" it opens the name, so
  // both are kept; "icon.png" loses its ending.
  if (dot != std::string::npos && dot > start) base.erase(dot);
  // Scale marks have to go before the suffix is added, or the language would follow them as in
  // "home@2x_en". Choosing the scale is the job of imageNamed.
  for (const char* scale : {"@1x", "@2x", "@3x"}) base = qk_removeTheString(base, scale);
  base += '_';
  // Without a known language the suffix is the literal "(null)", so the lookup still goes ahead
  // under that name.
  base += QKUtil::currentLanguageShortening().value_or("(null)");
  return UIImage::imageNamed(base);
}

void qk_saveToPhotoAlbumWithCompletion(
    const std::shared_ptr<UIImage>& image,
    std::function<void(bool success, const std::optional<platform::Error>& error)> completion) {
  // The change block holds its own shared pointer, which keeps the image alive until the library
  // has run it, even if the caller lets go.
  platform::PHPhotoLibrary::sharedPhotoLibrary().performChanges(
      [image] { platform::PHAssetChangeRequest::creationRequestForAssetFromImage(image); },
      [completion = std::move(completion)](bool success,
                                           const std::optional<platform::Error>& error) {
        if (!completion) return;
        // The library may answer on another thread, so the callback is passed to the main one.
        // `error` arrives as a reference that needn't last that long, so it is captured by value.
        platform::runOnMain([completion, success, error] { completion(success, error); });
      });
}
