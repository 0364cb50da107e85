#pragma once

namespace platform {

// A view that answers the desktop's right click itself where it has no long
// press to stand for it (a row that opens its "..." sheet): the input router
// asks the nearest such view under the pointer.
class UISecondaryClickTarget {
 public:
  virtual ~UISecondaryClickTarget() = default;
  // Answers whether the view did something with the click.
  virtual bool performSecondaryClick() = 0;
};

}  // namespace platform
