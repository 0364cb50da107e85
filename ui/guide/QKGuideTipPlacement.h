#pragma once

#include "platform/graphics/Geometry.h"
#include "ui/guide/QKGuideTipViewConfig.h"

// Where a guide tip goes, worked out from rectangles alone so that it can be
// checked without views. All rectangles are in the super view's coordinates.
struct QKGuideTipPlacement {
  long arrowPostion = QKGuideTipArrowPositionDefault;  // the side chosen
  platform::CGRect frame;        // the bubble's frame, already raised
  platform::CGPoint arrowPoint;  // the arrow's tip in the bubble's coordinates
};

namespace QKGuideTipLayout {

// How far every placed bubble is lifted above its computed frame.
inline constexpr platform::CGFloat kRaise = 15;

// The bubble's size for a text of textSize (already rounded, width at least
// the arrow's) with the arrow on the given side.
platform::CGSize contentSize(platform::CGSize textSize, const QKGuideTipViewConfig& config,
                             long position);

// The frame for one side before raising: next to the target, then kept inside
// the super frame's size.
platform::CGRect candidateFrame(const platform::CGRect& target, const platform::CGRect& superFrame,
                                platform::CGSize size, long position);

// Tries the preferred side first, then 1, 2, 3 and 4 in turn; the first
// frame that does not overlap the target wins, else the preferred one stays.
QKGuideTipPlacement place(const platform::CGRect& target, const platform::CGRect& superFrame,
                          platform::CGSize textSize, const QKGuideTipViewConfig& config,
                          long preferredPosition);

// The body rectangle inside a bubble of size `size`, the arrow taken off.
platform::CGRect bodyRect(platform::CGSize size, const QKGuideTipViewConfig& config, long position);

}  // namespace QKGuideTipLayout
