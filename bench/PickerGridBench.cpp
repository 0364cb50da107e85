// The picker's first screen over a library of 1,000 pictures of 12
// megapixels: from opening to every thumbnail on show placed, beside djpeg
// decoding the same files shown at an eighth of their size, one after
// another.
//
//   bench_picker_grid [--runs N]

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/PHAsset.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerAlbumsViewController.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 1000;

// 4000 x 3000 pixels of blends with grain, the size and detail of a phone
// camera's picture.
std::vector<uint8_t> cameraPicture() {
  constexpr int kWidth = 4000, kHeight = 3000;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  uint32_t seed = 2024;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28) - 8;
      auto channel = [&](int base) { return static_cast<uint8_t>(std::clamp(base + grain, 0, 255)); };
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
      p[0] = channel(x * 255 / kWidth);
      p[1] = channel((x + y) * 255 / (kWidth + kHeight));
      p[2] = channel(y * 255 / kHeight);
      p[3] = 255;
    }
  }
  auto image = platform::CGImage::imageWithPixels(kWidth, kHeight, pixels.data(), static_cast<size_t>(kWidth) * 4);
  return platform::imagecodecs::encodeJPEG(*image, 0.9);
}

// The library: one picture written, the others hard links to it (the disk
// holds one copy, each name is an asset of its own, all of one day).
void makeLibrary(const fs::path& root) {
  fs::create_directories(root);
  const auto first = root / "IMG_0000.jpg";
  const auto bytes = cameraPicture();
  std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  for (int i = 1; i < kPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
    fs::create_hard_link(first, root / name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const auto home = fs::temp_directory_path() / ("bench-picker-grid-" + std::to_string(::getpid()));
  platform::AppDirectories::setHome(home);
  const auto library = home / "Pictures";
  makeLibrary(library);
  platform::PHPhotoLibrary::setAlbumFolder(library);

  auto window = std::make_shared<platform::UIWindow>();
  window->makeKeyAndVisible();
  auto base = std::make_shared<platform::UIViewController>();
  window->setRootViewController(base);

  size_t visible = 0;
  auto ours = [&] {
    // Nothing of the last run kept: no album list, no thumbnail.
    platform::UIApplicationDriver::receiveMemoryWarning();
    std::shared_ptr<platform::UINavigationController> navigation;
    const double seconds = qkbench::timed([&] {
      auto config = QKImagePickerConfig::defaultConfig();
      QKImagePickerManager::defaultManager().setConfig(config);
      auto albums = std::make_shared<QKImagePickerAlbumsViewController>(config);
      navigation = std::make_shared<platform::UINavigationController>(albums);
      base->presentViewController(navigation, false);
      const bool placed = platform::MainQueue::shared().runUntil(
          [&] {
            auto grid = std::dynamic_pointer_cast<QKImagePickerThumbViewController>(navigation->topViewController());
            if (!grid) return false;
            grid->collectionView()->layoutIfNeeded();
            const auto cells = grid->collectionView()->visibleCells();
            if (cells.empty()) return false;
            for (const auto& cell : cells) {
              auto thumb = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(cell);
              if (!thumb || !thumb->imageView()->image()) return false;
            }
            return true;
          },
          std::chrono::seconds(120));
      if (!placed) {
        std::fprintf(stderr, "the thumbnails did not come\n");
        std::exit(1);
      }
    });
    auto grid = std::dynamic_pointer_cast<QKImagePickerThumbViewController>(navigation->topViewController());
    visible = grid->collectionView()->visibleCells().size();
    base->dismissViewControllerAnimated(false);
    platform::MainQueue::shared().runUntil([] { return false; }, std::chrono::milliseconds(50));
    return seconds;
  };
  (void)ours();
  // djpeg reads as many of the files (every one holds the same picture), each
  // once, at an eighth of their sides.
  auto anchor = [&] {
    return qkbench::timed([&] {
      for (size_t i = 0; i < visible; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04zu.jpg", kPictures - 1 - i);
        (void)qkbench::runProcess({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", (library / name).string()});
      }
    });
  };
  auto pair = qkbench::alternate(runs, ours, anchor);
  qkbench::print(std::to_string(kPictures) + " pictures of 4000 x 3000, " + std::to_string(visible) + " on the first screen",
                 qkbench::Reading::time(), "picker grid, open to every thumbnail on show placed",
                 "djpeg -scale 1/8 of the files on show", pair, "at most 1.5");
  window.reset();
  platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
  fs::remove_all(home);
  return 0;
}
