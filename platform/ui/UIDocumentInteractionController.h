#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIAlertController;
class UIDocumentInteractionController;
class UIView;
class UIViewController;

// Every message is optional.
class UIDocumentInteractionControllerDelegate {
 public:
  virtual ~UIDocumentInteractionControllerDelegate() = default;
  // The screen the open-in menu is presented from; none: the key window's.
  virtual std::shared_ptr<UIViewController> documentInteractionControllerViewControllerForPreview(
      UIDocumentInteractionController&) {
    return nullptr;
  }
  virtual std::shared_ptr<UIView> documentInteractionControllerViewForPreview(
      UIDocumentInteractionController&) {
    return nullptr;
  }
};

// Offers a local file to another application: the open-in menu is a sheet
// naming the desktop's default application for the file's type (xdg-mime),
// and its tap hands the file to xdg-open, an argument vector. A file the
// desktop would run (an executable bit, a ".desktop" entry) is never
// offered. Headless, or for tests, an installed opener takes the hand-over
// instead, and every hand-over is recorded. A hand-over that opens nothing
// (no application for the type) is said in an alert. Main thread only.
class UIDocumentInteractionController : public Object {
  QK_OBJECT(UIDocumentInteractionController)

 public:
  static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(
      std::shared_ptr<NSURL> url);

  const std::shared_ptr<NSURL>& URL() const { return url_; }
  void setURL(std::shared_ptr<NSURL> url) { url_ = std::move(url); }
  void setDelegate(const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // Presents the sheet; false (and nothing shown) for no file or a file the
  // desktop would run.
  bool presentOpenInMenuFromRect(const CGRect& rect, const std::shared_ptr<UIView>& view, bool animated);
  // The sheet shown last; none before.
  const std::shared_ptr<UIAlertController>& openInMenu() const { return menu_; }
  // The alert saying that the file could not be opened; none before.
  const std::shared_ptr<UIAlertController>& failureAlert() const { return failure_; }

  // A file the desktop would run rather than open: executable, or a
  // desktop entry.
  static bool isRunnableFile(const std::string& path);
  // The name of the desktop's default application for the file's type;
  // none when the desktop names none.
  static std::optional<std::string> defaultApplicationNameForFile(const std::string& path);

  // Takes the hand-over of a path in place of xdg-open; answers whether it
  // was taken. Without one, xdg-open is run where a display is.
  using Opener = std::function<bool(const std::string& path)>;
  static Opener setOpener(Opener opener);
  // The paths handed over, in order.
  static const std::vector<std::string>& handedOverPaths();
  // Whether the last hand-over opened the file, once it is known; none
  // before (xdg-open answers later).
  static std::optional<bool> lastHandOverOpened();
  static void resetForTesting();

 private:
  // Answers on the main queue whether an application took the file.
  static void handOver(const std::string& path, std::function<void(bool)> done);
  void sayNotOpened(const std::string& name);
  std::shared_ptr<UIViewController> presenter() const;

  std::shared_ptr<NSURL> url_;
  std::weak_ptr<UIDocumentInteractionControllerDelegate> delegate_;
  std::shared_ptr<UIAlertController> menu_;
  std::shared_ptr<UIAlertController> failure_;
};

}  // namespace platform
