#pragma once

#include <optional>

struct SDL_Window;

namespace platform {

// The X window that shows the SDL window; none under another video driver.
// Outside tests drive that window by its id rather than searching the X
// server's windows for its title, which fails when another client's window
// goes away in the middle of the search.
std::optional<unsigned long> x11WindowOf(SDL_Window* window);

}  // namespace platform
