/*
 * Gives an attachment its box in a line and describes it by that box, cut to whole points.
 */
#include "platform/graphics/NSTextAttachment.h"

#include "platform/graphics/UIImage.h"

namespace platform {

CGRect NSTextAttachment::layoutBounds() const {
  // One positive side keeps bounds as set: 0x20 stays 0x20.
  if (bounds.width() > 0 || bounds.height() > 0 || !image) return bounds;
  return {bounds.origin, image->size()};
}

std::string NSTextAttachment::description() const {
  const CGRect b = layoutBounds();
  return "<NSTextAttachment " + std::to_string(static_cast<int>(b.width())) + "x" +
         std::to_string(static_cast<int>(b.height())) + (image ? "" : " no image") + ">";
}

}  // namespace platform
