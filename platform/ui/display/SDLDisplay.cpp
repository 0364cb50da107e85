#include "platform/ui/display/SDLDisplay.h"

#include <SDL.h>
#include <dlfcn.h>
#include <glib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UIWindowCapture.h"

namespace platform {

int sdlWindowConnection(SDL_Window* window);  // SDLDisplayConnection.cpp
unsigned long sdlX11Window(SDL_Window* window);  // 0 without X
bool sdlEventDestroysX11Window(const SDL_Event& event, unsigned long window);
bool sdlPointerOfX11Event(const SDL_Event& event, unsigned long window, SDLPointerReport& report);

namespace {

// A display frame: nothing is drawn more often.
constexpr auto kFrame = std::chrono::milliseconds(16);
// An activity indicator turns a spoke at a time, twelve a second.
constexpr auto kSpinnerStep = std::chrono::milliseconds(83);

std::unique_ptr<SDLDisplay> gDisplay;

// Whether the loop runs GLib's default main context too (shared with the
// main queue's wake-up hook, which may run on any thread).
std::shared_ptr<std::atomic<bool>> gRunsGLib = std::make_shared<std::atomic<bool>>(false);

// SIGUSR1 asks for a capture. The handler may only write to a pipe; a thread
// of its own reads it and hands the request to the main queue, which wakes
// the loop.
int gCapturePipe[2] = {-1, -1};

// SDL wakes a sleeping event loop by sending its window an event over a
// second X connection. One sent as the window closes can reach the server
// after the window is gone, and Xlib's default answer to that BadWindow ends
// the process with status 1. That one error is harmless and ignored; so are
// those about the window once another program (the desktop, xdotool) has
// destroyed it: SDL's calls on it until the loop hears of it, and SDL's own
// destruction of it at the end. Every other goes to the handler that was
// there.
// Xlib's error record as its header lays it out (the header's macros would
// clash with ours).
struct XErrorRecord {
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
using XErrorHandlerFunction = int (*)(void*, XErrorRecord*);
XErrorHandlerFunction gPreviousXErrorHandler = nullptr;
// The display's X window; 0 without one.
std::atomic<unsigned long> gXWindow{0};

int ignoreErrorsOfAGoneWindow(void* display, XErrorRecord* error) {
  constexpr unsigned char kBadWindow = 3;
  constexpr unsigned char kBadDrawable = 9;
  constexpr unsigned char kSendEvent = 25;
  if (error->error_code == kBadWindow && error->request_code == kSendEvent) return 0;
  const unsigned long own = gXWindow.load();
  if (own && error->resourceid == own &&
      (error->error_code == kBadWindow || error->error_code == kBadDrawable))
    return 0;
  return gPreviousXErrorHandler ? gPreviousXErrorHandler(display, error) : 0;
}

// Installed before SDL starts: SDL keeps the handler it finds and puts it
// back before it closes its X connections, which is when that error is read.
// Xlib is the one SDL loads; nothing here links it.
void installXErrorHandler() {
  static bool installed = false;
  if (installed) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (!xlib) return;
  using SetHandler = XErrorHandlerFunction (*)(XErrorHandlerFunction);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    gPreviousXErrorHandler = set(ignoreErrorsOfAGoneWindow);
    installed = true;
  }
  // Kept loaded: the handler lives as long as the process.
}

void onCaptureSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = write(gCapturePipe[1], &byte, 1);
  errno = saved;
}

void listenForCaptureSignal() {
  static bool listening = false;
  if (listening) return;
  if (pipe2(gCapturePipe, O_CLOEXEC) != 0) return;
  listening = true;
  std::thread([] {
    char byte = 0;
    for (;;) {
      ssize_t got = read(gCapturePipe[0], &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      MainQueue::shared().async([] {
        if (auto* display = SDLDisplay::current()) display->requestCapture();
      });
    }
  }).detach();
  struct sigaction action = {};
  action.sa_handler = onCaptureSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
}

std::string sdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

bool spinnerIn(const UIView& view) {
  if (view.isHidden() || view.alpha() <= 0) return false;
  if (auto* spinner = dynamic_cast<const UIActivityIndicatorView*>(&view)) {
    if (spinner->isAnimating()) return true;
  }
  for (const auto& subview : view.subviews()) {
    if (spinnerIn(*subview)) return true;
  }
  return false;
}

// The display's clipboard (X's CLIPBOARD selection under SDL's X driver),
// served while the loop pumps SDL's events.
class SDLClipboard : public SystemClipboard {
 public:
  std::optional<std::string> text() override {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
  }
  void setText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

}  // namespace

bool SDLDisplay::environmentHasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

std::optional<Error> SDLDisplay::open(const Options& options) {
  if (gDisplay) return Error{"SDLDisplay", 1, "a window is open already"};
  if (options.videoDriver.empty() && !environmentHasDisplay()) {
    return Error{"SDLDisplay", 2, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
  }
  std::unique_ptr<SDLDisplay> display(new SDLDisplay(options));
  if (auto error = display->start()) return error;
  gDisplay = std::move(display);
  if (options.captureFolder) listenForCaptureSignal();
  gDisplay->writeWindowFile();
  return std::nullopt;
}

SDLDisplay* SDLDisplay::current() {
  return gDisplay.get();
}

void SDLDisplay::close() {
  gDisplay.reset();
  gXWindow = 0;
}

SDLDisplay::SDLDisplay(const Options& options)
    : options_(options), input_(std::make_unique<UIInputRouter>()) {}

SDLDisplay::~SDLDisplay() {
  MainQueue::shared().setTaskQueuedHook(nullptr);
  UIPasteboard::generalPasteboard().setSystemClipboard(nullptr);
  if (staging_) SDL_FreeSurface(staging_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

std::optional<Error> SDLDisplay::start() {
  if (!options_.videoDriver.empty()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, options_.videoDriver.c_str());
  }
  // SDL's own handlers of SIGINT and SIGTERM stay: Ctrl-C and a kill close
  // the window as the person would, so that the app ends as a phone ends it.
  if ((options_.videoDriver.empty() || options_.videoDriver == "x11") && std::getenv("DISPLAY"))
    installXErrorHandler();
  // A double click as the desktop's toolkit counts one by default: two
  // clicks on one spot, the second soon after the first. SDL's own count
  // is looser and joins two clicks aimed at two rows of successive screens,
  // the second of which would then be dropped (UIInputRouter::press).
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "400");
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "5");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Error{"SDLDisplay", 3, sdlError("SDL_Init")};
  // The picture is drawn on the CPU anyway: it is scaled straight into the
  // window's own pixels (X's shared memory image), with no renderer and so
  // no GL driver (which X servers without a GPU, Xvfb, emulate on the CPU at
  // a higher cost). A driver without pixels of its own (Wayland's) gets
  // SDL's texture behind them.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "x11" || driver == "dummy") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const CGRect bounds = UIScreen::mainScreen().bounds();
  scale_ = UIScreen::mainScreen().scale();
  const int width = static_cast<int>(std::lround(bounds.width()));
  const int height = static_cast<int>(std::lround(bounds.height()));
  window_ =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return Error{"SDLDisplay", 4, sdlError("SDL_CreateWindow")};
  // Not resizable: the window manager is told so (its size hints, least
  // and most alike) and offers no resizing.
  SDL_SetWindowMinimumSize(window_, width, height);
  SDL_SetWindowMaximumSize(window_, width, height);
  SDL_Surface* pixels = windowPixels();
  if (!pixels) return Error{"SDLDisplay", 5, sdlError("SDL_GetWindowSurface")};
  shownWidth_ = pixels->w;
  shownHeight_ = pixels->h;
  pixelWidth_ = static_cast<int>(std::ceil(bounds.width() * scale_ - 1e-9));
  pixelHeight_ = static_cast<int>(std::ceil(bounds.height() * scale_ - 1e-9));
  canvas_ = CGBitmapContextCreate(pixelWidth_, pixelHeight_);
  shown_ = CGBitmapContextCreate(pixelWidth_, pixelHeight_);
  if (!canvas_ || !shown_) return Error{"SDLDisplay", 7, "the picture could not be allocated"};
  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<unsigned>(-1)) return Error{"SDLDisplay", 8, sdlError("events")};
  // Text comes only while a text field or view is the first responder.
  SDL_StopTextInput();
  // What the app copies goes to the desktop's clipboard; what we held
  // before the display is put there.
  auto& pasteboard = UIPasteboard::generalPasteboard();
  const std::optional<std::string> held = pasteboard.string();
  pasteboard.setSystemClipboard(std::make_shared<SDLClipboard>());
  if (held) pasteboard.setString(*held);
  // A task queued while the loop sleeps wakes it; the flag keeps it to one
  // wake-up per sleep.
  const unsigned wake = wakeEvent_;
  // Shared: a thread may still be in the hook while the display goes.
  std::shared_ptr<std::atomic<bool>> sleeping = sleeping_;
  std::shared_ptr<std::atomic<bool>> glib = gRunsGLib;
  MainQueue::shared().setTaskQueuedHook([wake, sleeping, glib] {
    if (!sleeping->exchange(false)) return;
    if (*glib) g_main_context_wakeup(nullptr);
    SDL_Event event = {};
    event.type = wake;
    SDL_PushEvent(&event);
  });
  connection_ = sdlWindowConnection(window_);
  // Another program may destroy the window: X says so only in the events
  // SDL hands on raw, and then it closes as when the person closes it.
  gXWindow = sdlX11Window(window_);
  if (gXWindow) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::nullopt;
}

void SDLDisplay::writeWindowFile() const {
  if (!options_.captureFolder) return;
  Json facts = {{"title", options_.title},
                {"pid", static_cast<long>(getpid())},
                {"size", Json::array({UIScreen::mainScreen().bounds().width(),
                                      UIScreen::mainScreen().bounds().height()})},
                {"scale", scale_}};
  std::error_code error;
  std::filesystem::create_directories(*options_.captureFolder, error);
  const std::string text = facts.dump(1) + "\n";
  (void)writeFileAtomically(*options_.captureFolder / "window.json",
                            reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void SDLDisplay::requestCapture() {
  captureRequested_ = true;
}

bool SDLDisplay::spinnerShown() const {
  auto window = UIApplication::sharedApplication().keyWindow();
  return window && spinnerIn(*window);
}

void SDLDisplay::drawPicture() {
  auto window = UIApplication::sharedApplication().keyWindow();
  const CGRect all{0, 0, static_cast<CGFloat>(pixelWidth_), static_cast<CGFloat>(pixelHeight_)};
  canvas_->saveGState();
  // White under what the window leaves transparent, as the desktop shows it.
  canvas_->setFillColor(UIColor::whiteColor());
  canvas_->fillRect(all);
  if (window) {
    window->layoutIfNeeded();
    canvas_->scaleCTM(scale_, scale_);
    window->layer().renderInContext(*canvas_);
  }
  canvas_->restoreGState();
}

SDL_Surface* SDLDisplay::windowPixels() {
  SDL_Surface* pixels = SDL_GetWindowSurface(window_);
  if (!pixels) return nullptr;
  if (pixels != windowPixels_ || pixels->w != windowPixelsWidth_ ||
      pixels->h != windowPixelsHeight_) {
    windowPixels_ = pixels;
    windowPixelsWidth_ = pixels->w;
    windowPixelsHeight_ = pixels->h;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    const Uint32 format = pixels->format->format;
    // The picture's pixels read as xRGB words, the layout of X's 24-bit
    // visuals; other layouts get a conversion after the scaling.
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) return nullptr;
    }
    presentAll_ = true;
  }
  return pixels;
}

void SDLDisplay::showOnWindow(SDL_Surface* pixels, const std::vector<PixelRect>& changes) {
  SDL_Surface* target = staging_ ? staging_ : pixels;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      canvas_->bitmapData(), pixelWidth_, pixelHeight_, 32,
      static_cast<int>(canvas_->bitmapBytesPerRow()), target->format->format);
  if (!picture) {
    SDL_Log("present: %s", SDL_GetError());
    return;
  }
  // The picture keeps its place and size whatever size the window was
  // given: never stretched, so that a click lands where it is drawn.
  // Scaled by a whole number of picture pixels a window pixel, a rectangle
  // of the picture scales on its own into the same pixels as in the whole.
  const int grid = shownWidth_ > 0 ? pixelWidth_ / shownWidth_ : 0;
  const bool byRects = !changes.empty() && grid > 0 && pixelWidth_ == grid * shownWidth_ &&
                       pixelHeight_ == grid * shownHeight_;
  const std::vector<PixelRect> parts =
      byRects ? changes : std::vector<PixelRect>{{0, 0, pixelWidth_, pixelHeight_}};
  const double perWindowPixelX = shownWidth_ > 0 ? double(pixelWidth_) / shownWidth_ : 1;
  const double perWindowPixelY = shownHeight_ > 0 ? double(pixelHeight_) / shownHeight_ : 1;
  std::vector<SDL_Rect> sent;
  for (const auto& part : parts) {
    SDL_Rect to{static_cast<int>(part.x / perWindowPixelX),
                static_cast<int>(part.y / perWindowPixelY),
                static_cast<int>(std::lround(part.width / perWindowPixelX)),
                static_cast<int>(std::lround(part.height / perWindowPixelY))};
    // What lies beyond a window made smaller is not shown.
    to.w = std::min(to.w, pixels->w - to.x);
    to.h = std::min(to.h, pixels->h - to.y);
    if (to.w <= 0 || to.h <= 0) continue;
    SDL_Rect from{part.x, part.y,
                  std::min(part.width, static_cast<int>(std::lround(to.w * perWindowPixelX))),
                  std::min(part.height, static_cast<int>(std::lround(to.h * perWindowPixelY)))};
    if (from.w == to.w && from.h == to.h) {
      SDL_BlitSurface(picture, &from, target, &to);
    } else {
      SDL_SoftStretchLinear(picture, &from, target, &to);
    }
    sent.push_back(to);
  }
  if (!byRects) {
    // Beside and below the picture in a window made larger: blank.
    const Uint32 blank = SDL_MapRGB(target->format, 0x3c, 0x3c, 0x3c);
    for (SDL_Rect strip :
         {SDL_Rect{shownWidth_, 0, pixels->w - shownWidth_, pixels->h},
          SDL_Rect{0, shownHeight_, std::min(shownWidth_, pixels->w), pixels->h - shownHeight_}}) {
      if (strip.w <= 0 || strip.h <= 0) continue;
      SDL_FillRect(target, &strip, blank);
      sent.push_back(strip);
    }
  }
  SDL_FreeSurface(picture);
  if (staging_) {
    for (auto rect : sent) SDL_BlitSurface(staging_, &rect, pixels, &rect);
  }
  lastPresented_.clear();
  for (const auto& rect : sent) lastPresented_.push_back({rect.x, rect.y, rect.w, rect.h});
  if (!sent.empty())
    SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
}

