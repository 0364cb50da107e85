/*
 * Builds whole PDF files as byte strings: each maker fills a list of object bodies, then joins it
 * into a file through refPDFWithObjects or pdfOfObjects, while makeSlowFactsPdf writes its own
 * cross-reference stream. A body's place in the list is its object number less one, and references
 * such as "5 0 R" are spelled out in the text, so inserting or reordering an object means
 * renumbering them. For encrypted fixtures, secure derives the file key and dictionary entries
 * first, and aes then encrypts each content stream under its object number. Stream data is
 * compressed or encrypted before its /Length is written.
 */
#include "testing/PDFFixtures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "testing/refserver/RefDemoTree.h"

namespace qktest {

namespace {

using Bytes = std::string;

// Used twice: it fills short passwords up to 32 bytes, and it is hashed with the file ID to make
// the /U entry.
const unsigned char kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// Hashed into the file key and also written as the trailer's /ID. A reader derives the key from
// the /ID it finds, so the two have to stay the same bytes.
const Bytes kFileId = "0123456789abcdef";

// The result is 16 raw bytes, not hex text, so it can serve directly as a key or an IV.
Bytes md5(const Bytes& in) {
  unsigned char out[16];
  unsigned int length = 0;
  EVP_Digest(in.data(), in.size(), out, &length, EVP_md5(), nullptr);
  return Bytes(reinterpret_cast<char*>(out), length);
}

// The key must not be empty, as its length is a divisor below. The cipher XORs a key stream into
// the data, so the output is as long as the input and the same call undoes it.
Bytes rc4(const Bytes& key, const Bytes& in) {
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  Bytes out = in;
  for (size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

// Gives exactly 32 bytes. "abc" is followed by the first 29 bytes of kPad, an empty password
// becomes the whole of kPad, and a password of 40 bytes is cut to 32 with nothing appended.
Bytes padded(const std::string& password) {
  Bytes out = password.substr(0, 32);
  out.append(reinterpret_cast<const char*>(kPad), 32 - out.size());
  return out;
}

// Runs RC4 twenty times over its own output, XORing every key byte with the round number. Each
// round starts from a fresh copy of the key, so the XORs don't pile up; round 0 uses the key as it
// is.
Bytes rc4Rounds(const Bytes& key, Bytes data) {
  for (int i = 0; i < 20; ++i) {
    Bytes k = key;
    for (char& c : k) c = static_cast<char>(c ^ i);
    data = rc4(k, data);
  }
  return data;
}

// Writes a PDF hex string, brackets included: the bytes 41 FF become <41FF>. The loop variable is
// unsigned so that bytes from 0x80 up give a digit index of 0 to 15 and not a negative one.
Bytes hex(const Bytes& in) {
  static const char* digits = "0123456789ABCDEF";
  Bytes out = "<";
  for (unsigned char c : in) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

// What the key derivation yields: the 16-byte file key, which stays out of the file, and the
// 32-byte /O and /U entries and the /P number, which go into the encryption dictionary.
struct Security {
  Bytes key, owner, user;
  int permissions;
};

// The standard security handler, revision 4 (PDF 1.6, 7.6.3).
Security secure(const std::string& user, const std::string& owner, int permissions) {
  // Without an owner password the user password stands in for it, so /O can still be computed.
  Bytes h = md5(padded(owner.empty() ? user : owner));
  for (int i = 0; i < 50; ++i) h = md5(h.substr(0, 16));
  const Bytes o = rc4Rounds(h.substr(0, 16), padded(user));
  // The permissions enter the hash as four bytes, lowest first: -4 becomes FC FF FF FF. The cast
  // to unsigned keeps the shifts well defined for negative values.
  Bytes p(4, '\0');
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<char>((static_cast<uint32_t>(permissions) >> (8 * i)) & 0xFF);
  // A reader repeats this hash from the password, /O, /P and /ID, in this order. The owner entry
  // therefore has to be finished first, and the dictionary has to carry these same values.
  Bytes key = md5(padded(user) + o + p + kFileId);
  for (int i = 0; i < 50; ++i) key = md5(key.substr(0, 16));
  key = key.substr(0, 16);
  Bytes u = rc4Rounds(key, md5(Bytes(reinterpret_cast<const char*>(kPad), 32) + kFileId));
  // The rounds give 16 bytes but the entry is 32 long; the rest is filler.
  u.append(16, '\0');
  return {key, o, u, permissions};
}

// Encrypts one stream with AES-128-CBC under a key of its own: the MD5 of the file key, the object
// number's three low bytes, two zero bytes for generation 0, and "sAlT". The number passed must be
// that of the object holding the stream, or a reader derives another key. Object 5 adds 05 00 00
// 00 00.
Bytes aes(const Security& security, int object, const Bytes& data) {
  Bytes salt = security.key;
  salt += static_cast<char>(object & 0xFF);
  salt += static_cast<char>((object >> 8) & 0xFF);
  salt += static_cast<char>((object >> 16) & 0xFF);
  salt += Bytes(2, '\0');
  salt += "sAlT";
  const Bytes key = md5(salt);
  // Taken from the object number and not from a random source, so the same fixture yields the same
  // encrypted streams each time.
  const Bytes iv = md5("iv" + std::to_string(object));
  // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 10 bytes of data become 16, and 16
  // become 32.
  Bytes out(data.size() + 32, '\0');
  int length = 0, tail = 0;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + length, &tail);
  EVP_CIPHER_CTX_free(context);
  out.resize(static_cast<size_t>(length + tail));
  // A PDF reader takes the first 16 bytes of an AES stream as the IV. With it, 10 bytes of data
  // are stored as 32.
  return iv + out;
}

// Fixed notation with two decimals, since PDF numbers have no exponent form. Finer differences are
// lost: 0.001 comes out as 0.00.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

// Replaces the single page a PdfFixture starts with; a count of 0 leaves a document without pages.
PdfFixture pdfFixtureOfPages(size_t count) {
  PdfFixture fixture;
  fixture.pages.assign(count, PdfFixturePage{});
  return fixture;
}

std::string makePdfFixture(const PdfFixture& fixture) {
  // A password that is set but empty still counts, so a fixture with an empty user password is
  // encrypted.
  const bool encrypted = fixture.userPassword || fixture.ownerPassword;
  const Security security = encrypted
                                ? secure(fixture.userPassword.value_or(""),
                                         fixture.ownerPassword.value_or(""), fixture.permissions)
                                : Security{};
  // 1 catalog, 2 pages, 3 font, then a page and its content for each page,
  // then the encryption dictionary.
  std::vector<Bytes> objects(3);
  Bytes kids;
  const size_t count = fixture.pages.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& page = fixture.pages[i];
    // Page 0 is object 4 with its content in 5, page 1 is 6 with 7, and so on. The two push_back
    // calls below keep to this numbering.
    const int pageObject = static_cast<int>(4 + 2 * i);
    kids += std::to_string(pageObject) + " 0 R ";
    static const char* colours[] = {"0.85 0.30 0.25", "0.25 0.55 0.85", "0.30 0.70 0.40",
                                    "0.90 0.70 0.20", "0.55 0.35 0.75", "0.20 0.65 0.65"};
    // The drawing is laid out in the visible area, so a cropped page still shows its band and its
    // number.
    const double w = page.crop ? page.crop->first : page.width;
    const double h = page.crop ? page.crop->second : page.height;
    const double ox = page.origin.first, oy = page.origin.second;
    // Shifts the drawing to the box's lower left corner; at the origin the operator is left out.
    const Bytes moved = ox != 0 || oy != 0 ? "1 0 0 1 " + number(ox) + " " + number(oy) + " cm " : "";
    // Paints the top quarter of the page and writes the page number, counted from 1, below it. At
    // 612 x 792 the band starts at y = 594 and is 198 high, and the text is of size 198 at
    // (183.60, 237.60). The six colours repeat from the seventh page on.
    const Bytes content = moved + std::string(colours[i % 6]) + " rg 0 " + number(h * 0.75) + " " +
                          number(w) + " " + number(h * 0.25) + " re f 0.2 0.2 0.2 rg BT /F1 " +
                          number(h / 4) + " Tf " + number(w * 0.3) + " " + number(h * 0.3) +
                          " Td (" + std::to_string(i + 1) + ") Tj ET\n";
    // The content is object pageObject + 1, and that number goes into its key. The other objects
    // hold names, numbers and references but no strings that would need encrypting. The /Length
    // below counts the encrypted bytes, IV included.
    const Bytes body = encrypted ? aes(security, pageObject + 1, content) : content;
    // PDF boxes are two corners, not a corner and a size: 612 x 792 at (10, 20) gives [10.00 20.00
    // 622.00 812.00].
    const auto box = [&](double width, double height) {
      return "[" + number(ox) + " " + number(oy) + " " + number(ox + width) + " " + number(oy + height) + "]";
    };
    Bytes dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox " + box(page.width, page.height);
    if (page.crop) dictionary += " /CropBox " + box(page.crop->first, page.crop->second);
    if (page.rotate) dictionary += " /Rotate " + std::to_string(page.rotate);
    dictionary += " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                  std::to_string(pageObject + 1) + " 0 R >>";
    objects.push_back(dictionary);
    objects.push_back("<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body +
                      "\nendstream");
  }
  objects[0] =
      "<< /Type /Catalog /Pages 2 0 R" +
      (fixture.labelStyle ? " /PageLabels << /Nums [0 << /S /" + *fixture.labelStyle + " >>] >>"
                          : Bytes()) +
      " >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // Added last so that the pages keep the same object numbers with and without encryption.
  if (encrypted)
    objects.push_back(
        "<< /Filter /Standard /V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /AESV2 /AuthEvent "
        "/DocOpen "
        "/Length 16 >> >> /StmF /StdCF /StrF /StdCF /O " +
        hex(security.owner) + " /U " + hex(security.user) + " /P " +
        std::to_string(security.permissions) + " >>");

  Bytes trailer = " /ID [" + hex(kFileId) + hex(kFileId) + "]";
  // The dictionary was just appended, so the size of the list is its object number: 6 for a file
  // of one page.
  if (encrypted) trailer += " /Encrypt " + std::to_string(objects.size()) + " 0 R";
  return refPDFWithObjects(objects, trailer, "1.6");
}

// The sides are copied in as text and never pass through a double. There is no font object here,
// so page i is object 3 + 2i and its content 4 + 2i.
std::string makeBoxTextPdf(const std::vector<PdfBoxTextPage>& pages) {
  std::vector<Bytes> objects(2);
  Bytes kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int pageObject = static_cast<int>(3 + 2 * i);
    kids += std::to_string(pageObject) + " 0 R ";
    Bytes dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pages[i].width + " " + pages[i].height + "]";
    if (pages[i].rotate) dictionary += " /Rotate " + std::to_string(pages[i].rotate);
    objects.push_back(dictionary + " /Contents " + std::to_string(pageObject + 1) + " 0 R >>");
    const Bytes content = "0.85 0.30 0.25 rg 0 0 10 10 re f\n";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return refPDFWithObjects(objects);
}

std::vector<PdfBoxGridCase> pdfBoxGrid() {
  struct Side {
    const char* name;
    Bytes text;
    double value;
  };
  // Each side pairs the digits written to the file with the double expected from reading them. The
  // last is a 1 and 399 zeros, more than a double can hold, hence HUGE_VAL.
  const Side sides[] = {
      {"0", "0", 0},
      {"1e-300", "0." + Bytes(299, '0') + "1", 1e-300},
      {"1e-5", "0.00001", 1e-5},
      {"1", "1", 1},
      {"612", "612", 612},
      {"1e20", "1" + Bytes(20, '0'), 1e20},
      {"1e300", "1" + Bytes(300, '0'), 1e300},
      {"1e308", "1" + Bytes(308, '0'), 1e308},
      {"inf", "1" + Bytes(399, '0'), HUGE_VAL},
  };
  std::vector<PdfBoxGridCase> grid;
  // The turn changes slowest and the height fastest, which fixes a case's index: "1 x 612, /Rotate
  // 90" is at 81 + 3 * 9 + 4 = 112.
  for (const int rotate : {0, 90}) {
    for (const Side& width : sides) {
      for (const Side& height : sides) {
        grid.push_back({.name = Bytes(width.name) + " x " + height.name + ", /Rotate " + std::to_string(rotate),
                        .page = {width.text, height.text, rotate},
                        .width = width.value,
                        .height = height.value});
      }
    }
  }
  return grid;
}

// 0 x 0 counts as having a size, but 0 x 612 does not. 1e-300 x 1 does, as any side above 0 is
// enough, while 1e20 and infinity fail the upper limit.
bool PdfBoxGridCase::hasSize() const {
  // Sides past 144,000 (ten 200-inch pages) are astronomic.
  return (width == 0 && height == 0) || (width > 0 && height > 0 && width <= 144'000 && height <= 144'000);
}

// Page i of the file is entry i of pdfBoxGrid(), so a test can walk both together.
std::string makeBoxGridPdf() {
  std::vector<PdfBoxTextPage> pages;
  for (const auto& c : pdfBoxGrid()) pages.push_back(c.page);
  return makeBoxTextPdf(pages);
}

std::string writePdfFixture(const std::string& name, const PdfFixture& fixture) {
  const std::string path = ::testing::TempDir() + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the data is written out
  // before the path is returned. A file of the same name is replaced.
  std::ofstream(path, std::ios::binary) << makePdfFixture(fixture);
  return path;
}

namespace {

// zlib data as /FlateDecode expects it. `size` goes in as the buffer's capacity and comes back as
// the length used, hence the resize; a failure gives an empty string.
Bytes deflated(const Bytes& in) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), 9) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// /Length is taken from the data as passed, so the caller compresses first and names the matching
// /Filter in `dictionary`.
Bytes streamObject(const Bytes& dictionary, const Bytes& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// One 612 x 792 page drawing `content` with `resources`; object 5 is free
// for the resource itself.
std::string onePagePdf(const Bytes& content, const Bytes& resources, const Bytes& resource) {
  // The content is object 4 and the resource object 5, so `resources` has to refer to the latter
  // as "5 0 R".
  std::vector<Bytes> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
          " >> /Contents 4 0 R >>",
      streamObject("/Filter /FlateDecode", deflated(content)),
      resource,
  };
  return refPDFWithObjects(objects);
}

// Eight bytes a vertex: flag, x and y with the high byte first, then three colour bytes. These
// widths have to match the /BitsPer... entries in makeMeshShadingPdf. The colours wrap at 256:
// shade 100 gives 100, 200 and 44.
void putVertex(Bytes& out, int flag, int x, int y, int shade) {
  out += static_cast<char>(flag);
  out += static_cast<char>(x >> 8);
  out += static_cast<char>(x & 0xFF);
  out += static_cast<char>(y >> 8);
  out += static_cast<char>(y & 0xFF);
  for (int i = 0; i < 3; ++i) out += static_cast<char>((shade * (i + 1)) & 0xFF);
}

}  // namespace

std::string makeMeshShadingPdf(int triangles) {
  // A strip of triangles zigzagging over the page, each vertex after the
  // first three adding one.
  Bytes vertices;
  // Three vertices make the first triangle and each further one adds another, so n triangles take
  // n + 2. Flag 0 starts a new triangle; flag 1 joins the vertex to the last two of the triangle
  // before.
  for (int i = 0; i < triangles + 2; ++i) {
    // The x values run from 0 to 63000 and start over after 64 vertices, which keeps them within
    // 16 bits. /Decode maps 0 to 65535 onto the page, so 63000 lands at about 588 points.
    const int column = i % 64;
    const int x = column * 1000;
    const int y = (i % 2) ? 65000 : 500;
    putVertex(vertices, i < 3 ? 0 : 1, x, y, i);
  }
  const Bytes shading = streamObject(
      "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
      "/Decode [0 612 0 792 0 1 0 1 0 1] /Filter /FlateDecode",
      deflated(vertices));
  return onePagePdf("/Sh0 sh\n", "/Shading << /Sh0 5 0 R >>", shading);
}

namespace {

// A grey JPEG image object of a 16 x 16 scan whose dictionary says
// statedSide x statedSide and whose frame header says realSide x realSide.
Bytes lyingJpegImage(int statedSide, int realSide) {
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before the encoder is created, because creating it can
  // already report errors.
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer itself and leaves it to the caller, so it outlives the encoder
  // and is released with free once copied.
  jpeg_mem_dest(&encoder, &data, &size);
  encoder.image_width = 16;
  encoder.image_height = 16;
  encoder.input_components = 1;
  encoder.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so this call has to follow that assignment.
  jpeg_set_defaults(&encoder);
  jpeg_start_compress(&encoder, TRUE);
  unsigned char row[16] = {};
  for (int y = 0; y < 16; ++y) {
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&encoder, rows, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  Bytes jpeg(reinterpret_cast<char*>(data), size);
  free(data);
  // The baseline frame header: FF C0, length, precision, height, width.
  const size_t frame = jpeg.find("\xFF\xC0");
  if (frame != Bytes::npos && frame + 9 <= jpeg.size()) {
    // Counted from the FF C0 marker, the height is at bytes 5 and 6 and the width at 7 and 8, high
    // byte first: 1000 is written as 03 E8. Only two bytes are there, so realSide can be at most
    // 65535. The compressed scan is left as it was.
    jpeg[frame + 5] = static_cast<char>(realSide >> 8);
    jpeg[frame + 6] = static_cast<char>(realSide & 0xFF);
    jpeg[frame + 7] = static_cast<char>(realSide >> 8);
    jpeg[frame + 8] = static_cast<char>(realSide & 0xFF);
  }
  return streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(statedSide) +
                          " /Height " + std::to_string(statedSide) +
                          " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                      jpeg);
}

// Each line runs from (x, 0) to (612 - x, 792), so they all cross at the page's centre. Steps of
// 37 modulo 612 visit every whole x once before repeating, so the first 612 strokes all differ.
Bytes strokes(int count) {
  Bytes content = "0 0 0 RG 2 w\n";
  for (int i = 0; i < count; ++i) {
    const int x = (i * 37) % 612;
    content += std::to_string(x) + " 0 m " + std::to_string(612 - x) + " 792 l S\n";
  }
  return content;
}

}  // namespace

std::string makeStrokesPdf(int count) {
  // The page needs no resource, so object 5 is an empty dictionary that nothing refers to.
  return onePagePdf(strokes(count), "", "<< >>");
}

std::string makeLyingJpegPdf(int statedSide, int realSide) {
  // An image is drawn into the unit square; the matrix stretches it over the whole page, whatever
  // its stated size.
  return onePagePdf("q 612 0 0 792 0 0 cm /Im0 Do Q\n", "/XObject << /Im0 5 0 R >>",
                    lyingJpegImage(statedSide, realSide));
}

std::string makeSlowImagePagePdf(int strokeCount, int imageSide) {
  // All three pages list the image among their resources, but only the second page's content draws
  // it.
  const Bytes page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im0 6 0 R >> >> ";
  std::vector<Bytes> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
      page + "/Contents 7 0 R >>",
      page + "/Contents 8 0 R >>",
      page + "/Contents 7 0 R >>",
      lyingJpegImage(imageSide, 16),
      streamObject("/Filter /FlateDecode", deflated("0 0 1 rg 0 0 100 100 re f\n")),
      streamObject("/Filter /FlateDecode", deflated(strokes(strokeCount) + "q 612 0 0 792 0 0 cm /Im0 Do Q\n")),
  };
  return refPDFWithObjects(objects);
}

namespace {

// Objects 1 ... n, the first the catalog; the table's offsets moved away
// from the objects when `broken`.
std::string pdfOfObjects(const std::vector<Bytes>& objects, long long size, bool broken) {
  Bytes out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t table = out.size();
  // The table also covers entry 0, the head of the free list, so it has one entry more than there
  // are objects.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (size_t offset : offsets) {
    // Each entry must be exactly 20 bytes, as readers find them by multiplication; the space
    // before the line break is part of that. When broken, the first object's offset of 9 is
    // written as 76.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", broken ? offset * 7 + 13 : offset);
    out += entry;
  }
  // /Size is what the caller passes, not what the table holds, so that a file can overstate it.
  // When broken, startxref misses the table too.
  out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(broken ? table + 999 : table) + "\n%%EOF\n";
  return out;
}

// Carries no /Parent, so the same text fits trees in which its parent has a different number.
const Bytes kLeafPage = "<< /Type /Page /MediaBox [0 0 612 792] >>";

Bytes repeated(const Bytes& reference, int times) {
  Bytes out;
  out.reserve(reference.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += reference;
  return out;
}

}  // namespace

// Four objects are enough: node 2 lists node 3 fanOut times, and node 3 lists page 4 fanOut times.
// A fan-out of 3 gives 9 pages. The product is taken in long long because an int overflows from a
// fan-out of 46341.
std::string makeRepeatedPageTreePdf(int fanOut, int objects) {
  const long long pages = static_cast<long long>(fanOut) * fanOut;
  return pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [" + repeated("3 0 R ", fanOut) + "] /Count " + std::to_string(pages) + " >>",
                       "<< /Type /Pages /Kids [" + repeated("4 0 R ", fanOut) + "] /Count " + std::to_string(fanOut) + " >>",
                       kLeafPage},
                      objects, false);
}

