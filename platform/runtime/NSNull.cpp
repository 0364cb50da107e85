/*
 * Makes one null object on first use, kept until the process ends.
 */
#include "platform/runtime/NSNull.h"

namespace platform {

const std::shared_ptr<NSNull>& NSNull::null() {
  static const auto* instance = new std::shared_ptr<NSNull>(std::make_shared<NSNull>());
  return *instance;
}

}  // namespace platform
