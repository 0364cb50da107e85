#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

// The conventions every row and cell class of the app keeps: its reuse
// identifier, its height for a model object, the clearing of its cached
// heights (subclasses hide these statics with their own) and filling
// itself from a model object.
class QKCellConventions {
 public:
  virtual ~QKCellConventions() = default;

  // "<ClassName>ReuseIdentifier", so that every class has its own.
  template <class Cell>
  static std::string reuseIdentifierFor() {
    return std::string(Cell::kClassName) + "ReuseIdentifier";
  }
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& /*object*/) { return 0; }
  static void resetCache() {}

  // The base does nothing.
  virtual void updateCellWithObj(const platform::ObjectPtr& /*object*/) {}
};
