/*
 * Recognises HEIC and HEIF bytes, reads the size of their primary image and decodes it into a
 * cairo surface wrapped in a CGImage. Both shownSize and decode start from heifPrimaryOf, which
 * checks the file type, initialises libheif and opens the primary image. The objects of libheif
 * are held by unique_ptr types, so an early return releases what was opened so far. Sizes are
 * checked before decoding and again on the decoded picture, before its rows are copied.
 */
#include "platform/graphics/HEIFDecoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <libheif/heif.h>

#include "platform/graphics/ImageCodecs.h"

namespace platform {

namespace {

struct HEIFContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HEIFHandleFree {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HEIFImageFree {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HEIFOptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using HEIFContext = std::unique_ptr<heif_context, HEIFContextFree>;
using HEIFHandle = std::unique_ptr<heif_image_handle, HEIFHandleFree>;
using HEIFImage = std::unique_ptr<heif_image, HEIFImageFree>;
using HEIFOptions = std::unique_ptr<heif_decoding_options, HEIFOptionsFree>;

// Loads the codecs once, for the whole process; never undone.
void initialiseHEIFOnce() {
  // A function-local static is initialised once even when several threads arrive together, so the
  // later callers wait for heif_init to finish.
  static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
  (void)initialised;
}

// The file's primary image, its boxes read and its data kept in place: the
// bytes must outlive the context.
struct HEIFPrimary {
  // Members are destroyed in reverse order, so the handle is released before the context it came
  // from.
  HEIFContext context;
  HEIFHandle handle;
};

std::optional<HEIFPrimary> heifPrimaryOf(const std::vector<uint8_t>& data) {
  if (!HEIFDecoder::isHEIF(data)) return std::nullopt;
  initialiseHEIFOnce();
  HEIFContext context(heif_context_alloc());
  if (!context) return std::nullopt;
  // The context keeps pointing into data, so the result may only be used while the caller's vector
  // lives unchanged; shownSize and decode keep it as a local for that reason.
  if (heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr)
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok ||
      !handle) {
    return std::nullopt;
  }
  // Moving the unique_ptr leaves the heif_context itself where it is, so the handle stays valid.
  return HEIFPrimary{std::move(context), HEIFHandle(handle)};
}

// Zero stands for a size that cannot be used, and callers refuse it. The factors are widened
// before multiplying: 70000 x 70000 is 4900000000, too much for 32 bits.
uint64_t pixelArea(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return uint64_t(width) * uint64_t(height);
}

}  // namespace

bool HEIFDecoder::isHEIF(const std::vector<uint8_t>& data) {
  // The file-type box opens the file; its brands name what it holds.
  if (data.size() < 12 || std::memcmp(&data[4], "ftyp", 4) != 0) return false;
  // At most the first 65536 bytes are offered, which also keeps the size within int for files of
  // whatever length.
  const char* type = heif_get_file_mime_type(
      data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 16)));
  const std::string_view mime = type ? type : "";
  return mime == "image/heic" || mime == "image/heif";
}

std::optional<CGSize> HEIFDecoder::shownSize(const std::vector<uint8_t>& data) {
  auto primary = heifPrimaryOf(data);
  if (!primary) return std::nullopt;
  const int width = heif_image_handle_get_width(primary->handle.get());
  const int height = heif_image_handle_get_height(primary->handle.get());
  if (pixelArea(width, height) == 0) return std::nullopt;
  return CGSize{static_cast<CGFloat>(width), static_cast<CGFloat>(height)};
}

std::shared_ptr<CGImage> HEIFDecoder::decode(const std::vector<uint8_t>& data) {
  auto primary = heifPrimaryOf(data);
  if (!primary) return nullptr;
  heif_image_handle* handle = primary->handle.get();
  // The coded size (before the crop and the turn) is what the decoder
  // allocates; the shown one is what is drawn.
  const uint64_t shown =
      pixelArea(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
  const uint64_t coded = pixelArea(heif_image_handle_get_ispe_width(handle),
                                   heif_image_handle_get_ispe_height(handle));
  if (shown == 0 || shown > imagecodecs::kMaxPixels || coded > imagecodecs::kMaxPixels)
    return nullptr;

  HEIFOptions options(heif_decoding_options_alloc());
  if (!options) return nullptr;
  // With the transformations left on, libheif crops, turns and mirrors, so the rows below are
  // already in shown order.
  options->ignore_transformations = 0;
  // Deeper pictures are brought down to 8 bits per channel, which the copy loop needs and the
  // check below confirms.
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  if (heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        options.get())
              .code != heif_error_Ok ||
      !decoded) {
    return nullptr;
  }
  HEIFImage image(decoded);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t* rows =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // The loop reads width * 4 bytes from each row, so a shorter stride or another bit depth would
  // make it read the wrong bytes.
  if (!rows || pixelArea(width, height) == 0 ||
      pixelArea(width, height) > imagecodecs::kMaxPixels || stride < width * 4 ||
      heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8) {
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports a failed creation through the status of the surface, not through a null pointer,
  // and that surface is destroyed like any other.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int outStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = rows + static_cast<size_t>(y) * stride;
    uint8_t* to = pixels + static_cast<size_t>(y) * outStride;
    for (int x = 0; x < width; ++x) {
      const uint32_t a = from[x * 4 + 3];
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100, and at
      // alpha 255 a channel keeps its value.
      auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
      const uint32_t pixel = a << 24 | premultiplied(from[x * 4]) << 16 |
                             premultiplied(from[x * 4 + 1]) << 8 | premultiplied(from[x * 4 + 2]);
      // ARGB32 is a 32-bit number in the machine's byte order, so the pixel is built as a number
      // and copied whole instead of byte by byte.
      std::memcpy(to + x * 4, &pixel, sizeof pixel);
    }
  }
  // cairo must be told that the pixels were written behind its back. The reference to the surface
  // is then passed on, not destroyed here.
  cairo_surface_mark_dirty(surface);
  return CGImage::imageAdoptingSurface(surface);
}

}  // namespace platform
