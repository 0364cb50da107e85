/*
 * Encodes synthetic pictures to JPEG in memory, then decodes each at 1/8 both through libjpeg and
 * through the threaded decoder, and compares the two channel by channel with a tolerance of 1. The
 * pictures come from a fixed seed, so each run sees the same input. A second test alters the bytes
 * of one good file to see how the decoder meets other codings and damaged data, and a third goes
 * through decodeFitting instead of calling the decoder directly.
 */
#include "platform/graphics/JPEGEighthDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodecs.h"

namespace {

using namespace platform;

// The tests fill this by position, so the order of the fields matters: {1203, 801, false, 1, 1, 0,
// 7} means 4:4:4 colour with no restart rows and a restart every 7 MCUs.
struct EighthSample {
  int width, height;
  bool grey = false;
  int lumaH = 2, lumaV = 2;  // the chroma is 1 x 1
  // In MCU rows and in MCUs; 0 means none. libjpeg works out the interval from the rows when they
  // are nonzero, so restartRows wins if both are set.
  unsigned restartRows = 0, restartMCUs = 0;
  bool progressive = false;
};

// Blends with grain and a few sharp edges, so that the chroma's AC terms
// count; through libjpeg with the sampling and restart markers asked for.
std::vector<uint8_t> eighthSampleJPEG(const EighthSample& sample) {
  const int channels = sample.grey ? 1 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(sample.width) * sample.height * channels);
  uint32_t seed = 99;
  for (int y = 0; y < sample.height; ++y) {
    for (int x = 0; x < sample.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so the grain runs from -8 to 7.
        const int grain = static_cast<int>(seed >> 28) - 8;
        // Cells of 13 x 7 pixels don't line up with the 8 x 8 blocks, so edges fall inside blocks;
        // adding c shifts them from channel to channel.
        const int edge = ((x / 13 + y / 7 + c) % 3 == 0) ? 60 : 0;
        const int base = c == 0 ? x * 200 / sample.width : c == 1 ? y * 220 / sample.height : (x + y) % 256;
        pixels[(static_cast<size_t>(y) * sample.width + x) * channels + c] =
            static_cast<uint8_t>(std::clamp(base + edge + grain, 0, 255));
      }
    }
  }
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one with malloc. The pointer and size are final only
  // after jpeg_finish_compress, and the buffer is then the caller's to free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(sample.width);
  info.image_height = static_cast<JDIMENSION>(sample.height);
  info.input_components = channels;
  info.in_color_space = sample.grey ? JCS_GRAYSCALE : JCS_RGB;
  // Picks the JPEG colour space from in_color_space, so that must be set before. It also resets
  // sampling and restart settings, so the overrides below must come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // A grey file keeps its single component at 1 x 1, whatever lumaH and lumaV say.
  if (!sample.grey) {
    info.comp_info[0].h_samp_factor = sample.lumaH;
    info.comp_info[0].v_samp_factor = sample.lumaV;
  }
  info.restart_in_rows = static_cast<int>(sample.restartRows);
  info.restart_interval = sample.restartMCUs;
  if (sample.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row[1] = {pixels.data() + static_cast<size_t>(info.next_scanline) * sample.width * channels};
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// libjpeg's own decode at 1/8, as 32-bit pixels like the surface's.
std::vector<uint32_t> libjpegEighth(const std::vector<uint8_t>& jpeg, int& width, int& height) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  // The standard error handler ends the process on a fatal error, so this is only for well-formed
  // files.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header resets the scale, so it is set between that call and jpeg_start_decompress.
  // Sides round up: 1001 becomes 126.
  info.scale_num = 1;
  info.scale_denom = 8;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Cairo's ARGB32 is a native-endian word with alpha on top, so in little-endian memory the bytes
  // run B, G, R, A.
  info.out_color_space = JCS_EXT_BGRA;
#else
  info.out_color_space = JCS_EXT_ARGB;
#endif
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row[1] = {reinterpret_cast<JSAMPLE*>(pixels.data() + static_cast<size_t>(info.output_scanline) * width)};
    jpeg_read_scanlines(&info, row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

// The largest difference of a channel between the two, or -1 when the sizes
// differ.
int largestDifference(cairo_surface_t* surface, const std::vector<uint32_t>& expected, int width, int height) {
  if (cairo_image_surface_get_width(surface) != width || cairo_image_surface_get_height(surface) != height) return -1;
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int largest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t got;
      // Rows are found by the surface's stride, which may exceed width * 4.
      std::memcpy(&got, data + static_cast<size_t>(y) * stride + x * 4, sizeof got);
      const uint32_t want = expected[static_cast<size_t>(y) * width + x];
      // Alpha is compared too, so a pixel that isn't opaque shows up as a difference.
      for (int shift : {0, 8, 16, 24}) {
        largest = std::max(largest, std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)));
      }
    }
  }
  return largest;
}

