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
// --server URL stores the server address as the enterprise settings screen
// does, before the launch reads it.

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/modules/QKAppRun.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"
#include "shell/QKEnterpriseSettingController.h"
#include "shell/QKSetting.h"

namespace {

// Takes --server URL out of the arguments and stores the address under the
// home the run will use; false for an address the settings would refuse.
bool storeServerAddress(std::vector<char*>& arguments) {
  const char* server = nullptr;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (std::strcmp(arguments[i], "--home") == 0 && hasValue) {
      platform::AppDirectories::setHome(arguments[i + 1]);
    }
    if (std::strcmp(arguments[i], "--server") == 0 && hasValue) {
      server = arguments[i + 1];
      arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
      --i;
    }
  }
  if (!server) return true;
  if (!QKEnterpriseSettingControllerVersionPrivate::isServerAddress(server)) {
    std::fprintf(stderr, "vantorhalvex: \"%s\" is not a server address (http:// or https://)\n",
                 server);
    return false;
  }
  QKSetting::setSettingServerAddress(std::string(server));
  platform::NSUserDefaults::standardUserDefaults()->synchronize();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  if (!storeServerAddress(arguments)) return 2;
  arguments.push_back(nullptr);
  return QKAppRun::run(static_cast<int>(arguments.size()) - 1, arguments.data());
}
