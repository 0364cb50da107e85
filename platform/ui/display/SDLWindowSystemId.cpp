// Apart from SDLDisplay.cpp and out of its unity unit: SDL_syswm.h brings in
// Xlib, whose macros (None, Status, Bool...) would break the code after it.
#include "platform/ui/display/SDLWindowSystemId.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

std::optional<unsigned long> x11WindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return static_cast<unsigned long>(info.info.x11.window);
  }
#else
  (void)window;
#endif
  return std::nullopt;
}

}  // namespace platform