void SDLDisplay::captureFrame(SDL_Surface* pixels, UIWindow& window) {
  // The picture's place: a window made larger shows nothing of the app
  // beside it.
  const int width = std::min(pixels->w, shownWidth_), height = std::min(pixels->h, shownHeight_);
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
  if (width <= 0 || height <= 0 || SDL_LockSurface(pixels) != 0) return;
  const int converted =
      SDL_ConvertPixels(width, height, pixels->format->format, pixels->pixels, pixels->pitch,
                        SDL_PIXELFORMAT_ARGB8888, frame.data(), width * 4);
  SDL_UnlockSurface(pixels);
  if (converted != 0) return;
  lastCaptured_ =
      CGImage::imageWithPixels(width, height, frame.data(), static_cast<size_t>(width) * 4);
  if (!lastCaptured_ || !options_.captureFolder) return;
  const CGSize size = UIScreen::mainScreen().bounds().size;
  UIWindowCaptureInfo info{.serial = capturesWritten_ + 1,
                           .title = options_.title,
                           .size = size,
                           .scale = size.width > 0 ? shownWidth_ / size.width : 1};
  if (auto error = writeWindowCapture(*options_.captureFolder, lastCaptured_, window, info)) {
    SDL_Log("capture: %s", error->message.c_str());
  } else {
    ++capturesWritten_;
  }
}

