/*
 * Makes small MP4 and MP3 files as byte strings and reads back how a video file is stored. The
 * public makers fill a MediaPlan and hand it to encode(), which opens a muxer on a temporary file,
 * runs the pictures and then the tone through one Encoder each, and answers the finished file's
 * bytes, or an empty string when a step fails. Both encoders write into the same muxer, so both
 * have to be opened before its header is written.
 */
#include "testing/refserver/RefDemoMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace qktest {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFramesPerSecond = 25;
constexpr uint32_t kColours[] = {0xD03030, 0x30A040, 0x3050D0, 0xD0B020, 0xA030B0, 0x20A0B0};
constexpr uint32_t kQuarterColours[] = {0xE02020, 0x20C040, 0x2040E0, 0xE0D020};

void setSource(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

// One encoder feeding one stream of the muxer.
struct Encoder {
  // The codec, frame and packet belong to the Encoder and go with it; the stream belongs to the
  // muxer, so the destructor leaves it alone. The free functions accept null, so an Encoder whose
  // opening stopped halfway can be destroyed too.
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Encoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }
  // Sends the frame (none: the end) and writes what comes out.
  bool send(AVFormatContext* output, AVFrame* input) {
    // Each call takes out all packets that are ready, down to EAGAIN, so the encoder has room for
    // the next frame. A null frame starts the draining, which ends in AVERROR_EOF; both endings
    // are success.
    if (avcodec_send_frame(codec, input) < 0) return false;
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      // Encoder times count in the codec's time base, but avformat_write_header may have given the
      // stream another one, so the stream's is read here, at each packet.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer sorts the packets of both streams by time, which is why the pictures can be sent
      // before the tone.
      if (av_interleaved_write_frame(output, packet) < 0) return false;
    }
  }
};

bool openAudio(Encoder& audio, AVFormatContext* output, AVCodecID id, int bitRate) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return false;
  audio.codec = avcodec_alloc_context3(codec);
  audio.codec->sample_rate = 44100;
  audio.codec->bit_rate = bitRate;
  audio.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&audio.codec->ch_layout, 1);
  audio.codec->time_base = {1, audio.codec->sample_rate};
  if (output->oformat->flags & AVFMT_GLOBALHEADER) audio.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(audio.codec, codec, nullptr) < 0) return false;
  audio.stream = avformat_new_stream(output, nullptr);
  avcodec_parameters_from_context(audio.stream->codecpar, audio.codec);
  audio.stream->time_base = audio.codec->time_base;
  audio.frame = av_frame_alloc();
  audio.frame->format = audio.codec->sample_fmt;
  av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout);
  audio.frame->sample_rate = audio.codec->sample_rate;
  audio.frame->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1152;
  audio.packet = av_packet_alloc();
  return av_frame_get_buffer(audio.frame, 0) >= 0;
}

// A tone up to `seconds`, frame by frame.
bool writeTone(Encoder& audio, AVFormatContext* output, int seconds) {
  // Whole frames are sent, so the tone may run a little past the end: 6 seconds are 264600
  // samples, and at 1024 a frame that takes 259 frames, or 265216 samples.
  const long long total = 44100LL * seconds;
  for (long long sample = 0; sample < total; sample += audio.frame->nb_samples) {
    // The encoder may still hold a reference to the last buffer; this gives the frame one of its
    // own before it is overwritten.
    if (av_frame_make_writable(audio.frame) < 0) return false;
    for (int i = 0; i < audio.frame->nb_samples; ++i) {
      // The angle comes from the absolute sample number, so the wave runs on from frame to frame
      // without a click.
      const double value = 0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(sample + i) / 44100.0);
      switch (audio.codec->sample_fmt) {
        // With one channel the planar and the packed layout are the same, so each pair shares a
        // case and data[0] holds it all.
        case AV_SAMPLE_FMT_FLTP:
        case AV_SAMPLE_FMT_FLT:
          reinterpret_cast<float*>(audio.frame->data[0])[i] = static_cast<float>(value);
          break;
        case AV_SAMPLE_FMT_S16P:
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<int16_t*>(audio.frame->data[0])[i] = static_cast<int16_t>(value * 32767);
          break;
        case AV_SAMPLE_FMT_S32P:
        case AV_SAMPLE_FMT_S32:
          reinterpret_cast<int32_t*>(audio.frame->data[0])[i] = static_cast<int32_t>(value * 2147483647.0);
          break;
        default:
          return false;
      }
    }
    audio.frame->pts = sample;
    if (!audio.send(output, audio.frame)) return false;
  }
  return audio.send(output, nullptr);
}

