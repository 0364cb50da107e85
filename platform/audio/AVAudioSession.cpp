/*
 * Holds the one audio session, whose interruptions reach listeners as notifications, and makes
 * players for clips that have data.
 */
#include "platform/audio/AVAudioSession.h"

#include "platform/foundation/NSNotificationCenter.h"

namespace platform {

AVAudioSession& AVAudioSession::sharedInstance() {
  // Created on first use and never deleted, so it stays valid during static destruction.
  static auto* session = new AVAudioSession();
  return *session;
}

void AVAudioSession::setCategory(AVAudioSessionCategory category, bool mixWithOthers) {
  category_ = category;
  mixWithOthers_ = mixWithOthers;
}

void AVAudioSession::interrupt(AVAudioSessionInterruptionType type) {
  NSNotificationCenter::defaultCenter().postNotificationName(
      AVAudioSessionInterruptionNotification, nullptr,
      {{AVAudioSessionInterruptionTypeKey, static_cast<long>(type)}});
}

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithData(std::vector<uint8_t> data) {
  if (data.empty()) return nullptr;
  return std::make_shared<AVAudioPlayer>(std::move(data));
}

}  // namespace platform
