#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <sys/socket.h>

#include "platform/foundation/Object.h"

namespace platform {

// The system's answer whether an address can be reached, as the platform's
// reachability flags. The machine answers from its interfaces and routes
// unless a test has forced an answer for every reference.
//
// A scheduled reference hears of changes: while any reference is scheduled,
// a worker thread listens to the kernel's link, address and route messages;
// on each burst the scheduled references read their flags again on the main
// queue, and those whose flags differ from the last they reported call their
// callback there. A forced answer (setDeviceFlags, clearDeviceFlags) is a
// change too. The last unscheduled reference stops the thread.
class SCNetworkReachability : public Object {
  QK_OBJECT(SCNetworkReachability)

  struct Passkey {};

 public:
  using Flags = uint32_t;
  static constexpr Flags kTransientConnection = 1u << 0;
  static constexpr Flags kReachable = 1u << 1;
  static constexpr Flags kConnectionRequired = 1u << 2;
  static constexpr Flags kConnectionOnTraffic = 1u << 3;
  static constexpr Flags kInterventionRequired = 1u << 4;
  static constexpr Flags kConnectionOnDemand = 1u << 5;
  static constexpr Flags kIsLocalAddress = 1u << 16;
  static constexpr Flags kIsDirect = 1u << 17;
  static constexpr Flags kIsWWAN = 1u << 18;  // over the cellular network

  SCNetworkReachability(Passkey, const sockaddr* address);

  // Nothing for a missing address or one that is neither IPv4 nor IPv6.
  static std::shared_ptr<SCNetworkReachability> createWithAddress(const sockaddr* address);

  ~SCNetworkReachability() override;

  // The current flags; nothing when the system cannot tell.
  std::optional<Flags> getFlags() const;

  // Called on the main queue with the new flags (0 when they cannot be
  // read). An empty callback removes it. Always true.
  using Callback = std::function<void(Flags flags)>;
  bool setCallback(Callback callback);
  // Starts or stops telling the callback of changes; the flags as they are
  // now are what the first change differs from. Scheduling fails when the
  // kernel's messages cannot be listened to; unscheduling fails when the
  // reference was not scheduled.
  bool scheduleWithRunLoop();
  bool unscheduleFromRunLoop();

  // Device facts for tests: nothing makes the flags unreadable. The answer
  // stays forced until clearDeviceFlags() hands it back to the machine.
  // Each tells the scheduled references, as a change of the machine would.
  static void setDeviceFlags(std::optional<Flags> flags);
  static void clearDeviceFlags();
  // Whether a test forces the answer now, and the forced flags.
  static bool deviceFlagsForced(std::optional<Flags>* flags = nullptr);

  // What the machine says about an IPv4 or IPv6 address: reachable when an up
  // interface carries a route toward it (for the zero address, when an up
  // interface other than loopback has an address). Nothing when it cannot tell.
  static std::optional<Flags> machineFlags(const sockaddr* address);

 private:
  friend struct ReachabilityWatch;

  sockaddr_storage address_{};
  // Guarded by the watch's lock.
  std::shared_ptr<Callback> callback_;
  bool scheduled_ = false;
  std::optional<Flags> reported_;
};

}  // namespace platform
