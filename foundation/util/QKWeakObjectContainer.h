#pragma once

#include <memory>

#include "platform/foundation/Object.h"

// Holds an object weakly, for attaching a weak value as an owned one: it
// reads as the object while that lives and as null after.
class QKWeakObjectContainer : public platform::Object {
  QK_OBJECT(QKWeakObjectContainer)

 public:
  explicit QKWeakObjectContainer(const platform::ObjectPtr& object) : weakObject_(object) {}

  platform::ObjectPtr weakObject() const { return weakObject_.lock(); }

 private:
  const platform::WeakObjectPtr weakObject_;
};
