/*
 * Builds small GIF files in memory, decodes them and compares pixels, durations and the images
 * made from them. The helpers describe a frame by its place, size and colour index, and tests
 * change single fields such as delay, disposal or interlacing. The first tests cover how frames
 * are composed and timed, the next ones damaged files and limits, and the last ones the repeating
 * of frames in an animated image.
 */
#include "platform/graphics/GIFDecoder.h"

#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/graphics/UIImage.h"
#include "testing/GIFTestSupport.h"

namespace platform {
namespace {

using namespace qktest::gif;

TEST(GIFDecoderTest, FramesComposeOverEarlierOnesWithTheirOwnDelays) {
  auto data = makeGif(4, 4, {filled(0, 0, 4, 4, qktest::gif::kRedIndex), [] {
                               // Covers columns and rows 1 and 2 of the 4 x 4 canvas, so the
                               // corners keep the first frame's red.
                               FrameData f = filled(1, 1, 2, 2, qktest::gif::kBlueIndex);
                               // In hundredths of a second: 30 is 0.3 s. The first frame keeps the
                               // helper's delay and shows 0.1 s.
                               f.delay = 30;
                               return f;
                             }()});
  auto frames = GIFDecoder::decodeFrames(data);
  ASSERT_TRUE(frames);
  ASSERT_EQ(frames->size(), 2u);
  EXPECT_DOUBLE_EQ((*frames)[0].duration, 0.1);
  EXPECT_DOUBLE_EQ((*frames)[1].duration, 0.3);
  const CGImage& second = *(*frames)[1].image;
  EXPECT_EQ(second.width(), 4);
  EXPECT_EQ(second.height(), 4);
  EXPECT_EQ(second.pixelAt(0, 0), kRedPixel);  // left by the first frame
  EXPECT_EQ(second.pixelAt(1, 1), kBluePixel);
  EXPECT_EQ(second.pixelAt(2, 2), kBluePixel);
  EXPECT_EQ(second.pixelAt(3, 3), kRedPixel);
  EXPECT_EQ((*frames)[0].image->pixelAt(1, 1), kRedPixel);  // earlier frames stay as they were
}

TEST(GIFDecoderTest, DisposalDecidesWhatTheNextFrameIsDrawnOver) {
  // Red canvas, then blue in the middle disposed of as the case says, then a
  // green corner: the third frame shows what the disposal left in the middle.
  struct Case {
    // The disposal of the second frame, and the pixel expected at (1, 1) in the third.
    int disposal;
    uint32_t middle;
  };
  const Case cases[] = {
      {DISPOSAL_UNSPECIFIED, kBluePixel},
      {DISPOSE_DO_NOT, kBluePixel},
      {DISPOSE_BACKGROUND, 0x00000000},  // cleared to transparent
      {DISPOSE_PREVIOUS, kRedPixel},     // back to what was under it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disposal);
    FrameData middle = filled(1, 1, 2, 2, qktest::gif::kBlueIndex);
    middle.disposal = c.disposal;
    auto frames = GIFDecoder::decodeFrames(makeGif(
        4, 4,
        {filled(0, 0, 4, 4, qktest::gif::kRedIndex), middle, filled(0, 0, 1, 1, qktest::gif::kGreenIndex)}));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 3u);
    // The third frame draws only (0, 0), so the middle is just what the disposal left.
    const CGImage& last = *(*frames)[2].image;
    EXPECT_EQ(last.pixelAt(1, 1), c.middle);
    EXPECT_EQ(last.pixelAt(0, 0), kGreenPixel);
    EXPECT_EQ(last.pixelAt(3, 3), kRedPixel);  // outside the disposed frame
    // Disposal happens after the frame's own image is taken, so the blue shows here in every case.
    EXPECT_EQ((*frames)[1].image->pixelAt(1, 1), kBluePixel);
  }
}

TEST(GIFDecoderTest, TransparentIndexLetsTheCanvasShowThrough) {
  FrameData holes = filled(0, 0, 2, 1, qktest::gif::kBlueIndex);
  // The left pixel has the transparent index and the right one blue, so one row shows both
  // outcomes.
  holes.indices = {qktest::gif::kWhiteIndex, qktest::gif::kBlueIndex};
  holes.transparent = qktest::gif::kWhiteIndex;
  auto frames =
      GIFDecoder::decodeFrames(makeGif(2, 1, {filled(0, 0, 2, 1, qktest::gif::kRedIndex), holes}));
  ASSERT_TRUE(frames);
  EXPECT_EQ((*frames)[1].image->pixelAt(0, 0), kRedPixel);
  EXPECT_EQ((*frames)[1].image->pixelAt(1, 0), kBluePixel);

  // On the first frame nothing is under it: transparent.
  auto single = GIFDecoder::decodeFrames(makeGif(2, 1, {holes}));
  ASSERT_TRUE(single);
  EXPECT_EQ((*single)[0].image->pixelAt(0, 0), 0u);
}

TEST(GIFDecoderTest, InterlacedRowsComeBackInOrder) {
  // Nine rows give each of the four passes something to read: 0 and 8, then 4, then 2 and 6, then
  // 1, 3, 5 and 7.
  FrameData frame = filled(0, 0, 1, 9, qktest::gif::kRedIndex);
  frame.interlace = true;
  // Colours repeat every three rows, which the passes' steps of 8, 4 and 2 do not match. Left in
  // file order, row 1 would show row 8's blue instead of green.
  for (int y = 0; y < 9; ++y)
    frame.indices[y] =
        y % 3 == 0 ? qktest::gif::kRedIndex : (y % 3 == 1 ? qktest::gif::kGreenIndex : qktest::gif::kBlueIndex);
  auto frames = GIFDecoder::decodeFrames(makeGif(1, 9, {frame}));
  ASSERT_TRUE(frames);
  for (int y = 0; y < 9; ++y) {
    uint32_t expected = y % 3 == 0 ? kRedPixel : (y % 3 == 1 ? kGreenPixel : kBluePixel);
    EXPECT_EQ((*frames)[0].image->pixelAt(0, y), expected) << "row " << y;
  }
}

TEST(GIFDecoderTest, ShortDelaysShowForATenthOfASecond) {
  FrameData none = filled(0, 0, 1, 1, qktest::gif::kRedIndex);
  none.delay = 0;
  FrameData one = none;
  one.delay = 1;
  // Exactly the shortest delay that is kept: only those below 2 are replaced by 10.
  FrameData two = none;
  two.delay = 2;
  auto frames = GIFDecoder::decodeFrames(makeGif(1, 1, {none, one, two}));
  ASSERT_TRUE(frames);
  EXPECT_DOUBLE_EQ((*frames)[0].duration, 0.1);
  EXPECT_DOUBLE_EQ((*frames)[1].duration, 0.1);
  EXPECT_DOUBLE_EQ((*frames)[2].duration, 0.02);
}

TEST(GIFDecoderTest, FramesOutsideTheCanvasAreCut) {
  // The frame reaches from 1 to 4 both ways and the canvas ends at 2, so a single pixel of it is
  // left. The canvas does not grow to fit.
  auto frames = GIFDecoder::decodeFrames(makeGif(2, 2, {filled(1, 1, 3, 3, qktest::gif::kGreenIndex)}));
  ASSERT_TRUE(frames);
  EXPECT_EQ((*frames)[0].image->width(), 2);
  EXPECT_EQ((*frames)[0].image->pixelAt(1, 1), kGreenPixel);
  EXPECT_EQ((*frames)[0].image->pixelAt(0, 0), 0u);
}

TEST(GIFDecoderTest, WhatIsNotAWholeGifDecodesToNothing) {
  auto good = makeGif(
      4, 4, {filled(0, 0, 4, 4, qktest::gif::kRedIndex), filled(0, 0, 4, 4, qktest::gif::kBlueIndex)});
  // Ends before the file's closing record. Frames read until then are not returned.
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size()) * 2 / 3);
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 6-byte signature and the 7-byte screen description, with no records after them.
  std::vector<uint8_t> screenOnly(good.begin(), good.begin() + 13);
  // Complete and readable to its end, but with no frame to show.
  auto noFrames = makeGif(4, 4, {});
  for (const auto& data : {std::vector<uint8_t>{}, png, cut, screenOnly, noFrames}) {
    EXPECT_FALSE(GIFDecoder::decodeFrames(data));
    EXPECT_FALSE(GIFDecoder::animatedImageWithData(data));
  }
}

