#pragma once

#include <filesystem>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qktest {

// Empties the standard preferences: the in-memory defaults and the file
// behind them, so that nothing a test stored is read back by the next.
inline void clearStandardPreferences() {
  platform::NSUserDefaults::resetStandardUserDefaults();
  std::filesystem::remove(platform::AppDirectories::library() / "Preferences" /
                          "com.vantorhalvex.client.plist");
}

}  // namespace qktest
