#pragma once

#include <filesystem>
#include <fstream>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qktest {

// The file behind the standard preferences.
inline std::filesystem::path standardPreferencesFile() {
  return platform::AppDirectories::library() / "Preferences" / "com.vantorhalvex.client.plist";
}

// Empties the standard preferences: the in-memory defaults and the file
// behind them, so that nothing a test stored is read back by the next.
inline void clearStandardPreferences() {
  platform::NSUserDefaults::resetStandardUserDefaults();
  std::filesystem::remove(standardPreferencesFile());
}

// Spoils the standard preferences file as a crash or a full disk may, so
// that the next read finds it damaged (sets it aside and starts empty), as a
// restart would.
inline void damageStandardPreferences() {
  platform::NSUserDefaults::resetStandardUserDefaults();
  std::ofstream(standardPreferencesFile(), std::ios::binary | std::ios::trunc) << "bplist00\x01";
}

}  // namespace qktest
