#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"

// A callback shared by pointer: registering the same one twice on an object
// is recognised by that pointer.
using QKDeallocBlock = std::shared_ptr<const std::function<void()>>;

// Calls its callback once, when it is destroyed, unless the callback was
// cleared first. Objects hold their executors in a table attached to them, so
// the callbacks run while the object is being destroyed, after its own
// destructor, in no set order. Not thread-safe.
class QKDeallocBlockExecutor : public platform::Object {
  QK_OBJECT(QKDeallocBlockExecutor)

 public:
  explicit QKDeallocBlockExecutor(QKDeallocBlock block = nullptr) : block_(std::move(block)) {}
  ~QKDeallocBlockExecutor() override;

  static std::shared_ptr<QKDeallocBlockExecutor> executorWithDeallocBlock(QKDeallocBlock block) {
    return std::make_shared<QKDeallocBlockExecutor>(std::move(block));
  }

  // Clearing the callback cancels the call.
  const QKDeallocBlock& deallocBlock() const { return block_; }
  void setDeallocBlock(QKDeallocBlock block) { block_ = std::move(block); }

 private:
  QKDeallocBlock block_;
};

// Registers a callback run when the object is destroyed. Answers its new
// executor; none for no callback or one already registered on the object.
// A caller that keeps the executor delays the call until it lets it go too.
std::shared_ptr<QKDeallocBlockExecutor> addDeallocBlock(platform::Object& object,
                                                        QKDeallocBlock block);
// The same with a callback of its own, never registered before.
template <class F>
requires std::invocable<F&> &&(!std::is_convertible_v<F, QKDeallocBlock>)
    std::shared_ptr<QKDeallocBlockExecutor> addDeallocBlock(platform::Object& object, F&& block) {
  return addDeallocBlock(object,
                         std::make_shared<const std::function<void()>>(std::forward<F>(block)));
}
