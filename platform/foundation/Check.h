#pragma once

#include <string>

namespace platform {

// Reports a mistake in the program itself (never bad input): it stops a debug
// build at once and is logged in a release build, which then carries on.
void programmingError(const std::string& message);

}  // namespace platform
