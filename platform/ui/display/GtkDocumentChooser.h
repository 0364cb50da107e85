#pragma once

#include <memory>

#include "platform/ui/UIDocumentBrowserViewController.h"

namespace platform {

// The desktop's own file chooser for the document browser: GTK 3's native
// chooser, which goes through the desktop portal where one runs and is
// GTK's dialog elsewhere. It opens beside the app's window; while it is
// open the main queue turns GTK's loop without blocking, so the window keeps
// drawing. Main thread only.
class GtkDocumentChooser : public UIDocumentChooser, public std::enable_shared_from_this<GtkDocumentChooser> {
 public:
  // GTK starts at the first choice; when it cannot reach the display, that
  // choice ends with nothing chosen.
  static std::shared_ptr<GtkDocumentChooser> make();
  ~GtkDocumentChooser() override;

  void choose(const Request& request, Completion completion) override;
  void cancel() override;

 private:
  struct Open;
  GtkDocumentChooser() = default;
  static bool reachable();
  void finish(bool accepted);
  void pumpWhileOpen();

  std::unique_ptr<Open> open_;
};

}  // namespace platform
