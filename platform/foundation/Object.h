#pragma once

#include <memory>
#include <string>

namespace platform {

// Root of every object class of the platform layer and of the app. Objects are
// owned through std::shared_ptr; className() is the runtime class name that the
// class registry, view descriptions and click tracking use.
class Object : public std::enable_shared_from_this<Object> {
 public:
  static constexpr const char* kClassName = "NSObject";

  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  virtual const char* className() const { return kClassName; }

  // "<ClassName: 0x...>", as the platform prints objects.
  virtual std::string description() const;

  // This object as a shared pointer of its own class.
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::shared_ptr<const T> sharedAs() const {
    return std::dynamic_pointer_cast<const T>(shared_from_this());
  }
};

using ObjectPtr = std::shared_ptr<Object>;
using WeakObjectPtr = std::weak_ptr<Object>;

}  // namespace platform

// Gives a class its runtime class name. Put it first in the class body.
#define QK_OBJECT(Cls)                            \
 public:                                          \
  static constexpr const char* kClassName = #Cls; \
  const char* className() const override {        \
    return kClassName;                            \
  }
