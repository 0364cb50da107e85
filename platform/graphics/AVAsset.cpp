/*
 * Reads, decodes and repackages media files with FFmpeg. Each operation opens the file anew
 * through a small owner that closes it on every way out. AVURLAsset answers questions about the
 * file, AVAssetImageGenerator seeks, decodes and scales one frame into a cairo-backed image, and
 * AVAssetExportSession copies the compressed packets into an MP4 file. The asynchronous export is
 * the synchronous one run on a global queue, with its result left in the atomic status.
 */
#include "platform/graphics/AVAsset.h"

#include <cmath>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/foundation/Dispatch.h"

namespace platform {

namespace {

// An input opened for reading; closed with it.
struct AVInput {
  AVFormatContext* format = nullptr;
  // After construction, format is non-null only if the file opened and its streams could be
  // probed, so callers need just that one test.
  explicit AVInput(const std::filesystem::path& file) {
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) {
      format = nullptr;
      return;
    }
    // avformat_close_input() also sets the pointer to null, which marks the failure and keeps the
    // destructor from closing twice.
    if (avformat_find_stream_info(format, nullptr) < 0) avformat_close_input(&format);
  }
  ~AVInput() {
    if (format) avformat_close_input(&format);
  }
  AVInput(const AVInput&) = delete;
  AVInput& operator=(const AVInput&) = delete;
};

// The rotation a stream asks for, in quarter turns clockwise.
int quarterTurns(const AVStream& stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // A display matrix is nine 32-bit integers, 36 bytes; anything shorter is treated as no
  // rotation.
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  // FFmpeg gives the angle counterclockwise, hence the minus sign.
  const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  const long turns = std::lround(degrees / 90.0);
  // The remainder of a negative number is negative in C++, so 4 is added before the second
  // remainder: -1 becomes 3, and 5 becomes 1.
  return static_cast<int>(((turns % 4) + 4) % 4);
}

// Draws the image, turned clockwise, onto a new surface. An odd number of turns swaps the sides:
// 1920x1080 becomes 1080x1920.
std::shared_ptr<CGImage> turned(const std::shared_ptr<CGImage>& image, int turns) {
  if (!image || turns == 0) return image;
  const int w = static_cast<int>(image->width());
  const int h = static_cast<int>(image->height());
  const bool swap = turns % 2 == 1;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, swap ? h : w, swap ? w : h);
  cairo_t* cr = cairo_create(surface);
  // Rotation is about the origin at the top left and would carry the picture off the surface, so
  // it is first shifted back. For one turn, point (x, y) lands at (h - y, x), which puts the old
  // top left corner at the top right.
  if (turns == 1) cairo_translate(cr, h, 0);
  if (turns == 2) cairo_translate(cr, w, h);
  if (turns == 3) cairo_translate(cr, 0, w);
  cairo_rotate(cr, turns * M_PI / 2);
  cairo_set_source_surface(cr, image->surface(), 0, 0);
  cairo_paint(cr);
  // The context is released before the surface is handed to the image; the surface itself is not
  // destroyed here.
  cairo_destroy(cr);
  return CGImage::imageAdoptingSurface(surface);
}

}  // namespace

CMTime AVURLAsset::duration() const {
  AVInput input(file_);
  // libavformat counts duration in microseconds and marks an unknown one with a negative value, so
  // that case also gives zero.
  if (!input.format || input.format->duration <= 0) return CMTime{0, 1'000'000};
  return CMTime{input.format->duration, 1'000'000};
}

bool AVURLAsset::hasVideo() const {
  AVInput input(file_);
  // The result is a stream index or a negative error code, so 0 counts as found.
  return input.format &&
         av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
}

