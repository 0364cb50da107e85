// A 24-megapixel JPEG shown fitted on a photo page from its local copy,
// from the page's load to the picture set, beside djpeg decoding it at an
// eighth of its sides, the reduction the page decodes at for the size shown.
//
//   bench_photo_page [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewHelper.h"
#include "preview/photo/QKPhotoPreviewDetailViewController.h"
#include "preview/photo/QKPreviewOfflineImageDataSource.h"

namespace {

// 6000 x 4000 pixels of blends with grain, so that the JPEG is as large
// as a camera's (several megabytes) and has detail to decode.
std::vector<uint8_t> photo() {
  constexpr int kWidth = 6000, kHeight = 4000;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 27) - 16;
      auto channel = [&](int base) { return static_cast<uint8_t>(std::clamp(base + grain, 0, 255)); };
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
      p[0] = channel(x * 255 / kWidth);             // blue
      p[1] = channel((x + y) * 255 / (kWidth + kHeight));  // green
      p[2] = channel(y * 255 / kHeight);            // red
      p[3] = 255;
    }
  }
  auto image = platform::CGImage::imageWithPixels(kWidth, kHeight, pixels.data(), static_cast<size_t>(kWidth) * 4);
  return platform::imagecodecs::encodeJPEG(*image, 0.9);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const auto home = std::filesystem::temp_directory_path() / ("bench-photo-page-" + std::to_string(::getpid()));
  platform::AppDirectories::setHome(home);
  const auto copy = platform::AppDirectories::documents() / "File" / "ent" / "Photos" / "Big.jpg";
  std::filesystem::create_directories(copy.parent_path());
  {
    const auto bytes = photo();
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = "Big.jpg";
  file->filePath = "/Photos/Big.jpg";
  file->pathType = "ent";
  file->filehash = QKUtil::createFileHash(copy.string());
  file->fileSize = std::to_string(std::filesystem::file_size(copy));
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();

  auto ours = [&] {
    return qkbench::timed([&] {
      auto photo = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
      auto page = QKPhotoPreviewDetailViewController::initWithPhoto(photo);
      page->view()->setFrame(screen);
      page->view()->layoutIfNeeded();
      if (!platform::MainQueue::shared().runUntil([&] { return page->scalingImageView()->isZoomEnable(); },
                                                  std::chrono::seconds(60))) {
        std::fprintf(stderr, "the picture did not come\n");
        std::exit(1);
      }
    });
  };
  (void)ours();
  auto pair = qkbench::alternate(runs, ours, [&] {
    return qkbench::runProcess({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", copy.string()});
  });
  // Where the page's time goes: the copy's validity check (a hash of the
  // whole file) and the decoding at the size shown.
  // Off the main thread, where the app runs it.
  const double check = qkbench::timed([&] {
    std::thread([&] { (void)QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file); }).join();
  });
  std::ifstream in(copy, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double scale = platform::UIScreen::mainScreen().scale();
  const double decode = qkbench::timed([&] {
    (void)platform::imagecodecs::decodeFitting(bytes, {screen.width() * scale, screen.height() * scale});
  });
  std::printf("  of one page's load: the copy's check %.1f ms, the decoding at the size shown %.1f ms\n",
              check * 1000, decode * 1000);
  qkbench::print("a 6000 x 4000 JPEG of " + *file->fileSize + " bytes", qkbench::Reading::time(),
                 "photo page, load to picture set (fitted)", "djpeg -scale 1/8", pair, "at most 0.5");
  std::filesystem::remove_all(home);
  return 0;
}
