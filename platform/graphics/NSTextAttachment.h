#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIImage;

// An image that stands in a text as one character (U+FFFC). Its bounds are
// in points relative to the line's baseline, y growing upwards as the
// platform counts: y < 0 puts the image's bottom below the baseline. Empty
// bounds take the image's size.
class NSTextAttachment : public Object {
  QK_OBJECT(NSTextAttachment)

 public:
  std::shared_ptr<UIImage> image;
  CGRect bounds;

  // The size the attachment takes in a line.
  CGRect layoutBounds() const;
  std::string description() const override;
};

}  // namespace platform
