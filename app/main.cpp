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

#include "app/modules/QKAppRun.h"
#include "platform/foundation/Keychain.h"

int main(int argc, char** argv) {
  // The keychain's store (the desktop's secret store, else the sealed file)
  // is chosen once, at start, and said on stderr.
  (void)platform::Keychain::chosenStore();
  return QKAppRun::run(argc, argv);
}
