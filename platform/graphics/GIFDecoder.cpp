#include "platform/graphics/GIFDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <gif_lib.h>

#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIImage.h"

namespace platform {

namespace {

struct Reader {
  const std::vector<uint8_t>* data;
  size_t offset = 0;
};

int readBytes(GifFileType* gif, GifByteType* into, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  size_t left = reader->data->size() - reader->offset;
  size_t count = std::min(left, static_cast<size_t>(std::max(length, 0)));
  if (count == 0) return 0;
  std::memcpy(into, reader->data->data() + reader->offset, count);
  reader->offset += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// An LZW code gives at most as many pixels as the table has entries, and
// takes 12 bits once it has 4096: a byte holds fewer than 4096 pixels.
constexpr uint64_t kPixelsPerByte = 4096;

// Delays in hundredths of a second.
constexpr int kShortestDelay = 2;
constexpr int kDelayForShort = 10;

struct Canvas {
  int width;
  int height;
  std::vector<uint32_t> pixels;

  void clear(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      std::fill(pixels.begin() + y * width + left, pixels.begin() + y * width + right, 0u);
    }
  }
};

}  // namespace

std::optional<std::vector<GIFDecoder::Frame>> GIFDecoder::decodeFrames(
    const std::vector<uint8_t>& data,
    Frames which) {
  Reader reader{&data};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &error));
  if (!gif) return std::nullopt;
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (width <= 0 || height <= 0) return std::nullopt;
  const uint64_t canvasPixels = uint64_t(width) * uint64_t(height);
  const size_t frameBytes = size_t(canvasPixels) * 4;
  // A screen its frames' data could never cover is refused, before the
  // canvas is allocated.
  if (canvasPixels > imagecodecs::kMaxPixels || frameBytes > kMaxDecodedBytes ||
      canvasPixels > data.size() * kPixelsPerByte) {
    return std::nullopt;
  }

  // Record by record rather than DGifSlurp: each frame's size is checked
  // before anything is allocated for it, and only one frame's indices are
  // held at a time.
  Canvas canvas{width, height, std::vector<uint32_t>(size_t(width) * height, 0u)};
  std::vector<uint32_t> beforeFrame;
  std::vector<GifByteType> indices;
  std::vector<Frame> frames;
  size_t frameCount = 0;
  size_t decodedBytes = 0;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return std::nullopt;
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return std::nullopt;
      // A malformed control block is passed over, as browsers do.
      if (code == GRAPHICS_EXT_FUNC_CODE && block)
        DGifExtensionToGCB(block[0], block + 1, &control);
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return std::nullopt;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif.get()) != GIF_OK) return std::nullopt;
    // giflib keeps a record of every frame read, grown by one each time;
    // dropping it keeps many frames linear in time and flat in memory.
    GifFreeSavedImages(gif.get());
    gif->ImageCount = 0;
    const GifImageDesc& desc = gif->Image;
    decodedBytes += frameBytes;
    if (frameCount == kMaxFrames || decodedBytes > kMaxDecodedBytes ||
        decodedBytes / 4 > data.size() * kPixelsPerByte || desc.Width <= 0 || desc.Height <= 0) {
      return std::nullopt;
    }
    // The frame's indices are allocated whole: only for what the rest of the
    // file can hold.
    const uint64_t framePixels = uint64_t(desc.Width) * uint64_t(desc.Height);
    if (framePixels > imagecodecs::kMaxPixels ||
        framePixels > (data.size() - reader.offset) * kPixelsPerByte) {
      return std::nullopt;
    }
    indices.assign(size_t(desc.Width) * desc.Height, 0);
    auto row = [&](int y) { return indices.data() + size_t(y) * desc.Width; };
    if (desc.Interlace) {
      static constexpr int kStart[] = {0, 4, 2, 1};
      static constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
          if (DGifGetLine(gif.get(), row(y), desc.Width) != GIF_OK) return std::nullopt;
        }
      }
    } else {
      for (int y = 0; y < desc.Height; ++y) {
        if (DGifGetLine(gif.get(), row(y), desc.Width) != GIF_OK) return std::nullopt;
      }
    }
    ++frameCount;
    // Past the first frame a still image only needs the file checked.
    if (which == Frames::kFirst && frameCount > 1) continue;

    const int left = std::clamp(desc.Left, 0, width);
    const int top = std::clamp(desc.Top, 0, height);
    const int right = std::clamp(desc.Left + desc.Width, left, width);
    const int bottom = std::clamp(desc.Top + desc.Height, top, height);
    if (control.DisposalMode == DISPOSE_PREVIOUS) beforeFrame = canvas.pixels;

    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (colors) {
      for (int y = top; y < bottom; ++y) {
        const GifByteType* line = row(y - desc.Top);
        for (int x = left; x < right; ++x) {
          int colorIndex = line[x - desc.Left];
          if (colorIndex == control.TransparentColor || colorIndex >= colors->ColorCount) continue;
          const GifColorType& c = colors->Colors[colorIndex];
          canvas.pixels[size_t(y) * width + x] =
              0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        }
      }
    }

    auto image = CGImage::imageWithPixels(
        width, height, reinterpret_cast<const uint8_t*>(canvas.pixels.data()), size_t(width) * 4);
    if (!image) return std::nullopt;
    int delay = control.DelayTime < kShortestDelay ? kDelayForShort : control.DelayTime;
    frames.push_back({std::move(image), delay / 100.0});

    // What the frame leaves for the next one. The background to restore is
    // transparent, as browsers show it, not the screen's background colour.
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      canvas.clear(left, top, right, bottom);
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas.pixels = std::move(beforeFrame);
      beforeFrame.clear();
    }
    // A control block applies to the one frame after it.
    control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  }
  if (frames.empty()) return std::nullopt;
  return frames;
}

std::shared_ptr<UIImage> GIFDecoder::animatedImageWithData(const std::vector<uint8_t>& data,
                                                           CGFloat scale) {
  auto frames = decodeFrames(data);
  if (!frames) return nullptr;
  if (frames->size() == 1) return UIImage::imageWithCGImage(frames->front().image, scale);

  // Durations are whole hundredths, so their divisor is found exactly there.
  std::vector<long> hundredths;
  long divisor = 0;
  long total = 0;
  for (const Frame& frame : *frames) {
    long delay = std::lround(frame.duration * 100);
    hundredths.push_back(delay);
    divisor = std::gcd(divisor, delay);
    total += delay;
  }
  const bool repeat = divisor > 0 && size_t(total / divisor) <= kMaxAnimationEntries;

  std::vector<std::shared_ptr<UIImage>> images;
  for (size_t i = 0; i < frames->size(); ++i) {
    auto image = UIImage::imageWithCGImage((*frames)[i].image, scale);
    if (!image) return nullptr;
    long copies = repeat ? hundredths[i] / divisor : 1;
    images.insert(images.end(), size_t(copies), image);
  }
  return UIImage::animatedImageWithImages(std::move(images), total / 100.0);
}

}  // namespace platform
