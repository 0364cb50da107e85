#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Object.h"

namespace platform {

// A display refresh callback after the platform's display link: while added
// to the main run loop and not paused it calls its block once every
// `frameInterval` refreshes of a 60 Hz screen, on the main queue's clock (so
// tests step it with a ManualClock). The block gets the link; invalidate()
// stops it for good and releases the block.
class CADisplayLink : public Object {
  QK_OBJECT(CADisplayLink)

  struct Passkey {};

 public:
  using Block = std::function<void(CADisplayLink& link)>;
  static constexpr double kRefreshRate = 60;

  CADisplayLink(Passkey, Block block);
  ~CADisplayLink() override;

  static std::shared_ptr<CADisplayLink> displayLinkWithBlock(Block block);

  long frameInterval() const { return frameInterval_; }
  // Values under 1 become 1; takes effect at the next addToRunLoop.
  void setFrameInterval(long interval) { frameInterval_ = interval < 1 ? 1 : interval; }
  // Starts the callbacks; the run loop holds the link until invalidate().
  // Adding it again (another mode) changes nothing.
  void addToRunLoop();
  void invalidate();
  bool isValid() const { return valid_; }
  // The main queue's time of the last callback, in seconds.
  double timestamp() const { return timestamp_; }

 private:
  Block block_;
  std::shared_ptr<NSTimer> timer_;
  long frameInterval_ = 1;
  bool valid_ = true;
  double timestamp_ = 0;
};

// The main queue's time in seconds (what display links and counting labels
// measure by).
double mainQueueSeconds();

}  // namespace platform
