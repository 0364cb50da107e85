#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using SystemSoundID = uint32_t;

// The system's short sounds. A desktop plays none of the phone's: the ids
// asked for are kept, in order, for tests to read. Main thread only.
void AudioServicesPlaySystemSound(SystemSoundID sound);
std::vector<SystemSoundID>& playedSystemSoundsForTesting();

}  // namespace platform
