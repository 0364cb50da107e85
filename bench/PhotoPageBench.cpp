// A 24-megapixel JPEG shown fitted on a photo page from its local copy,
// from the page's load to the picture set, beside djpeg decoding the whole
// picture.
//
//   bench_photo_page [--runs N]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIScreen.h"
#include "preview/photo/QKPhotoPreviewDetailViewController.h"
#include "preview/photo/QKPreviewOfflineImageDataSource.h"

namespace {

// 6000 x 4000 pixels of bands and blends, so that the JPEG has detail to decode.
std::vector<uint8_t> photo() {
  auto context = platform::CGBitmapContextCreate(6000, 4000);
  for (int band = 0; band < 40; ++band) {
    context->setFillColor(platform::UIColor::colorWithRed(band / 40.0, 0.5, 1 - band / 40.0));
    context->fillRect({0, band * 100.0, 6000, 100});
    context->setFillColor(platform::UIColor::colorWithRed(1 - band / 40.0, band / 80.0, 0.3));
    context->fillEllipseInRect({band * 150.0, band * 100.0, 300, 300});
  }
  return platform::imagecodecs::encodeJPEG(*platform::CGBitmapContextCreateImage(*context), 0.9);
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
    return qkbench::runProcess({"djpeg", "-outfile", "/dev/null", copy.string()});
  });
  qkbench::print("a 6000 x 4000 JPEG of " + *file->fileSize + " bytes", qkbench::Reading::time(),
                 "photo page, load to picture set (fitted)", "djpeg, whole picture", pair, "at most 0.5");
  std::filesystem::remove_all(home);
  return 0;
}
