/*
 * Drives a block from a repeating timer. Once added, the timer's block and the link hold each
 * other, so dropping the outside references does not stop the callbacks: invalidate() does. A link
 * that was invalidated cannot be added again.
 */
#include "platform/ui/CADisplayLink.h"

#include <utility>

#include "platform/foundation/Dispatch.h"

namespace platform {

double mainQueueSeconds() {
  return std::chrono::duration<double>(mainQueueNow().time_since_epoch()).count();
}

CADisplayLink::CADisplayLink(Passkey, Block block) : block_(std::move(block)) {}

CADisplayLink::~CADisplayLink() {
  if (timer_) timer_->invalidate();
}

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithBlock(Block block) {
  return std::make_shared<CADisplayLink>(Passkey{}, std::move(block));
}

void CADisplayLink::addToRunLoop() {
  if (!valid_ || timer_) return;
  // The timer's block keeps the link alive, as the run loop does.
  auto self = sharedAs<CADisplayLink>();
  timer_ = NSTimer::scheduledTimerWithTimeInterval(
      static_cast<double>(frameInterval_) / kRefreshRate, true, [self](NSTimer&) {
        if (!self->valid_) return;
        self->timestamp_ = mainQueueSeconds();
        auto block = self->block_;  // the block may invalidate the link
        if (block) block(*self);
      });
}

void CADisplayLink::invalidate() {
  valid_ = false;
  block_ = nullptr;
  if (timer_) {
    // timer_ is emptied before the call, so if the call frees the link, its destructor finds no
    // timer to invalidate a second time.
    auto timer = std::move(timer_);
    timer->invalidate();
  }
}

}  // namespace platform
