#include "platform/ui/UINavigationBar.h"

namespace platform {

UINavigationBar::Appearance& UINavigationBar::appearance() {
  static Appearance appearance;
  return appearance;
}

UINavigationBar::UINavigationBar()
    : barTintColor_(appearance().barTintColor),
      tintColor_(appearance().tintColor),
      titleTextAttributes_(appearance().titleTextAttributes) {}

}  // namespace platform