TEST(GIFDecoderTest, FilesBeyondTheLimitsAreRefused) {
  // A screen of 65535 x 65535 with a one-pixel frame: 16 GiB of canvas,
  // refused before any is allocated.
  auto data = makeGif(1, 1, {filled(0, 0, 1, 1, qktest::gif::kRedIndex)});
  // Bytes 6 to 9 of a GIF hold the screen's width and height, two bytes each, so both become
  // 65535.
  data[6] = data[7] = data[8] = data[9] = 0xFF;
  EXPECT_FALSE(GIFDecoder::decodeFrames(data));

  // Single pixels need only 4 bytes a frame, about 20 kB in all, so it is the frame count that
  // decides and not the memory limit. The 5000th frame is still accepted and the next one refused.
  std::vector<FrameData> frames(GIFDecoder::kMaxFrames, filled(0, 0, 1, 1, qktest::gif::kRedIndex));
  EXPECT_TRUE(GIFDecoder::decodeFrames(makeGif(1, 1, frames)));
  frames.push_back(filled(0, 0, 1, 1, qktest::gif::kBlueIndex));
  EXPECT_FALSE(GIFDecoder::decodeFrames(makeGif(1, 1, frames)));
}

// The first frame alone still reads the whole file: it refuses what the full
// decoding refuses.
TEST(GIFDecoderTest, FirstFrameOnlyChecksTheWholeFile) {
  auto two = makeGif(
      4, 4, {filled(0, 0, 4, 4, qktest::gif::kRedIndex), filled(1, 1, 2, 2, qktest::gif::kBlueIndex)});
  auto first = GIFDecoder::decodeFrames(two, GIFDecoder::Frames::kFirst);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  // The second frame would have made this pixel blue.
  EXPECT_EQ(first->front().image->pixelAt(1, 1), kRedPixel);
  EXPECT_DOUBLE_EQ(first->front().duration, 0.1);

  std::vector<uint8_t> cut(two.begin(), two.begin() + long(two.size()) * 3 / 4);
  // One frame too many. Decoding only the first must count the others as well, or it would accept
  // this file.
  std::vector<FrameData> many(GIFDecoder::kMaxFrames + 1, filled(0, 0, 1, 1, qktest::gif::kRedIndex));
  for (const auto& data : {cut, makeGif(1, 1, many)}) {
    EXPECT_FALSE(GIFDecoder::decodeFrames(data));
    EXPECT_FALSE(GIFDecoder::decodeFrames(data, GIFDecoder::Frames::kFirst));
  }
}

