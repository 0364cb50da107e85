/*
 * Lists the texts and named images showing in a window and writes them, with a frame of it, as a
 * PNG and a JSON file. writeWindowCapture drives this: visibleTexts and visibleImages each lay out
 * the window and send a Collector down the view tree, and the Json functions turn the lists into
 * entries. Frames and clips share the coordinates at the top of the hierarchy, so they can be
 * intersected directly. The clip is handed down the walk and narrows at views that clip.
 */
#include "platform/ui/UIWindowCapture.h"

#include <algorithm>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIImageName.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace platform {

namespace {

// Gives an empty rect when the two share no area, touching edges included: {0, 0, 10, 10} and {10,
// 0, 5, 5} give x0 = x1 = 10. Callers can therefore test the width alone.
CGRect intersection(const CGRect& a, const CGRect& b) {
  const CGFloat x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const CGFloat x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Finds the nearest control above the view. The search starts at the superview, so a control is
// not its own answer; a label in a button gives the button's class.
std::string controlOf(const UIView& view) {
  for (auto up = view.superview(); up; up = up->superview()) {
    if (dynamic_cast<const UIControl*>(up.get())) return up->className();
  }
  return {};
}

// One walk serves either list: a null pointer turns that list off. The lists belong to the caller
// and must outlive the collector.
class Collector {
 public:
  Collector(std::vector<UIVisibleText>* texts, std::vector<UIVisibleImage>* images)
      : out_(texts), images_(images) {}

  void walk(const UIView& view, const CGRect& clip) {
    // Leaves out the whole subtree, since subviews of a hidden or almost clear view do not show
    // either, whatever their own alpha.
    if (view.isHidden() || view.alpha() <= 0.01) return;
    const CGRect frame = view.convertRectToView(view.bounds(), nullptr);
    collect(view, frame, clip);
    // Only a clipping view narrows what its subviews get. Under any other, a subview may stand
    // outside its parent and still be listed.
    const CGRect inner = view.clipsSubviewsWhenDrawn() ? intersection(clip, frame) : clip;
    if (inner.width() <= 0) return;
    for (const auto& subview : view.subviews()) walk(*subview, inner);
  }

 private:
  void add(const UIView& view,
           std::string text,
           const CGRect& frame,
           const CGRect& clip,
           bool placeholder = false) {
    if (!out_ || text.empty()) return;
    const CGRect visible = intersection(frame, clip);
    if (visible.width() <= 0) return;
    out_->push_back({.text = std::move(text),
                    .frame = frame,
                    .visible = visible,
                    .view = view.className(),
                    .control = controlOf(view),
                    .placeholder = placeholder});
  }

  void addImage(const UIView& view, const CGRect& frame, const CGRect& clip) {
    auto* imageView = dynamic_cast<const UIImageView*>(&view);
    if (!images_ || !imageView) return;
    auto image = imageView->displayedImage();
    std::string name = image ? UIImageNameOf(*image) : std::string();
    const CGRect visible = intersection(frame, clip);
    // An image without a name is left out, as the entry would have nothing to identify it by.
    if (name.empty() || visible.width() <= 0 || visible.height() <= 0) return;
    images_->push_back(
        {.name = std::move(name), .frame = frame, .visible = visible, .control = controlOf(view)});
  }

  void collect(const UIView& view, const CGRect& frame, const CGRect& clip) {
    addImage(view, frame, clip);
    const CGRect inside = intersection(clip, frame);
    // Drawn texts come in the view's own coordinates: in a view at (20, 100), one at (5, 8) lands
    // at (25, 108). They are cut to the view's frame as well as to the clip.
    for (auto& drawn : view.drawnTexts()) {
      add(view, std::move(drawn.text),
          {frame.minX() + drawn.frame.minX(), frame.minY() + drawn.frame.minY(), drawn.frame.width(),
           drawn.frame.height()},
          inside);
    }
    if (auto* label = dynamic_cast<const UILabel*>(&view)) {
      add(view, label->text(), frame, clip);
    } else if (auto* field = dynamic_cast<const UITextField*>(&view)) {
      if (!field->text().empty()) {
        std::string shown = field->text();
        if (field->isSecureTextEntry()) {  // as drawn: a dot a character
          shown.clear();
          for (size_t i = utf16Length(field->text()); i > 0; --i) shown += "\u2022";
        }
        add(view, std::move(shown), frame, clip);
      } else {
        add(view, field->placeholder(), frame, clip, true);
      }
    } else if (auto* textView = dynamic_cast<const UITextView*>(&view)) {
      add(view, textView->text(), frame, clip);
    } else if (auto* bar = dynamic_cast<const UINavigationBar*>(&view)) {
      if (auto item = bar->topItem()) add(view, item->title(), frame, clip);
    } else if (auto* alertButton = dynamic_cast<const AlertPanelButton*>(&view)) {
      // An alert's button draws its title itself.
      const CGRect inset = intersection(frame, clip);
      if (inset.width() > 0 && out_) {
        // Added directly, since add() would look for a control above the button, and here the
        // button is itself the control.
        std::string title = alertButton->look().title;
        if (!title.empty())
          out_->push_back({.text = std::move(title),
                           .frame = frame,
                           .visible = inset,
                           .view = view.className(),
                           .control = view.className()});
      }
    } else if (auto* segments = dynamic_cast<const UISegmentedControl*>(&view)) {
      for (long i = 0; i < segments->numberOfSegments(); ++i) {
        const CGRect rect = segments->rectForSegmentAtIndex(i);
        // A segment without a title gives an empty text, which add() drops.
        add(view, segments->titleForSegmentAtIndex(i).value_or(""),
            {frame.minX() + rect.minX(), frame.minY() + rect.minY(), rect.width(), rect.height()},
            clip);
      }
    }
  }

  std::vector<UIVisibleText>* out_;
  std::vector<UIVisibleImage>* images_;
};

Json rectJson(const CGRect& rect) {
  return Json::array({rect.minX(), rect.minY(), rect.width(), rect.height()});
}

}  // namespace

std::vector<UIVisibleText> visibleTexts(UIView& window) {
  // Layout comes first, so that the walk reads current frames.
  window.layoutIfNeeded();
  std::vector<UIVisibleText> out;
  Collector(&out, nullptr).walk(window, window.convertRectToView(window.bounds(), nullptr));
  return out;
}

std::vector<UIVisibleImage> visibleImages(UIView& window) {
  window.layoutIfNeeded();
  std::vector<UIVisibleImage> out;
  Collector(nullptr, &out).walk(window, window.convertRectToView(window.bounds(), nullptr));
  return out;
}

Json visibleTextsJson(const std::vector<UIVisibleText>& texts) {
  Json out = Json::array();
  for (const auto& text : texts) {
    Json entry = {{"text", text.text},
                  {"frame", rectJson(text.frame)},
                  {"visible", rectJson(text.visible)},
                  {"view", text.view}};
    // Optional keys are left out rather than written empty or false, so a reader tests for their
    // presence.
    if (!text.control.empty()) entry["control"] = text.control;
    if (text.placeholder) entry["placeholder"] = true;
    out.push_back(std::move(entry));
  }
  return out;
}

Json visibleImagesJson(const std::vector<UIVisibleImage>& images) {
  Json out = Json::array();
  for (const auto& image : images) {
    Json entry = {{"image", image.name},
                  {"frame", rectJson(image.frame)},
                  {"visible", rectJson(image.visible)}};
    if (!image.control.empty()) entry["control"] = image.control;
    out.push_back(std::move(entry));
  }
  return out;
}

// Returns nullopt on success; code 1 stands for the folder, 2 for the encoding and 3 for either
// write. The first failure ends the call, so if the texts cannot be written, the new frame is
// already in place without them. The texts are read from the window during this call, so the frame
// passed in has to show the window's present state.
std::optional<Error> writeWindowCapture(const std::filesystem::path& folder,
                                        const std::shared_ptr<CGImage>& frame,
                                        UIView& window,
                                        const UIWindowCaptureInfo& info) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Error{"UIWindowCapture", 1, "cannot make " + folder.string()};
  auto image = UIImage::imageWithCGImage(frame, info.scale);
  const auto png = image ? UIImagePNGRepresentation(*image) : std::vector<uint8_t>{};
  // This also covers an image that could not be made. The frame's width and height are read
  // further down, only once this has passed.
  if (png.empty()) return Error{"UIWindowCapture", 2, "the frame could not be encoded"};
  if (!writeFileAtomically(folder / kCaptureFrameFile, png.data(), png.size())) {
    return Error{"UIWindowCapture", 3, "cannot write the frame into " + folder.string()};
  }
  Json texts = {{"serial", info.serial},
                {"title", info.title},
                {"size", Json::array({info.size.width, info.size.height})},
                {"scale", info.scale},
                {"frame", kCaptureFrameFile},
                {"pixels", Json::array({frame->width(), frame->height()})},
                {"texts", visibleTextsJson(visibleTexts(window))},
                {"images", visibleImagesJson(visibleImages(window))}};
  const std::string text = texts.dump(1) + "\n";
  if (!writeFileAtomically(folder / kCaptureTextsFile,
                           reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    return Error{"UIWindowCapture", 3, "cannot write the texts into " + folder.string()};
  }
  return std::nullopt;
}

}  // namespace platform