bool openVideo(Encoder& video, AVFormatContext* output, const RefDisplayMatrix* matrix) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!codec) return false;
  video.codec = avcodec_alloc_context3(codec);
  video.codec->width = kWidth;
  video.codec->height = kHeight;
  video.codec->time_base = {1, kFramesPerSecond};
  video.codec->framerate = {kFramesPerSecond, 1};
  video.codec->gop_size = kFramesPerSecond;
  video.codec->max_b_frames = 0;
  video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  if (output->oformat->flags & AVFMT_GLOBALHEADER) video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(video.codec->priv_data, "preset", "ultrafast", 0);
  if (avcodec_open2(video.codec, codec, nullptr) < 0) return false;
  video.stream = avformat_new_stream(output, nullptr);
  avcodec_parameters_from_context(video.stream->codecpar, video.codec);
  video.stream->time_base = video.codec->time_base;
  if (matrix) {
    // The muxer writes it into the track header as it is.
    uint8_t* data = av_stream_new_side_data(video.stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof *matrix);
    if (!data) return false;
    std::memcpy(data, matrix->data(), sizeof *matrix);
  }
  video.frame = av_frame_alloc();
  video.frame->format = video.codec->pix_fmt;
  video.frame->width = kWidth;
  video.frame->height = kHeight;
  video.packet = av_packet_alloc();
  return av_frame_get_buffer(video.frame, 0) >= 0;
}

using Painter = void (*)(cairo_surface_t* surface, int second);

// The picture of a second: its colour, its number in white.
void drawSecond(cairo_surface_t* surface, int second) {
  cairo_t* cr = cairo_create(surface);
  setSource(cr, refDemoVideoColour(second));
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 140);
  const std::string digits = std::to_string(second + 1);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, digits.c_str(), &extents);
  // The bearings are the offset from the pen position to the ink, so they are taken off to centre
  // the ink itself: for a digit 60 wide with a bearing of 8 the pen goes to (320 - 60) / 2 - 8 =
  // 122, and the ink runs from 130 to 190.
  cairo_move_to(cr, (kWidth - extents.width) / 2 - extents.x_bearing, (kHeight - extents.height) / 2 - extents.y_bearing);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_show_text(cr, digits.c_str());
  cairo_destroy(cr);
  // Pending drawing has to reach the pixels before writePictures reads them directly.
  cairo_surface_flush(surface);
}