std::string makeNestedPageTreePdf(int depth) {
  std::vector<Bytes> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  // Level 0 is object 2 and each node points to the next number. With a depth of 3 the nodes are
  // 2, 3 and 4 and the page is 5; with a depth of 0 the catalog points straight at the page.
  for (int level = 0; level < depth; ++level)
    objects.push_back("<< /Type /Pages /Kids [" + std::to_string(level + 3) + " 0 R] /Count 1 >>");
  objects.push_back(kLeafPage);
  return pdfOfObjects(objects, static_cast<long long>(objects.size()) + 1, false);
}

std::string makeLyingCountPdf(long long count, int objects) {
  // The tree has a single kid whatever /Count says; neither number is checked against the objects
  // written.
  return pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [3 0 R] /Count " + std::to_string(count) + " >>", kLeafPage},
                      objects, false);
}

std::string makeSlowFactsPdf(int pages, int filler) {
  // Objects: 1 the catalog, 2 the page tree; page i's object 3 + 3i and
  // its filler 4 + 3i in the object stream 5 + 3i; the cross-reference
  // stream last.
  Bytes kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + 3 * i) + " 0 R ";
  Bytes out = "%PDF-1.5\n";
  // One entry for each object number from 0 up to the cross-reference stream's own, 3 + 3 * pages.
  // Two pages give 10 entries, with the stream as object 9.
  std::vector<std::array<long long, 3>> entries(static_cast<size_t>(4 + 3 * pages), {0, 0, 0});  // type, field 2, 3
  entries[0] = {0, 0, 65535};
  // Notes the offset before appending, so it points at the "N 0 obj" line. It serves only objects
  // that stand directly in the file, which are entries of type 1.
  const auto object = [&](int number, const Bytes& body) {
    entries[static_cast<size_t>(number)] = {1, static_cast<long long>(out.size()), 0};
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  const Bytes zeros = repeated("0 ", filler);
  for (int i = 0; i < pages; ++i) {
    const int page = 3 + 3 * i, fill = 4 + 3 * i, stream = 5 + 3 * i;
    const Bytes pageBody = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\n";
    const Bytes objects = pageBody + "[" + zeros + "]";
    // An object stream opens with pairs of object number and offset, the offsets counted from
    // /First. The page is at 0 and the filler array starts right after the page's text.
    const Bytes header =
        std::to_string(page) + " 0 " + std::to_string(fill) + " " + std::to_string(pageBody.size()) + " ";
    // /First is the header's length before compression, since offsets apply to the decoded stream.
    object(stream, streamObject("/Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                                deflated(header + objects)));
    // Type 2 entries give the object stream's number and the index within it, not a file offset:
    // page 3 is index 0 and filler 4 is index 1 of stream 5.
    entries[static_cast<size_t>(page)] = {2, stream, 0};
    entries[static_cast<size_t>(fill)] = {2, stream, 1};
  }
  const int xref = 3 + 3 * pages;
  // The stream lists itself, so its offset has to be noted before the table is turned into bytes.
  // Nothing is appended to `out` until then, so `at` below is the same offset.
  entries[static_cast<size_t>(xref)] = {1, static_cast<long long>(out.size()), 0};
  Bytes table;
  // Seven bytes an entry, high byte first: one for the type, four for the second field and two for
  // the third, as /W [1 4 2] declares.
  for (const auto& [type, second, third] : entries) {
    table += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) table += static_cast<char>((second >> shift) & 0xFF);
    table += static_cast<char>((third >> 8) & 0xFF);
    table += static_cast<char>(third & 0xFF);
  }
  const size_t at = out.size();
  out += std::to_string(xref) + " 0 obj\n" +
         streamObject("/Type /XRef /Size " + std::to_string(entries.size()) + " /W [1 4 2] /Root 1 0 R", table) +
         "\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
  return out;
}

namespace {

// A side x side grey image of zeros, compressed a band of rows at a time:
// whole, its pixels would take side * side bytes.
Bytes packedGreyImage(int side) {
  // One band of at most 4096 rows, fed to zlib again and again. A side of 10000 takes bands of
  // 4096, 4096 and 1808 rows.
  std::vector<uint8_t> zeros(size_t(side) * 4096);
  Bytes packed;
  z_stream z{};
  deflateInit(&z, 9);
  unsigned char out[65536];
  for (int rows = 0; rows < side;) {
    const int now = std::min(4096, side - rows);
    rows += now;
    z.next_in = zeros.data();
    z.avail_in = uInt(size_t(side) * size_t(now));
    // Only the last band finishes the stream, so all the bands form one zlib stream. A side of 0
    // never enters the loop and gives no data.
    const int flush = rows == side ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer means zlib may hold more, so it is drained until space is left over; by
    // then the band has been consumed and next_in can be reset.
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, flush);
      packed.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return packed;
}

// States the true /Size, one more than the highest object number.
std::string greyImagePdf(const std::vector<Bytes>& objects) {
  return pdfOfObjects(objects, static_cast<long long>(objects.size()) + 1, false);
}

}  // namespace

std::string makeInlineImagePdf(int side) {
  // The image data stands between ID and EI inside the content stream, which is itself left
  // uncompressed. The matrix spreads the image over the whole 200 x 200 page.
  const Bytes content = "q 200 0 0 200 0 0 cm BI /W " + std::to_string(side) + " /H " + std::to_string(side) +
                        " /CS /G /BPC 8 /F /Fl ID\n" + packedGreyImage(side) + "\nEI Q";
  return greyImagePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>",
      streamObject("", content),
  });
}

