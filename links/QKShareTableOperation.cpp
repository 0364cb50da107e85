#include "links/QKShareTableOperation.h"

#include "platform/runtime/ClassBuilder.h"
#include "storage/QKDBHelper.h"

QK_CLASS(QKShareTableOperation, QKDBOperationBase);

std::shared_ptr<QKShareTableOperation> QKShareTableOperation::shardShareTable() {
  static const std::shared_ptr<QKShareTableOperation> table = [] {
    auto made = std::make_shared<QKShareTableOperation>();
    // The app database makes ShareInfo itself; the statement here is empty.
    (void)made->createTableFromDBPath(QKDBHelper::databaseFilePath(), std::string());
    return made;
  }();
  return table;
}
