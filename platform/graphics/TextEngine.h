#pragma once

#include <memory>
#include <string>

#include <pango/pangocairo.h>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"

namespace platform::textengine {

// Pango set up the same way everywhere: fonts from fontconfig, 72 dpi, no
// hinting and unrounded glyph positions, so that a layout measures the same
// at every scale and 1 point is 1 unit of the drawing context.

struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectDeleter>;

// This thread's measuring context (Pango's font maps are not for sharing
// between threads).
PangoContext* measuringContext();
// A context drawing through `cr`.
ContextPtr drawingContext(cairo_t* cr);

// Whether fontconfig knows the family (case-insensitive).
bool hasFamily(const std::string& family);

// Free with pango_font_description_free().
PangoFontDescription* newFontDescription(const UIFont& font);

// How lines break: as the platform's text drawing does (a paragraph that
// truncates or clips stays on one line), or as a label does (every paragraph
// wraps; only the last shown line is truncated).
enum class Wrapping { kDrawing, kLabel };

struct Layout {
  LayoutPtr layout;
  // How many of its lines show (the others are clipped away).
  int lines = 0;
  // Lines that clip rather than wrap are cut at this width; < 0: not cut.
  CGFloat clipWidth = -1;
};

struct LineLimit {
  int lines = 0;        // 0: any number
  CGFloat height = -1;  // < 0: any height
  // Whether a line cut off by the limit ends in an ellipsis even when the
  // paragraph's mode would only wrap (the platform's truncate-last-line
  // option).
  bool truncateTail = false;
};

// The text laid out within `width` (infinite: no wrapping), showing at most
// the limit's lines (at least one), the last shown line truncated by the first
// paragraph's line break mode when text is left out.
Layout makeLayout(PangoContext* context,
                  const NSAttributedString& text,
                  CGFloat width,
                  Wrapping wrapping,
                  LineLimit limit = {});

// The width of the widest shown line and the height of the shown lines, in
// points.
CGSize layoutSize(const Layout& layout);

}  // namespace platform::textengine
