#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What every start of the office suite shares, cold or kept warm.

// A folder of its own under `parent` for one start of the suite: home/ (the
// profile, in which macros never run), tmp/ and out/; none when it cannot
// be made. Whatever the suite leaves goes with the folder.
std::optional<std::filesystem::path> makeConverterRunFolder(const std::filesystem::path& parent);

// The suite's program with the options of every start: the profile in the
// sandbox's HOME, no window, no restore, no first-start dialogue.
std::vector<std::string> converterStartCommand(const std::string& converter);

}  // namespace platform
