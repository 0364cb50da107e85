#pragma once

#include "platform/foundation/Value.h"

// A screen that the floating window can park: its park record (texts by
// key; empty when it cannot be parked) and whether the window adds no
// button to park it. Both are optional: the defaults park nothing.
class QKPreviewFloatProtocol {
 public:
  virtual ~QKPreviewFloatProtocol() = default;
  virtual platform::Dictionary previewFloatConfig() { return {}; }
  virtual bool shouldHideDefaultAddButton() { return false; }
};
