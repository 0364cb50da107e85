#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// Posted by the shared session on the main queue when another program takes
// the audio output (type began) and hands it back (type ended).
inline constexpr const char* AVAudioSessionInterruptionNotification =
    "AVAudioSessionInterruptionNotification";
inline constexpr const char* AVAudioSessionInterruptionTypeKey =
    "AVAudioSessionInterruptionTypeKey";
enum class AVAudioSessionInterruptionType : long { Ended = 0, Began = 1 };

enum class AVAudioSessionCategory { SoloAmbient, Playback };

// The process's audio session. The desktop has no session to negotiate: the
// category and activity are kept for whoever asks, and an interruption is
// what interrupt() posts. Main thread only.
class AVAudioSession : public Object {
  QK_OBJECT(AVAudioSession)

 public:
  static AVAudioSession& sharedInstance();

  void setCategory(AVAudioSessionCategory category, bool mixWithOthers);
  AVAudioSessionCategory category() const { return category_; }
  bool mixesWithOthers() const { return mixWithOthers_; }
  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }

  // Posts the interruption notification of that type.
  void interrupt(AVAudioSessionInterruptionType type);

 private:
  AVAudioSessionCategory category_ = AVAudioSessionCategory::SoloAmbient;
  bool mixWithOthers_ = false;
  bool active_ = false;
};

// A player of one clip held in memory. Nothing is heard on the desktop; the
// player keeps its clip, loop count, volume and whether it plays.
class AVAudioPlayer : public Object {
  QK_OBJECT(AVAudioPlayer)

 public:
  // None for an empty clip.
  static std::shared_ptr<AVAudioPlayer> initWithData(std::vector<uint8_t> data);
  explicit AVAudioPlayer(std::vector<uint8_t> data) : data_(std::move(data)) {}

  // -1 loops without end.
  void setNumberOfLoops(int64_t loops) { numberOfLoops_ = loops; }
  int64_t numberOfLoops() const { return numberOfLoops_; }
  void setVolume(float volume) { volume_ = volume; }
  float volume() const { return volume_; }
  bool play() {
    playing_ = true;
    return true;
  }
  void pause() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  size_t dataSize() const { return data_.size(); }

 private:
  std::vector<uint8_t> data_;
  int64_t numberOfLoops_ = 0;
  float volume_ = 1;
  bool playing_ = false;
};

}  // namespace platform
