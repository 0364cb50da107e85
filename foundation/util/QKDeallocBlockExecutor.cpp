/*
 * Runs callbacks when an object goes away, by attaching to it a table of executors whose
 * destructors make the calls.
 */
#include "foundation/util/QKDeallocBlockExecutor.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/AssociatedObjects.h"

namespace {

// The executors registered on one object, attached to it.
class QKDeallocTable : public platform::Object {
  QK_OBJECT(QKDeallocTable)

 public:
  std::vector<std::shared_ptr<QKDeallocBlockExecutor>> executors;
};

// Only the address matters: it is the key of the association.
char kDeallocTableKey;

}  // namespace

QKDeallocBlockExecutor::~QKDeallocBlockExecutor() {
  // The member is emptied before the call, and a pointer to an empty function is skipped.
  if (auto block = std::exchange(block_, nullptr); block && *block) (*block)();
}

std::shared_ptr<QKDeallocBlockExecutor> addDeallocBlock(platform::Object& object,
                                                        QKDeallocBlock block) {
  if (!block) return nullptr;
  auto table = platform::getAssociatedObject(object, &kDeallocTableKey)
                   .as<std::shared_ptr<QKDeallocTable>>();
  if (!table) {
    table = std::make_shared<QKDeallocTable>();
    platform::setAssociatedObject(object, &kDeallocTableKey, table);
  }
  auto& executors = table->executors;
  // Callbacks are compared by pointer. An executor whose callback was cleared no longer matches,
  // so that callback can be registered again.
  if (std::any_of(executors.begin(), executors.end(),
                  [&](const auto& e) { return e->deallocBlock() == block; })) {
    return nullptr;
  }
  auto executor = QKDeallocBlockExecutor::executorWithDeallocBlock(std::move(block));
  executors.push_back(executor);
  return executor;
}