// Seeks to a key frame at or before the time, then decodes forward and drops frames until one is
// due. A failure at any step leads to a null image, after the cleanup at the end.
std::shared_ptr<CGImage> AVAssetImageGenerator::copyCGImageAtTime(CMTime time) const {
  if (!asset_) return nullptr;
  AVInput input(asset_->URL());
  if (!input.format) return nullptr;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return nullptr;
  AVStream* stream = input.format->streams[index];
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::shared_ptr<CGImage> image;
  // Converts seconds to the stream's own units: 1.5 s is 1,500,000 microseconds, or 135,000 in a
  // time base of 1/90000.
  const int64_t target = av_rescale_q(static_cast<int64_t>(time.seconds() * AV_TIME_BASE),
                                      AVRational{1, AV_TIME_BASE}, stream->time_base);
  if (codec && frame && packet && avcodec_parameters_to_context(codec, stream->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    // A frame can depend on earlier ones back to its key frame, so the seek must land before the
    // target, not after it. At zero, reading just begins at the start.
    if (target > 0) av_seek_frame(input.format, index, target, AVSEEK_FLAG_BACKWARD);
    bool done = false;
    bool draining = false;
    while (!done) {
      if (!draining) {
        const int read = av_read_frame(input.format, packet);
        if (read < 0) {
          draining = true;
          // A null packet tells the decoder that the input has ended, so that it gives out the
          // frames it still holds back.
          avcodec_send_packet(codec, nullptr);
        } else {
          // Packets of other streams are skipped, but each packet read must be released before the
          // next read.
          if (packet->stream_index == index) avcodec_send_packet(codec, packet);
          av_packet_unref(packet);
        }
      }
      while (avcodec_receive_frame(codec, frame) == 0) {
        const int64_t shown = frame->best_effort_timestamp;
        // Frames before the target are decoded and dropped. A frame without a timestamp is taken
        // at once, and so is the first one flushed after the end of input, even if it is earlier
        // than the target.
        if (shown != AV_NOPTS_VALUE && shown < target && !draining) continue;
        int width = frame->width;
        int height = frame->height;
        if (maximumSize_ && width > 0 && height > 0) {
          // The 1.0 keeps small frames from being enlarged. With a limit of 150x150, 1920x1080
          // gets a factor of 0.078125 and becomes 150x84.
          const double fit = std::min(
              {1.0, double(maximumSize_->first) / width, double(maximumSize_->second) / height});
          // Rounding down could give 0 for a very long, thin frame, so each side stays at least
          // one pixel.
          width = std::max(1, int(width * fit));
          height = std::max(1, int(height * fit));
        }
        image = CGImage::imageWithSize(width, height);
        SwsContext* scaler =
            sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                           width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (image && scaler) {
          cairo_surface_t* surface = image->surface();
          // cairo requires a flush before its pixels are written directly and a dirty mark
          // afterwards. The stride comes from cairo too, since rows may be padded.
          cairo_surface_flush(surface);
          uint8_t* planes[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
          int strides[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
          sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
          cairo_surface_mark_dirty(surface);
        } else {
          image = nullptr;
        }
        if (scaler) sws_freeContext(scaler);
        done = true;
        break;
      }
      // The decoder has been flushed and gave no frame, so more turns of the loop would bring
      // nothing.
      if (draining && !done) break;
    }
  }
  // These calls accept null pointers, so they also clean up when one of the allocations failed.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  // The stream belongs to the input, which stays open until this method returns.
  if (image && appliesPreferredTrackTransform_) image = turned(image, quarterTurns(*stream));
  return image;
}

// Copies the packets without decoding them. The steps are tied to an order: streams before the
// header, header before packets, trailer last.
AVAssetExportSessionStatus AVAssetExportSession::exportNow() {
  status_ = AVAssetExportSessionStatus::kExporting;
  // Every failure ends here: a partly written file is removed, and an error in removing it does
  // not change the outcome.
  auto fail = [&] {
    std::error_code ignored;
    std::filesystem::remove(outputURL_, ignored);
    status_ = AVAssetExportSessionStatus::kFailed;
    return status_.load();
  };
  if (!asset_ || outputURL_.empty() || outputFileType_ != AVFileTypeMPEG4) return fail();
  AVInput input(asset_->URL());
  if (!input.format) return fail();
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, nullptr, "mp4", outputURL_.c_str()) < 0)
    return fail();
  // Maps input to output stream numbers, with -1 for streams left out: video, subtitles, audio
  // gives 0, -1, 1.
  std::vector<int> mapped(input.format->nb_streams, -1);
  int next = 0;
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    const AVCodecParameters* parameters = input.format->streams[i]->codecpar;
    if (parameters->codec_type != AVMEDIA_TYPE_VIDEO &&
        parameters->codec_type != AVMEDIA_TYPE_AUDIO) {
      continue;
    }
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
      avformat_free_context(output);
      return fail();
    }
    // The tag belongs to the input's container; zero lets the MP4 muxer choose its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = input.format->streams[i]->time_base;
    mapped[i] = next++;
  }
  AVDictionary* options = nullptr;
  // The index in front, so that a player can start before the whole file came.
  if (optimizeForNetworkUse_) av_dict_set(&options, "movflags", "faststart", 0);
  // The conditions short-circuit: without a video or audio stream no output file is opened, and no
  // header is written unless the opening worked.
  bool ok = next > 0 && avio_open(&output->pb, outputURL_.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(output, &options) >= 0;
  // Writing the header leaves unused options in the dictionary, so it is freed whatever the
  // outcome.
  av_dict_free(&options);
  const double end = timeRange_ ? timeRange_->start.seconds() + timeRange_->duration.seconds() : 0;
  AVPacket* packet = av_packet_alloc();
  while (ok && av_read_frame(input.format, packet) >= 0) {
    const int target = mapped[static_cast<size_t>(packet->stream_index)];
    if (target < 0) {
      av_packet_unref(packet);
      continue;
    }
    const AVRational from = input.format->streams[packet->stream_index]->time_base;
    // The presentation time decides, or the decoding time when there is none. A packet with
    // neither is kept.
    const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // With an end of 10 s and a time base of 1/90000, a packet at 900,000 is dropped. The loop
    // goes on instead of ending, because streams are interleaved and a later packet can still be
    // shown earlier.
    if (timeRange_ && at != AV_NOPTS_VALUE && at * av_q2d(from) >= end) {
      av_packet_unref(packet);
      continue;
    }
    // The output's time base is read here, after the header, because writing the header may have
    // changed it from the value set above.
    av_packet_rescale_ts(packet, from, output->streams[target]->time_base);
    packet->stream_index = target;
    // The byte position referred to the input file and means nothing in the output.
    packet->pos = -1;
    ok = av_interleaved_write_frame(output, packet) >= 0;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  // The trailer holds what a player needs to find the samples, so an export that fails to write it
  // counts as failed.
  if (ok) ok = av_write_trailer(output) >= 0;
  // The file is closed before a failure removes it and before the status says completed, so
  // whoever sees kCompleted finds a finished file.
  if (output->pb) avio_closep(&output->pb);
  avformat_free_context(output);
  if (!ok) return fail();
  status_ = AVAssetExportSessionStatus::kCompleted;
  return status_.load();
}

// The captured pointer keeps the session alive until the export and the handler are done. The
// settings are plain members read on the queue, so they must be set before this call; the handler
// gets no argument and learns the outcome from status().
void AVAssetExportSession::exportAsynchronouslyWithCompletionHandler(
    std::function<void()> handler) {
  auto self = sharedAs<AVAssetExportSession>();
  DispatchQueue::global().async([self, handler = std::move(handler)] {
    self->exportNow();
    if (handler) handler();
  });
}

}  // namespace platform
