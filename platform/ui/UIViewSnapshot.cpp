/*
 * Lays a view out, renders its layer into an image and, on request, writes that image to a file as
 * PNG.
 */
#include "platform/ui/UIViewSnapshot.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

namespace platform {

std::shared_ptr<UIImage> snapshotView(UIView& view, CGFloat scale) {
  // Pending layout has to run first, or subviews would be drawn at outdated frames.
  view.layoutIfNeeded();
  return UIGraphicsImageWithDrawing(
      view.bounds().size, view.isOpaque(), scale,
      [&](CGContext& context) { view.layer().renderInContext(context); });
}

std::optional<Error> writeViewPNG(UIView& view, const std::string& path, CGFloat scale) {
  auto image = snapshotView(view, scale);
  if (!image) return Error{"UIViewSnapshot", 1, "the view has no size to draw"};
  auto png = UIImagePNGRepresentation(*image);
  if (png.empty()) return Error{"UIViewSnapshot", 2, "the picture could not be encoded"};
  // Encoding is finished before the path is touched, so errors 1 and 2 leave an existing file as
  // it was.
  if (!writeFileAtomically(path, png.data(), png.size())) {
    return Error{"UIViewSnapshot", 3, "cannot write " + path};
  }
  return std::nullopt;
}

}  // namespace platform
