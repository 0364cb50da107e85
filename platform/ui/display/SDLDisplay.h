#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/CGImage.h"
#include "platform/ui/display/FrameChanges.h"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace platform {

class CGContext;
class UIInputRouter;
class UIWindow;

// What an X event of the display's window says of the pointer, in the
// window's coordinates: SDL's own events place a click where SDL last saw
// the pointer, which it does not follow through a crossing that another
// client's grab (a window manager's gesture) made.
struct SDLPointerReport {
  enum class Kind { Motion, Press, Release, Enter, Leave };
  Kind kind = Kind::Motion;
  int x = 0;
  int y = 0;
  bool firstButtonHeld = false;
  // A crossing into or out of another client's grab of the pointer.
  bool grab = false;
};

// Shows the key window in a window of the desktop, through SDL2, at the main
// screen's size in points, drawn through the drawing layer at the screen's
// scale; turns the mouse and the keyboard into touches and typing
// (UIInputRouter). Its loop is the main queue's run loop too: it runs what
// is due, sleeps on SDL's events until the next task is due (a task queued
// from another thread wakes it), and draws only after something ran or while
// an activity indicator spins, at most once a display frame. Each frame the
// key window is drawn whole, and only the parts of the picture that differ
// from the frame shown are scaled into the window's own pixels and sent to
// the desktop. The window keeps the screen's size (the window manager is
// told it is neither smaller nor larger): the screens are laid out for that
// size once, as on the phone. A window that is made another size anyway
// shows the picture at its own size in its top left corner, the rest
// blank, so that the pointer lands on what is drawn under it. Main thread
// only, one at a time.
//
// For outside tests (driving the window with xdotool): with a capture
// folder, SIGUSR1 (or requestCapture()) writes the next presented frame, read
// back from the window's pixels, and the window's visible texts with their frames
// (platform/ui/UIWindowCapture.h: frame.png, then texts.json with a serial
// that grows by one a capture). window.json in that folder names the window
// once it is open: {"title", "pid", "size", "scale"}. The
// window's title (default "VantorHalvex") finds it too: xdotool search --name.
class SDLDisplay {
 public:
  struct Options {
    std::string title = "VantorHalvex";
    std::optional<std::filesystem::path> captureFolder;
    // SDL's video driver; none: SDL's choice. Tests use "dummy".
    std::string videoDriver;
  };

  // Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
  static bool environmentHasDisplay();

  // Opens the window; the reason when it cannot (no display, SDL refused).
  [[nodiscard]] static std::optional<Error> open(const Options& options);
  // The open display; nullptr while headless.
  static SDLDisplay* current();
  // Closes the window (the app is left as it is).
  static void close();

  ~SDLDisplay();
  SDLDisplay(const SDLDisplay&) = delete;
  SDLDisplay& operator=(const SDLDisplay&) = delete;

  // Runs the loop until the condition holds (checked between tasks and
  // events), the time-out passes or the window is closed; answers whether
  // the condition held.
  bool runUntil(const std::function<bool()>& condition, Clock::duration timeout);
  // Runs the loop until the person closes the window, then ends the app as
  // the phone ends it: it resigns active, enters the background and
  // terminates, and what that queued runs.
  void runUntilClosed();
  bool isClosed() const { return closed_; }

  // Any thread: the next frame is written to the capture folder.
  void requestCapture();
  // Frames presented so far, and the last one as read back (after a capture).
  unsigned long framesPresented() const { return framesPresented_; }
  const std::shared_ptr<CGImage>& lastCapturedFrame() const { return lastCaptured_; }
  unsigned long capturesWritten() const { return capturesWritten_; }

  // The router that the window's events go to (tests feed it too).
  UIInputRouter& input() { return *input_; }

  // The size of the picture in pixels, and of its place in the window's
  // pixels (its top left corner).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  int shownWidth() const { return shownWidth_; }
  int shownHeight() const { return shownHeight_; }
  // SDL's window, for tests that act as the desktop on it.
  SDL_Window* sdlWindow() const { return window_; }

  // Draws the key window into the picture and presents it now.
  void present();
  // The next frame goes to the window whole, changed or not, as after the
  // desktop uncovered the window.
  void setNeedsFullPresent() { presentAll_ = true; }
  // The parts of the window the last frame sent, in the window's pixels;
  // none when nothing had changed.
  const std::vector<PixelRect>& lastPresentedRects() const { return lastPresented_; }

  // From now on the loop also runs GLib's default main context (the web
  // engine's): it sleeps in one poll on the window's connection, GLib's
  // sources and the main queue's wake-up. Any display, open or not.
  static void runGLibMainContext();

 private:
  explicit SDLDisplay(const Options& options);
  [[nodiscard]] std::optional<Error> start();

  // One turn: runs what is due, handles waiting events, draws when needed,
  // then sleeps until `deadline` at most.
  void turn(Clock::time_point deadline, const std::function<bool()>& stop);
  void handle(const SDL_Event& event);
  // Follows the pointer by the X server's word (see SDLPointerReport):
  // a press or a drag the client will not see end, taken by a grab or
  // left while the window had not the pointer, is forgotten.
  void followPointer(const SDLPointerReport& report);
  // Where a button or the wheel acts: the pointer's place by the X server,
  // else SDL's.
  CGPoint pointerOr(int x, int y) const;
  bool spinnerShown() const;
  void followFirstResponder();
  void writeWindowFile() const;
  bool dispatchGLib();
  void drawPicture();
  // Whether canvas_ and shown_ have pixels, after making anew any that
  // lost them.
  bool picturesHavePixels();
  // The window's pixels, taken again when the desktop replaced them;
  // nullptr when SDL has none.
  SDL_Surface* windowPixels();
  // Scales the picture's rectangles into the window's pixels and sends
  // them; the whole picture without any.
  void showOnWindow(SDL_Surface* pixels, const std::vector<PixelRect>& changes);
  void captureFrame(SDL_Surface* pixels, UIWindow& window);
  bool waitWithGLib(int milliseconds, SDL_Event& event);

  Options options_;
  SDL_Window* window_ = nullptr;
  // The picture is drawn into canvas_; shown_ holds the one on the window,
  // to tell what a frame changed. They trade places after each frame.
  std::shared_ptr<CGContext> canvas_;
  std::shared_ptr<CGContext> shown_;
  SDL_Surface* windowPixels_ = nullptr;  // SDL's; the desktop may replace it
  int windowPixelsWidth_ = 0;
  int windowPixelsHeight_ = 0;
  // The window's size when its pixels are of another layout than the
  // picture's: scaled into it, then converted.
  SDL_Surface* staging_ = nullptr;
  bool presentAll_ = true;
  std::vector<PixelRect> lastPresented_;
  std::unique_ptr<UIInputRouter> input_;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  double scale_ = 1;
  unsigned wakeEvent_ = 0;
  int connection_ = -1;  // the X connection's socket; -1 without X
  std::shared_ptr<std::atomic<bool>> sleeping_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> captureRequested_{false};
  bool closed_ = false;
  bool needsDraw_ = true;
  bool spinning_ = false;
  bool textInput_ = false;
  std::optional<CGPoint> pointer_;
  Clock::time_point lastPresent_;
  unsigned long framesPresented_ = 0;
  unsigned long capturesWritten_ = 0;
  std::shared_ptr<CGImage> lastCaptured_;
};

}  // namespace platform
