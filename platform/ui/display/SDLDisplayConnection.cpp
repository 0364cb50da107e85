// Apart from the other sources: Xlib's macros (None, Status...) must reach
// no other unit.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/ui/display/SDLDisplay.h"

namespace platform {

// The answer is a socket's file descriptor, so -1 can stand for a null window, a window of another
// subsystem and a build of SDL without X11 alike.
int sdlWindowConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads the version out of the struct to learn the layout its caller was built with; with
  // the field unset the call below fails.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

unsigned long sdlX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return info.info.x11.window;
#else
  (void)window;
#endif
  return 0;
}

bool sdlPointerOfX11Event(const SDL_Event& event, unsigned long window, SDLPointerReport& report) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The subsystem is checked before msg.x11 is read, because the message keeps its platforms in a
  // union. A refused event leaves the report untouched.
  if (!window || event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  using Kind = SDLPointerReport::Kind;
  switch (x.type) {
    case MotionNotify:
      if (x.xmotion.window != window) return false;
      report = {Kind::Motion, x.xmotion.x, x.xmotion.y, (x.xmotion.state & Button1Mask) != 0, false};
      return true;
    case ButtonPress:
    case ButtonRelease:
      if (x.xbutton.window != window) return false;
      // X gives the buttons as they stood just before the event: a press of the first button alone
      // reports firstButtonHeld false, its release true.
      report = {x.type == ButtonPress ? Kind::Press : Kind::Release, x.xbutton.x, x.xbutton.y,
                (x.xbutton.state & Button1Mask) != 0, false};
      return true;
    case EnterNotify:
    case LeaveNotify:
      if (x.xcrossing.window != window) return false;
      report = {x.type == EnterNotify ? Kind::Enter : Kind::Leave, x.xcrossing.x, x.xcrossing.y,
                (x.xcrossing.state & Button1Mask) != 0,
                x.xcrossing.mode == NotifyGrab || x.xcrossing.mode == NotifyUngrab};
      return true;
    default:
      return false;
  }
#else
  (void)event;
  (void)window;
  (void)report;
  return false;
#endif
}

bool sdlEventDestroysX11Window(const SDL_Event& event, unsigned long window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  // xdestroywindow.window is the window that went, which may differ from the one the notice was
  // sent to. A window of 0 matches nothing.
  return window && x.type == DestroyNotify && x.xdestroywindow.window == window;
#else
  (void)event;
  (void)window;
  return false;
#endif
}

}  // namespace platform
