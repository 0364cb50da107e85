/*
 * Feeds pictures to a camera's handler on the main queue, from files or a drawn pattern, or hands
 * on those given to feedFrame(). A start queues the first feedNext(), which delivers one picture
 * and then queues itself for the next. Each chain carries the generation it was started with, and
 * a stop or a new start raises the number, so that blocks still queued do nothing. What to feed is
 * kept in one slot shared by all sources, and is looked up again for each picture.
 */
#include "platform/graphics/CameraFrameSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIColor.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPatternSetting = "pattern";
// A folder's pictures are all decoded at the first start: keep that bounded.
constexpr size_t kMaxFedPictures = 100;
constexpr auto kPictureInterval = std::chrono::seconds(1);
constexpr auto kPatternInterval = std::chrono::milliseconds(100);

struct FedFrames {
  std::string setting;
  bool pattern = false;
  std::vector<std::shared_ptr<CGImage>> pictures;
  bool feeds() const { return pattern || !pictures.empty(); }
};

// The override and the cache of the last load. overridden is what puts a setting made in code
// before the environment; loaded carries its own setting text, by which a change is noticed.
struct FedFramesSlot {
  bool overridden = false;
  std::optional<std::string> setting;
  std::shared_ptr<const FedFrames> loaded;
};

FedFramesSlot& fedFramesSlot() {
  static FedFramesSlot slot;
  return slot;
}

std::shared_ptr<CGImage> decodePictureFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  return imagecodecs::decode(data).image;
}

std::shared_ptr<const FedFrames> loadFedFrames(const std::string& setting) {
  auto frames = std::make_shared<FedFrames>();
  frames->setting = setting;
  if (setting.empty()) return frames;
  if (setting == kPatternSetting) {
    frames->pattern = true;
    return frames;
  }
  std::error_code code;
  const fs::path path(setting);
  // With an error code a missing path does not throw: it counts as no folder, and opening it as a
  // picture then fails.
  if (fs::is_directory(path, code)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, code)) {
      if (entry.is_regular_file(code)) files.push_back(entry.path());
    }
    // A directory is listed in no particular order.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      // The limit counts decoded pictures, so files that are no pictures take no place in it.
      if (frames->pictures.size() == kMaxFedPictures) break;
      if (auto picture = decodePictureFile(file)) frames->pictures.push_back(std::move(picture));
    }
  } else if (auto picture = decodePictureFile(path)) {
    frames->pictures.push_back(std::move(picture));
  }
  if (!frames->feeds()) {
    std::fprintf(stderr,
                 "%s: \"%s\" is no PNG or JPEG picture, nor a folder holding one, nor \"%s\"; "
                 "the cameras show their test card\n",
                 CameraFrameSource::kFedFramesVariable, setting.c_str(), kPatternSetting);
  }
  return frames;
}

// Read once per setting: every camera start would decode the pictures again.
std::shared_ptr<const FedFrames> currentFedFrames() {
  auto& slot = fedFramesSlot();
  std::string setting;
  if (slot.overridden) {
    setting = slot.setting.value_or("");
  } else if (const char* value = std::getenv(CameraFrameSource::kFedFramesVariable)) {
    setting = value;
  }
  // A load that found nothing is kept too, so its message is not printed again at every start.
  // Only the text is compared: files changed on disk under the same setting are not read again.
  if (!slot.loaded || slot.loaded->setting != setting) slot.loaded = loadFedFrames(setting);
  // Null stands for nothing to feed. A result that is not null and not the pattern has at least
  // one picture, which feedNext() needs for its modulo.
  return slot.loaded->feeds() ? slot.loaded : nullptr;
}

}  // namespace

void CameraFrameSource::startRunningWithHandler(FrameHandler handler) {
  handler_ = std::move(handler);
  running_ = true;
  // A start, a stop and a start give 1, 2 and 3: the block queued with 1 finds 3 and returns, so
  // two chains never feed the same handler.
  const unsigned generation = ++feedGeneration_;
  // Without a setting no chain begins, and one made later while the source runs waits for the next
  // start.
  if (!currentFedFrames()) return;
  // After the start returns, as a camera's first picture comes.
  std::weak_ptr<CameraFrameSource> weak = sharedAs<CameraFrameSource>();
  // The weak pointer keeps a queued block from holding the source alive.
  DispatchQueue::main().async([weak, generation] {
    if (auto self = weak.lock()) self->feedNext(generation, 0);
  });
}

