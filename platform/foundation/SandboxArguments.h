#pragma once

#include <string>
#include <vector>

namespace platform {

// What each of our helpers that reads untrusted content runs in, as
// bubblewrap's arguments: namespaces of its own (an empty network one, not
// even the host's loopback; its own processes, IPC and host name), gone
// with the thread that started it and with no way to type into our
// terminal, no capabilities, and of the file system only the system's
// programs and libraries, read-only, with a /dev and /proc of its own.
// The caller adds what its helper needs besides, then "--" and the command.
std::vector<std::string> sandboxSystemArguments(const std::string& bwrap);

}  // namespace platform