bool SDLDisplay::picturesHavePixels() {
  const auto lost = [](const std::shared_ptr<CGContext>& picture) { return !picture || !picture->bitmapData(); };
  if (!lost(canvas_) && !lost(shown_)) return true;
  if (lost(canvas_)) canvas_ = CGBitmapContextCreate(pixelWidth_, pixelHeight_);
  if (lost(shown_)) shown_ = CGBitmapContextCreate(pixelWidth_, pixelHeight_);
  // Nothing is known of what the window shows.
  presentAll_ = true;
  return !lost(canvas_) && !lost(shown_);
}

void SDLDisplay::present() {
  // A picture without pixels (its Cairo context broke in a drawing, or a
  // new one could not be allocated) is made anew; until one is, the
  // window keeps what it shows.
  bool drawn = picturesHavePixels();
  if (drawn) {
    drawPicture();
    drawn = canvas_->bitmapData() != nullptr;
    if (!drawn) (void)picturesHavePixels();
  }
  if (SDL_Surface* pixels = drawn ? windowPixels() : nullptr) {
    const int grid = shownWidth_ > 0 ? std::max(1, pixelWidth_ / shownWidth_) : 1;
    std::vector<PixelRect> changes;
    if (!presentAll_) {
      changes = changedRects(shown_->bitmapData(), canvas_->bitmapData(),
                             canvas_->bitmapBytesPerRow(), pixelWidth_, pixelHeight_, grid);
    }
    if (presentAll_ || !changes.empty()) {
      showOnWindow(pixels, changes);
    } else {
      lastPresented_.clear();
    }
    presentAll_ = false;
    std::swap(canvas_, shown_);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (captureRequested_.exchange(false) && window) captureFrame(pixels, *window);
  }
  spinning_ = spinnerShown();
  lastPresent_ = Clock::now();
  ++framesPresented_;
  needsDraw_ = false;
}

