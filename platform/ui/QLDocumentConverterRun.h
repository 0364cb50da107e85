#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// The variables every start of the suite sees in the sandbox: drawing
// without a display, and few threads with few heap arenas. The sandbox's
// address-space limit counts what each thread reserves (its stack, its
// arena: some 70 MB), and the suite starts a thread a core to calculate a
// sheet: on a machine of many cores the reservations alone pass the limit,
// and the suite, refused a thread, corrupts its heap and crashes.
std::vector<std::pair<std::string, std::string>> converterEnvironment();

}  // namespace platform
