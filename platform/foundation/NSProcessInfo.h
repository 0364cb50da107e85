#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// Facts of the running process: its command-line arguments, the program
// first. main() hands them over at start; tests set their own. Thread-safe.
class NSProcessInfo : public Object {
  QK_OBJECT(NSProcessInfo)

 public:
  static const std::shared_ptr<NSProcessInfo>& processInfo();

  // Empty until set.
  std::vector<std::string> arguments() const;
  void setArguments(std::vector<std::string> arguments);
  void setArguments(int argc, const char* const* argv);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> arguments_;
};

}  // namespace platform
