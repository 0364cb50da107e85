#pragma once

// PDF files written by hand for the viewer tests: pages of chosen sizes,
// turns and labels, each filled with its own colour and its number, and
// optionally encrypted with the standard security handler (AES-128).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qktest {

struct PdfFixturePage {
  double width = 612;
  double height = 792;
  int rotate = 0;
  // The crop box's size when it differs from the media box; placed at the
  // media box's origin.
  std::optional<std::pair<double, double>> crop;
  // The media box's lower left corner; the content moves with it.
  std::pair<double, double> origin{0, 0};
};

struct PdfFixture {
  std::vector<PdfFixturePage> pages{PdfFixturePage{}};
  // A label style for the whole file ("r" lower-case roman, "D" decimal).
  std::optional<std::string> labelStyle;
  // Encrypted when either password is set; an empty user password opens
  // the file without asking.
  std::optional<std::string> userPassword;
  std::optional<std::string> ownerPassword;
  // The permission bits of the encryption dictionary (-4: everything).
  int permissions = -4;
};

// A page whose media box [0 0 width height] is written as these texts stand:
// sides no double of a fixture carries (a number of 400 digits, which
// poppler reads as infinity; 300 places after the point).
struct PdfBoxTextPage {
  std::string width;
  std::string height;
  int rotate = 0;
};
// Each page paints a square of 10 x 10 at its origin.
std::string makeBoxTextPdf(const std::vector<PdfBoxTextPage>& pages);

// The box grid: each side in {0, 1e-300, 1e-5, 1, 612, 1e20, 1e300, 1e308,
// a number of 400 digits} against each, unturned and turned by 90: 162
// pages, in that order.
struct PdfBoxGridCase {
  std::string name;  // "1e300 x inf, /Rotate 90"
  PdfBoxTextPage page;
  double width = 0;  // the sides as poppler reads them
  double height = 0;
  // Whether the page has a size to draw at: sides above 0 and not
  // astronomic, or four zeros, which poppler reads as a letter page.
  bool hasSize() const;
};
std::vector<PdfBoxGridCase> pdfBoxGrid();
// Every page of the grid in one file.
std::string makeBoxGridPdf();

// `count` pages of 612 x 792.
PdfFixture pdfFixtureOfPages(size_t count);
std::string makePdfFixture(const PdfFixture& fixture);
// Writes it under the test's temporary folder; answers the path.
std::string writePdfFixture(const std::string& name, const PdfFixture& fixture);

// Hostile pages, each a small file of one 612 x 792 page whose drawing
// takes much more than its size says:
// one free-form mesh shading of `triangles` triangles;
std::string makeMeshShadingPdf(int triangles);
// `strokes` strokes across the page;
std::string makeStrokesPdf(int strokes);
// a grey JPEG whose image dictionary says statedSide x statedSide pixels
// while its frame header says realSide x realSide (its scan is of 16 x 16:
// the decoder makes up the rest);
std::string makeLyingJpegPdf(int statedSide, int realSide);
// Three pages; the second draws `strokes` strokes and then an image whose
// dictionary says imageSide x imageSide pixels (a JPEG of 16 x 16): its
// images are known only once the strokes are read.
std::string makeSlowImagePagePdf(int strokes, int imageSide);

// Documents whose page tree costs more to read than their size says, each
// of 612 x 792 pages:
// a tree of fanOut nodes each repeating one node of fanOut pages, its
// page count fanOut * fanOut (2236: 4,999,696 pages in 27 KB); the
// trailer's /Size says `objects`, which a reader takes as the most pages
// there can be;
std::string makeRepeatedPageTreePdf(int fanOut, int objects);
// one page under `depth` nested page nodes;
std::string makeNestedPageTreePdf(int depth);
// one page whose tree says /Count `count`, the trailer /Size `objects`;
std::string makeLyingCountPdf(long long count, int objects);
// one page whose cross-reference table points at nothing (a reader finds
// the objects by scanning the file).
std::string makeBrokenXrefPdf();

// `pages` pages of 200 points whose facts are slow to read: each page lies
// in an object stream of its own beside an array of `filler` numbers,
// which a reader parses to reach it.
std::string makeSlowFactsPdf(int pages, int filler);

// Pages of 200 points whose drawing decodes a side x side grey image that
// compresses to little:
// held inline in the content stream, an image no object of the file names;
std::string makeInlineImagePdf(int side);
// drawn by the text the page shows: in a Type 3 font's glyph, or in the
// tiling pattern that fills text of a standard font.
enum class ImageInText { Type3Glyph, PatternFill };
std::string makeImageInTextPdf(ImageInText where, int side);

}  // namespace qktest
