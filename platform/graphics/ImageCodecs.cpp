#include "platform/graphics/ImageCodecs.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/HEIFDecoder.h"
#include "platform/graphics/JPEGEighthDecoder.h"

namespace platform::imagecodecs {

namespace {

// ---- Exif orientation, as JPEG and PNG files keep it.

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The orientation (1 to 8) of an Exif block: a TIFF header and its first
// directory, after an "Exif\0\0" header where one is written; 0 when there
// is none.
int orientationOfExifBlock(const uint8_t* block, size_t size) {
  if (size >= 6 && std::memcmp(block, "Exif\0\0", 6) == 0) block += 6, size -= 6;
  if (size < 8) return 0;
  const uint8_t* tiff = block;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
  auto u16 = [&](size_t at) -> unsigned {
    return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
  };
  auto u32 = [&](size_t at) -> size_t {
    return little ? size_t{tiff[at]} | size_t{tiff[at + 1]} << 8 | size_t{tiff[at + 2]} << 16 |
                        size_t{tiff[at + 3]} << 24
                  : bigEndian32(tiff + at);
  };
  const size_t ifd = u32(4);
  if (ifd > size || size - ifd < 2) return 0;
  const unsigned count = u16(ifd);
  for (unsigned i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + i * 12;
    if (entry + 12 > size) break;
    if (u16(entry) == 0x0112) {
      const unsigned value = u16(entry + 8);
      return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
  }
  return 0;
}

UIImageOrientation orientationOfExif(int value) {
  switch (value) {
    case 2:
      return UIImageOrientation::kUpMirrored;
    case 3:
      return UIImageOrientation::kDown;
    case 4:
      return UIImageOrientation::kDownMirrored;
    case 5:
      return UIImageOrientation::kLeftMirrored;
    case 6:
      return UIImageOrientation::kRight;
    case 7:
      return UIImageOrientation::kRightMirrored;
    case 8:
      return UIImageOrientation::kLeft;
    default:
      return UIImageOrientation::kUp;
  }
}

// ---- PNG, through Cairo's reader and writer (libpng underneath).

struct ReadCursor {
  const std::vector<uint8_t>* data;
  size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  if (cursor->data->size() - cursor->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, cursor->data->data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* in, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), in, in + length);
  return CAIRO_STATUS_SUCCESS;
}

// Deflate turns a byte into at most 1032, and a row holds at least a pixel a
// bit.
constexpr uint64_t kPNGPixelsPerByte = 1032 * 8;

Decoded decodePNG(const std::vector<uint8_t>& data) {
  // The header chunk comes first; refuse huge images before allocating them.
  if (data.size() < 24) return {};
  const uint64_t width = bigEndian32(&data[16]);
  const uint64_t height = bigEndian32(&data[20]);
  if (width == 0 || height == 0 || width * height > kMaxPixels) return {};
  // Walk the chunks: a file cut short is refused, and the image data must be
  // able to hold the pixels, before the reader allocates them.
  uint64_t imageBytes = 0;
  int orientation = 0;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    if (data.size() - at < 12) return {};
    const uint64_t length = bigEndian32(&data[at]);
    if (length > data.size() - at - 12) return {};
    if (std::memcmp(&data[at + 4], "IDAT", 4) == 0) imageBytes += length;
    // The Exif block, where a PNG keeps the turn a camera or an editor wrote.
    if (std::memcmp(&data[at + 4], "eXIf", 4) == 0 && !orientation) {
      orientation = orientationOfExifBlock(&data[at + 8], length);
    }
    ended = std::memcmp(&data[at + 4], "IEND", 4) == 0;
    at += 12 + length;
  }
  if (width * height > imageBytes * kPNGPixelsPerByte) return {};
  ReadCursor cursor{&data};
  auto image =
      CGImage::imageAdoptingSurface(cairo_image_surface_create_from_png_stream(readChunk, &cursor));
  if (!image) return {};
  return {std::move(image), orientationOfExif(orientation)};
}

// ---- JPEG, on libjpeg.

struct JPEGError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// Data that ends early is refused rather than shown grey below the cut.
void jpegFailAtEnd(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpegFail(info);
}

// Every 8 x 8 block of a Huffman-coded scan costs at least one bit; the rare
// arithmetic-coded files are held to the same.
constexpr uint64_t kJPEGPixelsPerByte = 64 * 8;
// What libjpeg may allocate on its own (a progressive file's coefficients):
// that of the largest image allowed.
constexpr long kJPEGMemory = static_cast<long>(kMaxPixels * 8);

// Whether an end-of-image marker follows the scans' start: in coded data a
// 0xFF byte is always followed by 0 or a restart marker. Looked for from the
// end, where it stands (a file's tail seldom holds more than a few bytes).
bool endsWithMarker(const uint8_t* from, const uint8_t* end) {
  for (const uint8_t* p = end; p - from >= 2; --p) {
    if (p[-2] == 0xFF && p[-1] == 0xD9) return true;
  }
  return false;
}

// The Exif orientation of a JPEG's first APP1 marker that holds one.
int exifOrientation(const jpeg_saved_marker_ptr markers) {
  for (jpeg_saved_marker_ptr marker = markers; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14) continue;
    if (std::memcmp(marker->data, "Exif\0\0", 6) != 0) continue;
    if (int value = orientationOfExifBlock(marker->data, marker->data_length)) return value;
  }
  return 0;
}

