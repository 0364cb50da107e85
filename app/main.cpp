// Starts the application on the platform layer, lets it settle, prints what its
// window shows (and, with --screenshot, writes it as a picture) and exits. The
// app's folders (Documents, Library, tmp) are made under the home: --home DIR,
// else $VANTORHALVEX_HOME, else the user's data folder.
//
// A scripted run goes on from the settled window: --tap TITLE taps the
// button with that title, --background, --foreground and --open-url URL are
// the platform's lifecycle events, each settled in turn, in the order given.
// Every event goes through UIApplicationDriver, as the tests send them. The
// first line printed names the window's root screens.
//
// With a display (DISPLAY or WAYLAND_DISPLAY) the key window is shown in a
// window of the desktop (platform/ui/display/SDLDisplay.h) until the person
// closes it; --headless keeps to the run above. --device NAME takes the
// screen of another device, --window-title TITLE names the window (what
// xdotool finds it by), and --window-capture DIR lets an outside test ask for
// the frame and its texts with SIGUSR1.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/modules/QKAppRun.h"
#include "platform/foundation/Keychain.h"
#include "platform/ui/UIDeviceProfile.h"
#include "platform/ui/display/SDLDisplay.h"

namespace {

// Takes the display's options out of the arguments; answers false when one
// is not understood.
bool chooseDisplay(int& argc, char** argv) {
  bool headless = false;
  platform::SDLDisplay::Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--device") == 0 && hasValue) {
      auto profile = platform::deviceProfileNamed(argv[++i]);
      if (!profile) {
        std::fprintf(stderr, "vantorhalvex: no device \"%s\" (known: %s)\n", argv[i],
                     platform::deviceProfileNames().c_str());
        return false;
      }
      platform::applyDeviceProfile(*profile);
    } else if (std::strcmp(argv[i], "--window-title") == 0 && hasValue) {
      options.title = argv[++i];
    } else if (std::strcmp(argv[i], "--window-capture") == 0 && hasValue) {
      options.captureFolder = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (headless || !platform::SDLDisplay::environmentHasDisplay()) return true;
  if (auto error = platform::SDLDisplay::open(options)) {
    std::fprintf(stderr, "vantorhalvex: no window (%s); running headless\n",
                 error->message.c_str());
  } else {
    std::fprintf(stderr, "vantorhalvex: window \"%s\"\n", options.title.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!chooseDisplay(argc, argv)) return 2;
  // The keychain's store (the desktop's secret store, else the sealed file)
  // is chosen once, at start, and said on stderr.
  (void)platform::Keychain::chosenStore();
  const int status = QKAppRun::run(argc, argv);
  platform::SDLDisplay::close();
  return status;
}