std::string makeImageInTextPdf(ImageInText where, int side) {
  const Bytes image = streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
                                       std::to_string(side) +
                                       " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                                   packedGreyImage(side));
  const Bytes catalog = "<< /Type /Catalog /Pages 2 0 R >>", pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  // The page uses font 5, whose glyph /a, at code 97, is the procedure in object 6, and that draws
  // image 7. The glyph fills a unit square, so text of size 100 shows the image 100 points wide.
  if (where == ImageInText::Type3Glyph)
    return greyImagePdf({
        catalog,
        pages,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /T3 5 0 R >> >> >>",
        streamObject("", "BT /T3 100 Tf 10 10 Td (a) Tj ET"),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << /a 6 0 R >>"
        " /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1]"
        " /Resources << /XObject << /Im 7 0 R >> >> >>",
        streamObject("", "1 0 0 0 1 1 d1 /Im Do"),
        image,
    });
  // Here the text is filled with pattern 5, whose cell draws image 7, and the font is object 6.
  // The cell is as large as the page, so one repeat covers it. The image has to stay the seventh
  // object in both lists.
  return greyImagePdf({
      catalog,
      pages,
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R"
      " /Resources << /Font << /F1 6 0 R >> /Pattern << /P1 5 0 R >> >> >>",
      streamObject("", "/Pattern cs /P1 scn BT /F1 100 Tf 10 50 Td (Hi) Tj ET"),
      streamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 200 200] /XStep 200 /YStep 200"
                   " /Resources << /XObject << /Im 7 0 R >> >>",
                   "200 0 0 200 0 0 cm /Im Do"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      image,
  });
}

std::string makeBrokenXrefPdf() {
  // The objects and /Size are in order; only the offsets are wrong, so a scan for "N 0 obj" lines
  // still finds the page.
  return pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kLeafPage},
                      4, true);
}

}  // namespace qktest
