#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace platform {

// Root of every object class of the platform layer and of the app. Objects are
// owned through std::shared_ptr; className() is the runtime class name that the
// class registry, view descriptions and click tracking use.
class Object : public std::enable_shared_from_this<Object> {
 public:
  static constexpr const char* kClassName = "NSObject";

  // State the runtime keeps beside an object (attached values, observers).
  // Made on first use; destroyed in ~Object, so after the subclass's own
  // destructor has run, which is when attached values must go.
  class Extension {
   public:
    virtual ~Extension() = default;
  };

  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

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

  // For the runtime only: the extension, or null before its first use.
  Extension* extension() const { return extension_.load(std::memory_order_acquire); }
  // Installs `made` unless another thread was first; answers the one in place.
  Extension& installExtension(std::unique_ptr<Extension> made) const;

 private:
  mutable std::atomic<Extension*> extension_{nullptr};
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