void SDLDisplay::handle(const SDL_Event& event) {
  auto point = [](int x, int y) {
    return CGPoint{static_cast<CGFloat>(x), static_cast<CGFloat>(y)};
  };
  switch (event.type) {
    case SDL_SYSWMEVENT: {
      if (sdlEventDestroysX11Window(event, gXWindow)) closed_ = true;
      SDLPointerReport report;
      if (sdlPointerOfX11Event(event, gXWindow, report)) followPointer(report);
      return;
    }
    case SDL_CLIPBOARDUPDATE:
      UIPasteboard::generalPasteboard().systemClipboardDidChange();
      break;
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The desktop lost what the window showed.
          presentAll_ = true;
          needsDraw_ = true;
          break;
        default:
          break;
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        input_->press(pointerOr(event.button.x, event.button.y), std::max<unsigned>(1, event.button.clicks));
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        // The desktop's context click is the phone's long press.
        input_->secondaryClick(pointerOr(event.button.x, event.button.y));
      } else if (event.button.button == SDL_BUTTON_X1) {
        // The mouse's back button is the desktop's back gesture.
        input_->key(UIInputRouter::Key::Escape);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) input_->release(pointerOr(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (!input_->isPressed()) return;  // hovering changes nothing
      input_->move(point(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const CGFloat flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      const auto mod = SDL_GetModState();
      if ((mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI))) {
        input_->zoomWheel(pointerOr(x, y), flip * event.wheel.y);
      } else {
        input_->wheel(pointerOr(x, y), flip * event.wheel.x, flip * event.wheel.y);
      }
      break;
    }
    case SDL_TEXTINPUT:
      input_->text(event.text.text);
      break;
    case SDL_TEXTEDITING:
      input_->composition(event.edit.text);
      break;
    case SDL_KEYDOWN: {
      using Shortcut = UIInputRouter::Shortcut;
      const auto mod = event.key.keysym.mod;
      const bool ctrl = (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI));
      switch (event.key.keysym.sym) {
        case SDLK_TAB:
          if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return;
          input_->shortcut((mod & KMOD_SHIFT) ? Shortcut::PreviousField : Shortcut::NextField);
          break;
        case SDLK_a:
        case SDLK_c:
        case SDLK_v:
        case SDLK_x: {
          if (!ctrl) return;
          const SDL_Keycode sym = event.key.keysym.sym;
          input_->shortcut(sym == SDLK_a   ? Shortcut::SelectAll
                           : sym == SDLK_c ? Shortcut::Copy
                           : sym == SDLK_v ? Shortcut::Paste
                                           : Shortcut::Cut);
          break;
        }
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          input_->key(UIInputRouter::Key::Return);
          break;
        case SDLK_BACKSPACE:
          input_->key(UIInputRouter::Key::Backspace);
          break;
        case SDLK_ESCAPE:
          if (!event.key.repeat) input_->key(UIInputRouter::Key::Escape);
          break;
        case SDLK_LEFT:
          // Alt+Left goes back, as in the desktop's other windows.
          if (event.key.keysym.mod & KMOD_ALT) {
            if (!event.key.repeat) input_->key(UIInputRouter::Key::Escape);
          } else {
            input_->key(UIInputRouter::Key::Left);
          }
          break;
        case SDLK_RIGHT:
          input_->key(UIInputRouter::Key::Right);
          break;
        case SDLK_UP:
          input_->key(UIInputRouter::Key::Up);
          break;
        case SDLK_DOWN:
          input_->key(UIInputRouter::Key::Down);
          break;
        default:
          return;
      }
      break;
    }
    default:
      // The wake-up: the tasks it stands for run in the next turn.
      return;
  }
  needsDraw_ = true;
}

