#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Object.h"

// The transfer engine's record of one transfer. Only what the conversion of
// older download records reads is here yet; the engine adds the rest.
class QKTaskInfo : public platform::Object {
  QK_OBJECT(QKTaskInfo)

 public:
  // One entry per block of the transfer.
  std::vector<std::string> fileBits;
};
