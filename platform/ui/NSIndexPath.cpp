#include "platform/ui/NSIndexPath.h"

#include <ostream>

namespace platform {

std::string NSIndexPath::description() const {
  return "[" + std::to_string(section) + " " + std::to_string(row) + "]";
}

std::ostream& operator<<(std::ostream& out, const NSIndexPath& indexPath) {
  return out << indexPath.description();
}

}  // namespace platform