TEST(GIFDecoderTest, AnimatedImageRepeatsFramesToKeepTheirTimes) {
  FrameData slow = filled(0, 0, 2, 2, qktest::gif::kBlueIndex);
  // Delays of 10 and 30 have the common divisor 10, which gives 1 + 3 entries for a total of 40.
  slow.delay = 30;
  auto image = GIFDecoder::animatedImageWithData(
      makeGif(2, 2, {filled(0, 0, 2, 2, qktest::gif::kRedIndex), slow}), 2);
  ASSERT_TRUE(image);
  EXPECT_DOUBLE_EQ(image->duration(), 0.4);
  ASSERT_EQ(image->images().size(), 4u);  // 0.1 s each: red once, blue three times
  EXPECT_EQ(image->images()[0]->cgImage()->pixelAt(0, 0), kRedPixel);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(image->images()[i]->cgImage()->pixelAt(0, 0), kBluePixel);
  }
  EXPECT_EQ(image->scale(), 2);
  // Two pixels at scale 2 are one point.
  EXPECT_EQ(image->size(), CGSizeMake(1, 1));
}

TEST(GIFDecoderTest, DurationsWithoutACommonStepShowEachFrameOnce) {
  // 0.1 s and 409.71 s share only 0.01 s: 40981 entries, more than allowed.
  FrameData slow = filled(0, 0, 1, 1, qktest::gif::kBlueIndex);
  // 10 and 40971 share only the divisor 1, and their sum of 40981 is above the 4096 entries
  // allowed.
  slow.delay = 40971;
  auto image = GIFDecoder::animatedImageWithData(
      makeGif(1, 1, {filled(0, 0, 1, 1, qktest::gif::kRedIndex), slow}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->images().size(), 2u);
  // The loop keeps its full length even though the two frames no longer keep their own shares of
  // it.
  EXPECT_DOUBLE_EQ(image->duration(), 409.81);
}

TEST(GIFDecoderTest, OneFrameIsAStillImage) {
  auto image =
      GIFDecoder::animatedImageWithData(makeGif(3, 2, {filled(0, 0, 3, 2, qktest::gif::kGreenIndex)}));
  ASSERT_TRUE(image);
  // No list of frames: this is what tells a still image from an animation with one entry.
  EXPECT_TRUE(image->images().empty());
  EXPECT_EQ(image->size(), CGSizeMake(3, 2));
  EXPECT_EQ(image->cgImage()->pixelAt(2, 1), kGreenPixel);
}

}  // namespace
}  // namespace platform
