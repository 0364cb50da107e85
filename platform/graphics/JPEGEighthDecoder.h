#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <cairo.h>
#include <jpeglib.h>

namespace platform::imagecodecs {

// A JPEG at 1/8 of its sides (rounded up), as libjpeg's scaled decode gives
// it, with the Huffman-coded scan decoded by several threads at once. At that
// size a block needs only its DC term (and the halved chroma of 4:2:0 the few
// AC terms libjpeg's 2 x 2 reduction reads), so most of the work is walking
// the codes, which parallelises: at restart markers where the file has them,
// and else by letting each thread start at a guessed place in its share of
// the scan and resynchronise with the one before it, since Huffman codes fall
// back into step within a few blocks and DC terms are differences that a
// running sum settles afterwards.
//
// Baseline and extended sequential Huffman-coded files with one scan of grey
// or YCbCr in 4:4:4, 4:2:2 or 4:2:0 only; for anything else, and for damaged
// data, no surface: libjpeg's own decode is then the way.
struct JPEGEighth {
  cairo_surface_t* surface = nullptr;  // ARGB32, opaque; the caller's reference
  // How many shares of the scan were decoded apart (1 when sequential).
  int shares = 0;
};

// `header` has read the file's header (jpeg_read_header) and is only read;
// the scan's coded data starts at `scan`, and `end` is the end of the file.
JPEGEighth decodeJPEGEighth(const jpeg_decompress_struct& header, const uint8_t* scan, const uint8_t* end,
                            int threads);

// The same from the file's bytes.
JPEGEighth decodeJPEGEighth(const uint8_t* data, size_t size, int threads);

// The threads worth using on this machine.
int jpegEighthThreads();

}  // namespace platform::imagecodecs
