/*
 * Keeps the process's arguments in one shared instance, made on first use, behind a mutex; readers
 * get a copy that later calls of setArguments leave alone.
 */
#include "platform/foundation/NSProcessInfo.h"

namespace platform {

const std::shared_ptr<NSProcessInfo>& NSProcessInfo::processInfo() {
  static const std::shared_ptr<NSProcessInfo> info = std::make_shared<NSProcessInfo>();
  return info;
}

std::vector<std::string> NSProcessInfo::arguments() const {
  std::lock_guard lock(mutex_);
  return arguments_;
}

void NSProcessInfo::setArguments(std::vector<std::string> arguments) {
  std::lock_guard lock(mutex_);
  arguments_ = std::move(arguments);
}

void NSProcessInfo::setArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    // A null entry is skipped, and those after it move up.
    if (argv[i]) arguments.emplace_back(argv[i]);
  }
  // The other overload takes the lock; holding it here as well would deadlock.
  setArguments(std::move(arguments));
}

}  // namespace platform
