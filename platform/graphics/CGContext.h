#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

namespace platform {

enum class CGInterpolationQuality { kDefault = 0, kNone = 1, kLow = 2, kMedium = 4, kHigh = 3 };

enum class CGPathDrawingMode {
  kFill = 0,
  kEOFill = 1,
  kStroke = 2,
  kFillStroke = 3,
  kEOFillStroke = 4
};

enum class CGLineCap { kButt = 0, kRound = 1, kSquare = 2 };
enum class CGLineJoin { kMiter = 0, kRound = 1, kBevel = 2 };

// A drawing context over a Cairo context. Coordinates have their origin at the
// top left with y growing downwards, as views see them, and positive angles
// turn clockwise on screen; images are drawn upright into their rectangle.
// The current path is part of the context, not of the saved state. One thread
// at a time.
class CGContext : public Object {
  QK_OBJECT(CGContext)

 private:
  struct Passkey {};
  friend std::shared_ptr<CGContext> CGBitmapContextCreate(int width, int height);

 public:
  // Draws into `cr` (referenced, not owned otherwise). For PDF pages, renderers
  // and tests that bring their own Cairo target.
  static std::shared_ptr<CGContext> contextWithCairo(cairo_t* cr);

  // Takes over one reference of `cr`.
  CGContext(Passkey, cairo_t* cr);
  ~CGContext() override;

  void saveGState();
  void restoreGState();

  // A change that would leave the CTM not finite or not invertible is not
  // made: Cairo would stop drawing into the context for good.
  void translateCTM(CGFloat tx, CGFloat ty);
  void scaleCTM(CGFloat sx, CGFloat sy);
  void rotateCTM(CGFloat angle);
  void concatCTM(const CGAffineTransform& transform);
  CGAffineTransform getCTM() const;

  // Intersects the clip with the rectangle.
  void clipToRect(const CGRect& rect);
  // Intersects the clip with the current path and clears the path.
  void clip();
  CGRect getClipBoundingBox() const;

  void setFillColor(const UIColor& color);
  void setStrokeColor(const UIColor& color);
  void setLineWidth(CGFloat width);
  void setLineCap(CGLineCap cap);
  void setLineJoin(CGLineJoin join);
  // Multiplies every drawing's opacity.
  void setAlpha(CGFloat alpha);
  CGFloat alpha() const { return state_.alpha; }
  void setShouldAntialias(bool on);
  void setAllowsAntialiasing(bool on);
  void setInterpolationQuality(CGInterpolationQuality quality);
  CGInterpolationQuality interpolationQuality() const;

  void fillRect(const CGRect& rect);
  void strokeRect(const CGRect& rect);
  // Makes the rectangle transparent.
  void clearRect(const CGRect& rect);
  void fillEllipseInRect(const CGRect& rect);
  void strokeEllipseInRect(const CGRect& rect);

  // Paths.
  void beginPath();
  void moveToPoint(CGFloat x, CGFloat y);
  void addLineToPoint(CGFloat x, CGFloat y);
  void addCurveToPoint(CGFloat cp1x,
                       CGFloat cp1y,
                       CGFloat cp2x,
                       CGFloat cp2y,
                       CGFloat x,
                       CGFloat y);
  void addRect(const CGRect& rect);
  void addEllipseInRect(const CGRect& rect);
  // An arc around (x, y). As on the platform, `clockwise` speaks of the
  // unflipped space: with y growing downwards, an arc that is not
  // `clockwise` goes the way of growing angles, clockwise on screen. A turn
  // of 2 pi in the arc's own direction is a full circle.
  void addArc(CGFloat x,
              CGFloat y,
              CGFloat radius,
              CGFloat startAngle,
              CGFloat endAngle,
              bool clockwise);
  // A rounded rectangle, the usual corner-radius path of views.
  void addRoundedRect(const CGRect& rect, CGFloat radius);
  void closePath();
  bool isPathEmpty() const;
  void fillPath();
  void strokePath();
  void drawPath(CGPathDrawingMode mode);

  // Draws the image scaled into the rectangle, upright.
  void drawImage(const CGRect& rect, const CGImage& image);

  // The pixels (ARGB32, premultiplied) when the context draws into a bitmap;
  // nullptr otherwise. Written pixels are seen by the next drawing after markDirty().
  uint8_t* bitmapData();
  int bitmapWidth() const;
  int bitmapHeight() const;
  size_t bitmapBytesPerRow() const;
  void markDirty();

  cairo_t* cairo() const { return cr_; }

 private:
  void applyAntialias();
  // The CTM followed by `change`, where the result is one Cairo keeps.
  void transformBy(const cairo_matrix_t& change);
  void setSource(const UIColor& color);
  // The rectangle and ellipse calls: one shape in a path of its own, painted
  // (filled or stroked) in the colour given.
  void paintShape(const CGRect& rect,
                  void (*append)(cairo_t*, const CGRect&),
                  const UIColor& color,
                  void (*paint)(cairo_t*));

  struct State {
    UIColor fill = UIColor::blackColor();
    UIColor stroke = UIColor::blackColor();
    CGFloat alpha = 1;
    bool shouldAntialias = true;
    bool allowsAntialiasing = true;
    CGInterpolationQuality interpolation = CGInterpolationQuality::kDefault;
  };

  cairo_t* cr_;
  State state_;
  std::vector<State> saved_;
};

using CGContextRef = std::shared_ptr<CGContext>;

// A transparent bitmap context of the pixel size (ARGB32, premultiplied, 4 x
// width bytes per row at least); nothing when a side is 0 or less or it cannot
// be allocated.
std::shared_ptr<CGContext> CGBitmapContextCreate(int width, int height);
// A copy of the pixels of a context that draws into a bitmap; nothing for
// other contexts.
std::shared_ptr<CGImage> CGBitmapContextCreateImage(CGContext& context);

}  // namespace platform
