#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/foundation/NSDate.h"
#include "testing/Files.h"

namespace qktest {

// A day of March 2025 (1 March 2025, 00:00 UTC, plus days and hours): the
// capture times of the photo library's fixtures.
inline platform::NSDate marchDay(int day, int hour) {
  return platform::NSDate{} +
         std::chrono::seconds(1740787200LL + (day - 1) * 86400LL + hour * 3600LL);
}

// Writes a file of the photo library whose modification time (its capture
// time without Exif) is `taken`.
inline void writeFileTakenAt(const std::filesystem::path& path,
                             const std::string& bytes,
                             platform::NSDate taken) {
  writeFile(path, bytes);
  const auto age = std::chrono::system_clock::now() - taken;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() -
                std::chrono::duration_cast<std::filesystem::file_time_type::duration>(age));
}

}  // namespace qktest
