#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/net/ImageOptions.h"
#include "platform/ui/UIView.h"

namespace platform {

class ImageManager;
class NSURL;
class UIImage;
class UIImageView;

// How a downloaded image replaces what a view showed. Images found in
// memory are set without it.
struct ImageTransition {
  double duration = 0;
  UIViewAnimationOptions animationOptions = 0;

  static ImageTransition fadeTransition();
  bool operator==(const ImageTransition&) const = default;
};

// Loads into image views through the image manager. Main thread only.
//
// A view remembers its latest load: starting one cancels the one before,
// and a result is set only while it belongs to the view's latest load, so a
// reused view never shows what an older, slower load finished. The
// placeholder is set at once; the image, when the load brings one, on the
// main queue; the completion follows it. A cancelled or superseded load
// calls nothing.
// Without a manager, the shared one.
struct ImageViewLoad {
  std::shared_ptr<NSURL> url;
  std::shared_ptr<UIImage> placeholder = nullptr;
  ImageOptions options = ImageOptions::kNone;
  ImageContext context = {};
  ImageProgressBlock progress = nullptr;
  ImageCompletionBlock completed = nullptr;
  std::shared_ptr<ImageManager> manager = nullptr;
};
void setImageWithURL(const std::shared_ptr<UIImageView>& view, ImageViewLoad load);

// Cancels the view's pending load; without one, nothing changes.
void cancelCurrentImageLoad(const UIImageView& view);

// For images a caller makes itself: supersedes the view's latest load (a
// pending one is cancelled) and answers a token that stays the view's latest
// until the next load or request. Set a result only while
// isLatestImageRequest holds.
uint64_t beginImageRequest(const UIImageView& view);
bool isLatestImageRequest(const UIImageView& view, uint64_t token);

// The URL of the view's latest load; none before the first or after a load
// without a URL.
std::shared_ptr<NSURL> imageURL(const UIImageView& view);
// Whether the view's latest load is still on its way.
bool isImageLoadPending(const UIImageView& view);

void setImageTransition(const UIImageView& view, std::optional<ImageTransition> transition);
std::optional<ImageTransition> imageTransition(const UIImageView& view);

}  // namespace platform
