#include "platform/sdk/DesktopNotifications.h"

#include <libnotify/notify.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SessionBus.h"

namespace platform {
namespace {

constexpr const char* kApplicationName = "VantorHalvex";

struct Shown {
  NotifyNotification* notification = nullptr;
  std::function<void()> opened;
  bool closed = false;
};

std::vector<std::shared_ptr<Shown>>& shownNotifications() {
  static std::vector<std::shared_ptr<Shown>> shown;
  return shown;
}

bool initialised() {
  static const bool ready = notify_init(kApplicationName);
  // The notifications' client shares the process's session bus connection.
  return ready && SessionBus::keepRunningWhenClosed();
}

void onOpened(NotifyNotification*, char*, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  // Reported from the poll below, which runs on the main queue.
  if (shown->opened) shown->opened();
}

void onClosed(NotifyNotification*, gpointer data) { static_cast<Shown*>(data)->closed = true; }

void release(const std::shared_ptr<Shown>& shown) {
  if (!shown->notification) return;
  g_signal_handlers_disconnect_by_data(shown->notification, shown.get());
  g_object_unref(shown->notification);
  shown->notification = nullptr;
}

// The desktop's answers arrive on the default GLib context; the main queue
// drains it while a notification is open.
void pollDesktop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  auto& shown = shownNotifications();
  for (auto it = shown.begin(); it != shown.end();) {
    if ((*it)->closed) {
      release(*it);
      it = shown.erase(it);
    } else {
      ++it;
    }
  }
  if (!shown.empty()) DispatchQueue::main().after(std::chrono::milliseconds(200), pollDesktop);
}

}  // namespace

bool DesktopNotifications::serverAvailable() {
  if (!initialised()) return false;
  char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
  const bool answered = notify_get_server_info(&name, &vendor, &version, &spec);
  g_free(name);
  g_free(vendor);
  g_free(version);
  g_free(spec);
  return answered;
}

bool DesktopNotifications::show(const std::string& summary, const std::string& body,
                                std::function<void()> opened) {
  if (!serverAvailable()) return false;
  auto shown = std::make_shared<Shown>();
  shown->opened = std::move(opened);
  // The body is shown as plain text: servers that read markup get none.
  gchar* escaped = g_markup_escape_text(body.c_str(), -1);
  shown->notification = notify_notification_new(summary.c_str(), escaped, nullptr);
  g_free(escaped);
  notify_notification_add_action(shown->notification, "default", "Open", onOpened, shown.get(), nullptr);
  g_signal_connect(shown->notification, "closed", G_CALLBACK(onClosed), shown.get());
  GError* error = nullptr;
  if (!notify_notification_show(shown->notification, &error)) {
    if (error) g_error_free(error);
    release(shown);
    return false;
  }
  const bool first = shownNotifications().empty();
  shownNotifications().push_back(shown);
  if (first) DispatchQueue::main().after(std::chrono::milliseconds(200), pollDesktop);
  return true;
}

void DesktopNotifications::closeAll() {
  for (auto& shown : shownNotifications()) {
    if (shown->notification) notify_notification_close(shown->notification, nullptr);
    release(shown);
  }
  shownNotifications().clear();
}

}  // namespace platform