// Four quarters of their own colours, the same every second.
void drawQuarters(cairo_surface_t* surface, int) {
  cairo_t* cr = cairo_create(surface);
  for (int quarter = 0; quarter < 4; ++quarter) {
    setSource(cr, refQuarterColour(quarter));
    // Quarter 3 gives 3 % 2 * 320 / 2 = 160 and 3 / 2 * 240 / 2 = 120, the bottom right, as 3 / 2
    // is cut to 1.
    cairo_rectangle(cr, quarter % 2 * kWidth / 2, quarter / 2 * kHeight / 2, kWidth / 2, kHeight / 2);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

bool writePictures(Encoder& video, AVFormatContext* output, int seconds, Painter paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  // Cairo's RGB24 is a 32-bit word of 0x00RRGGBB, which on a little-endian machine lies in memory
  // as B, G, R and an unused byte, hence BGRA here.
  SwsContext* scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
  bool ok = scale != nullptr;
  for (int second = 0; ok && second < seconds; ++second) {
    paint(surface, second);
    const uint8_t* planes[] = {cairo_image_surface_get_data(surface)};
    const int strides[] = {cairo_image_surface_get_stride(surface)};
    for (int i = 0; ok && i < kFramesPerSecond; ++i) {
      ok = av_frame_make_writable(video.frame) >= 0;
      if (!ok) break;
      sws_scale(scale, planes, strides, 0, kHeight, video.frame->data, video.frame->linesize);
      // Times count frames: second 2, frame 3 is 53, shown at 53 / 25 = 2.12 s.
      video.frame->pts = second * kFramesPerSecond + i;
      ok = video.send(output, video.frame);
    }
  }
  sws_freeContext(scale);
  cairo_surface_destroy(surface);
  return ok && video.send(output, nullptr);
}

// Muxes into a temporary file (the MP4 muxer goes back to its index) and
// answers its bytes.
// What is encoded: a sound only when no painter is given.
struct MediaPlan {
  int seconds = 0;
  Painter paint = nullptr;
  // Borrowed: it must outlive the encode() call.
  const RefDisplayMatrix* matrix = nullptr;
};

std::string encode(const char* format, const char* extension, const MediaPlan& plan) {
  const int seconds = plan.seconds;
  const bool withVideo = plan.paint != nullptr;
  // The encoders' statistics are of no use in a test's output.
  av_log_set_level(AV_LOG_ERROR);
  // mkstemp wants the X's at the end of the name, so the extension is added by a rename
  // afterwards.
  char path[] = "/tmp/qk-demo-media-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  const std::string file = std::string(path) + extension;
  std::rename(path, file.c_str());
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, nullptr, format, file.c_str()) < 0 || !output) return {};
  bool ok = true;
  {
    // The block ends the encoders before the muxer context is freed below.
    Encoder video;
    Encoder audio;
    if (withVideo) ok = openVideo(video, output, plan.matrix);
    ok = ok && openAudio(audio, output, withVideo ? AV_CODEC_ID_AAC : AV_CODEC_ID_MP3, withVideo ? 96000 : 64000);
    AVDictionary* options = nullptr;
    if (withVideo) av_dict_set(&options, "movflags", "+faststart", 0);
    ok = ok && avio_open(&output->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(output, &options) >= 0;
    av_dict_free(&options);
    if (ok && withVideo) ok = writePictures(video, output, seconds, plan.paint);
    if (ok) ok = writeTone(audio, output, seconds);
    if (ok) ok = av_write_trailer(output) >= 0;
    // Closing writes out what is still buffered, so the file is whole before it is read back.
    if (output->pb) avio_closep(&output->pb);
  }
  avformat_free_context(output);
  std::string bytes;
  if (ok) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(file.c_str());
  return bytes;
}

}  // namespace

uint32_t refDemoVideoColour(int second) {
  return kColours[static_cast<size_t>(second) % (sizeof kColours / sizeof kColours[0])];
}

uint32_t refQuarterColour(int quarter) { return kQuarterColours[quarter & 3]; }

std::string refDemoVideo(int seconds) { return encode("mp4", ".mp4", {.seconds = seconds, .paint = drawSecond}); }

std::string refTurnedVideo(const RefDisplayMatrix& matrix, int seconds) {
  return encode("mp4", ".mp4", {.seconds = seconds, .paint = drawQuarters, .matrix = &matrix});
}

std::string refDemoSound(int seconds) { return encode("mp3", ".mp3", {.seconds = seconds}); }

RefVideoProbe refProbeVideo(const std::string& file) {
  RefVideoProbe probe;
  AVFormatContext* input = nullptr;
  // A failed open has freed the context already, and the probe goes back with its defaults, width
  // and height 0.
  if (avformat_open_input(&input, file.c_str(), nullptr, nullptr) < 0) return probe;
  if (avformat_find_stream_info(input, nullptr) >= 0) {
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
      const AVStream* stream = input->streams[index];
      probe.width = stream->codecpar->width;
      probe.height = stream->codecpar->height;
      // An unknown aspect has a numerator of 0 and leaves the default of 1.
      if (stream->sample_aspect_ratio.num > 0) probe.pixelAspect = av_q2d(stream->sample_aspect_ratio);
      size_t size = 0;
      const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
      // The rotation reads nine 32-bit numbers, so less than 36 bytes is passed over. For
      // kRefPortraitMatrix it is -90, a quarter clockwise.
      if (matrix && size >= sizeof(RefDisplayMatrix)) {
        probe.rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
      }
    }
  }
  avformat_close_input(&input);
  return probe;
}

}  // namespace qktest