void CameraFrameSource::stopRunning() {
  running_ = false;
  ++feedGeneration_;
  handler_ = nullptr;
}

void CameraFrameSource::feedNext(unsigned generation, size_t index) {
  if (!running_ || generation != feedGeneration_) return;
  // Looked up anew, so a setting changed while running shows from the next picture on; the index
  // carries over. If the new one feeds nothing, the chain ends here.
  const auto frames = currentFedFrames();
  if (!frames) return;
  feedFrame(frames->pattern ? patternFrame(index)
                            : frames->pictures[index % frames->pictures.size()]);
  // A single picture stays on show; the handler may have stopped the source.
  if (!running_ || generation != feedGeneration_ ||
      (!frames->pattern && frames->pictures.size() == 1))
    return;
  std::weak_ptr<CameraFrameSource> weak = sharedAs<CameraFrameSource>();
  const Clock::duration interval =
      frames->pattern ? Clock::duration(kPatternInterval) : Clock::duration(kPictureInterval);
  // Queued only after the handler has returned, so a generation has at most one block waiting.
  // With two pictures, indices 0, 1, 2 show the first, the second and the first again.
  DispatchQueue::main().after(interval, [weak, generation, index] {
    if (auto self = weak.lock()) self->feedNext(generation, index + 1);
  });
}

// Loads nothing itself: the next start or the next picture of a running chain does.
void CameraFrameSource::setFedFrames(std::optional<std::string> setting) {
  auto& slot = fedFramesSlot();
  slot.overridden = setting.has_value();
  slot.setting = std::move(setting);
}

std::shared_ptr<CGImage> CameraFrameSource::patternFrame(size_t frame, int width, int height) {
  auto context = CGBitmapContextCreate(width, height);
  if (!context) return nullptr;
  // Diagonal bands that drift right, and a disc that crosses the picture:
  // a person sees at once that the picture is live.
  static const uint32_t kBands[] = {0x1E88E5, 0xFDD835, 0x43A047, 0xE53935};
  const CGFloat band = 40;
  // Moves 10 a frame. After 16 frames that is 160, four bands of 40 and so one round of the four
  // colours, and the bands repeat without a jump.
  const CGFloat shift = CGFloat(frame % 16) * (band / 4);
  // A band leans left by the full height on its way down, so the bottom right corner belongs to
  // one that starts at width + height on the top edge.
  for (int i = -2; CGFloat(i) * band < width + height; ++i) {
    // The 8 keeps the index from going negative: -2 gives 6 % 4 = 2.
    const uint32_t c = kBands[static_cast<size_t>(i + 8) % 4];
    context->setFillColor(UIColor::colorWithRed((c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0,
                                                (c & 0xFF) / 255.0, 1));
    const CGFloat x = i * band + shift;
    context->beginPath();
    context->moveToPoint(x, 0);
    context->addLineToPoint(x + band, 0);
    context->addLineToPoint(x + band - height, height);
    context->addLineToPoint(x - height, height);
    context->closePath();
    context->fillPath();
  }
  const CGFloat r = std::min(width, height) * 0.12;
  // From just outside the left edge to just outside the right one. At 480 x 640 the radius is 57.6
  // and the way 595.2, about 50 frames of 12.
  const CGFloat travel = width + 2 * r;
  const CGFloat cx = std::fmod(CGFloat(frame) * 12, travel) - r;
  context->setFillColor(UIColor::whiteColor());
  context->fillEllipseInRect({cx - r, height / 2.0 - r, 2 * r, 2 * r});
  return CGBitmapContextCreateImage(*context);
}

void CameraFrameSource::feedFrame(const std::shared_ptr<CGImage>& frame) {
  if (!running_ || !frame || !handler_) return;
  // Without the copy, stopRunning() would clear the function while it is being called.
  auto handler = handler_;  // the handler may stop the source
  handler(*frame);
}

namespace {
std::shared_ptr<CameraFrameSource>& defaultCameraSlot() {
  static std::shared_ptr<CameraFrameSource> device = std::make_shared<CameraFrameSource>();
  return device;
}
}  // namespace

std::shared_ptr<CameraFrameSource> CameraFrameSource::defaultVideoDevice() { return defaultCameraSlot(); }

void CameraFrameSource::setDefaultVideoDevice(std::shared_ptr<CameraFrameSource> device) {
  defaultCameraSlot() = std::move(device);
}

}  // namespace platform
