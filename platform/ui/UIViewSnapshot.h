#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"

namespace platform {

class UIView;

// A view as a person would see it: laid out first (constraints solved),
// then its bounds drawn through the drawing layer with every visible
// subview, at the scale (0: the main screen's). Nothing for an empty size.
std::shared_ptr<UIImage> snapshotView(UIView& view, CGFloat scale = 1);

// The same written to a PNG file; an error when it cannot be drawn or
// written.
std::optional<Error> writeViewPNG(UIView& view, const std::string& path, CGFloat scale = 1);

}  // namespace platform
