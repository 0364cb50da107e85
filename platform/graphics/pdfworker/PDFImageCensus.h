#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _GBytes GBytes;
class PDFDoc;

namespace platform {

// poppler's own reading of a document, beside the one that draws it, to
// learn what drawing a page would decode before it is drawn: poppler-glib
// shows an image's area on the page but not its pixels, and the images of
// a page can hide in forms, patterns, Type 3 glyphs, annotations or inline
// in a compressed content stream, where only poppler's parser finds them.
// It parses the page's content, shadings and all: it runs in the drawing
// process, under its limits. Not thread-safe.
class PDFImageCensus {
 public:
  // None when poppler's core does not open the bytes with the password
  // (tried as poppler-glib does: Latin-1 first, then as typed). The bytes
  // are borrowed and must outlive the census.
  static std::unique_ptr<PDFImageCensus> open(GBytes* bytes, const std::string& password);
  ~PDFImageCensus();

  // The pixels of every image, mask and soft mask drawing page `index`
  // (from 0) decodes, added up, each time it is drawn; a JPEG counts at the
  // size its frame header says where that is larger than its dictionary's. Counting stops once
  // the sum passes `stopAbove`: the answer is then above it but not exact.
  // Counting also stops once `abandoned` is set (from another thread): the
  // answer then means nothing.
  uint64_t imagePixels(int index, uint64_t stopAbove, const std::atomic<bool>* abandoned = nullptr);

  // The core's reading of the document, which its own rasteriser draws.
  PDFDoc& document() { return *document_; }

 private:
  explicit PDFImageCensus(std::unique_ptr<PDFDoc> document);
  std::unique_ptr<PDFDoc> document_;
};

}  // namespace platform