void storePixel(uint8_t* target, uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t pixel = 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  std::memcpy(target, &pixel, sizeof pixel);
}

// From this size on a picture shown at 1/8 has its scan decoded by several
// threads; below it one thread is quick enough.
constexpr size_t kJPEGEighthInParallelFrom = 512 * 1024;

// Only plain C objects live between setjmp and the decoding's end, so that a
// jump skips no destructor.
// Of libjpeg's reductions (1/8, 1/4, 1/2), the strongest whose result still
// covers the wanted size; 1 without a wanted size.
unsigned jpegReduction(unsigned width, unsigned height, const CGSize* wanted) {
  if (!wanted) return 1;
  for (unsigned denom : {8u, 4u, 2u}) {
    if ((width + denom - 1) / denom >= wanted->width && (height + denom - 1) / denom >= wanted->height) return denom;
  }
  return 1;
}

bool decodeJPEGInto(const std::vector<uint8_t>& data, cairo_surface_t** result, int* orientation,
                    CGSize (*fit)(CGSize, CGSize) = nullptr, const CGSize* box = nullptr) {
  jpeg_decompress_struct info;
  JPEGError error;
  // Written after setjmp, so volatile to be read back after a jump.
  cairo_surface_t* volatile surface = nullptr;
  unsigned char* volatile row = nullptr;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegFailAtEnd;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
    std::free(row);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kJPEGMemory;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  const uint64_t declared = uint64_t{info.image_width} * info.image_height;
  if (declared > kMaxPixels || declared > data.size() * kJPEGPixelsPerByte ||
      !endsWithMarker(info.src->next_input_byte,
                      info.src->next_input_byte + info.src->bytes_in_buffer)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  *orientation = exifOrientation(info.marker_list);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // Colour pictures decode straight into the surface's native-endian ARGB rows.
  const bool direct = info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr J_COLOR_SPACE kSurfaceOrder = JCS_EXT_BGRA;
#else
  constexpr J_COLOR_SPACE kSurfaceOrder = JCS_EXT_ARGB;
#endif
  info.out_color_space = cmyk ? JCS_CMYK : direct ? kSurfaceOrder : JCS_RGB;
  if (fit && box) {
    // The picture's sides as stored; an Exif turn swaps them on screen.
    const bool turned = *orientation >= 5 && *orientation <= 8;
    const CGSize stored{static_cast<CGFloat>(info.image_width), static_cast<CGFloat>(info.image_height)};
    CGSize wanted = fit(turned ? CGSize{stored.height, stored.width} : stored, *box);
    if (turned) wanted = {wanted.height, wanted.width};
    info.scale_num = 1;
    info.scale_denom = jpegReduction(info.image_width, info.image_height, &wanted);
  }
  if (info.scale_denom == 8 && data.size() >= kJPEGEighthInParallelFrom) {
    const uint8_t* scan = info.src->next_input_byte;
    const JPEGEighth eighth = decodeJPEGEighth(info, scan, scan + info.src->bytes_in_buffer, jpegEighthThreads());
    if (eighth.surface) {
      jpeg_destroy_decompress(&info);
      *result = eighth.surface;
      return true;
    }
  }
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    jpeg_destroy_decompress(&info);
    cairo_surface_destroy(surface);
    return false;
  }
  const int components = info.output_components;
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  while (direct && info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {pixels + static_cast<size_t>(info.output_scanline) * stride};
    jpeg_read_scanlines(&info, rows, 1);
  }
  if (!direct) row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * components));
  while (!direct && info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* target = pixels + y * stride;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + x * components;
      if (cmyk) {
        // Adobe writes CMYK inverted, which is what libjpeg hands back.
        storePixel(target + x * 4, static_cast<uint8_t>(p[0] * p[3] / 255),
                   static_cast<uint8_t>(p[1] * p[3] / 255),
                   static_cast<uint8_t>(p[2] * p[3] / 255));
      } else if (components == 1) {
        storePixel(target + x * 4, p[0], p[0], p[0]);
      } else {
        storePixel(target + x * 4, p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::free(row);
  cairo_surface_mark_dirty(surface);
  *result = surface;
  return true;
}

// The surface drawn at another size; the source is released.
cairo_surface_t* scaledSurface(cairo_surface_t* source, int width, int height) {
  const int from_w = cairo_image_surface_get_width(source), from_h = cairo_image_surface_get_height(source);
  if (width <= 0 || height <= 0 || (width == from_w && height == from_h)) return source;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    return source;
  }
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, static_cast<double>(width) / from_w, static_cast<double>(height) / from_h);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  cairo_surface_flush(target);
  return target;
}

