#pragma once

#include <string_view>

#include "platform/runtime/Runtime.h"

// Method exchange for the hooks installed at load.
class QKMethodSwizzingHelper {
 public:
  // Makes the class answer `originalSel` with the implementation of
  // `swizzingSel`, and `swizzingSel` with the original one. When the class
  // only inherits `originalSel`, it gets a method of its own for it, so the
  // superclass keeps its implementation. Both methods must exist.
  static void swizzingForClass(platform::Class cls,
                               std::string_view originalSel,
                               std::string_view swizzingSel);
};
