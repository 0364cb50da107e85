/*
 * Makes and rescales small pictures in memory, with libjpeg for JPEG and cairo for reading PNG.
 * Everything passes through Pixels, tightly packed RGB rows: the decoders fill it, scaled copies
 * it to another size and encode turns it into a JPEG. refDemoJPEG paints its own pixels, while
 * refScaledJPEG picks a decoder by the leading bytes of the data. libjpeg errors come back through
 * a long jump to the function that made the call, which then returns an empty result.
 */
#include "testing/refserver/RefPictures.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace qktest {

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and fail casts
// that pointer to the whole struct to reach the jump buffer.
struct JPEGError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process, and a replacement must not return to the library;
// hence the jump.
[[noreturn]] void fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }

// RGB rows, 3 bytes a pixel.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Returns an empty string when libjpeg reports an error.
std::string encode(const Pixels& pixels) {
  jpeg_compress_struct info;
  JPEGError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = fail;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  // libjpeg allocates the buffer with malloc, so it is released with free. Pointer and size are
  // final only after jpeg_finish_compress, which is why the copy into the string comes after it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, which moves the loop on.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels.rgb.data() + info.next_scanline * pixels.width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::optional<Pixels> decodeJPEG(const std::string& data) {
  jpeg_decompress_struct info;
  JPEGError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = fail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // Has to stand between reading the header, which sets a default, and starting, which fixes the
  // output format. It makes greyscale pictures come out as three bytes a pixel too.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Pixels pixels;
  pixels.width = static_cast<int>(info.output_width);
  pixels.height = static_cast<int>(info.output_height);
  pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.rgb.data() + info.output_scanline * pixels.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

struct Reader {
  const std::string* data;
  size_t at = 0;
};

// Gives cairo the full length or an error, never a short read. With 10 bytes and at = 8, a request
// for 4 fails and leaves the position where it was.
cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  if (reader->at + length > reader->data->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data->data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::optional<Pixels> decodePNG(const std::string& data) {
  Reader reader{&data};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  Pixels pixels;
  pixels.width = cairo_image_surface_get_width(surface);
  pixels.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* source = cairo_image_surface_get_data(surface);
  pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // cairo keeps a pixel as one 32-bit number in the machine's byte order, so shifts find red,
      // green and blue on any machine. The top byte is dropped; as cairo premultiplies colour by
      // alpha, fully transparent areas come out black. Rows are stepped by stride, which may be
      // larger than the width needs.
      uint32_t pixel;
      std::memcpy(&pixel, source + y * stride + x * 4, sizeof pixel);
      unsigned char* target = pixels.rgb.data() + (static_cast<size_t>(y) * pixels.width + x) * 3;
      target[0] = static_cast<unsigned char>(pixel >> 16);
      target[1] = static_cast<unsigned char>(pixel >> 8);
      target[2] = static_cast<unsigned char>(pixel);
    }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

// Nearest neighbour is enough for a server's preview.
Pixels scaled(const Pixels& from, int width, int height) {
  Pixels to;
  to.width = width;
  to.height = height;
  to.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // Maps each target row back to a source row, rounding down: from 4 rows to 2, rows 0 and 1
    // read 0 and 2.
    const int sy = std::min(from.height - 1, y * from.height / height);
    for (int x = 0; x < width; ++x) {
      const int sx = std::min(from.width - 1, x * from.width / width);
      std::memcpy(to.rgb.data() + (static_cast<size_t>(y) * width + x) * 3,
                  from.rgb.data() + (static_cast<size_t>(sy) * from.width + sx) * 3, 3);
    }
  }
  return to;
}

}  // namespace

std::string refDemoJPEG(int width, int height, uint32_t from, uint32_t to) {
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgb.reserve(static_cast<size_t>(width) * height * 3);
  // The largest x + y, reached in the bottom right corner, so the blend ends exactly on the second
  // colour. For 3x2 the span is 3, and a channel going from 0 to 255 is 85 one step in. The
  // minimum of 1 avoids dividing by zero for a single pixel.
  const int span = std::max(1, width + height - 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int shift = 16; shift >= 0; shift -= 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        pixels.rgb.push_back(static_cast<unsigned char>(a + (b - a) * (x + y) / span));
      }
    }
  }
  return encode(pixels);
}

std::optional<std::string> refScaledJPEG(const std::string& picture, int width, int height) {
  std::optional<Pixels> pixels;
  if (picture.size() > 3 && picture.compare(0, 3, "\xFF\xD8\xFF") == 0) pixels = decodeJPEG(picture);
  if (picture.size() > 8 && picture.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) pixels = decodePNG(picture);
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return std::nullopt;
  // Without a usable box the picture keeps its size but is still encoded anew, so a PNG becomes a
  // JPEG here as well.
  if (width <= 0 || height <= 0) return encode(*pixels);
  // The tighter side decides, and 1.0 prevents enlarging: 400x300 in a 200x200 box gives 0.5,
  // hence 200x150. A very flat picture could round down to no height, so each side is at least 1.
  const double factor = std::min({static_cast<double>(width) / pixels->width,
                                  static_cast<double>(height) / pixels->height, 1.0});
  const int w = std::max(1, static_cast<int>(pixels->width * factor));
  const int h = std::max(1, static_cast<int>(pixels->height * factor));
  if (w == pixels->width && h == pixels->height) return encode(*pixels);
  return encode(scaled(*pixels, w, h));
}

}  // namespace qktest
