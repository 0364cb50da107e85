/*
 * Makes the one screen on first use and hands out that same one after.
 */
#include "platform/ui/UIScreen.h"

#include <memory>

namespace platform {

UIScreen& UIScreen::mainScreen() {
  static const std::shared_ptr<UIScreen> screen(new UIScreen());
  return *screen;
}

}  // namespace platform
