#include "platform/ui/NSIndexPath.h"

#include <ostream>

namespace platform {

std::string NSIndexPath::description() const {
  // Appended piece by piece: "[" + a temporary text makes GCC 12 warn,
  // wrongly, of an overlapping copy (-Wrestrict).
  std::string text = "[";
  text += std::to_string(section);
  text += ' ';
  text += std::to_string(row);
  text += ']';
  return text;
}

std::ostream& operator<<(std::ostream& out, const NSIndexPath& indexPath) {
  return out << indexPath.description();
}

}  // namespace platform
