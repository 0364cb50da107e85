#include "platform/foundation/SessionBus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {

bool SessionBus::named() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

bool SessionBus::keepRunningWhenClosed() {
  static std::mutex mutex;
  // Held, so that the clients that come later share this connection rather
  // than one GLib would make with its default again.
  static GDBusConnection* kept = nullptr;
  GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!shared) return false;
  g_dbus_connection_set_exit_on_close(shared, FALSE);
  std::lock_guard lock(mutex);
  if (shared == kept) {
    g_object_unref(shared);
  } else {
    if (kept) g_object_unref(kept);
    kept = shared;
  }
  return true;
}

}  // namespace platform
