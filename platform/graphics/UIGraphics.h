#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIImage;

// The main screen's scale as drawing sees it (2 until set). UIScreen forwards
// its scale here, so image contexts of scale 0 follow the screen. Any thread.
CGFloat graphicsMainScreenScale();
void setGraphicsMainScreenScale(CGFloat scale);

// Image contexts and pushed contexts form one stack per thread; the top one is
// the current context.
//
// Begins an image context of `size` points at `scale` (0: the main screen's
// scale): a bitmap of ceil(size x scale) pixels whose drawing is in points.
// Every context starts transparent, opaque or not. A context of an empty size
// is pushed too but has no drawing context, so that End still balances.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Scale 1, not opaque.
void UIGraphicsBeginImageContext(CGSize size);
// The current context; nullptr when the stack is empty or the top has none.
std::shared_ptr<CGContext> UIGraphicsGetCurrentContext();
// What the current image context holds so far, at its scale; nullptr when the
// top of the stack is not an image context.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops the top image context; nothing when the top is not one.
void UIGraphicsEndImageContext();

// Begins an image context, lets `draw` fill it and answers the image, then
// ends the context; nullptr (and no drawing) when the context has no drawing
// context (an empty size).
std::shared_ptr<UIImage> UIGraphicsImageWithDrawing(CGSize size,
                                                    bool opaque,
                                                    CGFloat scale,
                                                    const std::function<void(CGContext&)>& draw);

// Makes `context` current until the matching pop (view rendering).
void UIGraphicsPushContext(std::shared_ptr<CGContext> context);
void UIGraphicsPopContext();

}  // namespace platform
