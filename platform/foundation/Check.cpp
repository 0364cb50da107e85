#include "platform/foundation/Check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void programmingError(const std::string& message) {
  std::fprintf(stderr, "programming error: %s\n", message.c_str());
  std::fflush(stderr);
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace platform