TEST(JPEGEighthDecoderTest, GivesLibjpegsEighthInAnySharesForEverySamplingAndRestartLayout) {
  // Restart markers allow sharing at any size: 17 x 9 in 4:2:2 has MCUs of 16 x 8, so 2 x 2 of
  // them, each its own interval. The 70 x 16 picture has five MCUs and no markers, and stays
  // sequential.
  struct Case {
    const char* what;
    EighthSample sample;
    bool shared;  // large enough to be split among threads, or in restart intervals
  } cases[] = {
      {"4:2:0", {1600, 1200}, true},
      {"4:2:2", {1600, 1200, false, 2, 1}, true},
      {"4:4:4", {1600, 1200, false, 1, 1}, true},
      {"grey", {1600, 1200, true}, true},
      {"4:2:0, a restart interval per MCU row", {1600, 1200, false, 2, 2, 1}, true},
      {"4:4:4, restarts every 7 MCUs", {1203, 801, false, 1, 1, 0, 7}, true},
      {"grey, restarts every 5 blocks", {999, 601, true, 1, 1, 0, 5}, true},
      {"4:2:0 of odd sides", {1001, 777}, true},
      {"4:2:2 of odd sides", {1001, 777, false, 2, 1}, true},
      {"4:2:0, one MCU", {5, 3}, false},
      {"grey, one block", {3, 3, true}, false},
      {"4:2:2, four MCUs, a restart after each", {17, 9, false, 2, 1, 0, 1}, true},
      {"4:2:0, a row of MCUs", {70, 16}, false},
  };
  for (const auto& c : cases) {
    const auto jpeg = eighthSampleJPEG(c.sample);
    int width = 0, height = 0;
    const auto expected = libjpegEighth(jpeg, width, height);
    for (int threads : {1, 3, 8}) {
      const std::string what = std::string(c.what) + ", " + std::to_string(threads) + " threads";
      const imagecodecs::JPEGEighth eighth = imagecodecs::decodeJPEGEighth(jpeg.data(), jpeg.size(), threads);
      ASSERT_TRUE(eighth.surface) << what;
      // libjpeg's vector code rounds its 2 x 2 reduction a little otherwise.
      EXPECT_LE(largestDifference(eighth.surface, expected, width, height), 1) << what;
      // Checks both directions: large or restart-marked files must be split when threads allow,
      // and the rest must not be. The exact number of shares is left open.
      EXPECT_EQ(eighth.shares > 1, c.shared && threads > 1) << what << ": " << eighth.shares << " shares";
      cairo_surface_destroy(eighth.surface);
    }
  }
}

