#pragma once

class PDFDoc;

namespace platform {

// Draws a page with poppler's own rasteriser, as pdftoppm does: it scales
// an image while it decodes it, row by row, where the cairo output decodes
// the whole image before it scales it (a 7000 x 7000 picture: 13 MiB
// against 200 MiB, and a third of the time). It draws a page at a scale,
// upright, placed on whole pixels: false, with nothing drawn, for any other
// transform (from the turned page's y-down space to the pixels: xx, yx,
// xy, yy, x0, y0), which the cairo output draws.
// `into` gets width x height premultiplied ARGB32 values, rows `stride`
// bytes apart; what the page paints nothing on stays clear.
bool drawWithSplash(PDFDoc& document, int index, const double matrix[6], int width, int height,
                    unsigned char* into, int stride);

}  // namespace platform
