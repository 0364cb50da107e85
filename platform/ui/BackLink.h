#pragma once

#include <memory>

namespace platform {

// A weak reference from a child to the object that holds it (a view's
// superview, a view controller's parent). A weak_ptr from weak_from_this()
// cannot be had while the holder is still being constructed, and views add
// subviews in their constructors; so the holder keeps an Anchor made with it,
// and the links point at the anchor.
template <class T>
class BackLink {
 public:
  class Anchor {
   public:
    explicit Anchor(T* target) : target_(std::make_shared<T*>(target)) {}
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

   private:
    friend class BackLink;
    std::shared_ptr<T*> target_;
  };

  void link(const Anchor& anchor) { target_ = anchor.target_; }
  void reset() { target_.reset(); }

  // The target while it lives, also while it is being constructed.
  T* get() const {
    auto target = target_.lock();
    return target ? *target : nullptr;
  }

  // The target as an owner; none while it is being constructed or destroyed.
  std::shared_ptr<T> lock() const {
    T* target = get();
    return target ? std::static_pointer_cast<T>(target->weak_from_this().lock()) : nullptr;
  }

 private:
  std::weak_ptr<T*> target_;
};

}  // namespace platform
