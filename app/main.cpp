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
//
// --server URL stores the server address as the enterprise settings screen
// does, before the launch reads it. --collector URL stores where the
// analytics library fetches its configuration and sends its events (the
// demo's own server: the maker's service is not there). --ca-file FILE keeps a PEM file of the
// company's own certificate authority, trusted from then on beside the
// system's store (QKTrustedCertificateSetting).
//
// The photo library is the desktop's pictures folder (XDG_PICTURES_DIR, else
// ~/Pictures); --pictures DIR takes another.
//
// FILE... (as the desktop entry's %F hands them) are uploaded: copied, they
// open the upload screen once a user is signed in. A start while a client
// already runs for the same home hands its files to that one and ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/sdk/NetWork.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/modules/QKAppRun.h"
#include "app/modules/QKTrustedCertificateSetting.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/SessionBus.h"
#include "platform/foundation/SandboxArguments.h"
#include "platform/graphics/PDFPageDrawing.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/media/MediaPlaybackManager.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "platform/ui/UIDeviceProfile.h"
#include "platform/ui/UIDocumentBrowserViewController.h"
#include "platform/ui/display/GtkDocumentChooser.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "shell/QKEnterpriseSettingController.h"
#include "shell/QKSetting.h"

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
    // Beside the window, documents come from the desktop's file chooser.
    platform::UIDocumentChooser::install(platform::GtkDocumentChooser::make());
    // And web pages are rendered by the real engine, drawn into the window.
    if (!platform::WebKitEngine::install())
      std::fprintf(stderr, "vantorhalvex: the web engine cannot reach the display; web pages stay headless\n");
  }
  return true;
}

// Takes --server URL out of the arguments and stores the address under the
// home the run will use; false for an address the settings would refuse.
bool storeServerAddress(std::vector<char*>& arguments, QKSettingsStore& settings) {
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
  settings.synchronize();
  return true;
}

static_assert(std::string_view(QKSettingsStore::kAnalyticsCollectorKey) == NetWork::kBaseURLDefaultsKey);

// Takes --collector URL out of the arguments and stores it; false for an
// address the analytics library would not send to.
bool storeCollectorAddress(std::vector<char*>& arguments, QKSettingsStore& settings) {
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "--collector") != 0) continue;
    const std::string address = arguments[i + 1];
    auto url = platform::NSURL::URLWithString(address);
    if (!url || !NetWork::isSafeCollector(*url)) {
      std::fprintf(stderr, "vantorhalvex: --collector: \"%s\" is neither https nor on this machine\n",
                   address.c_str());
      return false;
    }
    settings.setAnalyticsCollectorAddress(address);
    settings.synchronize();
    arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
    --i;
  }
  return true;
}

// Takes --ca-file FILE out of the arguments and keeps it; then trusts the
// kept file, if any. False for a file that holds no certificate.
bool storeTrustedCertificate(std::vector<char*>& arguments) {
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "--ca-file") != 0) continue;
    if (auto problem = QKTrustedCertificateSetting::store(arguments[i + 1])) {
      std::fprintf(stderr, "vantorhalvex: --ca-file: %s\n", problem->c_str());
      return false;
    }
    arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
    --i;
  }
  if (auto problem = QKTrustedCertificateSetting::installStored()) {
    std::fprintf(stderr, "vantorhalvex: the kept company certificate is not trusted: %s\n",
                 problem->c_str());
  } else if (auto file = QKTrustedCertificateSetting::storedFile()) {
    std::fprintf(stderr, "vantorhalvex: trusting %s beside the system's certificates\n",
                 file->c_str());
  }
  return true;
}

// The desktop's programs that documents are shown with, which the package
// recommends: each one missing is named once at start.
void sayMissingPrograms() {
  if (!platform::QLDocumentConverter::converterProgram())
    std::fprintf(stderr,
                 "vantorhalvex: LibreOffice (soffice) is not installed: office documents are not previewed\n");
  const auto bwrap = platform::QLDocumentConverterSandbox::program();
  if (!bwrap)
    std::fprintf(stderr,
                 "vantorhalvex: bubblewrap (bwrap) is not installed: documents, which are opened in its "
                 "sandbox only, are not previewed\n");
  else if (!platform::sandboxCanStart(*bwrap))
    std::fprintf(stderr,
                 "vantorhalvex: the system does not allow bubblewrap's sandbox (are unprivileged user namespaces "
                 "off?): documents, which are opened in it only, are not previewed\n");
}

// Takes --pictures DIR out of the arguments; the photo library is that
// folder, else the user's pictures folder.
bool choosePictures(std::vector<char*>& arguments) {
  std::filesystem::path folder = platform::PHPhotoLibrary::userPicturesFolder();
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "--pictures") != 0) continue;
    if (i + 1 >= arguments.size() || !std::filesystem::is_directory(arguments[i + 1])) {
      std::fprintf(stderr, "vantorhalvex: --pictures needs a folder\n");
      return false;
    }
    folder = arguments[i + 1];
    arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
    --i;
  }
  platform::PHPhotoLibrary::setAlbumFolder(std::filesystem::absolute(folder));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::AppDirectories::keepPrivate();
  // Before anything connects to the session bus: GLib would end the app
  // with it, where only the notifications and the secret store should go.
  if (platform::SessionBus::named() && platform::SessionBus::keepRunningWhenClosed())
    std::fprintf(stderr, "vantorhalvex: keeps running when the session bus goes away\n");
  // Without one, GLib's settings (the file chooser writes its own as it
  // closes) would try to launch a bus at each write and warn that it
  // cannot: they are kept in memory for the run. A backend the user named
  // stays.
  if (!platform::SessionBus::named()) setenv("GSETTINGS_BACKEND", "memory", 0);
  if (!chooseDisplay(argc, argv)) return 2;
  // The keychain's store (the desktop's secret store, else the sealed file)
  // is chosen once, at start, and said on stderr.
  (void)platform::Keychain::chosenStore();
  std::vector<char*> arguments(argv, argv + argc);
  // The one store of the preferences, made here, behind shared() for the
  // callers the run does not reach, and handed to what the run sets up.
  QKSettingsStore& settings = QKSettingsStore::installShared(std::make_unique<QKSettingsStore>());
  if (!storeServerAddress(arguments, settings)) return 2;
  if (!storeCollectorAddress(arguments, settings)) return 2;
  if (!storeTrustedCertificate(arguments)) return 2;
  if (!choosePictures(arguments)) return 2;
  sayMissingPrograms();
  platform::AppDirectories::makeHomePrivate();
  arguments.push_back(nullptr);
  // A PDF drawing process starts beside the window, so that the first page
  // of the session's first document does not wait for one.
  platform::PDFPageDrawer::prepareProcess();
  const int status =
      QKAppRun::run(static_cast<int>(arguments.size()) - 1, arguments.data(), settings);
  // What the app's screens still hold (a page shown, one parked in the
  // floating window, a video playing) goes with the process's statics: the
  // engines end first, in the order they were brought up, while their loop
  // and the window live.
  platform::WebKitEngine::end();
  platform::MediaPlaybackManager::endPlayers();
  // The PDF drawing processes end with the app.
  platform::PDFPageDrawer::endProcesses();
  platform::SDLDisplay::close();
  return status;
}
