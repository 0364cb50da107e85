#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIView;

// What a person can read in a window: each text drawn by a visible view,
// with where it stands in the window's coordinates (points). An outside test
// (one that clicks the window) compares it with a frame captured from the
// screen.
struct UIVisibleText {
  std::string text;
  // The view's whole frame, and the part of it that is not cut off by a
  // clipping ancestor or the window's edge.
  CGRect frame;
  CGRect visible;
  // The class of the view that draws the text ("UILabel", "UITextField"...),
  // and of the control it belongs to, if any ("UIButton").
  std::string view;
  std::string control;
  // A text field's placeholder, shown while it is empty.
  bool placeholder = false;
};

// A picture a person can see, by the name it was loaded by: what the
// accessibility tools read out for a button that shows no text.
struct UIVisibleImage {
  std::string name;
  CGRect frame;
  CGRect visible;
  // The class of the control it belongs to, if any ("UIButton").
  std::string control;
};

// The texts of the subtree, front-most last, in the order they are drawn.
std::vector<UIVisibleText> visibleTexts(UIView& window);
// Its named pictures, likewise.
std::vector<UIVisibleImage> visibleImages(UIView& window);

// The capture folder's files, written by writeWindowCapture:
//   frame.png   the frame as presented, in pixels;
//   texts.json  {"serial": n, "title": "...", "size": [w, h], "scale": s,
//                "frame": "frame.png", "pixels": [pw, ph],
//                "texts": [{"text", "frame": [x, y, w, h], "visible": [...],
//                           "view", "control"?, "placeholder"?}...],
//                "images": [{"image", "frame", "visible", "control"?}...]}
// texts.json is written last, each file atomically, so that a reader that
// sees a new serial finds the frame of the same moment.
inline constexpr const char* kCaptureFrameFile = "frame.png";
inline constexpr const char* kCaptureTextsFile = "texts.json";

struct UIWindowCaptureInfo {
  unsigned long serial = 0;
  std::string title;
  CGSize size;
  CGFloat scale = 1;
};

Json visibleTextsJson(const std::vector<UIVisibleText>& texts);
Json visibleImagesJson(const std::vector<UIVisibleImage>& images);

[[nodiscard]] std::optional<Error> writeWindowCapture(const std::filesystem::path& folder,
                                                      const std::shared_ptr<CGImage>& frame,
                                                      UIView& window,
                                                      const UIWindowCaptureInfo& info);

}  // namespace platform
