#pragma once

namespace platform {

// Renders the web views of a window through WebKitGTK: each view's page in a
// GTK offscreen window of its own (hardware acceleration off), drawn into the
// view at the screen's scale, with the view's input forwarded. GLib's main
// context is run by the window's loop (SDLDisplay), so both wait on one
// poll. An ephemeral view gets a web context of its own, nothing on disk;
// the others share one, also kept in memory, that carries the process's
// cookies for each address it loads. Main thread only.
class WebKitEngine {
 public:
  // Brings GTK up on the window's display and installs the engine for the
  // views made from now on; false, with views staying headless, when GTK
  // cannot reach the display.
  [[nodiscard]] static bool install();
  // Ends the engine as the app ends, after its loop and before the
  // process's statics go: every view lets go of its page (staying
  // headless), and what the pages were doing in the engine's loop is run
  // out. Views made from then on are headless; install() refuses.
  static void end();
};

}  // namespace platform