Decoded decodeJPEG(const std::vector<uint8_t>& data) {
  cairo_surface_t* surface = nullptr;
  int orientation = 0;
  if (!decodeJPEGInto(data, &surface, &orientation)) return {};
  return {CGImage::imageAdoptingSurface(surface), orientationOfExif(orientation)};
}

bool encodeJPEGInto(const CGImage& image,
                    int quality,
                    unsigned char** buffer,
                    unsigned long* size) {
  jpeg_compress_struct info;
  JPEGError error;
  unsigned char* volatile row = nullptr;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegQuiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(row);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const int width = image.width();
  row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 3));
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = image.data() + info.next_scanline * image.bytesPerRow();
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, source + x * 4, sizeof pixel);
      const unsigned white = 255 - (pixel >> 24);  // premultiplied: lay over white
      row[x * 3 + 0] = static_cast<unsigned char>(((pixel >> 16) & 0xFF) + white);
      row[x * 3 + 1] = static_cast<unsigned char>(((pixel >> 8) & 0xFF) + white);
      row[x * 3 + 2] = static_cast<unsigned char>((pixel & 0xFF) + white);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(row);
  return true;
}

}  // namespace

Format sniff(const std::vector<uint8_t>& data) {
  static const uint8_t kPNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= sizeof kPNG && std::equal(kPNG, kPNG + sizeof kPNG, data.begin())) {
    return Format::kPNG;
  }
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    return Format::kJPEG;
  }
  if (data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0) return Format::kGIF;
  if (HEIFDecoder::isHEIF(data)) return Format::kHEIF;
  return Format::kUnknown;
}

Decoded decode(const std::vector<uint8_t>& data) {
  switch (sniff(data)) {
    case Format::kPNG:
      return decodePNG(data);
    case Format::kHEIF:
      return {HEIFDecoder::decode(data)};
    case Format::kJPEG:
      return decodeJPEG(data);
    case Format::kGIF: {
      auto frames = GIFDecoder::decodeFrames(data, GIFDecoder::Frames::kFirst);
      if (!frames || frames->empty()) return {};
      return {frames->front().image};
    }
    case Format::kUnknown:
      break;
  }
  return {};
}

CGSize fittedPixelSize(CGSize image, CGSize box) {
  if (image.width <= 0 || image.height <= 0 || box.width <= 0 || box.height <= 0) return image;
  const CGFloat factor = std::min({box.width / image.width, box.height / image.height, CGFloat{1}});
  return {std::max<CGFloat>(1, std::round(image.width * factor)), std::max<CGFloat>(1, std::round(image.height * factor))};
}

Decoded decodeFitting(const std::vector<uint8_t>& data, CGSize box) {
  Decoded decoded;
  if (sniff(data) == Format::kJPEG) {
    cairo_surface_t* surface = nullptr;
    int orientation = 0;
    if (!decodeJPEGInto(data, &surface, &orientation, fittedPixelSize, &box)) return {};
    decoded = {CGImage::imageAdoptingSurface(surface), orientationOfExif(orientation)};
  } else {
    decoded = decode(data);
  }
  if (!decoded.image) return {};
  const bool turned = decoded.orientation == UIImageOrientation::kLeft || decoded.orientation == UIImageOrientation::kRight ||
                      decoded.orientation == UIImageOrientation::kLeftMirrored ||
                      decoded.orientation == UIImageOrientation::kRightMirrored;
  const CGSize stored{static_cast<CGFloat>(decoded.image->width()), static_cast<CGFloat>(decoded.image->height())};
  CGSize wanted = fittedPixelSize(turned ? CGSize{stored.height, stored.width} : stored, box);
  if (turned) wanted = {wanted.height, wanted.width};
  if (wanted.width == stored.width && wanted.height == stored.height) return decoded;
  cairo_surface_t* copy = cairo_surface_reference(decoded.image->surface());
  cairo_surface_t* scaled = scaledSurface(copy, static_cast<int>(wanted.width), static_cast<int>(wanted.height));
  if (scaled == copy) {
    cairo_surface_destroy(copy);
    return decoded;
  }
  decoded.image = CGImage::imageAdoptingSurface(scaled);
  return decoded;
}

std::vector<uint8_t> encodePNG(const CGImage& image) {
  std::vector<uint8_t> out;
  if (cairo_surface_write_to_png_stream(image.surface(), writeChunk, &out) !=
      CAIRO_STATUS_SUCCESS) {
    out.clear();
  }
  return out;
}

std::vector<uint8_t> encodeJPEG(const CGImage& image, CGFloat quality) {
  const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  if (encodeJPEGInto(image, std::max(q, 1), &buffer, &size)) out.assign(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace platform::imagecodecs
