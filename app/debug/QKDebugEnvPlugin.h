#pragma once

#include "platform/foundation/Object.h"

// Entry points for an outside in-app debugging toolkit: the environment
// switch and the crash-report settings. The toolkit is not part of this
// app, so nothing registers them and loading does nothing.
class QKDebugEnvPlugin : public platform::Object {
  QK_OBJECT(QKDebugEnvPlugin)

 public:
  void pluginDidLoad() {}
};

class QKDebugSentryPlugin : public platform::Object {
  QK_OBJECT(QKDebugSentryPlugin)

 public:
  void pluginDidLoad() {}
};
