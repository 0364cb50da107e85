#pragma once

namespace platform {

// The desktop's session bus, as GLib shares one connection to it in the
// process (the notification and secret-store clients go through it). By
// default GLib ends the process with SIGTERM when that connection closes; a
// bus that goes away (the session ends, its daemon restarts) must cost the
// app only the services on it, so each client comes through here before it
// uses the bus. Thread-safe.
class SessionBus {
 public:
  // Whether the environment names a session bus (DBUS_SESSION_BUS_ADDRESS,
  // else XDG_RUNTIME_DIR/bus); without one GLib would try to launch a bus.
  static bool named();
  // Connects the shared connection if it is not yet, and keeps the process
  // running when it closes; false when no bus answers. A connection GLib
  // makes anew after the last one closed is kept the same way on the next
  // call.
  static bool keepRunningWhenClosed();
};

}  // namespace platform
