/*
 * Builds a one-line text form of a paragraph style, enums as their numbers, with the line spacing
 * left out at zero.
 */
#include "platform/graphics/NSParagraphStyle.h"

namespace platform {

std::string NSParagraphStyle::description() const {
  std::string out = "alignment=" + std::to_string(static_cast<int>(alignment)) +
                    " lineBreakMode=" + std::to_string(static_cast<int>(lineBreakMode));
  if (lineSpacing != 0) out += " lineSpacing=" + describeCGFloat(lineSpacing);
  return out;
}

}  // namespace platform