CGPoint SDLDisplay::pointerOr(int x, int y) const {
  return pointer_.value_or(CGPoint{static_cast<CGFloat>(x), static_cast<CGFloat>(y)});
}

void SDLDisplay::followPointer(const SDLPointerReport& report) {
  pointer_ = CGPoint{static_cast<CGFloat>(report.x), static_cast<CGFloat>(report.y)};
  using Kind = SDLPointerReport::Kind;
  // Another client took the pointer (a window manager's move or resize):
  // the press under way will not hear its release.
  const bool taken = report.kind == Kind::Leave && report.grab;
  // Back in the window with the button up: a press begun before has ended
  // where the client did not see it.
  const bool ended = report.kind == Kind::Enter && !report.firstButtonHeld;
  if ((taken || ended) && input_->isPressed()) {
    input_->cancel();
    needsDraw_ = true;
  }
}

void SDLDisplay::followFirstResponder() {
  auto responder = UIView::currentFirstResponder();
  const bool wants = (responder && (std::dynamic_pointer_cast<UITextField>(responder) ||
                                    std::dynamic_pointer_cast<UITextView>(responder))) ||
                     input_->wantsRawText();
  if (wants != textInput_) {
    if (wants) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    textInput_ = wants;
  }
  if (wants && responder) {
    // Where an input method puts its candidates.
    const CGRect frame = responder->convertRectToView(responder->bounds(), nullptr);
    SDL_Rect rect{static_cast<int>(frame.minX()), static_cast<int>(frame.minY()),
                  static_cast<int>(frame.width()), static_cast<int>(frame.height())};
    SDL_SetTextInputRect(&rect);
  }
}

