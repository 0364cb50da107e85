#pragma once

#include <compare>
#include <iosfwd>
#include <string>

namespace platform {

// A row (or item) of a section of a list; a plain value, ordered by section
// then row.
struct NSIndexPath {
  long section = 0;
  long row = 0;

  static NSIndexPath indexPathForRow(long row, long section) { return {section, row}; }
  static NSIndexPath indexPathForItem(long item, long section) { return {section, item}; }
  long item() const { return row; }

  auto operator<=>(const NSIndexPath&) const = default;
  std::string description() const;  // "[section row]"
};

std::ostream& operator<<(std::ostream& out, const NSIndexPath& indexPath);

}  // namespace platform
