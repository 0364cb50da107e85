#pragma once

// Pictures stored turned, with the orientation that shows them upright kept
// where each format keeps it: a PNG's eXIf chunk, a HEIF file's irot and imir
// properties (and, as phones write it, the same turn in its Exif block).

#include <libheif/heif.h>

#if defined(__SANITIZE_ADDRESS__)
#define QK_X265_LEAKS_ARE_ITS_OWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_X265_LEAKS_ARE_ITS_OWN 1
#endif
#endif
#ifdef QK_X265_LEAKS_ARE_ITS_OWN
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodecs.h"

namespace qktest {

inline constexpr uint32_t kTopLeftRed = 0xFFFF0000;
inline constexpr uint32_t kTopRightGreen = 0xFF00FF00;
inline constexpr uint32_t kElsewhereBlue = 0xFF0000FF;

// The upright picture's colour at (x, y): its top third red on the left and
// green on the right, blue elsewhere.
inline uint32_t markerColour(int x, int y, int width, int height) {
  if (y < height / 3 && x < width / 3) return kTopLeftRed;
  if (y < height / 3 && x >= width - width / 3) return kTopRightGreen;
  return kElsewhereBlue;
}

// Where the stored pixel (x, y) of a width x height file shows once the Exif
// orientation (1 to 8) is applied.
inline std::pair<int, int> shownPoint(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {height - 1 - y, x};
    case 7:
      return {height - 1 - y, width - 1 - x};
    case 8:
      return {y, width - 1 - x};
    default:
      return {x, y};
  }
}

// The pixels a file stores so that the orientation shows the marker picture
// of upright size width x height.
inline std::shared_ptr<platform::CGImage> storedMarkers(int width, int height, int orientation) {
  const bool turned = orientation >= 5;
  const int storedWidth = turned ? height : width, storedHeight = turned ? width : height;
  std::vector<uint32_t> pixels(static_cast<size_t>(storedWidth) * storedHeight);
  for (int y = 0; y < storedHeight; ++y) {
    for (int x = 0; x < storedWidth; ++x) {
      const auto [sx, sy] = shownPoint(orientation, x, y, storedWidth, storedHeight);
      pixels[static_cast<size_t>(y) * storedWidth + x] = markerColour(sx, sy, width, height);
    }
  }
  return platform::CGImage::imageWithPixels(storedWidth, storedHeight,
                                            reinterpret_cast<const uint8_t*>(pixels.data()),
                                            static_cast<size_t>(storedWidth) * 4);
}

namespace oriented {

inline uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace oriented

// A PNG with a chunk of that type and content right after its header chunk.
inline std::vector<uint8_t> pngWithChunk(std::vector<uint8_t> png,
                                         const char* type,
                                         const std::vector<uint8_t>& content) {
  std::vector<uint8_t> chunk;
  oriented::putBig32(chunk, static_cast<uint32_t>(content.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), content.begin(), content.end());
  oriented::putBig32(chunk, oriented::crc32(chunk.data() + 4, chunk.size() - 4));
  png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());  // after the signature and IHDR
  return png;
}

// The HEIC file (lossy HEVC, quality 90) of the pixels, to be shown with the
// orientation (irot and imir); the Exif block, when given, is stored beside
// it. Nothing when no HEVC encoder is there.
inline std::vector<uint8_t> heicOf(const platform::CGImage& stored,
                                   int orientation,
                                   const std::vector<uint8_t>& exif = {}) {
  const int width = stored.width(), height = stored.height();
#ifdef QK_X265_LEAKS_ARE_ITS_OWN
  // x265 keeps a block of every encoder it opens to the process's end.
  __lsan::ScopedDisabler x265KeepsItsOwn;
#endif
  std::vector<uint8_t> out;
  heif_context* context = heif_context_alloc();
  heif_image* image = nullptr;
  heif_encoder* encoder = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  heif_image_handle* handle = nullptr;
  if (heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
              .code == heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, width, height, 8).code ==
          heif_error_Ok &&
      heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
          heif_error_Ok) {
    int stride = 0;
    uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = stored.pixelAt(x, y);
        uint8_t* p = rows + static_cast<size_t>(y) * stride + x * 3;
        p[0] = static_cast<uint8_t>(pixel >> 16), p[1] = static_cast<uint8_t>(pixel >> 8),
        p[2] = static_cast<uint8_t>(pixel);
      }
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    options->image_orientation = static_cast<heif_orientation>(orientation);
    if (heif_context_encode_image(context, image, encoder, options, &handle).code ==
            heif_error_Ok &&
        (exif.empty() ||
         heif_context_add_exif_metadata(context, handle, exif.data(), static_cast<int>(exif.size()))
                 .code == heif_error_Ok)) {
      heif_writer writer{};
      writer.writer_api_version = 1;
      writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(userdata);
        const auto* from = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
      };
      if (heif_context_write(context, &writer, &out).code != heif_error_Ok) out.clear();
    }
  }
  if (handle) heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  if (encoder) heif_encoder_release(encoder);
  if (image) heif_image_release(image);
  heif_context_free(context);
  return out;
}

// The same file under the plain HEIF brand ("mif1"), as a ".heif" file is
// often written.
inline std::vector<uint8_t> asPlainHEIF(std::vector<uint8_t> heic) {
  if (heic.size() >= 12) std::memcpy(&heic[8], "mif1", 4);
  return heic;
}

}  // namespace qktest
