/*
 * Records requested sounds in one growing list, handed out by reference so tests can clear it.
 */
#include "platform/audio/AudioServices.h"

namespace platform {

std::vector<SystemSoundID>& playedSystemSoundsForTesting() {
  static std::vector<SystemSoundID> played;
  return played;
}

void AudioServicesPlaySystemSound(SystemSoundID sound) { playedSystemSoundsForTesting().push_back(sound); }

}  // namespace platform
