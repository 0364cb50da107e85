// Opens one file through the classes the viewers use and prints what they
// read as one JSON line, for scripts/real-files to set beside a trusted
// tool's reading. One file a process: a crash here is that file's verdict,
// not the end of the run.
//
//   bench_real_files_open pdf FILE WIDTH OUT.ppm   pages, page 1 drawn WIDTH wide
//   bench_real_files_open picture FILE             size as shown, orientation
//   bench_real_files_open text FILE OUT.txt        the charset read, the text (UTF-8)
//   bench_real_files_open media FILE               duration, first frame's size as shown
//   bench_real_files_open zip FILE                 the entries' names
//
// Exit status 0 when it printed its line (whatever it read), 2 on wrong use.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "notes/text/QKTextEncoding.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/AVAsset.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/media/MediaPlaybackManager.h"
#include "testing/refserver/RefZipReader.h"

namespace {



std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* outcomeName(platform::PDFDocumentFacts::Outcome outcome) {
  using Outcome = platform::PDFDocumentFacts::Outcome;
  switch (outcome) {
    case Outcome::Opened: return "opened";
    case Outcome::Locked: return "locked";
    case Outcome::DoesNotOpen: return "does not open";
    case Outcome::TooManyPages: return "too many pages";
    case Outcome::OutOfTime: return "out of time";
    case Outcome::Failed: return "failed";
    case Outcome::NotStarted: return "not started";
    case Outcome::NoSandbox: return "no sandbox";
  }
  return "?";
}

const char* drawingName(platform::PDFDrawingOutcome outcome) {
  using Outcome = platform::PDFDrawingOutcome;
  switch (outcome) {
    case Outcome::Drawn: return "drawn";
    case Outcome::ImagesTooLarge: return "images too large";
    case Outcome::OutOfTime: return "out of time";
    case Outcome::Failed: return "failed";
    case Outcome::NotStarted: return "not started";
  }
  return "?";
}

// Page 1 as the PDF view draws it, laid on white as the view shows it.
Json openPDF(const std::string& path, int width, const std::string& out) {
  auto opening = platform::CGPDFDocument::openWithData(readBytes(path));
  Json reading{{"outcome", outcomeName(opening.outcome)}};
  if (!opening.document) return reading;
  const auto& document = *opening.document;
  reading["pages"] = document.numberOfPages();
  auto page = opening.document->page(1);
  if (!page) return reading;
  const platform::CGSize size = page->rotatedSize();
  if (size.width <= 0 || size.height <= 0) return reading;
  const int height = std::max(1, static_cast<int>(std::lround(width * size.height / size.width)));
  reading["width"] = width;
  reading["height"] = height;
  std::vector<uint32_t> pixels;
  const std::array<double, 6> matrix{width / size.width, 0, 0, height / size.height, 0, 0};
  const auto report = document.drawPage(1, width, height, matrix, pixels);
  reading["drawing"] = drawingName(report.outcome);
  if (report.outcome != platform::PDFDrawingOutcome::Drawn) return reading;
  std::ofstream ppm(out, std::ios::binary);
  ppm << "P6\n" << width << " " << height << "\n255\n";
  std::string row(static_cast<size_t>(width) * 3, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = pixels[static_cast<size_t>(y) * width + x];
      const uint32_t white = 255 - (argb >> 24);  // premultiplied: over white
      for (int channel = 0; channel < 3; ++channel) {
        row[static_cast<size_t>(x) * 3 + channel] = static_cast<char>(((argb >> (16 - 8 * channel)) & 0xFF) + white);
      }
    }
    ppm.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return reading;
}

// The photo viewer's general decoder, whole: the size as shown, after the
// Exif turn.
Json openPicture(const std::string& path) {
  const auto data = readBytes(path);
  const auto decoded = platform::imagecodecs::decode(data);
  Json reading{{"format", static_cast<int>(platform::imagecodecs::sniff(data))}};
  if (!decoded.image) return reading;
  int width = decoded.image->width();
  int height = decoded.image->height();
  using Orientation = platform::UIImageOrientation;
  const auto turn = decoded.orientation;
  if (turn == Orientation::kLeft || turn == Orientation::kRight || turn == Orientation::kLeftMirrored ||
      turn == Orientation::kRightMirrored) {
    std::swap(width, height);
  }
  reading["width"] = width;
  reading["height"] = height;
  reading["orientation"] = static_cast<int>(turn);
  return reading;
}

// The text viewer's decoding of a file of unknown charset.
Json openText(const std::string& path, const std::string& out) {
  const auto data = readBytes(path);
  const auto decoded = qk_decodedText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  std::ofstream(out, std::ios::binary) << decoded.text;
  static constexpr const char* kReadings[] = {"whole", "repaired", "guessed"};
  return Json{{"decoded", !decoded.text.empty() || data.empty()},
              {"encoding", decoded.encoding},
              {"reading", kReadings[static_cast<int>(decoded.reading)]},
              {"bytes", decoded.text.size()}};
}

// The player's reading of a file: the asset's duration and first frame (as
// the loading picture shows it, upright), and the playback manager playing
// it to its first frame.
Json openMedia(const std::string& path) {
  auto asset = platform::AVURLAsset::URLAssetWithURL(path);
  Json reading{{"duration", asset->duration().seconds()}, {"video", asset->hasVideo()}};
  if (asset->hasVideo()) {
    platform::AVAssetImageGenerator generator(asset);
    generator.setAppliesPreferredTrackTransform(true);
    if (auto frame = generator.copyCGImageAtTime(platform::CMTime::make(0, 1'000'000))) {
      reading["width"] = frame->width();
      reading["height"] = frame->height();
    }
  }
  platform::MediaPlaybackManager::setAudioOutput("null");
  auto manager = std::make_shared<platform::MediaPlaybackManager>();
  manager->view()->setFrame({0, 0, 160, 120});
  bool failed = false;
  manager->playerPlayFailed = [&](platform::MediaPlaybackManager&, const std::string&) { failed = true; };
  manager->setAssetURL(platform::NSURL::fileURLWithPath(path));
  const bool video = asset->hasVideo();
  platform::MainQueue::shared().runUntil(
      [&] {
        return failed || manager->playState() == platform::MediaPlaybackState::Failed ||
               (manager->totalTime() > 0 && (!video || manager->renderedFrames() > 0));
      },
      std::chrono::seconds(20));
  reading["playerDuration"] = manager->totalTime();
  reading["playerFrames"] = manager->renderedFrames();
  reading["playerFailed"] = failed || manager->playState() == platform::MediaPlaybackState::Failed;
  manager->stop();
  return reading;
}

// What the server's reader of an uploaded archive lists, which the archive
// screen shows.
Json openZip(const std::string& path) {
  const auto data = readBytes(path);
  const auto entries = qktest::refZipEntries(std::string(data.begin(), data.end()));
  if (!entries) return Json{{"listed", false}};
  Json names = Json::array();
  for (const auto& entry : *entries) names.push_back(entry.name);
  return Json{{"listed", true}, {"entries", names}};
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_real_files_open pdf FILE WIDTH OUT.ppm | picture FILE | text FILE OUT.txt | "
               "media FILE | zip FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string kind = argv[1];
  const std::string path = argv[2];
  Json reading;
  if (kind == "pdf" && argc == 5) {
    reading = openPDF(path, std::atoi(argv[3]), argv[4]);
  } else if (kind == "picture" && argc == 3) {
    reading = openPicture(path);
  } else if (kind == "text" && argc == 4) {
    reading = openText(path, argv[3]);
  } else if (kind == "media" && argc == 3) {
    reading = openMedia(path);
  } else if (kind == "zip" && argc == 3) {
    reading = openZip(path);
  } else {
    return usage();
  }
  std::printf("%s\n", reading.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
  return 0;
}