void SDLDisplay::turn(Clock::time_point deadline, const std::function<bool()>& stop) {
  auto& queue = MainQueue::shared();
  bool ran = false;
  for (;;) {
    auto due = queue.nextTaskDue();
    if (!due || *due > mainQueueNow()) break;
    queue.runUntilIdle();
    ran = true;
    if (stop()) break;
  }
  if (dispatchGLib()) {
    needsDraw_ = true;
    if (stop()) return;
  }
  SDL_Event event;
  while (!closed_ && SDL_PollEvent(&event)) {
    handle(event);
    if (stop()) break;
  }
  if (ran || captureRequested_) needsDraw_ = true;
  if (closed_ || stop()) {
    if (needsDraw_ && !closed_) present();
    return;
  }
  followFirstResponder();
  const auto now = Clock::now();
  if (spinning_ && now >= lastPresent_ + kSpinnerStep) needsDraw_ = true;
  if (needsDraw_ && now >= lastPresent_ + kFrame) {
    present();
    if (stop()) return;
  }

  Clock::time_point wake = deadline;
  if (auto due = queue.nextTaskDue()) {
    // Due times are on the main queue's clock; a stepped test clock stands
    // still, so its tasks are woken for by advance(), not here.
    const auto queueNow = mainQueueNow();
    wake = std::min(wake, *due <= queueNow ? Clock::now() : Clock::now() + (*due - queueNow));
  }
  if (needsDraw_) wake = std::min(wake, lastPresent_ + kFrame);
  if (spinning_) wake = std::min(wake, lastPresent_ + kSpinnerStep);
  *sleeping_ = true;
  auto due = queue.nextTaskDue();
  if (due && *due <= mainQueueNow()) {
    *sleeping_ = false;
    return;
  }
  const auto left = wake - Clock::now();
  int milliseconds = 0;
  if (wake == Clock::time_point::max()) {
    milliseconds = INT_MAX;
  } else if (left > Clock::duration::zero()) {
    milliseconds = static_cast<int>(
        std::min<long long>(INT_MAX, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  bool got = false;
  if (milliseconds > 0) {
    got = *gRunsGLib && connection_ >= 0 ? waitWithGLib(milliseconds, event)
                                         : SDL_WaitEventTimeout(&event, milliseconds) == 1;
  }
  *sleeping_ = false;
  if (got) handle(event);
}

void SDLDisplay::runGLibMainContext() { *gRunsGLib = true; }

bool SDLDisplay::dispatchGLib() {
  if (!*gRunsGLib) return false;
  bool any = false;
  // Bounded: a source that is always ready leaves the window its turn.
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) any = true;
  return any;
}

bool SDLDisplay::waitWithGLib(int milliseconds, SDL_Event& event) {
  // Events Xlib already read sit in SDL's queue or Xlib's, not on the socket.
  SDL_PumpEvents();
  if (SDL_PollEvent(&event) == 1) return true;
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return SDL_WaitEventTimeout(&event, milliseconds) == 1;
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  std::vector<GPollFD> fds(16);
  gint timeout = -1;
  gint count = 0;
  while ((count = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()))) >
         static_cast<gint>(fds.size()))
    fds.resize(static_cast<size_t>(count));
  fds.resize(static_cast<size_t>(count));
  fds.push_back(GPollFD{connection_, G_IO_IN, 0});
  const int wait = milliseconds == INT_MAX ? timeout : timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
  g_poll(fds.data(), static_cast<guint>(fds.size()), wait);
  fds.pop_back();
  if (g_main_context_check(context, priority, fds.data(), count)) {
    g_main_context_dispatch(context);
    // What GLib ran (the web engine's callbacks) may have changed the screen.
    needsDraw_ = true;
  }
  g_main_context_release(context);
  return SDL_PollEvent(&event) == 1;
}

bool SDLDisplay::runUntil(const std::function<bool()>& condition, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (closed_ || Clock::now() >= deadline) return false;
    turn(deadline, condition);
  }
  return true;
}

void SDLDisplay::runUntilClosed() {
  while (!closed_) turn(Clock::time_point::max(), [this] { return closed_; });
  // As a phone ends an app that is swiped away: it leaves the screen first,
  // so that what the app keeps on the way out is written.
  UIApplicationDriver::resignActive();
  UIApplicationDriver::enterBackground();
  UIApplicationDriver::terminate();
  MainQueue::shared().runUntilIdle();
}

}  // namespace platform
