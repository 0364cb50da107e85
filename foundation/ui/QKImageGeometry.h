#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

// Placing images by a view content mode, resizing, turning and mirroring
// them. Any thread that may draw images; each operation makes its own
// bitmap, so nothing is shared.

// Where content of `size` goes in `rect` for the mode: the rectangle made
// non-negative first; scale to fill, redraw and unknown modes give that
// rectangle; the aspect modes give an empty rectangle at its centre when a
// side of either is under 0.01.
platform::CGRect qkRectFitWithContentMode(platform::CGRect rect,
                                          platform::CGSize size,
                                          platform::UIViewContentMode mode);

// Draws the image into the current context where the mode puts it in
// `rect`, clipped to `rect` when asked; nothing without a context or for an
// empty fit.
void qk_drawInRect(const platform::UIImage& image,
                   platform::CGRect rect,
                   platform::UIViewContentMode mode,
                   bool clipsToBounds);

// The image stretched to the size, or placed on a transparent canvas of the
// size by the mode, at the image's scale; nothing for a side of 0 or less.
std::shared_ptr<platform::UIImage> qk_imageByResizeToSize(const platform::UIImage& image,
                                                          platform::CGSize size);
std::shared_ptr<platform::UIImage> qk_imageByResizeToSize(const platform::UIImage& image,
                                                          platform::CGSize size,
                                                          platform::UIViewContentMode mode);

// The bitmap turned counter-clockwise by `radians` about its centre (its
// stored pixels; the orientation flag is carried over, not applied). With
// `fitSize` the canvas grows to hold every corner, else it keeps the pixel
// size and the corners are cut.
std::shared_ptr<platform::UIImage> qk_imageByRotate(const platform::UIImage& image,
                                                    platform::CGFloat radians,
                                                    bool fitSize);
std::shared_ptr<platform::UIImage> qk_imageByRotateLeft90(const platform::UIImage& image);
std::shared_ptr<platform::UIImage> qk_imageByRotateRight90(const platform::UIImage& image);
// Mirrored both ways, which is half a turn.
std::shared_ptr<platform::UIImage> qk_imageByRotate180(const platform::UIImage& image);
// Top to bottom.
std::shared_ptr<platform::UIImage> qk_imageByFlipVertical(const platform::UIImage& image);
// Left to right.
std::shared_ptr<platform::UIImage> qk_imageByFlipHorizontal(const platform::UIImage& image);
