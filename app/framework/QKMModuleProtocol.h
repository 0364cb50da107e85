#pragma once

#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/runtime/ClassBuilder.h"

// The interface of modules. A module answers, by name, the event callbacks it
// cares about ("moduleSetUp:", ... each taking its std::shared_ptr<QKMContext>),
// optionally "async", and the class methods "basicModuleLevel" (a marker: the
// module is basic) and "modulePriority" (unsigned).
class QKMModuleProtocol : public virtual QKMediatorObjectProtocol {
  QK_PROTOCOL_NAME(QKMModuleProtocol)

 public:
  virtual std::string currentVersion() const = 0;
};
