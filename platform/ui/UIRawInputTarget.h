#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

// A view that takes the pointer, the wheel, typed text and keys as they come (a
// web page rendered by its own engine): while it says so, the input router
// hands them to it instead of making touches, scrolls and typing of them.
// Points are in the view's coordinates.
class UIRawInputTarget {
 public:
  enum class Phase { Press, Move, Release };
  // The keys that are not text. Tab and BackTab (Shift+Tab) move through
  // the page's fields, the edit keys (Ctrl+A, C, X, V) act on its selection.
  enum class Key { Return, Backspace, Escape, Left, Right, Up, Down, Tab, BackTab, SelectAll, Copy, Cut, Paste };

  virtual ~UIRawInputTarget() = default;
  virtual bool takesRawInput() const = 0;
  virtual void rawPointer(Phase phase, const CGPoint& point) = 0;
  virtual void rawWheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) = 0;
  virtual void rawText(const std::string& utf8) = 0;
  virtual void rawKey(Key key) = 0;
};

}  // namespace platform