TEST(JPEGEighthDecoderTest, LeavesOtherCodingsToLibjpegAndRefusesDamage) {
  const EighthSample sample{640, 480};
  const auto jpeg = eighthSampleJPEG(sample);
  size_t scan = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    // The two bytes after the marker are a big-endian header length that counts itself. With three
    // components it is 12, so the coded data starts at i + 14.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
  }
  ASSERT_GT(scan, 0u);
  // Leaves out the two bytes of the end marker.
  const size_t scanBytes = jpeg.size() - 2 - scan;
  // The scan cut to half, closed again by an end marker.
  std::vector<uint8_t> halfScan(jpeg.begin(), jpeg.begin() + static_cast<long>(scan + scanBytes / 2));
  // A cut between an 0xFF and its stuffed zero would leave a lone 0xFF in front of the new end
  // marker.
  if (halfScan.back() == 0xFF) halfScan.pop_back();
  halfScan.insert(halfScan.end(), {0xFF, 0xD9});
  // The file cut short: no end marker at all.
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(scan + scanBytes / 3));
  // A marker other than the end in the scan.
  std::vector<uint8_t> strayMarker = jpeg;
  strayMarker[scan + scanBytes / 2] = 0xFF;
  strayMarker[scan + scanBytes / 2 + 1] = 0xC4;
  // A restart marker where the file has none.
  std::vector<uint8_t> strayRestart = jpeg;
  strayRestart[scan + scanBytes / 2] = 0xFF;
  strayRestart[scan + scanBytes / 2 + 1] = 0xD0;
  // Just the header.
  std::vector<uint8_t> header(jpeg.begin(), jpeg.begin() + static_cast<long>(scan));
  // Headers that claim more pixels than allowed, or than the data can hold.
  auto claiming = [&](int side) {
    std::vector<uint8_t> claim = jpeg;
    for (size_t i = 0; i + 8 < claim.size(); ++i) {
      if (claim[i] == 0xFF && claim[i + 1] == 0xC0) {
        // After the marker come two bytes of length and one of precision, then height at i + 5 and
        // width at i + 7, both big-endian: 7000 is written as 0x1B, 0x58.
        for (size_t at : {i + 5, i + 7}) {
          claim[at] = static_cast<uint8_t>(side >> 8);
          claim[at + 1] = static_cast<uint8_t>(side & 0xFF);
        }
        break;
      }
    }
    return claim;
  };
  // At 7000 a side, 4:2:0 needs 438 x 438 MCUs, while the data codes only 40 x 30.
  auto huge = claiming(60000), tooMany = claiming(7000);
  for (const auto* data : {&halfScan, &cut, &strayMarker, &strayRestart, &header, &huge, &tooMany}) {
    for (int threads : {1, 4}) {
      const imagecodecs::JPEGEighth eighth = imagecodecs::decodeJPEGEighth(data->data(), data->size(), threads);
      EXPECT_FALSE(eighth.surface) << threads << " threads";
      if (eighth.surface) cairo_surface_destroy(eighth.surface);
    }
  }
  // Garbage through the coded data: a picture of the right size or none,
  // whatever the shares meet; never a read past the data.
  uint32_t seed = 7;
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> damaged = jpeg;
    seed = seed * 1664525u + 1013904223u;
    // The 48 bytes end before the end marker, so only coded data is overwritten and the headers
    // stay intact.
    const size_t at = scan + seed % (scanBytes - 64);
    for (size_t i = 0; i < 48; ++i) {
      seed = seed * 1664525u + 1013904223u;
      damaged[at + i] = static_cast<uint8_t>(seed >> 24);
    }
    const imagecodecs::JPEGEighth eighth = imagecodecs::decodeJPEGEighth(damaged.data(), damaged.size(), 1 + round % 5);
    if (eighth.surface) {
      // Garbage can still form valid codes, so a surface is allowed; its width must be 640 / 8.
      EXPECT_EQ(cairo_image_surface_get_width(eighth.surface), 80);
      cairo_surface_destroy(eighth.surface);
    }
  }
  // Progressive files are libjpeg's.
  EighthSample progressive{64, 64};
  progressive.progressive = true;
  const auto layered = eighthSampleJPEG(progressive);
  EXPECT_FALSE(imagecodecs::decodeJPEGEighth(layered.data(), layered.size(), 2).surface);
}

TEST(JPEGEighthDecoderTest, ALargePictureShownAtAnEighthLooksAsLibjpegDecodesIt) {
  // Large enough for the shared decode, fitted to exactly 1/8.
  const EighthSample sample{3000, 2000};
  const auto jpeg = eighthSampleJPEG(sample);
  // Should the sample ever compress below this size, the test stops here rather than comparing a
  // picture too small for its purpose.
  ASSERT_GE(jpeg.size(), 512u * 1024);
  int width = 0, height = 0;
  const auto expected = libjpegEighth(jpeg, width, height);
  const auto decoded = imagecodecs::decodeFitting(jpeg, {375, 250});
  ASSERT_TRUE(decoded.image);
  EXPECT_LE(largestDifference(decoded.image->surface(), expected, width, height), 1);
}

}  // namespace
